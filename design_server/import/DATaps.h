/*
 * Holds the decoded content of one taps file and hands it out by position. Load replaces the state
 * as a whole, and the getters check each index through daItem, so a position outside a table
 * raises an error. Before the first successful load they return default values.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <automation/Currency.h>

#include "DASpecFile.h"
#include "daLevel.h"

namespace brannoc {

// Reader of the other vendor's taps spec file (kind "3"): 40 tap values, each in a two-, four-,
// six- and eight-port version (port kinds 0 to 3). Its failures reach the caller untouched.
class DATaps : public DASpecFile {
  public:
    void Load(const std::string& Path);

    automation::Currency ID(std::int32_t tap) const { return daItem(state_.id, tap); }
    // Port kinds count from 0 but taps from 1: PartNumber(3, 40) reads partNumber[3][39].
    const std::string& PartNumber(std::int32_t portKind, std::int32_t tap) const {
        return daItem(daItem(state_.partNumber, portKind, 0), tap);
    }
    daLevel ThruLoss(std::int32_t portKind, std::int32_t tap) const {
        return daItem(daItem(state_.thruLoss, portKind, 0), tap);
    }
    daLevel PortLoss(std::int32_t portKind, std::int32_t tap) const {
        return daItem(daItem(state_.portLoss, portKind, 0), tap);
    }
    // `value` runs from 1 to 4 and is no tap number.
    automation::Currency MinVoltage(std::int32_t portKind, std::int32_t value) const {
        return daItem(daItem(state_.minVoltage, portKind, 0), value);
    }
    automation::Currency Current(std::int32_t portKind, std::int32_t value) const {
        return daItem(daItem(state_.current, portKind, 0), value);
    }

  private:
    // The port kind is the outer index, the tap the inner one.
    template <class T>
    using ByPortKind = std::array<std::array<T, 40>, 4>;
    using Powering = std::array<std::array<automation::Currency, 4>, 4>;

    struct State {
        ByPortKind<std::string> partNumber;
        Powering minVoltage{}, current{};
        std::array<automation::Currency, 40> id{};
        ByPortKind<daLevel> portLoss{}, thruLoss{};
    };

    static void decode(DABytes bytes, State& state);

    State state_;
};

}  // namespace brannoc
