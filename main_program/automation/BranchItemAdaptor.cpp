/*
 * Forwards a client's reads, writes and commands to one item of the model. The forwarding methods
 * run their body inside guarded and reach the model through item(), which asks Live() afresh on
 * each call whether the item still belongs to a branch in the project. Arguments are converted on
 * the way in, and on the way out strings, Currency amounts and enums become Qt or plain C++ types
 * while model objects are wrapped as adaptors of the same AdaptorSet.
 */
#include "BranchItemAdaptor.h"

#include "CatalogueAdaptors.h"
#include "ModelAdaptors.h"
#include "VariantConversion.h"

namespace orvdesk {

namespace {
// Levels come from the model as Currency and go out as double, a type the bus has. Cost, Current
// and Voltage make the same conversion in place.
double level(automation::Currency value) {
    return value.ToDouble();
}
}  // namespace

BranchItemAdaptor::BranchItemAdaptor(AdaptorSet& set,
                                     const std::shared_ptr<brannoc::BranchItem>& item)
    : Adaptor(set), item_(item) {}
// Compares identity only. Once the item is destroyed, lock() gives null, so the adaptor no longer
// matches the address of an item that may later be created in the same place. An item that has
// left its branch but is still owned elsewhere does match.
bool BranchItemAdaptor::Holds(const void* address) const {
    return item_.lock().get() == address;
}
// A successful lock() proves only that somebody still owns the item, not that it is still in use.
// The item also needs an owning branch, that branch must be in the project, and the branch must
// still give back this same object; otherwise the result is null.
std::shared_ptr<brannoc::BranchItem> BranchItemAdaptor::Live() const {
    auto item = item_.lock();
    if (!item)
        return nullptr;
    const auto owner = item->Branch();
    if (!owner || !InProject(owner))
        return nullptr;
    try {
        // The string_view selects lookup by key rather than by position, so an item whose position
        // has changed is still found. Comparing the result with item matters because another item
        // could answer to the same key.
        return owner->Item(std::string_view(item->Key())) == item ? item : nullptr;
    } catch (const automation::Error&) {
        // A failed lookup means here that the item is not in the branch, so it gives null like the
        // other cases instead of passing the error on.
        return nullptr;
    }
}
// The local shared_ptr ends with this function, so what keeps the returned reference valid is the
// branch's own hold on the item. Use it at once and do not keep it across a call that may remove
// the item. RaiseRemoved must not return, or the dereference below would be of null.
brannoc::BranchItem& BranchItemAdaptor::item() const {
    const auto item = Live();
    if (!item)
        RaiseRemoved("Orvdesk.BranchItem", "item");
    return *item;
}

QVariant BranchItemAdaptor::Tag() const {
    return guarded([&] { return FromVariant(item().Tag()); });
}
void BranchItemAdaptor::SetTag(const QVariant& value) {
    // item() is evaluated before the argument of the call, so on a removed item the client gets
    // the removal error even if the value could not be converted either.
    guarded([&] { item().SetTag(ToVariant(value, "Orvdesk.BranchItem.Tag")); });
}
bool BranchItemAdaptor::Active(int FreqIndex) const {
    // Clients send a 32-bit int while the model's frequency index is 16 bits wide. The conversion
    // goes through Int16Argument, with the member's name for its errors, and not through a bare
    // cast.
    return guarded(
        [&] { return item().Active(Int16Argument(FreqIndex, "Orvdesk.BranchItem.Active")); });
}
QObject* BranchItemAdaptor::Branch() const {
    return guarded([&] { return WrapBranch(set(), item().Branch()); });
}
QObject* BranchItemAdaptor::BranchTo(int LegIndex) const {
    return guarded([&] { return WrapBranch(set(), item().BranchTo(LegIndex)); });
}
void BranchItemAdaptor::SetBranchTo(int LegIndex, QObject* Value) {
    guarded([&] {
        // No null test is made here: what null means is left to BranchArgument and the model,
        // unlike in SetDevice.
        item().SetBranchTo(LegIndex, BranchArgument(Value, "Orvdesk.BranchItem.BranchTo"));
    });
}
int BranchItemAdaptor::CableLength() const {
    return guarded([&] { return static_cast<int>(item().CableLength()); });
}
QString BranchItemAdaptor::Comment() const {
    return guarded([&] { return qs(item().Comment()); });
}
void BranchItemAdaptor::SetComment(const QString& value) {
    guarded([&] { item().SetComment(ss(value)); });
}
double BranchItemAdaptor::Cost() const {
    return guarded([&] { return item().Cost().ToDouble(); });
}
double BranchItemAdaptor::Current() const {
    return guarded([&] { return item().Current().ToDouble(); });
}
QObject* BranchItemAdaptor::Device() const {
    return guarded([&] { return WrapDevice(set(), item().Device()); });
}
void BranchItemAdaptor::SetDevice(QObject* value) {
    // The device is checked before item() is called, so a null device gives ObjectNotSet even when
    // the item itself has been removed. The model is not touched in that case.
    guarded([&] {
        constexpr const char* source = "Orvdesk.BranchItem.Device";
        const auto device = DeviceOf(value, source);
        if (!device)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet, source);
        item().SetDevice(device);
    });
}
int BranchItemAdaptor::DropCount() const {
    return guarded([&] { return static_cast<int>(item().DropCount()); });
}
double BranchItemAdaptor::InputLevel(int FreqIndex) const {
    return guarded([&] {
        return level(item().InputLevel(Int16Argument(FreqIndex, "Orvdesk.BranchItem.InputLevel")));
    });
}
int BranchItemAdaptor::ItemIndex() const {
    return guarded([&] { return item().ItemIndex(); });
}
QString BranchItemAdaptor::Key() const {
    return guarded([&] { return qs(item().Key()); });
}
QString BranchItemAdaptor::KeyinCode() const {
    return guarded([&] { return qs(item().KeyinCode()); });
}
void BranchItemAdaptor::SetKeyinCode(const QString& value) {
    guarded([&] { item().SetKeyinCode(ss(value)); });
}
bool BranchItemAdaptor::Locked() const {
    return guarded([&] { return item().Locked(); });
}
void BranchItemAdaptor::SetLocked(bool value) {
    guarded([&] { item().SetLocked(value); });
}
double BranchItemAdaptor::MapX() const {
    return guarded([&] { return item().MapX(); });
}
void BranchItemAdaptor::SetMapX(double value) {
    guarded([&] { item().SetMapX(value); });
}
double BranchItemAdaptor::MapY() const {
    return guarded([&] { return item().MapY(); });
}
void BranchItemAdaptor::SetMapY(double value) {
    guarded([&] { item().SetMapY(value); });
}
int BranchItemAdaptor::Mark() const {
    return guarded([&] { return static_cast<int>(item().Mark()); });
}
void BranchItemAdaptor::SetMark(int value) {
    // Marks cross the bus as plain numbers. The cast only changes the type, so a number outside
    // the enum's named values reaches the model's setter as given. SetPowerMode works the same
    // way.
    guarded([&] { item().SetMark(static_cast<brannoc::orvdMarkEnum>(value)); });
}
QString BranchItemAdaptor::Name() const {
    return guarded([&] { return qs(item().Name()); });
}
void BranchItemAdaptor::SetName(const QString& value) {
    guarded([&] { item().SetName(ss(value)); });
}
int BranchItemAdaptor::NumberOfLegs() const {
    return guarded([&] { return static_cast<int>(item().NumberOfLegs()); });
}
double BranchItemAdaptor::OutputLevel(int LegIndex, int FreqIndex) const {
    return guarded([&] {
        // Only the frequency index is narrowed to 16 bits; the leg index goes to the model as the
        // int it came as.
        return level(item().OutputLevel(
            LegIndex, Int16Argument(FreqIndex, "Orvdesk.BranchItem.OutputLevel")));
    });
}
double BranchItemAdaptor::PortLevel(int FreqIndex) const {
    return guarded([&] {
        return level(item().PortLevel(Int16Argument(FreqIndex, "Orvdesk.BranchItem.PortLevel")));
    });
}
int BranchItemAdaptor::PowerMode() const {
    return guarded([&] { return static_cast<int>(item().PowerMode()); });
}
void BranchItemAdaptor::SetPowerMode(int value) {
    guarded([&] { item().SetPowerMode(static_cast<brannoc::orvdPowerModeEnum>(value)); });
}
bool BranchItemAdaptor::PowerBlockLeg(int LegIndex) const {
    return guarded([&] { return item().PowerBlockLeg(LegIndex); });
}
void BranchItemAdaptor::SetPowerBlockLeg(int LegIndex, bool Value) {
    guarded([&] { item().SetPowerBlockLeg(LegIndex, Value); });
}
QObject* BranchItemAdaptor::PowerSupply() const {
    // The supply is itself a branch item, so the client gets an adaptor with this same interface.
    return guarded([&] { return WrapItem(set(), item().PowerSupply()); });
}
QObject* BranchItemAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), item().Project()); });
}
int BranchItemAdaptor::State(int FreqIndex) const {
    return guarded([&] {
        return static_cast<int>(item().State(Int16Argument(FreqIndex, "Orvdesk.BranchItem.State")));
    });
}
int BranchItemAdaptor::ThruLeg() const {
    return guarded([&] { return item().ThruLeg(); });
}
void BranchItemAdaptor::SetThruLeg(int value) {
    guarded([&] { item().SetThruLeg(value); });
}
double BranchItemAdaptor::ThruLevel(int FreqIndex) const {
    return guarded([&] {
        return level(item().ThruLevel(Int16Argument(FreqIndex, "Orvdesk.BranchItem.ThruLevel")));
    });
}
double BranchItemAdaptor::ThruLoss(int FreqIndex) const {
    return guarded([&] {
        return level(item().ThruLoss(Int16Argument(FreqIndex, "Orvdesk.BranchItem.ThruLoss")));
    });
}
double BranchItemAdaptor::Voltage() const {
    return guarded([&] { return item().Voltage().ToDouble(); });
}
void BranchItemAdaptor::BumpDown() {
    guarded([&] { item().BumpDown(); });
}
void BranchItemAdaptor::BumpUp() {
    guarded([&] { item().BumpUp(); });
}

}  // namespace orvdesk
