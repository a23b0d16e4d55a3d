/*
 * Gives bus clients access to CAD symbols and their catalogue by passing each call on to the model
 * object behind the adaptor. Both classes hold only a weak pointer, which a private accessor locks
 * anew for each call, so an adaptor can outlive its model object and then raises the removed
 * error. Model objects in results go back out through the Wrap functions with the same AdaptorSet.
 * CadItemOf goes the other way, from an adaptor that a client passes in to the model object.
 */
#include "CadItemAdaptors.h"

#include "CatalogueAdaptors.h"
#include "CatalogueArguments.h"
#include "ModelAdaptors.h"

namespace orvdesk {

namespace {
// Copies the image, so the result does not depend on the model's buffer. The size is passed
// because PNG data holds zero bytes, at which a plain C string would end.
QByteArray bytes(const std::vector<std::uint8_t>& png) {
    return QByteArray(reinterpret_cast<const char*>(png.data()),
                      static_cast<qsizetype>(png.size()));
}
}  // namespace

std::shared_ptr<brannoc::CadItem> CadItemOf(QObject* adaptor, const char* source) {
    if (adaptor == nullptr)
        return nullptr;
    // Null has to be handled before this cast: qobject_cast also gives null for null, and "no
    // symbol" would then be reported as a type mismatch.
    const auto* symbol = qobject_cast<CadItemAdaptor*>(adaptor);
    if (symbol == nullptr)
        automation::platform_error::Raise(automation::platform_error::TypeMismatch, source);
    // Locked once, and the same pointer is tested and returned, so the symbol cannot go between
    // the two and stays alive while the caller holds the result.
    auto held = symbol->Live();
    if (!held)
        RaiseRemoved(source, "CAD symbol");
    return held;
}

// --- CadItems -----------------------------------------------------------------------------------

CadItemsAdaptor::CadItemsAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::CadItems>& items)
    : Adaptor(set), items_(items) {}
brannoc::CadItems& CadItemsAdaptor::items() const {
    return catalogue::Live(items_, "Orvdesk.CadItems", "CAD symbol catalogue");
}
int CadItemsAdaptor::Count() const {
    return guarded([&] { return static_cast<int>(items().Count()); });
}
QObject* CadItemsAdaptor::Item(const QVariant& Index) const {
    return guarded([&] {
        // Text "2" looks for a symbol named 2, while the number 2 is the second position; 2.5 also
        // rounds to 2.
        const auto index = catalogue::IndexOf(Index, "Orvdesk.CadItems.Item");
        return WrapCadItem(set(), catalogue::ItemAt(items(), index));
    });
}
QList<QObject*> CadItemsAdaptor::NewEnum() const {
    return guarded([&] { return WrapAll(set(), items(), WrapCadItem); });
}
QObject* CadItemsAdaptor::DefaultItem(int DeviceIndex) const {
    return guarded([&] {
        return WrapCadItem(
            set(), items().DefaultItem(static_cast<brannoc::orvdDeviceTypeEnum>(DeviceIndex)));
    });
}
QObject* CadItemsAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), items().Project()); });
}
QObject* CadItemsAdaptor::Add(const QString& Name) {
    return guarded([&] { return WrapCadItem(set(), items().Add(ss(Name))); });
}
void CadItemsAdaptor::Remove(const QVariant& Index) {
    guarded([&] {
        // The index is converted before the catalogue is looked up, so an argument of the wrong
        // type is reported first and nothing has been removed by then.
        const auto index = catalogue::IndexOf(Index, "Orvdesk.CadItems.Remove");
        auto& catalogue = items();
        if (const auto* name = std::get_if<std::string>(&index))
            catalogue.Remove(std::string_view(*name));
        else
            catalogue.Remove(std::get<long>(index));
    });
}
void CadItemsAdaptor::Reset(const QString& Name) {
    guarded([&] { items().Reset(ss(Name)); });
}
void CadItemsAdaptor::ResetAll() {
    guarded([&] { items().ResetAll(); });
}

// --- CadItem ------------------------------------------------------------------------------------

CadItemAdaptor::CadItemAdaptor(AdaptorSet& set, const std::shared_ptr<brannoc::CadItem>& symbol)
    : Adaptor(set), symbol_(symbol) {}
brannoc::CadItem& CadItemAdaptor::symbol() const {
    return catalogue::Live(symbol_, "Orvdesk.CadItem", "CAD symbol");
}
QString CadItemAdaptor::Name() const {
    return guarded([&] { return qs(symbol().Name()); });
}
void CadItemAdaptor::SetName(const QString& value) {
    guarded([&] { symbol().SetName(ss(value)); });
}
bool CadItemAdaptor::Native() const {
    return guarded([&] { return symbol().Native(); });
}
QByteArray CadItemAdaptor::Icon() const {
    return guarded([&] { return bytes(symbol().Icon()); });
}
QByteArray CadItemAdaptor::Picture() const {
    return guarded([&] { return bytes(symbol().Picture()); });
}
QObject* CadItemAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), symbol().Project()); });
}
int CadItemAdaptor::Symbol() const {
    return guarded([&] { return static_cast<int>(symbol().Symbol()); });
}
QString CadItemAdaptor::ToSend() const {
    return guarded([&] { return qs(symbol().ToSend()); });
}
void CadItemAdaptor::SetToSend(const QString& value) {
    guarded([&] { symbol().SetToSend(ss(value)); });
}
QString CadItemAdaptor::ToScript() const {
    return guarded([&] { return qs(symbol().ToScript()); });
}
void CadItemAdaptor::SetToScript(const QString& value) {
    guarded([&] { symbol().SetToScript(ss(value)); });
}
// Index is the number of a device type, not a position in a list, and is cast as it stands.
bool CadItemAdaptor::UseWithType(int Index) const {
    return guarded(
        [&] { return symbol().UseWithType(static_cast<brannoc::orvdDeviceTypeEnum>(Index)); });
}
void CadItemAdaptor::SetUseWithType(int Index, bool Value) {
    guarded(
        [&] { symbol().SetUseWithType(static_cast<brannoc::orvdDeviceTypeEnum>(Index), Value); });
}

}  // namespace orvdesk
