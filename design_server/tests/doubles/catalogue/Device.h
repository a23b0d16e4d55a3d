/*
 * Keeps a device's type, counts and cost as plain values and its levels, losses and electrical
 * data in one table of 45 cells. The named accessors are views of fixed cells in that table, so a
 * write under one name can change what another reads. Which name applies depends on the kind of
 * device.
 */
#pragma once

// Test stand-in for the catalogue device: the members of the real one that the branch tree and
// its tests use, without their checks and events.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <automation/Currency.h>
#include <catalogue/orvdDeviceTypeEnum.h>

namespace brannoc {

class Device {
  public:
    using Currency = automation::Currency;

    orvdDeviceTypeEnum DeviceType() const { return type_; }
    const std::string& Name() const { return name_; }
    std::int16_t KeyinCode() const { return keyin_; }
    void SetKeyinCode(std::int16_t value) { keyin_ = value; }
    std::int16_t NumberOfOutputs() const { return outputs_; }
    void SetNumberOfOutputs(std::int16_t value) { outputs_ = value; }
    // An unset or negative count reads as 1.
    std::int16_t NumberOfPorts() const { return ports_ > 0 ? ports_ : 1; }
    void SetNumberOfPorts(std::int16_t value) { ports_ = value; }
    bool AutoPick() const { return autoPick_; }
    void SetAutoPick(bool value) { autoPick_ = value; }
    Currency Cost() const { return cost_; }
    void SetCost(Currency value) { cost_ = value; }
    // Nine legs per frequency: leg 2 at frequency 3 is cell 29. The caller must keep leg within 0
    // to 8 and f within 0 to 4.
    Currency LegData(std::int32_t leg, std::int32_t f) const { return cells_[f * 9 + leg]; }
    void SetLegData(std::int32_t leg, std::int32_t f, Currency v) { cells_[f * 9 + leg] = v; }
    Currency MinInputLevel(std::int32_t f) const { return LegData(0, f); }
    void SetMinInputLevel(std::int32_t f, Currency v) { SetLegData(0, f, v); }
    Currency ThruLoss(std::int32_t f) const { return LegData(1, f); }
    void SetThruLoss(std::int32_t f, Currency v) { SetLegData(1, f, v); }
    Currency PortLoss(std::int32_t f) const { return LegData(2, f); }
    void SetPortLoss(std::int32_t f, Currency v) { SetLegData(2, f, v); }
    // Shares cell 0 with MinInputLevel(0).
    Currency LoopResistance() const { return LegData(0, 0); }
    void SetLoopResistance(Currency v) { SetLegData(0, 0, v); }
    // Shares cell 20 with PortLoss(2).
    Currency PSVoltageOut() const { return LegData(2, 2); }
    void SetPSVoltageOut(Currency v) { SetLegData(2, 2, v); }
    // Derived from the thru loss at the optimize frequency (0 here), as in the catalogue.
    bool SelfTermTap() const {
        return type_ == orvdDeviceTypeTap && ThruLoss(0) >= Currency::FromInteger(90);
    }
    // True overwrites the thru loss at frequency 0 with 99, above the limit of 90; false changes
    // nothing.
    void SetSelfTermTap(bool value) {
        if (value) {
            SetThruLoss(0, Currency::FromInteger(99));
        }
    }

  private:
    // Name and type have no setter, so Devices needs access to the fields.
    friend class Devices;
    std::string name_;
    orvdDeviceTypeEnum type_ = orvdDeviceTypeActive;
    std::int16_t keyin_ = 0;
    std::int16_t outputs_ = 1;
    std::int16_t ports_ = 0;
    bool autoPick_ = false;
    Currency cost_;
    std::array<Currency, 45> cells_{};
};

}  // namespace brannoc
