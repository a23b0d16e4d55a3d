#pragma once

#include <cstdint>

namespace brannoc {

// What a DAProject tells its holder while it loads: the number of progress steps of the whole
// import, then one call for each spec file done. Empty by default, so a holder overrides only
// what it needs.
class DAProjectEvents {
  public:
    virtual ~DAProjectEvents() = default;
    virtual void SetProgressMax(std::int32_t /*Total*/) {}
    virtual void IncrementProgress() {}
};

}  // namespace brannoc
