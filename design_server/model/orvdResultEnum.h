#pragma once

#include <cstdint>

namespace brannoc {

// The kind of a design finding: the level calculation makes 1 to 7, the powering 10 to 16.
enum orvdResultEnum : std::int32_t {
    orvdResultOutOfSignal = 1,
    orvdResultTapLow = 2,
    orvdResultTapMarginalLow = 3,
    orvdResultTapHigh = 4,
    orvdResultTapMarginalHigh = 5,
    orvdResultActiveTooLow = 6,
    // An item whose device the equipment lacks: the walk passed it the level entering it and
    // designed nothing after it, in its branch or in the branches fed from there (no frequency).
    orvdResultDeviceMissing = 7,
    orvdResultPowerNoPowerSupply = 10,
    orvdResultPowerMultipleSupplies = 11,
    orvdResultPowerOverload = 12,
    orvdResultPowerOutOfVoltage = 13,
    orvdResultPowerVoltageTooLow = 14,
    orvdResultPowerTooMuchCurrent = 15,
    // An item of the power area whose device the equipment lacks: what it draws, drops or
    // supplies is unknown, so no voltage or current of the area is worked out.
    orvdResultPowerDeviceMissing = 16,
};

}  // namespace brannoc
