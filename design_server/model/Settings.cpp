/*
 * Holds the design settings and reports their changes to the project. Frequency calls are
 * forwarded to the project's Frequencies object, while the other values live here. A typical
 * setter checks the index, returns early when the value is unchanged, stores it, marks the project
 * as changed and then announces the setting, so listeners already read the new value. The project
 * is held weakly: without it the frequency views raise an error, whereas setters of values kept
 * here still store them and notify nobody.
 */
#include "Settings.h"

#include <numeric>

#include "../catalogue/Devices.h"
#include "ErrorHandler.h"
#include "Project.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

// Accepts 0 to kFrequencySlots - 1. Callers convert the index to an unsigned type right
// afterwards, where -1 would become a huge offset, so they depend on Raise not returning.
void checkFrequencyIndex(std::int16_t freqIndex, const char* source) {
    if (freqIndex < 0 || freqIndex >= kFrequencySlots) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, source);
    }
}

// Serves drop counts and port counts alike, since both run from 1 to 128: 0 and 129 are refused.
void checkTapPortRange(std::int16_t value, const char* source) {
    if (value < 1 || value > Settings::kTapSelectEntries) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, source);
    }
}

}  // namespace

// Each of these constants ties a store to its event and error source, which lets level and
// setLevel serve all five settings. The three parts must match, or a change to one setting would
// be announced as another. The store is a pointer to member, applied to the calling object, so the
// constants hold no values themselves.
const Settings::LevelSetting Settings::kStartLevelDefault{&Settings::startLevelDefault_,
                                                          orvdSettingStartLevelDefault,
                                                          "Brannoc.Settings.StartLevelDefault"};
const Settings::LevelSetting Settings::kTapAllowance{
    &Settings::tapAllowance_, orvdSettingTapAllowance, "Brannoc.Settings.TapAllowance"};
const Settings::LevelSetting Settings::kTapMargin{&Settings::tapMargin_, orvdSettingTapMargin,
                                                  "Brannoc.Settings.TapMargin"};
const Settings::LevelSetting Settings::kTapMaxLevel{&Settings::tapMaxLevel_, orvdSettingTapMaxLevel,
                                                    "Brannoc.Settings.TapMaxLevel"};
const Settings::LevelSetting Settings::kTapMinLevel{&Settings::tapMinLevel_, orvdSettingTapMinLevel,
                                                    "Brannoc.Settings.TapMinLevel"};

Settings::Settings() {
    // Slot i receives i + 1, so by default a drop count maps to the same port count: 3 drops read
    // slot 2, which holds 3. A zero left here would break the 1 to 128 range that SetTapSelect
    // enforces.
    std::iota(tapSelect_.begin(), tapSelect_.end(), std::int16_t{1});
}

// The project's frequencies; a project that has released them (or has ended) has none.
std::shared_ptr<Frequencies> Settings::frequencies() const {
    const auto project = project_.lock();
    // An expired project and one without frequencies both end as null here, so a single test
    // covers the two cases.
    auto frequencies = project ? project->Frequencies() : nullptr;
    if (!frequencies) {
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          "Brannoc.Settings");
    }
    return frequencies;
}

std::shared_ptr<brannoc::Frequency> Settings::frequency(std::int16_t freqIndex) const {
    return frequencies()->Item(freqIndex);
}

bool Settings::DesignWithFrequency(std::int16_t freqIndex) const {
    return frequency(freqIndex)->Design();
}

void Settings::SetDesignWithFrequency(std::int16_t freqIndex, bool value) {
    frequency(freqIndex)->SetDesign(value);
}

bool Settings::DisplayFrequency(std::int16_t freqIndex) const {
    return frequency(freqIndex)->Display();
}

void Settings::SetDisplayFrequency(std::int16_t freqIndex, bool value) {
    frequency(freqIndex)->SetDisplay(value);
}

std::int32_t Settings::Frequency(std::int16_t freqIndex) const {
    return frequency(freqIndex)->MHz();
}

void Settings::SetFrequency(std::int16_t freqIndex, std::int32_t mhz) {
    frequency(freqIndex)->SetMHz(mhz);
}

bool Settings::FrequencyForward(std::int16_t freqIndex) const {
    return frequency(freqIndex)->Forward();
}

