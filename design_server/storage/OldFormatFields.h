#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <automation/Currency.h>

#include "SequentialFieldReader.h"

namespace brannoc {

// The frequencies the old file format keeps a level for.
inline constexpr std::int16_t kOldFormatFrequencies = 5;

// The typed reads and conversions of the older text formats over one field reader. A field that
// is read as a number must hold one (an empty field counts as 0, #TRUE# as -1, #FALSE# as 0):
// anything else fails with "Type mismatch" instead of quietly becoming 0, so that a damaged file
// stops the load rather than fill the design with zeros. Only "the number of a text", which the
// formats use for a few fields written by hand, reads a text as far as it is a number.
class OldFormatFields {
  public:
    explicit OldFormatFields(SequentialFieldReader& reader) : reader_(reader) {}

    // Reads the header and returns the format's version: the last three characters of the
    // header as a whole number. A header that does not begin with `prefix` (letter case counts)
    // fails with "Invalid format".
    std::int16_t ReadHeader(std::string_view prefix);

    SequentialField Value() { return reader_.Next(); }
    void Skip(int count);
    std::string Text() { return reader_.Next().AsText(); }
    automation::Currency FixedPoint() { return ToFixedPoint(Value()); }
    std::int16_t Int16() { return ToInt16(Value()); }
    std::int32_t Int32() { return ToLong(Value()); }
    bool Boolean() { return ToBoolean(Value()); }

    static bool ToBoolean(const SequentialField& field);
    static automation::Currency ToFixedPoint(const SequentialField& field);
    static std::int16_t ToInt16(const SequentialField& field);
    static std::int32_t ToLong(const SequentialField& field);
    // The number that a field's text starts with, 0 when it does not start with one.
    static double NumberOfText(const SequentialField& field);

  private:
    SequentialFieldReader& reader_;
};

}  // namespace brannoc
