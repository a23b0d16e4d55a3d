#pragma once

// Test stand-in for the catalogue device: plain values that tests set directly.

#include <array>
#include <cstdint>
#include <string>

#include <automation/Currency.h>

namespace brannoc {

enum orvdDeviceTypeEnum : std::int32_t {
    orvdDeviceTypeNone = 0,
    orvdDeviceTypeActive = 1,
    orvdDeviceTypeCable = 2,
    orvdDeviceTypeCoupler = 3,
    orvdDeviceTypeTap = 4,
    orvdDeviceTypePowerSupply = 7,
};

class Device {
  public:
    using Currency = automation::Currency;

    orvdDeviceTypeEnum DeviceType() const { return type; }
    std::int16_t KeyinCode() const { return keyin; }
    std::int16_t NumberOfOutputs() const { return outputs; }
    Currency Cost() const { return cost; }
    Currency LegData(std::int32_t leg, std::int32_t f) const { return legData[f * 9 + leg]; }
    Currency MinInputLevel(std::int32_t f) const { return LegData(0, f); }
    Currency ThruLoss(std::int32_t f) const { return LegData(1, f); }
    Currency PortLoss(std::int32_t f) const { return LegData(2, f); }
    Currency LoopResistance() const { return LegData(0, 0); }
    Currency PSVoltageOut() const { return LegData(2, 2); }
    bool SelfTermTap() const { return selfTerm; }
    const std::string& Name() const { return name; }

    void SetLeg(std::int32_t leg, std::int32_t f, Currency value) { legData[f * 9 + leg] = value; }

    std::string name;
    orvdDeviceTypeEnum type = orvdDeviceTypeNone;
    std::int16_t keyin = 0;
    std::int16_t outputs = 1;
    Currency cost;
    bool selfTerm = false;
    std::array<Currency, 45> legData{};
};

}  // namespace brannoc