void Settings::SetFrequencyForward(std::int16_t freqIndex, bool value) {
    frequency(freqIndex)->SetForward(value);
}

std::string Settings::FrequencyLabel(std::int16_t freqIndex) const {
    return frequency(freqIndex)->Label();
}

void Settings::SetFrequencyLabel(std::int16_t freqIndex, const std::string& value) {
    frequency(freqIndex)->SetLabel(value);
}

void Settings::SetDisplayPowering(bool value) {
    // Setting the value it already has neither marks the project as changed nor raises an event.
    if (value == displayPowering_) {
        return;
    }
    displayPowering_ = value;
    changed(orvdSettingDisplayPowering);
}

void Settings::SetLineEQKeyinCode(std::int16_t code) {
    // The comparison has to precede the assignment below, or a new code would never mark the
    // project as changed. Setting the same code again skips only this mark: the lookup and the
    // event still happen.
    if (code != lineEQKeyinCode_) {
        markChanged();
    }
    lineEQKeyinCode_ = code;
    // Null when no coupler has this code; the code itself is kept all the same.
    lineEQDevice_ = findCoupler(code);
    // Automatic equalizing needs a line equalizer to insert, and one that passes the signal
    // straight on.
    if (!lineEQDevice_ || lineEQDevice_->NumberOfOutputs() > 1) {
        if (const auto project = project_.lock()) {
            project->SetAutoEqualize(false);
        }
    }
    // Raised last, so that a listener finds the new code, the new device and the switched-off
    // automatic equalizing already in place.
    raiseSettingChange(orvdSettingLineEQKeyinCode);
}

void Settings::SetLineEQForwardFreqHigh(std::int16_t freqIndex) {
    setLineEQFrequency(lineEQForwardFreqHigh_, freqIndex, orvdSettingLineEQForwardFreqHigh,
                       "Brannoc.Settings.LineEQForwardFreqHigh");
}

void Settings::SetLineEQForwardFreqLow(std::int16_t freqIndex) {
    setLineEQFrequency(lineEQForwardFreqLow_, freqIndex, orvdSettingLineEQForwardFreqLow,
                       "Brannoc.Settings.LineEQForwardFreqLow");
}

// Shared by the high and low setters; `store` refers to the member being set. The check comes
// before the comparison and the write, so a refused index leaves the old one standing. The two
// indexes are not compared with each other.
void Settings::setLineEQFrequency(std::int16_t& store, std::int16_t freqIndex,
                                  orvdSettingsEnum setting, const char* source) {
    // The tilt is read from the levels at these two indexes.
    checkFrequencyIndex(freqIndex, source);
    if (freqIndex == store) {
        return;
    }
    store = freqIndex;
    changed(setting);
}

void Settings::SetLineEQTriggerTilt(automation::Currency value) {
    if (value == lineEQTriggerTilt_) {
        return;
    }
    lineEQTriggerTilt_ = value;
    changed(orvdSettingLineEQTriggerTilt);
}

std::int16_t Settings::OptimizeFrequency() const {
    return static_cast<std::int16_t>(frequencies()->Optimize());
}

void Settings::SetOptimizeFrequency(std::int16_t freqIndex) {
    frequencies()->SetOptimize(freqIndex);
}

// Works like SetLineEQKeyinCode, with a fresh lookup and an event on every call, but a missing
// device switches nothing off in the project. An unknown code leaves the device null.
void Settings::SetPowerInserterKeyinCode(std::int16_t code) {
    if (code != powerInserterKeyinCode_) {
        markChanged();
    }
    powerInserterKeyinCode_ = code;
    powerInserterDevice_ = findCoupler(code);
    raiseSettingChange(orvdSettingPowerInserterKeyinCode);
}

automation::Currency Settings::level(const LevelSetting& which, std::int16_t freqIndex) const {
    checkFrequencyIndex(freqIndex, which.source);
    // `which.store` selects the array inside this object: with kTapMargin and index 2 this reads
    // tapMargin_[2].
    return (this->*which.store)[static_cast<std::size_t>(freqIndex)];
}

