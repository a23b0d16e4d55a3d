#pragma once

#include <string>

#include "DASpecFile.h"

namespace brannoc {

// The other vendor's pricing spec file (kind "6"): no price is taken from it, but it is checked
// and read so that its spec set's name can be shown.
class DAPricing : public DASpecFile {
  public:
    void Load(const std::string& Path);
};

}  // namespace brannoc
