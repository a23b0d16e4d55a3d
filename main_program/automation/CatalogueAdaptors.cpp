#include "CatalogueAdaptors.h"

#include "ModelAdaptors.h"

namespace orvdesk {

using automation::Currency;

QObject* WrapDevices(AdaptorSet& set, const std::shared_ptr<brannoc::Devices>& devices) {
    return set.Wrap<DevicesAdaptor>(devices.get(),
                                    [&] { return new DevicesAdaptor(set, devices); });
}
QObject* WrapDevice(AdaptorSet& set, const std::shared_ptr<brannoc::Device>& device) {
    return set.Wrap<DeviceAdaptor>(device.get(), [&] { return new DeviceAdaptor(set, device); });
}
QObject* WrapCadItem(AdaptorSet& set, const std::shared_ptr<brannoc::CadItem>& symbol) {
    return set.Wrap<CadItemAdaptor>(symbol.get(), [&] { return new CadItemAdaptor(set, symbol); });
}
QObject* WrapFrequencies(AdaptorSet& set, const std::shared_ptr<brannoc::Frequencies>& list) {
    return set.Wrap<FrequenciesAdaptor>(list.get(),
                                        [&] { return new FrequenciesAdaptor(set, list); });
}
QObject* WrapFrequency(AdaptorSet& set, const std::shared_ptr<brannoc::Frequency>& frequency) {
    return set.Wrap<FrequencyAdaptor>(frequency.get(),
                                      [&] { return new FrequencyAdaptor(set, frequency); });
}
QObject* WrapSettings(AdaptorSet& set, const std::shared_ptr<brannoc::Settings>& settings) {
    return set.Wrap<SettingsAdaptor>(settings.get(),
                                     [&] { return new SettingsAdaptor(set, settings); });
}

namespace {
// A catalogue object that its project has replaced (New, Open and Clear refill the project).
template <typename T>
T& live(const std::weak_ptr<T>& object, const char* source, const char* what) {
    const auto held = object.lock();
    if (!held)
        RaiseRemoved(source, what);
    return *held;
}
}  // namespace

// --- Devices ------------------------------------------------------------------------------------

DevicesAdaptor::DevicesAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Devices>& devices)
    : Adaptor(set), devices_(devices) {}
brannoc::Devices& DevicesAdaptor::devices() const {
    return live(devices_, "Orvdesk.Devices", "equipment catalogue");
}
int DevicesAdaptor::Count() const {
    return guarded([&] { return static_cast<int>(devices().Count()); });
}
QObject* DevicesAdaptor::Item(const QVariant& Index) const {
    return guarded([&] {
        if (Index.typeId() == QMetaType::QString)
            return WrapDevice(set(), devices().Item(std::string_view(ss(Index.toString()))));
        return WrapDevice(set(), devices().Item(static_cast<long>(Index.toInt())));
    });
}
QObject* DevicesAdaptor::DefaultDevice(int DeviceType) const {
    return guarded([&] {
        return WrapDevice(
            set(), devices().DefaultDevice(static_cast<brannoc::orvdDeviceTypeEnum>(DeviceType)));
    });
}

// --- Device -------------------------------------------------------------------------------------

DeviceAdaptor::DeviceAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Device>& device)
    : Adaptor(set), device_(device) {}
brannoc::Device& DeviceAdaptor::device() const {
    return live(device_, "Orvdesk.Device", "device");
}
QString DeviceAdaptor::Name() const {
    return guarded([&] { return qs(device().Name()); });
}
int DeviceAdaptor::DeviceType() const {
    return guarded([&] { return static_cast<int>(device().DeviceType()); });
}
int DeviceAdaptor::KeyinCode() const {
    return guarded([&] { return static_cast<int>(device().KeyinCode()); });
}
int DeviceAdaptor::NumberOfOutputs() const {
    return guarded([&] { return static_cast<int>(device().NumberOfOutputs()); });
}
bool DeviceAdaptor::InToolbox() const {
    return guarded([&] { return device().InToolbox(); });
}
QString DeviceAdaptor::Comment() const {
    return guarded([&] { return qs(device().Comment()); });
}
QObject* DeviceAdaptor::CadItem() const {
    return guarded([&] { return WrapCadItem(set(), device().CadItem()); });
}

