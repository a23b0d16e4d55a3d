/*
 * Gives bus clients access to the equipment catalogue and its devices by converting arguments,
 * calling the model and converting the result back. Both adaptors hold weak pointers and lock them
 * anew for each call, so a catalogue or device that has gone raises the removed error. Device
 * objects in results pass through WrapDevice, and adaptors that clients hand in pass through
 * DeviceOf. Most of the plain device properties are generated by a few macros, one for each kind
 * of value, while those needing an enumeration, an object or a second index are written out.
 */
#include "DeviceAdaptors.h"

#include <QStringList>

#include <storage/InterruptedSave.h>

#include "CatalogueAdaptors.h"
#include "CatalogueArguments.h"
#include "ModelAdaptors.h"
#include "VariantConversion.h"

namespace orvdesk {

using automation::Currency;

namespace {
// Keeps the number as it is; no range is tested here.
brannoc::orvdDeviceTypeEnum deviceType(int value) {
    return static_cast<brannoc::orvdDeviceTypeEnum>(value);
}
}  // namespace

// Returns a shared pointer rather than a reference, so the device stays alive while the caller
// checks it or hands it to the model.
std::shared_ptr<brannoc::Device> DeviceOf(QObject* adaptor, const char* source) {
    if (adaptor == nullptr)
        return nullptr;
    // A null adaptor has already been answered above; the cast would give null for it too and turn
    // "no device" into a type mismatch.
    const auto* device = qobject_cast<DeviceAdaptor*>(adaptor);
    if (device == nullptr)
        automation::platform_error::Raise(automation::platform_error::TypeMismatch, source);
    auto held = device->Live();
    if (!held)
        RaiseRemoved(source, "device");
    return held;
}

// --- Devices ------------------------------------------------------------------------------------

DevicesAdaptor::DevicesAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Devices>& devices)
    : Adaptor(set), devices_(devices) {}
brannoc::Devices& DevicesAdaptor::devices() const {
    return catalogue::Live(devices_, "Orvdesk.Devices", "equipment catalogue");
}
int DevicesAdaptor::Count() const {
    return guarded([&] { return static_cast<int>(devices().Count()); });
}
QObject* DevicesAdaptor::DefaultDevice(int DeviceType) const {
    return guarded(
        [&] { return WrapDevice(set(), devices().DefaultDevice(deviceType(DeviceType))); });
}
void DevicesAdaptor::SetDefaultDevice(int DeviceType, QObject* Value) {
    guarded([&] {
        // Used for the catalogue's own refusal below; a wrong or vanished object is reported by
        // DeviceOf under the Orvdesk name instead.
        constexpr const char* kSource = "Brannoc.Devices.DefaultDevice";
        auto& catalogue = devices();
        const auto device = DeviceOf(Value, "Orvdesk.Devices.DefaultDevice");
        // A device that has left this catalogue (the settings may still hold a removed line
        // equalizer) would become a default that items take but the design file does not keep.
        if (device) {
            // The name alone is not enough: if a device was removed and another added under its
            // name, Find returns the new one, and only comparing the pointers shows that the
            // client holds the old one.
            const auto* filed = catalogue.NameCollection().Find(device->Name());
            if (filed == nullptr || *filed != device)
                throw automation::Error(brannoc::orvdErrorInvalidPropertyValue, kSource,
                                        "Invalid property value");
        }
        // A null Value skips the check above and reaches the model as an empty pointer.
        catalogue.SetDefaultDevice(deviceType(DeviceType), device);
    });
}
QObject* DevicesAdaptor::Item(const QVariant& Index) const {
    return guarded([&] {
        // Converted before the catalogue is looked up, so a bad index is reported first. A number
        // is a 1-based position and a text a name: 3 is the third device, "3" the device called 3.
        const auto index = catalogue::IndexOf(Index, "Orvdesk.Devices.Item");
        return WrapDevice(set(), catalogue::ItemAt(devices(), index));
    });
}
QObject* DevicesAdaptor::ItemType(int SpecType, int KeyCode) const {
    return guarded([&] {
        return WrapDevice(set(),
                          devices().ItemType(deviceType(SpecType),
                                             Int16Argument(KeyCode, "Orvdesk.Devices.ItemType")));
    });
}
QObject* DevicesAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), devices().Project()); });
}
int DevicesAdaptor::TypeCount(int SpecType) const {
    return guarded([&] { return static_cast<int>(devices().TypeCount(deviceType(SpecType))); });
}
QList<QObject*> DevicesAdaptor::NewEnum() const {
    return guarded([&] { return WrapAll(set(), devices(), WrapDevice); });
}
QObject* DevicesAdaptor::Add(const QString& Name, int TypeOfDevice, const QString& Before,
                             const QString& After, QObject* CopyOf) {
    return guarded([&] {
        // Resolved before Add runs, so an object of the wrong class or one that has gone fails
        // with nothing added. No object gives an empty pointer, meaning there is no device to copy
        // from.
        const auto model = DeviceOf(CopyOf, "Orvdesk.Devices.Add");
        return WrapDevice(
            set(), devices().Add(ss(Name), deviceType(TypeOfDevice), ss(Before), ss(After), model));
    });
}
void DevicesAdaptor::AddFromFile(const QString& File, const QString& Name) {
    guarded([&] {
        // Has to come before the file is read: its message tells the client that no device was
        // added, which holds only while AddFromFile has not run.
        brannoc::RaiseForJournalsBeside(
            ss(File), brannoc::orvdErrorReadingDatabase, "Brannoc.Devices.AddFromFile",
            "No device was added from it; add it again to read it as it now lies.");
        devices().AddFromFile(ss(File), ss(Name));
    });
}
int DevicesAdaptor::FreeKeyIn(int DeviceType) const {
    return guarded([&] { return static_cast<int>(devices().FreeKeyIn(deviceType(DeviceType))); });
}
QVariantList DevicesAdaptor::ListDevices(const QString& File) const {
    return guarded([&] {
        QVariantList listing;
        // Checked before the listing is read, so a file refused here gives the client an error and
        // no partial list.
        brannoc::RaiseForJournalsBeside(
            ss(File), brannoc::orvdErrorReadingDatabase, "Brannoc.Devices.ListDevices",
            "No device was listed from it; list them again to read it as it now lies.");
        // Each device becomes one nested entry of two strings, name then symbol, so two devices
        // give two entries and not four. A QVariantList in place of the QStringList would be
        // spliced into the listing by append, and the pairs would be lost.
        for (const auto& [name, symbol] : devices().ListDevices(ss(File)))
            listing.append(QStringList{qs(name), qs(symbol)});
        return listing;
    });
}
QString DevicesAdaptor::MakeNameUnique(const QString& Name) const {
    return guarded([&] { return qs(devices().MakeNameUnique(ss(Name))); });
}
void DevicesAdaptor::Remove(const QString& Name) {
    guarded([&] { devices().Remove(ss(Name)); });
}
void DevicesAdaptor::Reposition(const QString& Name, const QString& Before, const QString& After) {
    guarded([&] { devices().Reposition(ss(Name), ss(Before), ss(After)); });
}

