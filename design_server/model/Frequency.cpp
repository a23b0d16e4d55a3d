/*
 * Applies changes to one frequency: a setter leaves an unchanged value alone, otherwise stores it
 * and marks the project dirty, and all but SetMHz also raise a setting event. Switching display on
 * also switches calculation on, and switching calculation off switches display off.
 */
#include "Frequency.h"

#include "Project.h"

namespace brannoc {

void Frequency::SetCalculate(bool value) {
    if (value == calculate_) {
        return;
    }
    calculate_ = value;
    raiseSettingChange(orvdSettingCalculateFrequency);
    // The chain stops there: SetDisplay calls back only when switching on.
    if (!value) {
        SetDisplay(false);
    }
}

void Frequency::SetDesign(bool value) {
    if (value == design_) {
        return;
    }
    design_ = value;
    raiseSettingChange(orvdSettingDesignWithFrequency);
}

void Frequency::SetDisplay(bool value) {
    if (value == display_) {
        return;
    }
    display_ = value;
    raiseSettingChange(orvdSettingDisplayFrequency);
    if (value) {
        SetCalculate(true);
    }
}

void Frequency::SetForward(bool value) {
    if (value == forward_) {
        return;
    }
    forward_ = value;
    raiseSettingChange(orvdSettingFrequencyForward);
}

void Frequency::SetLabel(const std::string& value) {
    if (value == label_) {
        return;
    }
    label_ = value;
    raiseSettingChange(orvdSettingFrequencyLabel);
}

void Frequency::SetMHz(std::int32_t value) {
    if (value == mhz_) {
        return;
    }
    mhz_ = value;
    if (const auto project = project_.lock()) {
        project->SetDirty(true);
    }
}

void Frequency::SetReverse(bool value) {
    SetForward(!value);
}

void Frequency::raiseSettingChange(orvdSettingsEnum setting) const {
    // A frequency whose project is gone or not yet set keeps its new value but announces nothing.
    if (const auto project = project_.lock()) {
        project->SetDirty(true);
        project->RaiseSettingChange(setting);
    }
}

}  // namespace brannoc
