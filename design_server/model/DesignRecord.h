#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <automation/Currency.h>
#include <automation/Variant.h>

#include "ErrorHandler.h"

namespace brannoc {

// One row of a design file table as the model's record readers see it, without knowing the
// database behind it. Each read converts the named column of the current row and fails with an
// automation error when the row has no such column (3265), when the value is Null where a value
// is needed (94), when it does not convert (13) or does not fit the type (6).
class DesignRecord {
  public:
    virtual ~DesignRecord() = default;

    // Whether the row has the column and a value in it: a silent read of a Null or missing
    // column changes nothing, and checking first spares it a failure.
    virtual bool HasValue(std::string_view column) const = 0;

    virtual std::string Text(std::string_view column) const = 0;
    virtual bool Boolean(std::string_view column) const = 0;
    virtual std::int16_t Integer(std::string_view column) const = 0;
    virtual std::int32_t Long(std::string_view column) const = 0;
    virtual double Double(std::string_view column) const = 0;
    // Ten-thousandths, rounded; exact from the columns that store the fixed-point count itself.
    virtual automation::Currency FixedPoint(std::string_view column) const = 0;
    // The value as the file holds it, Null (an empty variant) included.
    virtual automation::Variant AsStored(std::string_view column) const = 0;
};

// The reading modes of the forgiving readers. A logged read writes its failure to the error log
// under the reader's source and lets the reader go on; a silent read only goes on.
template <typename Read>
void ReadLogged(const char* source, Read&& read) {
    try {
        read();
    } catch (...) {
        ErrorHandler::LogError(source);
    }
}

template <typename Read>
void ReadSilent(Read&& read) {
    try {
        read();
    } catch (...) {
    }
}

}  // namespace brannoc
