#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"

namespace orvdesk {

class DevicesAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Devices")
    Q_PROPERTY(int Count READ Count)
  public:
    DevicesAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Devices>& devices);
    bool Holds(const void* address) const override { return devices_.lock().get() == address; }
    int Count() const;
    // A 1-based position or a device name.
    Q_INVOKABLE QObject* Item(const QVariant& Index) const;
    Q_INVOKABLE QObject* DefaultDevice(int DeviceType) const;

  private:
    brannoc::Devices& devices() const;
    std::weak_ptr<brannoc::Devices> devices_;
};

class DeviceAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Device")
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(int DeviceType READ DeviceType)
    Q_PROPERTY(int KeyinCode READ KeyinCode)
    Q_PROPERTY(int NumberOfOutputs READ NumberOfOutputs)
    Q_PROPERTY(bool InToolbox READ InToolbox)
    Q_PROPERTY(QString Comment READ Comment)
    Q_PROPERTY(QObject* CadItem READ CadItem)
  public:
    DeviceAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Device>& device);
    bool Holds(const void* address) const override { return device_.lock().get() == address; }
    std::shared_ptr<brannoc::Device> Live() const { return device_.lock(); }
    QString Name() const;
    int DeviceType() const;
    int KeyinCode() const;
    int NumberOfOutputs() const;
    bool InToolbox() const;
    QString Comment() const;
    QObject* CadItem() const;

  private:
    brannoc::Device& device() const;
    std::weak_ptr<brannoc::Device> device_;
};

class CadItemAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.CadItem")
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(int Symbol READ Symbol)
  public:
    CadItemAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::CadItem>& symbol);
    bool Holds(const void* address) const override { return symbol_.lock().get() == address; }
    QString Name() const;
    int Symbol() const;
    Q_INVOKABLE bool UseWithType(int DeviceType) const;

  private:
    brannoc::CadItem& symbol() const;
    std::weak_ptr<brannoc::CadItem> symbol_;
};

class FrequenciesAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Frequencies")
    Q_PROPERTY(int Count READ Count)
  public:
    FrequenciesAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Frequencies>& list);
    bool Holds(const void* address) const override { return list_.lock().get() == address; }
    int Count() const;
    // 0-based, as frequency indexes are everywhere.
    Q_INVOKABLE QObject* Item(int Index) const;

  private:
    brannoc::Frequencies& list() const;
    std::weak_ptr<brannoc::Frequencies> list_;
};

class FrequencyAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Frequency")
    Q_PROPERTY(int MHz READ MHz WRITE SetMHz)
    Q_PROPERTY(QString Label READ Label WRITE SetLabel)
    Q_PROPERTY(bool Forward READ Forward WRITE SetForward)
    Q_PROPERTY(bool Design READ Design WRITE SetDesign)
    Q_PROPERTY(bool Display READ Display WRITE SetDisplay)
    Q_PROPERTY(bool Calculate READ Calculate WRITE SetCalculate)
  public:
    FrequencyAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Frequency>& frequency);
    bool Holds(const void* address) const override { return frequency_.lock().get() == address; }
    int MHz() const;
    void SetMHz(int value);
    QString Label() const;
    void SetLabel(const QString& value);
    bool Forward() const;
    void SetForward(bool value);
    bool Design() const;
    void SetDesign(bool value);
    bool Display() const;
    void SetDisplay(bool value);
    bool Calculate() const;
    void SetCalculate(bool value);

  private:
    brannoc::Frequency& frequency() const;
    std::weak_ptr<brannoc::Frequency> frequency_;
};

// Indexed settings are methods: the getter by its name, the setter with "Set" before it and the
// value last.
class SettingsAdaptor : public Adaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Brannoc.Settings")
    Q_PROPERTY(double LineEQTriggerTilt READ LineEQTriggerTilt WRITE SetLineEQTriggerTilt)
    Q_PROPERTY(int LineEQKeyinCode READ LineEQKeyinCode WRITE SetLineEQKeyinCode)
    Q_PROPERTY(int LineEQForwardFreqHigh READ LineEQForwardFreqHigh WRITE SetLineEQForwardFreqHigh)
    Q_PROPERTY(int LineEQForwardFreqLow READ LineEQForwardFreqLow WRITE SetLineEQForwardFreqLow)
    Q_PROPERTY(QObject* LineEQDevice READ LineEQDevice)
    Q_PROPERTY(int OptimizeFrequency READ OptimizeFrequency WRITE SetOptimizeFrequency)
    Q_PROPERTY(bool DisplayPowering READ DisplayPowering WRITE SetDisplayPowering)
    Q_PROPERTY(int LevelUnits READ LevelUnits WRITE SetLevelUnits)
    Q_PROPERTY(int MeasureUnits READ MeasureUnits WRITE SetMeasureUnits)
  public:
    SettingsAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Settings>& settings);
    bool Holds(const void* address) const override { return settings_.lock().get() == address; }
    double LineEQTriggerTilt() const;
    void SetLineEQTriggerTilt(double value);
    int LineEQKeyinCode() const;
    void SetLineEQKeyinCode(int value);
    int LineEQForwardFreqHigh() const;
    void SetLineEQForwardFreqHigh(int value);
    int LineEQForwardFreqLow() const;
    void SetLineEQForwardFreqLow(int value);
    QObject* LineEQDevice() const;
    int OptimizeFrequency() const;
    void SetOptimizeFrequency(int value);
    bool DisplayPowering() const;
    void SetDisplayPowering(bool value);
    int LevelUnits() const;
    void SetLevelUnits(int value);
    int MeasureUnits() const;
    void SetMeasureUnits(int value);

    Q_INVOKABLE int Frequency(int FreqIndex) const;
    Q_INVOKABLE bool FrequencyForward(int FreqIndex) const;
    Q_INVOKABLE QString FrequencyLabel(int FreqIndex) const;
    Q_INVOKABLE double StartLevelDefault(int FreqIndex) const;
    Q_INVOKABLE void SetStartLevelDefault(int FreqIndex, double Value);
    Q_INVOKABLE double TapMinLevel(int FreqIndex) const;
    Q_INVOKABLE void SetTapMinLevel(int FreqIndex, double Value);
    Q_INVOKABLE double TapMaxLevel(int FreqIndex) const;
    Q_INVOKABLE void SetTapMaxLevel(int FreqIndex, double Value);
    Q_INVOKABLE double TapAllowance(int FreqIndex) const;
    Q_INVOKABLE void SetTapAllowance(int FreqIndex, double Value);
    Q_INVOKABLE double TapMargin(int FreqIndex) const;
    Q_INVOKABLE void SetTapMargin(int FreqIndex, double Value);
    Q_INVOKABLE int TapSelect(int DropCount) const;
    Q_INVOKABLE void SetTapSelect(int DropCount, int PortCount);

  private:
    brannoc::Settings& settings() const;
    std::weak_ptr<brannoc::Settings> settings_;
};

}  // namespace orvdesk
