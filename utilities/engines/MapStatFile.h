#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "MapStatRecord.h"

namespace fennick {

// The map statistics files of the CAD bridge (".bom") and the totals file ("BOM.TOT"): Windows-1252
// text, a header line, a date line, then item and quantity lines in pairs.
class MapStatFile {
  public:
    static constexpr const char* Header = "Orvane Map Stat File";
    static constexpr const char* TotalHeader = "Orvane Map Stat Total File";
    static constexpr const char* TotalsName = "BOM.TOT";
    static constexpr const char* CompiledPrefix = "Data was last compiled: ";
    static constexpr const char* NotValid =
        "The specified file is not a valid Orvane Map Stat file.";
    // Raised for a file that is not a map statistics file, or holds more entries than a record.
    static constexpr std::uint32_t ErrNotValid = 321;

    // The number at the start of a quantity line, read the way the files have always been read:
    // blanks and tabs anywhere are skipped, "." is the only decimal mark, an exponent is taken,
    // "&H" and "&O" start hexadecimal and octal numbers, and reading stops at the first character
    // that cannot go on; a line without a number is 0.
    // A number beyond the range of a double reads as an infinity (as 0 when it is too small).
    static double ReadValue(std::string_view line);

    // The lines of a file, converted to UTF-8, without their line ends (CR LF or LF). A file that
    // opens with the UTF-8 byte-order mark is UTF-8, any other Windows-1252. Raises error 53 when
    // the file does not exist, 75 when it cannot be read (a folder, no permission), both naming it.
    static std::vector<std::string> ReadLines(const std::filesystem::path& file,
                                              const std::string& source);

    // Reads a map statistics or totals file into a fresh record, so that nothing of an earlier
    // file survives in the slot. Raises ErrNotValid when the first line is neither header or the
    // file holds more than MaxEntries entries, error 53 or 75 when it cannot be read. A quantity
    // too large for a Single reads as 0 and is named in the record's notes; the rest is read.
    static MapStatRecord Read(const std::filesystem::path& file, const std::string& source);
};

}  // namespace fennick
