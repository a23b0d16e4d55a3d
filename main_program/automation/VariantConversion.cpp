#include "VariantConversion.h"

#include <automation/Error.h>

namespace orvdesk {

QVariant ToQVariant(const automation::Variant& value) {
    if (const auto* number = value.Get<double>())
        return *number;
    if (const auto* text = value.Get<std::string>())
        return QString::fromStdString(*text);
    if (const auto* flag = value.Get<bool>())
        return *flag;
    if (const auto* amount = value.Get<automation::Currency>())
        return amount->ToDouble();
    return {};
}

automation::Variant ToModelVariant(const QVariant& value, const char* source) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QString:
            return value.toString().toStdString();
        case QMetaType::UnknownType:
            return {};
        default:
            if (value.canConvert<double>() &&
                !value.metaType().flags().testFlag(QMetaType::PointerToQObject))
                return value.toDouble();
            throw automation::Error(automation::platform_error::TypeMismatch, source,
                                    automation::platform_error::Message(13));
    }
}

}  // namespace orvdesk