// --- Device -------------------------------------------------------------------------------------

DeviceAdaptor::DeviceAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::Device>& device)
    : Adaptor(set), device_(device) {}
brannoc::Device& DeviceAdaptor::device() const {
    return catalogue::Live(device_, "Orvdesk.Device", "device");
}

QVariant DeviceAdaptor::Tag() const {
    return guarded([&] { return FromVariant(device().Tag()); });
}
void DeviceAdaptor::SetTag(const QVariant& value) {
    guarded([&] { device().SetTag(ToVariant(value, "Orvdesk.Device.Tag")); });
}
QObject* DeviceAdaptor::CadItem() const {
    return guarded([&] { return WrapCadItem(set(), device().CadItem()); });
}
// No object passes an empty pointer to the model. A symbol already removed from its catalogue is
// still accepted while something holds it, since CadItemOf tests only that it is alive.
void DeviceAdaptor::SetCadItem(QObject* value) {
    guarded([&] { device().SetCadItem(CadItemOf(value, "Orvdesk.Device.CadItem")); });
}
int DeviceAdaptor::DeviceType() const {
    return guarded([&] { return static_cast<int>(device().DeviceType()); });
}
int DeviceAdaptor::AutoActiveKeyIn() const {
    return guarded([&] { return static_cast<int>(device().AutoActiveKeyIn()); });
}
void DeviceAdaptor::SetAutoActiveKeyIn(int value) {
    guarded([&] { device().SetAutoActiveKeyIn(value); });
}
int DeviceAdaptor::CableType() const {
    return guarded([&] { return static_cast<int>(device().CableType()); });
}
void DeviceAdaptor::SetCableType(int value) {
    guarded([&] { device().SetCableType(static_cast<brannoc::orvdCableTypeEnum>(value)); });
}
QObject* DeviceAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), device().Project()); });
}

// Money travels as a double on the bus and as Currency in the model. The name is used three ways:
// for Cost it defines Cost and SetCost, calls the same pair on the model, and builds the error
// source "Orvdesk.Device.Cost".
#define ORVDESK_DEVICE_MONEY(Name)                                                              \
    double DeviceAdaptor::Name() const {                                                        \
        return guarded([&] { return device().Name().ToDouble(); });                             \
    }                                                                                           \
    void DeviceAdaptor::Set##Name(double value) {                                               \
        guarded([&] { device().Set##Name(CurrencyArgument(value, "Orvdesk.Device." #Name)); }); \
    }
// As above, but with one value per frequency; FreqIndex goes to the model unchanged, and the error
// source names the property without the index.
#define ORVDESK_DEVICE_MONEY_AT(Name)                                                        \
    double DeviceAdaptor::Name(int FreqIndex) const {                                        \
        return guarded([&] { return device().Name(FreqIndex).ToDouble(); });                 \
    }                                                                                        \
    void DeviceAdaptor::Set##Name(int FreqIndex, double Value) {                             \
        guarded([&] {                                                                        \
            device().Set##Name(FreqIndex, CurrencyArgument(Value, "Orvdesk.Device." #Name)); \
        });                                                                                  \
    }