// --- CadItem ------------------------------------------------------------------------------------

CadItemAdaptor::CadItemAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::CadItem>& symbol)
    : Adaptor(set), symbol_(symbol) {}
brannoc::CadItem& CadItemAdaptor::symbol() const {
    return live(symbol_, "Orvdesk.CadItem", "CAD symbol");
}
QString CadItemAdaptor::Name() const {
    return guarded([&] { return qs(symbol().Name()); });
}
int CadItemAdaptor::Symbol() const {
    return guarded([&] { return static_cast<int>(symbol().Symbol()); });
}
bool CadItemAdaptor::UseWithType(int DeviceType) const {
    return guarded(
        [&] { return symbol().UseWithType(static_cast<brannoc::orvdDeviceTypeEnum>(DeviceType)); });
}

// --- Frequencies --------------------------------------------------------------------------------

FrequenciesAdaptor::FrequenciesAdaptor(AdaptorSet& set,
                                       const std::shared_ptr<brannoc::Frequencies>& list)
    : Adaptor(set), list_(list) {}
brannoc::Frequencies& FrequenciesAdaptor::list() const {
    return live(list_, "Orvdesk.Frequencies", "frequency list");
}
int FrequenciesAdaptor::Count() const {
    return guarded([&] { return list().Count(); });
}
QObject* FrequenciesAdaptor::Item(int Index) const {
    return guarded([&] { return WrapFrequency(set(), list().Item(Index)); });
}

FrequencyAdaptor::FrequencyAdaptor(AdaptorSet& set,
                                   const std::shared_ptr<brannoc::Frequency>& frequency)
    : Adaptor(set), frequency_(frequency) {}
