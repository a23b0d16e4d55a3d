/*
 * Declares the D-Bus interface to a project's design settings. Settings with a single value are Qt
 * properties, while those that depend on a frequency or a drop count are invokable pairs, because
 * a Qt property takes no argument. The adaptor holds a weak pointer, so the project stays the
 * owner and the settings can end before the adaptor does. Adding a setting means declaring it here
 * and defining it in the source file, where most pairs come from macros.
 */
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

// The project's design settings. The per-frequency members go through the project's frequencies,
// so they raise the frequencies' own SettingChange events. SettingChanged is declared for
// clients that bind to it, but the changes are told through the project's SettingChange.
class SettingsAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Settings")
    Q_CLASSINFO("D-Bus Event", "SettingChanged(i Parameter)")
    Q_PROPERTY(bool DisplayPowering READ DisplayPowering WRITE SetDisplayPowering)
    Q_PROPERTY(QObject* LineEQDevice READ LineEQDevice)
    Q_PROPERTY(int LineEQKeyinCode READ LineEQKeyinCode WRITE SetLineEQKeyinCode)
    Q_PROPERTY(int LineEQForwardFreqHigh READ LineEQForwardFreqHigh WRITE SetLineEQForwardFreqHigh)
    Q_PROPERTY(int LineEQForwardFreqLow READ LineEQForwardFreqLow WRITE SetLineEQForwardFreqLow)
    Q_PROPERTY(double LineEQTriggerTilt READ LineEQTriggerTilt WRITE SetLineEQTriggerTilt)
    Q_PROPERTY(int LevelUnits READ LevelUnits WRITE SetLevelUnits)
    Q_PROPERTY(int MeasureUnits READ MeasureUnits WRITE SetMeasureUnits)
    Q_PROPERTY(int OptimizeFrequency READ OptimizeFrequency WRITE SetOptimizeFrequency)
    Q_PROPERTY(QObject* Project READ Project)
    Q_PROPERTY(
        int PowerInserterKeyinCode READ PowerInserterKeyinCode WRITE SetPowerInserterKeyinCode)
    Q_PROPERTY(QObject* PowerInserterDevice READ PowerInserterDevice)
  public:
    SettingsAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Settings>& settings);
    // Locking first matters: when the settings are gone the result is null, so a new object that
    // happens to get the old address is not taken for this one.
    bool Holds(const void* address) const override { return settings_.lock().get() == address; }

    // In an indexed pair the index comes first and the new value last. Q_INVOKABLE is what lets
    // the pair be called by name through the meta-object; without it the method is plain C++ and
    // out of a client's reach.
    Q_INVOKABLE bool DesignWithFrequency(int FreqIndex) const;
    Q_INVOKABLE void SetDesignWithFrequency(int FreqIndex, bool Value);
    Q_INVOKABLE bool DisplayFrequency(int FreqIndex) const;
    Q_INVOKABLE void SetDisplayFrequency(int FreqIndex, bool Value);
    bool DisplayPowering() const;
    void SetDisplayPowering(bool value);
    Q_INVOKABLE int Frequency(int FreqIndex) const;
    Q_INVOKABLE void SetFrequency(int FreqIndex, int Value);
    Q_INVOKABLE bool FrequencyForward(int FreqIndex) const;
    Q_INVOKABLE void SetFrequencyForward(int FreqIndex, bool Value);
    Q_INVOKABLE QString FrequencyLabel(int FreqIndex) const;
    Q_INVOKABLE void SetFrequencyLabel(int FreqIndex, const QString& Value);
    // Read only, as PowerInserterDevice is; what a client can write is the key-in code beside it.
    QObject* LineEQDevice() const;
    int LineEQKeyinCode() const;
    void SetLineEQKeyinCode(int value);
    int LineEQForwardFreqHigh() const;
    void SetLineEQForwardFreqHigh(int value);
    int LineEQForwardFreqLow() const;
    void SetLineEQForwardFreqLow(int value);
    double LineEQTriggerTilt() const;
    void SetLineEQTriggerTilt(double value);
    int LevelUnits() const;
    void SetLevelUnits(int value);
    int MeasureUnits() const;
    void SetMeasureUnits(int value);
    int OptimizeFrequency() const;
    void SetOptimizeFrequency(int value);
    QObject* Project() const;
    int PowerInserterKeyinCode() const;
    void SetPowerInserterKeyinCode(int value);
    QObject* PowerInserterDevice() const;
    Q_INVOKABLE double StartLevelDefault(int FreqIndex) const;
    Q_INVOKABLE void SetStartLevelDefault(int FreqIndex, double Value);
    Q_INVOKABLE double TapAllowance(int FreqIndex) const;
    Q_INVOKABLE void SetTapAllowance(int FreqIndex, double Value);
    Q_INVOKABLE double TapMargin(int FreqIndex) const;
    Q_INVOKABLE void SetTapMargin(int FreqIndex, double Value);
    Q_INVOKABLE double TapMaxLevel(int FreqIndex) const;
    Q_INVOKABLE void SetTapMaxLevel(int FreqIndex, double Value);
    Q_INVOKABLE double TapMinLevel(int FreqIndex) const;
    Q_INVOKABLE void SetTapMinLevel(int FreqIndex, double Value);
    // Indexed by drop count, not by frequency as the other indexed members are.
    Q_INVOKABLE int TapSelect(int DropCount) const;
    Q_INVOKABLE void SetTapSelect(int DropCount, int Value);

  private:
    // Const, though it gives a reference that can be changed, so that getters and setters share
    // it.
    brannoc::Settings& settings() const;
    std::weak_ptr<brannoc::Settings> settings_;
};

}  // namespace orvdesk