#define ORVDESK_DEVICE_TEXT(Name)                            \
    QString DeviceAdaptor::Name() const {                    \
        return guarded([&] { return qs(device().Name()); }); \
    }                                                        \
    void DeviceAdaptor::Set##Name(const QString& value) {    \
        guarded([&] { device().Set##Name(ss(value)); });     \
    }
#define ORVDESK_DEVICE_FLAG(Name)                        \
    bool DeviceAdaptor::Name() const {                   \
        return guarded([&] { return device().Name(); }); \
    }                                                    \
    void DeviceAdaptor::Set##Name(bool value) {          \
        guarded([&] { device().Set##Name(value); });     \
    }
// The getter widens to the bus's int; the setter has to narrow, so the value goes through
// Int16Argument with the property's name as the source.
#define ORVDESK_DEVICE_INT16(Name)                                                           \
    int DeviceAdaptor::Name() const {                                                        \
        return guarded([&] { return static_cast<int>(device().Name()); });                   \
    }                                                                                        \
    void DeviceAdaptor::Set##Name(int value) {                                               \
        guarded([&] { device().Set##Name(Int16Argument(value, "Orvdesk.Device." #Name)); }); \
    }

// Each line needs the getter and setter declared in DeviceAdaptor and a pair of the same names in
// brannoc::Device, or it does not compile. Choose the macro by the model's type, since it decides
// which conversion the setter applies.
ORVDESK_DEVICE_FLAG(AutoPick)
ORVDESK_DEVICE_TEXT(Comment)
ORVDESK_DEVICE_MONEY(Cost)
ORVDESK_DEVICE_TEXT(EQFwdFormula)
ORVDESK_DEVICE_TEXT(EQRevFormula)
ORVDESK_DEVICE_INT16(KeyinCode)
ORVDESK_DEVICE_MONEY(LaborAerial)
ORVDESK_DEVICE_MONEY(LaborUG)
ORVDESK_DEVICE_MONEY(LoopResistance)
ORVDESK_DEVICE_INT16(MaxCascade)
ORVDESK_DEVICE_MONEY(MaxCurrentInput)
ORVDESK_DEVICE_MONEY(MaxCurrentOutput)
ORVDESK_DEVICE_MONEY(MeanTimeBetweenFailure)
ORVDESK_DEVICE_MONEY_AT(MinInputLevel)
ORVDESK_DEVICE_MONEY(MinVoltage)
ORVDESK_DEVICE_TEXT(Name)
ORVDESK_DEVICE_INT16(NumberOfOutputs)
ORVDESK_DEVICE_INT16(NumberOfPorts)
ORVDESK_DEVICE_MONEY(OperatingCost)
ORVDESK_DEVICE_TEXT(PadFwdFormula)
ORVDESK_DEVICE_TEXT(PadRevFormula)
ORVDESK_DEVICE_MONEY_AT(PortLoss)
ORVDESK_DEVICE_FLAG(PowerPorts)
ORVDESK_DEVICE_MONEY(PSAmperage)
ORVDESK_DEVICE_MONEY(PSEfficiency)
ORVDESK_DEVICE_MONEY(PSMaxPercentLoad)
ORVDESK_DEVICE_MONEY(PSVoltageIn)
ORVDESK_DEVICE_MONEY(PSVoltageOut)
ORVDESK_DEVICE_FLAG(SelfTermTap)
ORVDESK_DEVICE_TEXT(StockCode)
ORVDESK_DEVICE_MONEY_AT(ThruLoss)
ORVDESK_DEVICE_FLAG(InToolbox)
ORVDESK_DEVICE_MONEY(Wattage)
#undef ORVDESK_DEVICE_MONEY
#undef ORVDESK_DEVICE_MONEY_AT
#undef ORVDESK_DEVICE_TEXT
#undef ORVDESK_DEVICE_FLAG
#undef ORVDESK_DEVICE_INT16

double DeviceAdaptor::LegData(int LegIndex, int FreqIndex) const {
    // Written out because it takes two indexes, which no macro above covers; the leg comes first,
    // then the frequency, here and in the setter.
    return guarded([&] { return device().LegData(LegIndex, FreqIndex).ToDouble(); });
}
void DeviceAdaptor::SetLegData(int LegIndex, int FreqIndex, double Value) {
    guarded([&] {
        device().SetLegData(LegIndex, FreqIndex, CurrencyArgument(Value, "Orvdesk.Device.LegData"));
    });
}

}  // namespace orvdesk
