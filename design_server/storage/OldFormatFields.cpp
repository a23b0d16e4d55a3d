/*
 * Turns the raw fields of one SequentialFieldReader into typed values. Reads go through the reader
 * in file order, so each call moves on to the next field and callers must ask in the order the
 * format wrote them. Empty and boolean fields get their numbers in requiredNumber; other kinds are
 * parsed from their text.
 */
#include "OldFormatFields.h"

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

#include "../model/orvdErrorEnum.h"

namespace brannoc {
namespace {

using Kind = SequentialField::Kind;
using zemtra::ZemtraUtil;

// The value of a field that must be a number; booleans count as -1 and 0, an empty field as 0.
double requiredNumber(const SequentialField& field) {
    switch (field.kind) {
        case Kind::Empty:
            return 0;
        case Kind::Boolean:
            return field.boolean ? -1 : 0;
        default:
            return ZemtraUtil::ToDouble(field.text);
    }
}

}  // namespace

std::int16_t OldFormatFields::ReadHeader(std::string_view prefix) {
    const std::string header = Text();
    if (header.size() < prefix.size() || header.compare(0, prefix.size(), prefix) != 0) {
        throw automation::Error(orvdErrorGeneralFailure, "Brannoc", "Invalid format");
    }
    // The prefix check comes first and also guarantees the three characters taken here, as both
    // readers pass prefixes longer than that.
    return ZemtraUtil::ToInteger(std::string_view(header).substr(header.size() - 3));
}

void OldFormatFields::Skip(int count) {
    for (int i = 0; i < count; ++i) {
        reader_.Next();
    }
}

bool OldFormatFields::ToBoolean(const SequentialField& field) {
    // Not only -1 is true: a field holding 2 counts as true as well.
    return requiredNumber(field) != 0;
}

automation::Currency OldFormatFields::ToFixedPoint(const SequentialField& field) {
    // Texts convert exactly; going through a double could lose the fourth decimal.
    if (field.kind == Kind::Text || field.kind == Kind::Number) {
        return ZemtraUtil::ToCurrency(field.text);
    }
    // An empty field gives 0 here, a boolean -1 or 0.
    return ZemtraUtil::ToCurrency(requiredNumber(field));
}

std::int16_t OldFormatFields::ToInt16(const SequentialField& field) {
    return ZemtraUtil::ToInteger(requiredNumber(field));
}

std::int32_t OldFormatFields::ToLong(const SequentialField& field) {
    return ZemtraUtil::ToLong(requiredNumber(field));
}

double OldFormatFields::NumberOfText(const SequentialField& field) {
    // A field "550 MHz" gives 550, while "MHz" has no leading number and gives 0.
    const std::string number = SequentialFieldReader::LeadingNumber(field.AsText());
    return number.empty() ? 0 : ZemtraUtil::ToDouble(number);
}

}  // namespace brannoc
