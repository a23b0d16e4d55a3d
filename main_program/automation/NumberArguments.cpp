#include "NumberArguments.h"

#include <QLocale>

#include <cfloat>
#include <cmath>
#include <limits>

#include <automation/Error.h>
#include <brannoc/Brannoc.h>

#include "BusIntrospection.h"
#include "dialogs/NumberText.h"

namespace orvdesk {

namespace {

[[noreturn]] void overflow(const std::string& source) {
    automation::platform_error::Raise(automation::platform_error::Overflow, source);
}

// The bounds of a whole-number type: exact for whole numbers, and as doubles for the rounded
// value of a floating-point one (the top one past the largest, which a double writes exactly).
struct WholeRange {
    qlonglong low;
    qulonglong high;
    double top;
};

bool wholeRange(QMetaType type, WholeRange& range) {
    switch (type.id()) {
        case QMetaType::Int:
            range = {INT32_MIN, INT32_MAX, 2147483648.0};
            return true;
        case QMetaType::UInt:
            range = {0, UINT32_MAX, 4294967296.0};
            return true;
        case QMetaType::Short:
            range = {INT16_MIN, INT16_MAX, 32768.0};
            return true;
        case QMetaType::UShort:
            range = {0, UINT16_MAX, 65536.0};
            return true;
        case QMetaType::LongLong:
            range = {INT64_MIN, INT64_MAX, 9223372036854775808.0};
            return true;
        case QMetaType::ULongLong:
            range = {0, UINT64_MAX, 18446744073709551616.0};
            return true;
        default:
            return false;
    }
}

bool isFloatingPoint(QMetaType type) {
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

// A script's text for a number reads as the running locale writes numbers ("1,5" is one and a
// half under a comma locale, and no number under English), as a typed number would: a text
// that is no number is a type mismatch, never 0.
double numberOfText(const QString& text, const std::string& source) {
    bool number = false;
    const double value = QLocale().toDouble(text.trimmed(), &number);
    if (!number)
        automation::platform_error::Raise(automation::platform_error::TypeMismatch, source);
    return value;
}

}  // namespace

QVariant ClientNumber(const QVariant& given, QMetaType type, const std::string& source) {
    WholeRange range{};
    const bool whole = wholeRange(type, range);
    if (!whole && !isFloatingPoint(type))
        return given;
    const QVariant value = given.typeId() == QMetaType::QString
                               ? QVariant(numberOfText(given.toString(), source))
                               : given;
    if (!whole) {
        // No design file keeps NaN or an infinity, and no place or amount is one.
        if ((value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) &&
            !std::isfinite(value.toDouble()))
            overflow(source);
        return value;
    }
    bool fits = true;
    QVariant converted;
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            // nearbyint follows the default rounding mode, round-half-to-even.
            const double rounded = std::nearbyint(value.toDouble());
            if (!(rounded >= static_cast<double>(range.low) && rounded < range.top))
                overflow(source);
            converted = range.low < 0 ? QVariant::fromValue(static_cast<qlonglong>(rounded))
                                      : QVariant::fromValue(static_cast<qulonglong>(rounded));
            break;
        }
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar: {
            const qlonglong whole = value.toLongLong();
            fits = whole < 0 ? whole >= range.low : static_cast<qulonglong>(whole) <= range.high;
            converted = value;
            break;
        }
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            fits = value.toULongLong() <= range.high;
            converted = value;
            break;
        default:
            return value;
    }
    if (!fits)
        overflow(source);
    converted.convert(type);
    return converted;
}

std::string MemberSource(const QObject* adaptor, const QString& member) {
    // The setter of an indexed property ("SetFrequencyLabel") answers under the property's name,
    // as its getter does.
    const QString name =
        member.startsWith("Set") && HasMember(adaptor, member.mid(3)) ? member.mid(3) : member;
    return "Orvdesk." + InterfaceOf(adaptor).section('.', -1).toStdString() + "." +
           name.toStdString();
}

std::int16_t Int16Argument(int value, const char* source) {
    if (value < INT16_MIN || value > INT16_MAX)
        overflow(source);
    return static_cast<std::int16_t>(value);
}

float SingleArgument(double value, const char* source) {
    // Infinity is no number a client can mean; it and NaN would be stored as nonsense.
    if (!(std::fabs(value) <= FLT_MAX))
        overflow(source);
    return static_cast<float>(value);
}

automation::Currency CurrencyArgument(double value, const char* source) {
    try {
        return automation::Currency::FromDouble(value);
    } catch (const automation::Error&) {
        overflow(source);
    }
}

automation::Currency LevelArgument(double value, const char* source, const std::string& member) {
    const automation::Currency level = CurrencyArgument(value, source);
    // A level keeps four decimals: a fifth (12.34567) would be rounded away and another level
    // stored than was given, which a box refuses too.
    if (level.ToDouble() != value)
        throw automation::Error(
            brannoc::orvdErrorInvalidPropertyValue, source,
            member + " must be one number with at most 4 decimals. Nothing was stored.");
    if (const auto why = dialogs::LevelRefusal(level))
        throw automation::Error(brannoc::orvdErrorInvalidPropertyValue, source,
                                member + " " + *why + ". Nothing was stored.");
    return level;
}

}  // namespace orvdesk