brannoc::Frequency& FrequencyAdaptor::frequency() const {
    return live(frequency_, "Orvdesk.Frequency", "frequency");
}
int FrequencyAdaptor::MHz() const {
    return guarded([&] { return frequency().MHz(); });
}
void FrequencyAdaptor::SetMHz(int value) {
    guarded([&] { frequency().SetMHz(value); });
}
QString FrequencyAdaptor::Label() const {
    return guarded([&] { return qs(frequency().Label()); });
}
void FrequencyAdaptor::SetLabel(const QString& value) {
    guarded([&] { frequency().SetLabel(ss(value)); });
}
#define ORVDESK_FREQUENCY_FLAG(Name)                        \
    bool FrequencyAdaptor::Name() const {                   \
        return guarded([&] { return frequency().Name(); }); \
    }                                                       \
    void FrequencyAdaptor::Set##Name(bool value) {          \
        guarded([&] { frequency().Set##Name(value); });     \
    }
ORVDESK_FREQUENCY_FLAG(Forward)
ORVDESK_FREQUENCY_FLAG(Design)
ORVDESK_FREQUENCY_FLAG(Display)
ORVDESK_FREQUENCY_FLAG(Calculate)
#undef ORVDESK_FREQUENCY_FLAG

// --- Settings -----------------------------------------------------------------------------------

SettingsAdaptor::SettingsAdaptor(AdaptorSet& set,
                                 const std::shared_ptr<brannoc::Settings>& settings)
    : Adaptor(set), settings_(settings) {}
brannoc::Settings& SettingsAdaptor::settings() const {
    return live(settings_, "Orvdesk.Settings", "settings object");
}
double SettingsAdaptor::LineEQTriggerTilt() const {
    return guarded([&] { return settings().LineEQTriggerTilt().ToDouble(); });
}
void SettingsAdaptor::SetLineEQTriggerTilt(double value) {
    guarded([&] { settings().SetLineEQTriggerTilt(Currency::FromDouble(value)); });
}
#define ORVDESK_SETTING_INT16(Name)                                               \
    int SettingsAdaptor::Name() const {                                           \
        return guarded([&] { return static_cast<int>(settings().Name()); });      \
    }                                                                             \
    void SettingsAdaptor::Set##Name(int value) {                                  \
        guarded([&] { settings().Set##Name(static_cast<std::int16_t>(value)); }); \
    }
ORVDESK_SETTING_INT16(LineEQKeyinCode)
ORVDESK_SETTING_INT16(LineEQForwardFreqHigh)
ORVDESK_SETTING_INT16(LineEQForwardFreqLow)
ORVDESK_SETTING_INT16(OptimizeFrequency)
#undef ORVDESK_SETTING_INT16
QObject* SettingsAdaptor::LineEQDevice() const {
    return guarded([&] { return WrapDevice(set(), settings().LineEQDevice()); });
}
bool SettingsAdaptor::DisplayPowering() const {
    return guarded([&] { return settings().DisplayPowering(); });
}
void SettingsAdaptor::SetDisplayPowering(bool value) {
    guarded([&] { settings().SetDisplayPowering(value); });
}
int SettingsAdaptor::LevelUnits() const {
    return guarded([&] { return static_cast<int>(settings().LevelUnits()); });
}
void SettingsAdaptor::SetLevelUnits(int value) {
    guarded([&] { settings().SetLevelUnits(static_cast<brannoc::orvdLevelUnitsEnum>(value)); });
}
int SettingsAdaptor::MeasureUnits() const {
    return guarded([&] { return static_cast<int>(settings().MeasureUnits()); });
}
void SettingsAdaptor::SetMeasureUnits(int value) {
    guarded([&] { settings().SetMeasureUnits(static_cast<brannoc::orvdMeasureUnitsEnum>(value)); });
}
int SettingsAdaptor::Frequency(int FreqIndex) const {
    return guarded([&] { return settings().Frequency(static_cast<std::int16_t>(FreqIndex)); });
}
bool SettingsAdaptor::FrequencyForward(int FreqIndex) const {
    return guarded(
        [&] { return settings().FrequencyForward(static_cast<std::int16_t>(FreqIndex)); });
}
QString SettingsAdaptor::FrequencyLabel(int FreqIndex) const {
    return guarded(
        [&] { return qs(settings().FrequencyLabel(static_cast<std::int16_t>(FreqIndex))); });
}
#define ORVDESK_LEVEL_SETTING(Name)                                                            \
    double SettingsAdaptor::Name(int FreqIndex) const {                                        \
        return guarded(                                                                        \
            [&] { return settings().Name(static_cast<std::int16_t>(FreqIndex)).ToDouble(); }); \
    }                                                                                          \
    void SettingsAdaptor::Set##Name(int FreqIndex, double Value) {                             \
        guarded([&] {                                                                          \
            settings().Set##Name(static_cast<std::int16_t>(FreqIndex),                         \
                                 Currency::FromDouble(Value));                                 \
        });                                                                                    \
    }
ORVDESK_LEVEL_SETTING(StartLevelDefault)
ORVDESK_LEVEL_SETTING(TapMinLevel)
ORVDESK_LEVEL_SETTING(TapMaxLevel)
ORVDESK_LEVEL_SETTING(TapAllowance)
ORVDESK_LEVEL_SETTING(TapMargin)
#undef ORVDESK_LEVEL_SETTING
int SettingsAdaptor::TapSelect(int DropCount) const {
    return guarded([&] {
        return static_cast<int>(settings().TapSelect(static_cast<std::int16_t>(DropCount)));
    });
}
void SettingsAdaptor::SetTapSelect(int DropCount, int PortCount) {
    guarded([&] {
        settings().SetTapSelect(static_cast<std::int16_t>(DropCount),
                                static_cast<std::int16_t>(PortCount));
    });
}

}  // namespace orvdesk