void Settings::setLevel(const LevelSetting& which, std::int16_t freqIndex,
                        automation::Currency value) {
    checkFrequencyIndex(freqIndex, which.source);
    // Taken by reference, so that the comparison and the assignment below act on the stored
    // element and not on a copy.
    auto& slot = (this->*which.store)[static_cast<std::size_t>(freqIndex)];
    if (value == slot) {
        return;
    }
    slot = value;
    changed(which.setting);
}

automation::Currency Settings::StartLevelDefault(std::int16_t freqIndex) const {
    return level(kStartLevelDefault, freqIndex);
}
void Settings::SetStartLevelDefault(std::int16_t freqIndex, automation::Currency value) {
    setLevel(kStartLevelDefault, freqIndex, value);
}
automation::Currency Settings::TapAllowance(std::int16_t freqIndex) const {
    return level(kTapAllowance, freqIndex);
}
void Settings::SetTapAllowance(std::int16_t freqIndex, automation::Currency value) {
    setLevel(kTapAllowance, freqIndex, value);
}
automation::Currency Settings::TapMargin(std::int16_t freqIndex) const {
    return level(kTapMargin, freqIndex);
}
void Settings::SetTapMargin(std::int16_t freqIndex, automation::Currency value) {
    setLevel(kTapMargin, freqIndex, value);
}
automation::Currency Settings::TapMaxLevel(std::int16_t freqIndex) const {
    return level(kTapMaxLevel, freqIndex);
}
void Settings::SetTapMaxLevel(std::int16_t freqIndex, automation::Currency value) {
    setLevel(kTapMaxLevel, freqIndex, value);
}
automation::Currency Settings::TapMinLevel(std::int16_t freqIndex) const {
    return level(kTapMinLevel, freqIndex);
}
void Settings::SetTapMinLevel(std::int16_t freqIndex, automation::Currency value) {
    setLevel(kTapMinLevel, freqIndex, value);
}

std::int16_t Settings::TapSelect(std::int16_t dropCount) const {
    checkTapPortRange(dropCount, "Brannoc.Settings.TapSelect");
    // Drop counts start at 1 and slots at 0: 128 drops read slot 127, the last one.
    return tapSelect_[static_cast<std::size_t>(dropCount - 1)];
}

void Settings::SetTapSelect(std::int16_t dropCount, std::int16_t portCount) {
    constexpr const char* kSource = "Brannoc.Settings.TapSelect";
    // Both numbers are checked before the slot is touched, so a refused call changes nothing in
    // the table.
    checkTapPortRange(portCount, kSource);
    checkTapPortRange(dropCount, kSource);
    auto& slot = tapSelect_[static_cast<std::size_t>(dropCount - 1)];
    if (portCount != slot) {
        slot = portCount;
        markChanged();
    }
}

void Settings::SetLevelUnits(orvdLevelUnitsEnum value) {
    if (value != levelUnits_) {
        levelUnits_ = value;
        markChanged();
    }
}

void Settings::SetMeasureUnits(orvdMeasureUnitsEnum value) {
    if (value != measureUnits_) {
        measureUnits_ = value;
        markChanged();
    }
}

// The coupler-type device with this key-in code, or none.
std::shared_ptr<Device> Settings::findCoupler(std::int16_t keyInCode) const {
    // Without a project or a catalogue the answer is null rather than an error, so a key-in code
    // can be set before either exists.
    const auto project = project_.lock();
    const auto devices = project ? project->Devices() : nullptr;
    if (!devices) {
        return nullptr;
    }
    // The key is "DV" followed by the code in decimal without padding: code 12 looks for "DV12".
    const auto* found =
        devices->TypeCollection(orvdDeviceTypeCoupler).Find("DV" + std::to_string(keyInCode));
    return found ? *found : nullptr;
}

void Settings::markChanged() const {
    // A missing project is passed over silently here, unlike in frequencies(), because the value
    // has already been stored and there is merely nobody to tell.
    if (const auto project = project_.lock()) {
        project->SetDirty(true);
    }
}

void Settings::raiseSettingChange(orvdSettingsEnum setting) const {
    // The local pointer keeps the project alive until the call returns, even if a listener drops
    // the last other reference to it.
    if (const auto project = project_.lock()) {
        project->RaiseSettingChange(setting);
    }
}

}  // namespace brannoc
