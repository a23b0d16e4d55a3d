#pragma once

#include <cstdint>

namespace brannoc {

// The design settings, as SettingChange names them. 13 and 19 are not used; a frequency's MHz
// (orvdSettingFrequency) changes without an event.
enum orvdSettingsEnum : std::int32_t {
    orvdSettingDesignWithFrequency = 1,
    orvdSettingDisplayFrequency = 2,
    orvdSettingDisplayPowering = 3,
    orvdSettingFrequency = 4,
    orvdSettingFrequencyLabel = 5,
    orvdSettingFrequencyForward = 6,
    orvdSettingLineEQForwardFreqHigh = 7,
    orvdSettingLineEQForwardFreqLow = 8,
    orvdSettingLineEQKeyinCode = 9,
    orvdSettingLineEQTriggerTilt = 10,
    orvdSettingOptimizeFrequency = 11,
    orvdSettingPowerInserterKeyinCode = 12,
    orvdSettingStartLevelDefault = 14,
    orvdSettingTapMargin = 15,
    orvdSettingTapAllowance = 16,
    orvdSettingTapMinLevel = 17,
    orvdSettingTapMaxLevel = 18,
    orvdSettingCalculateFrequency = 20,
};

}  // namespace brannoc
