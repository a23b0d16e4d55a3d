#pragma once

// Test stand-in: a project always has five frequencies.

#include <cstdint>

namespace brannoc {

class Frequencies {
  public:
    std::int32_t Count() const { return 5; }
};

}  // namespace brannoc
