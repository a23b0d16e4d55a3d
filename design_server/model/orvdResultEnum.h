#pragma once

#include <cstdint>

namespace brannoc {

// The kind of a design finding: the level calculation makes 1 to 7, the powering 10 to 15.
enum orvdResultEnum : std::int32_t {
    orvdResultOutOfSignal = 1,
    orvdResultTapLow = 2,
    orvdResultTapMarginalLow = 3,
    orvdResultTapHigh = 4,
    orvdResultTapMarginalHigh = 5,
    orvdResultActiveTooLow = 6,
    // An item whose device the equipment lacks: the walk passed over it (no frequency).
    orvdResultDeviceMissing = 7,
    orvdResultPowerNoPowerSupply = 10,
    orvdResultPowerMultipleSupplies = 11,
    orvdResultPowerOverload = 12,
    orvdResultPowerOutOfVoltage = 13,
    orvdResultPowerVoltageTooLow = 14,
    orvdResultPowerTooMuchCurrent = 15,
};

}  // namespace brannoc
