#pragma once

#include <cstdint>

namespace brannoc {

// Output legs of an item; leg 0 is the thru position of the per-leg stores.
enum orvdLegEnum : std::int32_t {
    orvdLegThru = 0,
    orvdLeg1 = 1,
    orvdLeg2 = 2,
    orvdLeg3 = 3,
    orvdLeg4 = 4,
    orvdLeg5 = 5,
    orvdLeg6 = 6,
    orvdLeg7 = 7,
    orvdLeg8 = 8,
};

inline constexpr std::int32_t kLegCount = 9;  // legs 0 to 8

}  // namespace brannoc
