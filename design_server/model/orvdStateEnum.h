#pragma once

#include <cstdint>

namespace brannoc {

// The design state the level calculation gives an item at a frequency.
enum orvdStateEnum : std::int32_t {
    orvdStateInSpec = -1,
    orvdStateUndetermined = 0,
    orvdStateUnderMarginal = 1,
    orvdStateUnderSpec = 2,
    orvdStateOverMarginal = 3,
    orvdStateOverSpec = 4,
    orvdStateOutOfSignal = 5,
};

}  // namespace brannoc
