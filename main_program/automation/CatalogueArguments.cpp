#include "CatalogueArguments.h"

#include <cmath>
#include <limits>

#include <automation/Error.h>

static_assert(sizeof(long) == 8, "positions are 64-bit");

namespace orvdesk::catalogue {

using automation::platform_error::Raise;

CollectionIndex IndexOf(const QVariant& index, const char* source) {
    switch (index.typeId()) {
        case QMetaType::QString:
            return index.toString().toStdString();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Double:
        case QMetaType::Float: {
            // A fractional position rounds half to even, as the platform's conversions do.
            const double position = std::nearbyint(index.toDouble());
            // 2^63 is exactly representable; anything at or beyond it does not fit.
            if (!(position >= -9223372036854775808.0 && position < 9223372036854775808.0))
                Raise(automation::platform_error::Overflow, source);
            return static_cast<long>(position);
        }
        default:
            Raise(automation::platform_error::TypeMismatch, source);
    }
}

}  // namespace orvdesk::catalogue
