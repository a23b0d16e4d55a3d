#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <automation/Currency.h>

#include "Frequencies.h"
#include "orvdLevelUnitsEnum.h"
#include "orvdMeasureUnitsEnum.h"
#include "orvdSettingsEnum.h"

namespace brannoc {

class Device;
class Project;

// The project's design settings: views onto its frequencies, the wanted tap levels per frequency,
// the default start level of new branches, the line equalizer and power inserter chosen by key-in
// code, the units clients show, and the table of tap port counts by number of drops.
//
// Every frequency index and drop count is checked against the size of its store, for reading as
// well as for writing, so that no value kept here can later address past a store.
class Settings {
  public:
    static constexpr std::int16_t kTapSelectEntries = 128;

    Settings();

    // Views onto Project::Frequencies(): their events and couplings are the frequencies' own.
    bool DesignWithFrequency(std::int16_t freqIndex) const;
    void SetDesignWithFrequency(std::int16_t freqIndex, bool value);
    bool DisplayFrequency(std::int16_t freqIndex) const;
    void SetDisplayFrequency(std::int16_t freqIndex, bool value);
    std::int32_t Frequency(std::int16_t freqIndex) const;
    void SetFrequency(std::int16_t freqIndex, std::int32_t mhz);
    bool FrequencyForward(std::int16_t freqIndex) const;
    void SetFrequencyForward(std::int16_t freqIndex, bool value);
    std::string FrequencyLabel(std::int16_t freqIndex) const;
    void SetFrequencyLabel(std::int16_t freqIndex, const std::string& value);

    bool DisplayPowering() const { return displayPowering_; }
    void SetDisplayPowering(bool value);

    std::shared_ptr<Device> LineEQDevice() const { return lineEQDevice_; }
    std::int16_t LineEQKeyinCode() const { return lineEQKeyinCode_; }
    // Looks the line equalizer up again on every set, even of the same code.
    void SetLineEQKeyinCode(std::int16_t code);
    std::int16_t LineEQForwardFreqHigh() const { return lineEQForwardFreqHigh_; }
    void SetLineEQForwardFreqHigh(std::int16_t freqIndex);
    std::int16_t LineEQForwardFreqLow() const { return lineEQForwardFreqLow_; }
    void SetLineEQForwardFreqLow(std::int16_t freqIndex);
    automation::Currency LineEQTriggerTilt() const { return lineEQTriggerTilt_; }
    void SetLineEQTriggerTilt(automation::Currency value);

    // The units are labels for the clients: nothing is converted and nothing is announced.
    orvdLevelUnitsEnum LevelUnits() const { return levelUnits_; }
    void SetLevelUnits(orvdLevelUnitsEnum value);
    orvdMeasureUnitsEnum MeasureUnits() const { return measureUnits_; }
    void SetMeasureUnits(orvdMeasureUnitsEnum value);

    // Frequencies::Optimize as a 16-bit value.
    std::int16_t OptimizeFrequency() const;
    void SetOptimizeFrequency(std::int16_t freqIndex);

    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    std::shared_ptr<Device> PowerInserterDevice() const { return powerInserterDevice_; }
    std::int16_t PowerInserterKeyinCode() const { return powerInserterKeyinCode_; }
    void SetPowerInserterKeyinCode(std::int16_t code);

    automation::Currency StartLevelDefault(std::int16_t freqIndex) const;
    void SetStartLevelDefault(std::int16_t freqIndex, automation::Currency value);
    automation::Currency TapAllowance(std::int16_t freqIndex) const;
    void SetTapAllowance(std::int16_t freqIndex, automation::Currency value);
    automation::Currency TapMargin(std::int16_t freqIndex) const;
    void SetTapMargin(std::int16_t freqIndex, automation::Currency value);
    automation::Currency TapMaxLevel(std::int16_t freqIndex) const;
    void SetTapMaxLevel(std::int16_t freqIndex, automation::Currency value);
    automation::Currency TapMinLevel(std::int16_t freqIndex) const;
    void SetTapMinLevel(std::int16_t freqIndex, automation::Currency value);

    // The tap port count used for a number of drops (1..128); the port count is 1..128 too,
    // the range of the catalogue's tap families. No event.
    std::int16_t TapSelect(std::int16_t dropCount) const;
    void SetTapSelect(std::int16_t dropCount, std::int16_t portCount);

    // Library-internal.
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }

  private:
    using PerFrequency = std::array<automation::Currency, kFrequencySlots>;

    // One per-frequency level setting: its store, its event and its error source.
    struct LevelSetting {
        PerFrequency Settings::*store;
        orvdSettingsEnum setting;
        const char* source;
    };
    static const LevelSetting kStartLevelDefault;
    static const LevelSetting kTapAllowance;
    static const LevelSetting kTapMargin;
    static const LevelSetting kTapMaxLevel;
    static const LevelSetting kTapMinLevel;

    automation::Currency level(const LevelSetting& which, std::int16_t freqIndex) const;
    void setLevel(const LevelSetting& which, std::int16_t freqIndex, automation::Currency value);
    void setLineEQFrequency(std::int16_t& store, std::int16_t freqIndex, orvdSettingsEnum setting,
                            const char* source);
    std::shared_ptr<Frequencies> frequencies() const;
    std::shared_ptr<brannoc::Frequency> frequency(std::int16_t freqIndex) const;
    std::shared_ptr<Device> findCoupler(std::int16_t keyInCode) const;
    void raiseSettingChange(orvdSettingsEnum setting) const;
    // Every setting is kept in the design file: a changed one is a change to save.
    void markChanged() const;
    void changed(orvdSettingsEnum setting) const {
        markChanged();
        raiseSettingChange(setting);
    }

    std::weak_ptr<brannoc::Project> project_;
    std::shared_ptr<Device> lineEQDevice_;
    std::shared_ptr<Device> powerInserterDevice_;
    bool displayPowering_ = false;
    std::int16_t lineEQForwardFreqHigh_ = 0;
    std::int16_t lineEQForwardFreqLow_ = 0;
    std::int16_t lineEQKeyinCode_ = 0;
    automation::Currency lineEQTriggerTilt_;
    orvdLevelUnitsEnum levelUnits_ = orvdLevelUnitsdBmV;
    orvdMeasureUnitsEnum measureUnits_ = orvdMeasureUnitsFeet;
    std::int16_t powerInserterKeyinCode_ = 0;
    PerFrequency startLevelDefault_{};
    PerFrequency tapMargin_{};
    PerFrequency tapAllowance_{};
    PerFrequency tapMinLevel_{};
    PerFrequency tapMaxLevel_{};
    std::array<std::int16_t, kTapSelectEntries> tapSelect_{};
};

}  // namespace brannoc
