/*
 * Carries free-slot values between the model's Variant and Qt's QVariant, with one function for
 * each direction. Objects cross inside a ClientObject, which only watches its QObject. Numbers
 * cross as double, so a Currency or an integer does not keep its type.
 */
#include "VariantConversion.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

#include <automation/Currency.h>
#include <automation/Error.h>

namespace orvdesk {

namespace {

// A client's object in a model slot. The model never looks into it; the adaptor is owned by its
// set, so the slot must not keep it alive.
class ClientObject : public automation::Object {
  public:
    explicit ClientObject(QObject* object) : object_(object) {}
    QObject* Get() const { return object_.data(); }

  private:
    QPointer<QObject> object_;
};

}  // namespace

QVariant FromVariant(const automation::Variant& value) {
    if (const auto* number = value.Get<double>())
        return *number;
    if (const auto* text = value.Get<std::string>())
        return QString::fromStdString(*text);
    if (const auto* flag = value.Get<bool>())
        return *flag;
    if (const auto* amount = value.Get<automation::Currency>())
        return amount->ToDouble();
    if (value.IsObject()) {
        // An object of another class reads as a null QObject pointer, just like a ClientObject
        // whose adaptor has been deleted.
        const auto held = std::dynamic_pointer_cast<ClientObject>(value.AsObject());
        return QVariant::fromValue<QObject*>(held ? held->Get() : nullptr);
    }
    // An empty slot reads as an invalid QVariant, which ToVariant turns back into an empty one.
    return {};
}

automation::Variant ToVariant(const QVariant& value, const char* source) {
    // Tested by flag before the switch because each pointer class derived from QObject has a type
    // id of its own, which no fixed list of cases could cover.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        QObject* object = value.value<QObject*>();
        return std::shared_ptr<automation::Object>(object ? std::make_shared<ClientObject>(object)
                                                          : nullptr);
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QString:
            return value.toString().toStdString();
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return {};
        default: {
            bool number = false;
            // Integers land here as well; beyond 2^53 a double can no longer hold each one
            // exactly.
            const double converted = value.toDouble(&number);
            if (number)
                return converted;
            automation::platform_error::Raise(automation::platform_error::TypeMismatch, source);
        }
    }
}

}  // namespace orvdesk
