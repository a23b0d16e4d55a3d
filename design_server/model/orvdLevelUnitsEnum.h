#pragma once

#include <cstdint>

namespace brannoc {

// The unit clients show levels in; the library converts nothing by it.
enum orvdLevelUnitsEnum : std::int32_t {
    orvdLevelUnitsdBmV = 1,
    orvdLevelUnitsdBuV = 2,
};

}  // namespace brannoc
