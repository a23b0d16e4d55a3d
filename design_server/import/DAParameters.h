/*
 * Keeps the decoded values of one parameters spec in a single State and gives them out through
 * read-only accessors. Load is the only method here that changes that State, and it replaces it as
 * a whole, so values read between two loads belong to the same file. The tables are counted from 1
 * by their callers, as drop counts or supply numbers are, except for the flags of
 * StrandTrenchCalc, which start at 0.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <automation/Currency.h>

#include "DASpecFile.h"
#include "daLevel.h"

namespace brannoc {

// Reader of the other vendor's parameters spec file (kind "1"): design rules, tap choice per drop
// count, powering limits and the power supplies of a spec set.
class DAParameters : public DASpecFile {
  public:
    // Must run before the accessors mean anything; until then the part numbers are empty and the
    // tables are zero or blank.
    void Load(const std::string& Path);

    // An empty part number means that the spec names no such fitting, and the conversion then adds
    // no device for it. The reference points into state_, so its text changes with the next
    // successful Load.
    const std::string& HTHPartNum() const { return state_.hthPartNum; }
    const std::string& StraightSplicePartNum() const { return state_.straightSplicePartNum; }
    const std::string& TerminatorPartNum() const { return state_.terminatorPartNum; }
    const std::string& UG_Housing(std::int32_t index) const {
        return daItem(state_.ugHousing, index);
    }
    // Returns a copy of all four levels of one signal, index 1 to 15. The conversion uses signal 1
    // alone.
    daLevel TestSignal(std::int32_t index) const { return daItem(state_.testSignal, index); }
    // These are differences and not levels: the conversion adds them to the first test signal to
    // get the highest tap levels.
    daLevel TapWindow() const { return state_.tapWindow; }
    automation::Currency NIUPenetration() const { return state_.niuPenetration; }
    automation::Currency OffHook() const { return state_.offHook; }
    automation::Currency Ring() const { return state_.ring; }
    automation::Currency AdditionalLines() const { return state_.additionalLines; }
    automation::Currency MaxCrossover() const { return state_.maxCrossover; }
    automation::Currency MaxRetCrossover() const { return state_.maxRetCrossover; }
    automation::Currency MaxLECascade() const { return state_.maxLECascade; }
    automation::Currency LinesPerForm() const { return state_.linesPerForm; }
    automation::Currency SignalDBuV() const { return state_.signalDBuV; }
    std::int32_t MeasureUnit() const { return state_.measureUnit; }
    automation::Currency MaxAmpInserter() const { return state_.maxAmpInserter; }
    automation::Currency MaxAmpAmplifier() const { return state_.maxAmpAmplifier; }
    automation::Currency MaxAmpBridgerPort() const { return state_.maxAmpBridgerPort; }
    automation::Currency MaxAmpCoupler() const { return state_.maxAmpCoupler; }
    automation::Currency MaxAmpLineExtender() const { return state_.maxAmpLineExtender; }
    automation::Currency MaxAmpTap() const { return state_.maxAmpTap; }
    std::int32_t EQPlacement() const { return state_.eqPlacement; }
    // The same index, 1 to 15, selects the name here and the voltage, current and capacity below,
    // so the four must be asked with one number. An empty name marks an unused entry.
    const std::string& PowerSupply(std::int32_t index) const {
        return daItem(state_.powerSupply, index);
    }
    automation::Currency PSVoltage(std::int32_t index) const {
        return daItem(state_.psVoltage, index);
    }
    automation::Currency PSCurrent(std::int32_t index) const {
        return daItem(state_.psCurrent, index);
    }
    automation::Currency PSCapacity(std::int32_t index) const {
        return daItem(state_.psCapacity, index);
    }
    automation::Currency BfdRepCable() const { return state_.bfdRepCable; }
    automation::Currency FfdRepCable() const { return state_.ffdRepCable; }
    automation::Currency PowerInterpolation() const { return state_.powerInterpolation; }
    automation::Currency OvervoltageCheck() const { return state_.overvoltageCheck; }
    // The explicit 0 makes this index start at 0, matching the bit number in the file: index 0 is
    // the lowest bit and index 5 the last one kept.
    bool StrandTrenchCalc(std::int32_t index) const {
        return daItem(state_.strandTrenchCalc, index, 0);
    }
    // Covers 1 to 16 drops only, half the range of MinPortsForDrops.
    std::int32_t TapTypeForDrops(std::int32_t drops) const {
        return daItem(state_.tapTypeForDrops, drops);
    }
    // Covers 1 to 32 drops. Each value comes from one unsigned byte, so it lies between 0 and 255
    // and fits the 16-bit setting it is converted to.
    std::int32_t MinPortsForDrops(std::int32_t drops) const {
        return daItem(state_.minPortsForDrops, drops);
    }

  private:
    // Everything a load decodes belongs in here: Load copies and moves this struct as a whole, and
    // a field kept outside it would lose the all-or-nothing replacement.
    struct State {
        std::array<std::int32_t, 16> tapTypeForDrops{};
        std::array<std::int32_t, 32> minPortsForDrops{};
        std::string hthPartNum;
        std::string straightSplicePartNum;
        std::string terminatorPartNum;
        std::array<std::string, 5> ugHousing;
        // The size also sets how many bits decode takes from the flag byte.
        std::array<bool, 6> strandTrenchCalc{};
        daLevel tapWindow;
        automation::Currency niuPenetration, offHook, ring, additionalLines, maxCrossover,
            maxRetCrossover, maxLECascade, linesPerForm, signalDBuV;
        std::int32_t measureUnit = 0;
        automation::Currency bfdRepCable;
        std::array<daLevel, 15> testSignal{};
        automation::Currency ffdRepCable, powerInterpolation, overvoltageCheck;
        automation::Currency maxAmpInserter, maxAmpAmplifier, maxAmpBridgerPort, maxAmpCoupler,
            maxAmpLineExtender, maxAmpTap;
        std::int32_t eqPlacement = 0;
        std::array<std::string, 15> powerSupply;
        // Parallel to powerSupply: entry i of each array describes the same supply.
        std::array<automation::Currency, 15> psVoltage{}, psCurrent{}, psCapacity{};
    };

    // Static, so that it can write only to the State it is given and not to the live one.
    static void decode(DABytes bytes, State& state);

    State state_;
};

}  // namespace brannoc
