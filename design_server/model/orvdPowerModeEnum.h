#pragma once

#include <cstdint>

namespace brannoc {

// How an item passes supply current: through, or as the input or output end of a power area.
enum orvdPowerModeEnum : std::int32_t {
    orvdPowerModeThrough = 0,
    orvdPowerModeInput = 1,
    orvdPowerModeOutput = 2,
};

}  // namespace brannoc
