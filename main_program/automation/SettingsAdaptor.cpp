/*
 * Carries the design settings between D-Bus clients and the model. A call runs inside guarded,
 * fetches the live settings through settings(), converts its arguments on the way in and its
 * result on the way out. Members that differ only in name and type are stamped out by macros,
 * which also build the dotted name that goes with a checked argument. No setting is stored here: a
 * read asks the model again.
 */
#include "SettingsAdaptor.h"

#include "CatalogueArguments.h"
#include "ModelAdaptors.h"

namespace orvdesk {

using automation::Currency;

SettingsAdaptor::SettingsAdaptor(AdaptorSet& set,
                                 const std::shared_ptr<brannoc::Settings>& settings)
    : Adaptor(set), settings_(settings) {}
// The weak pointer is resolved at each call, never kept as a reference, because the settings can
// go while a client still holds the adaptor. The two texts name the object for Live.
brannoc::Settings& SettingsAdaptor::settings() const {
    return catalogue::Live(settings_, "Orvdesk.Settings", "settings object");
}

// Indexed members: the getter under the member's name, the setter with "Set" before it and the
// value last. Frequency indexes and drop counts are 16-bit in the model.
#define ORVDESK_SETTING_AT(Type, Name, Argument, ToModel, FromModel)                           \
    Type SettingsAdaptor::Name(int Argument) const {                                           \
        return guarded([&] {                                                                   \
            const auto& model =                                                                \
                settings().Name(Int16Argument(Argument, "Orvdesk.Settings." #Name));           \
            return FromModel;                                                                  \
        });                                                                                    \
    }                                                                                          \
    void SettingsAdaptor::Set##Name(int Argument, Type Value) {                                \
        guarded([&] {                                                                          \
            settings().Set##Name(Int16Argument(Argument, "Orvdesk.Settings." #Name), ToModel); \
        });                                                                                    \
    }
// The last two macro arguments are expressions pasted into the bodies, so they must use the names
// found there: Value in the setter, model in the getter. For a level, the label is built from the
// member and its index, so TapMargin with FreqIndex 3 gives "TapMargin(3)". Index and value are
// converted as arguments of one call, so their order is not fixed: when both are bad, either may
// be reported.
ORVDESK_SETTING_AT(bool, DesignWithFrequency, FreqIndex, Value, model)
ORVDESK_SETTING_AT(bool, DisplayFrequency, FreqIndex, Value, model)
ORVDESK_SETTING_AT(int, Frequency, FreqIndex, Value, static_cast<int>(model))
ORVDESK_SETTING_AT(bool, FrequencyForward, FreqIndex, Value, model)
// The levels Project Settings edits are refused as its boxes refuse them.
#define ORVDESK_LEVEL_AT(Name)                                                     \
    ORVDESK_SETTING_AT(double, Name, FreqIndex,                                    \
                       LevelArgument(Value, "Orvdesk.Settings." #Name,             \
                                     #Name "(" + std::to_string(FreqIndex) + ")"), \
                       model.ToDouble())
ORVDESK_LEVEL_AT(StartLevelDefault)
ORVDESK_LEVEL_AT(TapAllowance)
ORVDESK_LEVEL_AT(TapMargin)
ORVDESK_LEVEL_AT(TapMaxLevel)
ORVDESK_LEVEL_AT(TapMinLevel)
#undef ORVDESK_LEVEL_AT
ORVDESK_SETTING_AT(int, TapSelect, DropCount, Int16Argument(Value, "Orvdesk.Settings.TapSelect"),
                   static_cast<int>(model))
#undef ORVDESK_SETTING_AT

QString SettingsAdaptor::FrequencyLabel(int FreqIndex) const {
    return guarded([&] {
        return qs(
            settings().FrequencyLabel(Int16Argument(FreqIndex, "Orvdesk.Settings.FrequencyLabel")));
    });
}
// The setter gives the same source name as the getter, without "Set", since to a client both are
// the one member FrequencyLabel.
void SettingsAdaptor::SetFrequencyLabel(int FreqIndex, const QString& Value) {
    guarded([&] {
        settings().SetFrequencyLabel(Int16Argument(FreqIndex, "Orvdesk.Settings.FrequencyLabel"),
                                     ss(Value));
    });
}

#define ORVDESK_SETTING_INT16(Name)                                                              \
    int SettingsAdaptor::Name() const {                                                          \
        return guarded([&] { return static_cast<int>(settings().Name()); });                     \
    }                                                                                            \
    void SettingsAdaptor::Set##Name(int value) {                                                 \
        guarded([&] { settings().Set##Name(Int16Argument(value, "Orvdesk.Settings." #Name)); }); \
    }
// Each line makes a getter that widens the model's number to int and a setter that passes the
// client's int through Int16Argument first. LineEQKeyinCode, for one, names
// "Orvdesk.Settings.LineEQKeyinCode" as its source.
ORVDESK_SETTING_INT16(LineEQKeyinCode)
ORVDESK_SETTING_INT16(LineEQForwardFreqHigh)
ORVDESK_SETTING_INT16(LineEQForwardFreqLow)
ORVDESK_SETTING_INT16(OptimizeFrequency)
ORVDESK_SETTING_INT16(PowerInserterKeyinCode)
#undef ORVDESK_SETTING_INT16

bool SettingsAdaptor::DisplayPowering() const {
    return guarded([&] { return settings().DisplayPowering(); });
}
void SettingsAdaptor::SetDisplayPowering(bool value) {
    guarded([&] { settings().SetDisplayPowering(value); });
}
QObject* SettingsAdaptor::LineEQDevice() const {
    // The device is wrapped in this adaptor's own set, as the project and the other device below
    // are.
    return guarded([&] { return WrapDevice(set(), settings().LineEQDevice()); });
}
double SettingsAdaptor::LineEQTriggerTilt() const {
    return guarded([&] { return settings().LineEQTriggerTilt().ToDouble(); });
}
void SettingsAdaptor::SetLineEQTriggerTilt(double value) {
    guarded([&] {
        // There is no index here, so the label is the bare member name, where an indexed level has
        // its index in brackets.
        settings().SetLineEQTriggerTilt(
            LevelArgument(value, "Orvdesk.Settings.LineEQTriggerTilt", "LineEQTriggerTilt"));
    });
}
int SettingsAdaptor::LevelUnits() const {
    return guarded([&] { return static_cast<int>(settings().LevelUnits()); });
}
void SettingsAdaptor::SetLevelUnits(int value) {
    // The interface carries units as plain int, so the enum is cast in both directions.
    guarded([&] { settings().SetLevelUnits(static_cast<brannoc::orvdLevelUnitsEnum>(value)); });
}
int SettingsAdaptor::MeasureUnits() const {
    return guarded([&] { return static_cast<int>(settings().MeasureUnits()); });
}
void SettingsAdaptor::SetMeasureUnits(int value) {
    guarded([&] { settings().SetMeasureUnits(static_cast<brannoc::orvdMeasureUnitsEnum>(value)); });
}
QObject* SettingsAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), settings().Project()); });
}
QObject* SettingsAdaptor::PowerInserterDevice() const {
    return guarded([&] { return WrapDevice(set(), settings().PowerInserterDevice()); });
}

}  // namespace orvdesk
