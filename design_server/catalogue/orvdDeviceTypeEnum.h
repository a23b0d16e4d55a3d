#pragma once

#include <cstdint>

namespace brannoc {

// The kinds of equipment. 5 and 6 are the tap types of older equipment files; readers convert
// them to taps, so no device of the catalogue carries them.
enum orvdDeviceTypeEnum : std::int32_t {
    orvdDeviceTypeActive = 1,
    orvdDeviceTypeCable = 2,
    orvdDeviceTypeCoupler = 3,
    orvdDeviceTypeTap = 4,
    orvdDeviceTypePowerSupply = 7,
};

}  // namespace brannoc
