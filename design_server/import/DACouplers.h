/*
 * Keeps the couplers of one spec file in parallel arrays, which Load replaces together and the
 * accessors read by coupler number.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <automation/Currency.h>

#include "DASpecFile.h"
#include "daLevel.h"

namespace brannoc {

// Reader of the other vendor's couplers spec file (kind "4"): 30 couplers and splitters.
class DACouplers : public DASpecFile {
  public:
    void Load(const std::string& Path);

    const std::string& PartNumber(std::int32_t coupler) const {
        return daItem(state_.partNumber, coupler);
    }
    daLevel ThruLeg(std::int32_t coupler) const { return daItem(state_.thruLeg, coupler); }
    daLevel TapLeg(std::int32_t coupler) const { return daItem(state_.tapLeg, coupler); }
    // The stored byte plus 2, so a loaded coupler reports 2 to 257 legs; ConvertCouplers cuts this
    // to what a device can have.
    std::int16_t NumberOfLegs(std::int32_t coupler) const {
        return daItem(state_.numberOfLegs, coupler);
    }
    automation::Currency ID(std::int32_t coupler) const { return daItem(state_.id, coupler); }
    bool Internal(std::int32_t coupler) const { return daItem(state_.internal, coupler); }

  private:
    // The same index in each array describes the same coupler. A new field belongs in here, so
    // that Load swaps it in with the rest.
    struct State {
        std::array<std::string, 30> partNumber;
        std::array<automation::Currency, 30> id{};
        std::array<daLevel, 30> tapLeg{}, thruLeg{};
        std::array<std::int16_t, 30> numberOfLegs{};
        std::array<bool, 30> internal{};
    };

    static void decode(DABytes bytes, State& state);

    State state_;
};

}  // namespace brannoc
