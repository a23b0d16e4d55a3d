/*
 * Stores start levels and forward flags per frequency, together with the power inserter device.
 * The device is set by key-in code, which is looked up through the owning project, so the project
 * and its device list must exist by then.
 */
#pragma once

// Test stand-in for the design settings the branch tree reads.

#include <array>
#include <cstdint>
#include <memory>

#include <automation/Currency.h>
#include <catalogue/Devices.h>

namespace brannoc {

class Device;
class Project;

class Settings {
  public:
    explicit Settings(std::weak_ptr<Project> project) : project_(std::move(project)) {}

    // The index isn't checked here or in the accessors below: f must be 0 to 4.
    automation::Currency StartLevelDefault(std::int16_t f) const { return startLevel_[f]; }
    void SetStartLevelDefault(std::int16_t f, automation::Currency v) { startLevel_[f] = v; }
    bool FrequencyForward(std::int16_t f) const { return forward_[f]; }
    void SetFrequencyForward(std::int16_t f, bool value) { forward_[f] = value; }
    std::shared_ptr<Device> PowerInserterDevice() const { return powerInserter_; }
    void SetPowerInserterKeyinCode(std::int16_t code);

  private:
    // Weak because the project owns these settings; a shared pointer would keep both alive
    // forever.
    std::weak_ptr<Project> project_;
    std::array<automation::Currency, 5> startLevel_{};
    std::array<bool, 5> forward_{true, true, true, true, true};
    std::shared_ptr<Device> powerInserter_;
};

}  // namespace brannoc
