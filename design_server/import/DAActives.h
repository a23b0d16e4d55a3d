/*
 * Holds the decoded tables of one actives file and answers lookups from them. Load fills a State
 * through decode, and the accessors then pass their indexes to daItem to pick from it, without
 * touching the file again. The arrays are sized for the large layout, so a small file fills just
 * part of them. Call Load first; before that the texts are empty.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <automation/Currency.h>

#include "DASpecFile.h"
#include "daLevel.h"

namespace brannoc {

// Reader of the other vendor's actives spec file (kind "2"): amplifier and line-extender models
// with their modules, pads, equalizers, bridgers, levels and powering. The file comes in a small
// layout of 31 models and a large one of 50, told apart by its size alone.
class DAActives : public DASpecFile {
  public:
    // Replaces the tables in one step after the whole file has decoded; a file refused while
    // decoding leaves the earlier answers in place.
    void Load(const std::string& Path);

    // The text accessors return references into state_, which the next successful Load overwrites.
    // Copy a text that must outlive it.
    const std::string& ForwardPad(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.forwardPad, bank), entry);
    }
    const std::string& ReturnPad(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.returnPad, bank), entry);
    }
    // After a small file just the first 31 of the 50 models come from it, and this accessor does
    // not tell the difference. The same holds for the other per-model lookups.
    const std::string& ForwardModule(std::int32_t model) const {
        return daItem(state_.forwardModule, model);
    }
    const std::string& ReturnModule(std::int32_t model) const {
        return daItem(state_.returnModule, model);
    }
    const std::string& ForwardEQ(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.forwardEQ, bank), entry);
    }
    const std::string& ReturnEQ(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.returnEQ, bank), entry);
    }
    const std::string& EQPartNumber(std::int32_t k) const { return daItem(state_.eqPartNumber, k); }
    const std::string& BridgerPartNumber(std::int32_t k) const {
        return daItem(state_.bridgerPartNumber, k);
    }
    const std::string& PadPrefix(std::int32_t k) const { return daItem(state_.padPrefix, k); }
    const std::string& EQPrefix(std::int32_t k) const { return daItem(state_.eqPrefix, k); }
    // A small file supplies levels for the first bridger alone; a large one supplies both.
    daLevel BridgerLevels(std::int32_t bridger) const {
        return daItem(state_.bridgerLevels, bridger);
    }
    daLevel InputLevel(std::int32_t model) const { return daItem(state_.inputLevel, model); }
    daLevel OutputLevel(std::int32_t model) const { return daItem(state_.outputLevel, model); }
    // Each model has six steps, and Current with the same model and step gives the other half of
    // the pair.
    automation::Currency Voltage(std::int32_t model, std::int32_t step) const {
        return daItem(daItem(state_.voltage, model), step);
    }
    automation::Currency Current(std::int32_t model, std::int32_t step) const {
        return daItem(daItem(state_.current, model), step);
    }
    // The pad value and the high and low equalizer values at one bank and entry come from a single
    // 12-byte file entry, so look all three up with the same indexes.
    automation::Currency ForwardPadDB(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.forwardPadDB, bank), entry);
    }
    automation::Currency ForwardEQHigh(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.forwardEQHigh, bank), entry);
    }
    automation::Currency ForwardEQLow(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.forwardEQLow, bank), entry);
    }
    automation::Currency ReturnPadDB(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.returnPadDB, bank), entry);
    }
    automation::Currency ReturnEQHigh(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.returnEQHigh, bank), entry);
    }
    automation::Currency ReturnEQLow(std::int32_t bank, std::int32_t entry) const {
        return daItem(daItem(state_.returnEQLow, bank), entry);
    }
    // A large file of the minimum size fills just the first three of the eight, as 51 bytes hold
    // three whole 16-byte records.
    daLevel EQLoss(std::int32_t k) const { return daItem(state_.eqLoss, k); }
    daLevel BridgerLoss(std::int32_t bridger, std::int32_t port) const {
        return daItem(daItem(state_.bridgerLoss, bridger), port);
    }
    // Already the real count: decode has added the 1 that the file leaves off.
    automation::Currency BridgerPorts(std::int32_t bridger) const {
        return daItem(state_.bridgerPorts, bridger);
    }

  private:
    // The first index is the bank, of 4, and the second the entry, of 30.
    template <class T>
    using Banks = std::array<std::array<T, 30>, 4>;
    using Models = std::array<std::string, 50>;
    using Eight = std::array<std::string, 8>;
    using Steps = std::array<std::array<automation::Currency, 6>, 50>;

    // Kept as one struct so that Load can copy it, decode into the copy and move it back. A table
    // held outside it would lose that protection against a half-read file.
    struct State {
        Banks<std::string> forwardPad, returnPad, forwardEQ, returnEQ;
        Models forwardModule, returnModule;
        Eight eqPartNumber, bridgerPartNumber, padPrefix, eqPrefix;
        std::array<daLevel, 2> bridgerLevels{};
        std::array<daLevel, 50> inputLevel{}, outputLevel{};
        Steps voltage{}, current{};
        Banks<automation::Currency> forwardPadDB{}, forwardEQHigh{}, forwardEQLow{};
        Banks<automation::Currency> returnPadDB{}, returnEQHigh{}, returnEQLow{};
        std::array<daLevel, 8> eqLoss{};
        std::array<std::array<daLevel, 2>, 8> bridgerLoss{};
        std::array<automation::Currency, 8> bridgerPorts{};
    };
    struct Layout;

    // Static, so it can write to nothing but the State it is given. It may throw partway, so never
    // pass it state_ directly.
    static void decode(DABytes bytes, State& state);

    State state_;
};

}  // namespace brannoc
