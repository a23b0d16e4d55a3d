#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "MapStatRecord.h"

namespace fennick {

// The order of day, month and year in a short date.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The marks between the fields of a date and of a time, and the order of the date's fields: the
// user's, which the totals file's date line takes.
struct DateMarks {
    char date = '/';
    char time = ':';
    DateOrder order = DateOrder::MonthDayYear;

    // From the C library's forms of the user's locale (nl_langinfo's D_FMT and T_FMT, such as
    // "%d.%m.%Y" and "%H:%M:%S"); a form that names no mark of its own keeps "/" or ":".
    static DateMarks FromForms(const char* dateForm, const char* timeForm);
};

// Adds up map statistics files into the totals file "BOM.TOT": the first 100 entries of every
// file by position (the CAD bridge writes them in a fixed order), the valued entries after them
// by name. Files whose first line is not the map statistics header add nothing.
class TotalsCompiler {
  public:
    static constexpr int FixedPositions = 100;
    // The totals file is read back by the map statistics reader, which takes no more.
    static constexpr int MaxPositions = MapStatRecord::MaxEntries;
    static constexpr const char* Source = "Fennicks.frmTotal.btnCompile_Click";

    // Reads every file first and writes the totals only when all were read, through a temporary
    // file, so a failure leaves an existing totals file as it was. Raises error 53 for a missing
    // file, 75 for one that cannot be read, 62 for a map statistics file of fewer than 100 pairs,
    // 9 for more than MaxPositions distinct entries, 6 for a quantity or a total too large for a
    // Single (naming the file and line, or the item), 75 when the totals cannot be written.
    static void Compile(const std::vector<std::filesystem::path>& files,
                        const std::filesystem::path& totalsFile, const std::tm& now,
                        DateMarks marks = {});

    // The date line: "m/d/yy" (day and month without leading zeros, in the given order), blanks
    // up to column 15, "hh:mm:ss", with the given marks in place of "/" and ":".
    static std::string DateLine(const std::tm& now, DateMarks marks = {});
    // A single-precision quantity as the totals file prints it: a blank or the minus sign, at
    // most seven significant digits with "." as the decimal mark whatever the locale, so that
    // totals read back the same everywhere, and a trailing blank.
    static std::string QuantityText(float value);
};

}  // namespace fennick
