#pragma once

#include <array>
#include <cstdint>

#include <automation/Variant.h>

namespace brannoc {

// What feeds one item: the cable lengths and the magnitudes of the losses back to the previous
// amplifying active, and for an active the values of its pad and equalizer formulas. Slot s is
// frequency index s; slots above the last frequency stay 0.
struct CableTotals {
    // Cable length back to the nearest branching point.
    std::int32_t ToBranch = 0;
    // Cable length back to the previous amplifying active, through parent branches.
    std::int32_t ToActive = 0;
    std::array<float, 5> TotalLoss{};
    std::array<float, 5> CableLoss{};
    std::array<float, 5> PassiveLoss{};
    // Each a double, the text of the error its formula raised, or empty.
    automation::Variant PadFwd;
    automation::Variant EQFwd;
    automation::Variant PadRev;
    automation::Variant EQRev;
};

}  // namespace brannoc
