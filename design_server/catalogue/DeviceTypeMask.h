#pragma once

#include <cstdint>

#include "orvdDeviceTypeEnum.h"

namespace brannoc {

// Device types as bits, so that a table names the types each of its rows applies to in one mask.
constexpr std::uint8_t DeviceTypeBit(int type) {
    return static_cast<std::uint8_t>(1u << type);
}
inline constexpr std::uint8_t kActiveMask = DeviceTypeBit(orvdDeviceTypeActive);
inline constexpr std::uint8_t kCableMask = DeviceTypeBit(orvdDeviceTypeCable);
inline constexpr std::uint8_t kCouplerMask = DeviceTypeBit(orvdDeviceTypeCoupler);
inline constexpr std::uint8_t kTapMask = DeviceTypeBit(orvdDeviceTypeTap);
inline constexpr std::uint8_t kPowerSupplyMask = DeviceTypeBit(orvdDeviceTypePowerSupply);

}  // namespace brannoc
