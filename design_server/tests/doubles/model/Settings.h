#pragma once

// Test stand-in for the design settings the branch tree reads.

#include <array>
#include <cstdint>
#include <memory>

#include <automation/Currency.h>

namespace brannoc {

class Device;

class Settings {
  public:
    automation::Currency StartLevelDefault(std::int16_t f) const { return startLevel[f]; }
    bool FrequencyForward(std::int16_t f) const { return forward[f]; }
    std::shared_ptr<Device> PowerInserterDevice() const { return powerInserter; }

    std::array<automation::Currency, 5> startLevel{};
    std::array<bool, 5> forward{true, true, true, true, true};
    std::shared_ptr<Device> powerInserter;
};

}  // namespace brannoc
