/*
 * Adds up the statistics files of many maps into one totals file. Compile reads each file as pairs
 * of lines, a name and a quantity: the first hundred pairs are added by their position, the later
 * ones by name. The table grows as new names turn up, and the output is written only after every
 * file has been read, so an error on the way leaves the old totals standing. DateMarks takes the
 * order and separators of the date line from the C library's forms, and DateLine and QuantityText
 * shape the text.
 */
#include "TotalsCompiler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include <automation/Error.h>
#include <zemtra/PlainNumber.h>

#include "MapStatFile.h"
#include "TextFileWriter.h"

namespace fennick {
namespace {

// The first mark between two fields of a C library date or time form ("%d.%m.%Y" gives "."),
// or `fallback` for a form that names no mark of its own ("%T", "%r").
char fieldMark(const std::string& form, char fallback) {
    // Blanks are passed over as well as fields: "%d. %m. %Y" gives ".", while "%d %B %Y" has
    // nothing but blanks between its fields and gives the fallback.
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%') {
            // The field's letter, after an alternative-form modifier ("%Ey", "%Om") if any.
            if (i + 1 < form.size() && (form[i + 1] == 'E' || form[i + 1] == 'O')) {
                ++i;
            }
            ++i;
            continue;
        }
        if (form[i] != ' ') {
            return form[i];
        }
    }
    return fallback;
}

struct Position {
    std::string name;
    float quantity = 0;
};

// False for an infinity and for NaN too, since a comparison with NaN fails.
bool fitsASingle(double value) {
    return std::fabs(value) <= std::numeric_limits<float>::max();
}

// A quantity that a Single cannot hold would total to infinity and be written as "INF".
float quantityOf(const std::string& line, const std::filesystem::path& file, std::size_t index) {
    // Checked as a double, before the narrowing to float. The index counts from 0 and the message
    // from 1.
    const double value = MapStatFile::ReadValue(line);
    if (!fitsASingle(value)) {
        throw automation::Error(automation::platform_error::Overflow, TotalsCompiler::Source,
                                "Overflow: the quantity \"" + line + "\" on line " +
                                    std::to_string(index + 1) + " of " + file.filename().string() +
                                    " is too large. The totals were not written.");
    }
    return static_cast<float>(value);
}

void add(Position& position, float quantity) {
    // A sum too large for a float becomes infinite, which the check refuses. The total is stored
    // only after it has passed.
    const float sum = position.quantity + quantity;
    if (!fitsASingle(sum)) {
        throw automation::Error(automation::platform_error::Overflow, TotalsCompiler::Source,
                                "Overflow: the total of " + position.name +
                                    " is too large. The totals were not written.");
    }
    position.quantity = sum;
}

}  // namespace

void TotalsCompiler::Compile(const std::vector<std::filesystem::path>& files,
                             const std::filesystem::path& totalsFile, const std::tm& now,
                             DateMarks marks) {
    // One slot more than the fixed positions: the extra one collects the quantities of items with
    // an empty name. From here on the table holds exactly last + 1 entries.
    std::vector<Position> table(static_cast<std::size_t>(FixedPositions) + 1);
    // The named entries after the hundred, by name; position 100 keeps an empty name, so an empty
    // item line adds to nothing written.
    std::unordered_map<std::string, int> named{{std::string(), FixedPositions}};
    int last = FixedPositions;
    for (const std::filesystem::path& file : files) {
        const std::vector<std::string> lines = MapStatFile::ReadLines(file, Source);
        // An empty file, or one that does not begin with the expected header, is passed over
        // without an error and adds nothing.
        if (lines.empty() || lines[0] != MapStatFile::Header) {
            continue;
        }
        // Two lines stand before the pairs, and the second is not looked at here. A hundred pairs
        // of two lines end at line index 2 + 200 = 202, where the named items begin.
        const std::size_t fixedEnd = 2 + 2 * static_cast<std::size_t>(FixedPositions);
        if (lines.size() < fixedEnd) {
            throw automation::Error(automation::platform_error::InputPastEndOfFile, Source,
                                    "Input past end of file: " + file.filename().string() +
                                        " holds fewer than 100 items.");
        }
        for (int p = 0; p < FixedPositions; ++p) {
            // Position 3, for example, has its name at index 8 and its quantity at index 9.
            const std::size_t at = 2 + 2 * static_cast<std::size_t>(p);
            // Each file overwrites the name, so the last file read decides what a fixed position
            // is called, while quantities add up whatever the name.
            table[static_cast<std::size_t>(p)].name = lines[at];
            add(table[static_cast<std::size_t>(p)], quantityOf(lines[at + 1], file, at + 1));
        }
        // These items are matched among themselves only; one that bears the name of a fixed
        // position still gets an entry of its own.
        for (std::size_t at = fixedEnd; at < lines.size(); at += 2) {
            // An odd number of lines leaves a last name without its quantity, and reading on would
            // pass the end of the vector.
            if (at + 1 >= lines.size()) {
                throw automation::Error(automation::platform_error::InputPastEndOfFile, Source,
                                        "Input past end of file: " + file.filename().string() +
                                            " ends with an item that has no quantity.");
            }
            const std::string& item = lines[at];
            const float quantity = quantityOf(lines[at + 1], file, at + 1);
            int found = -1;
            if (const auto entry = named.find(item); entry != named.end()) {
                found = entry->second;
            } else {
                // Tested before the table grows, so an item already known can still be added to
                // when the table is full.
                if (last == MaxPositions) {
                    throw automation::Error(automation::platform_error::SubscriptOutOfRange, Source,
                                            "Subscript out of range: the files hold more than " +
                                                std::to_string(MaxPositions) +
                                                " different items. The totals were not written.");
                }
                // The new index, the table entry and the map entry must be made together, or later
                // lookups would point at the wrong slot.
                found = ++last;
                table.push_back({item, 0});
                named.emplace(item, found);
            }
            add(table[static_cast<std::size_t>(found)], quantity);
        }
    }

    TextFileWriter out(totalsFile, Source);
    out.Line(MapStatFile::TotalHeader);
    out.Line(DateLine(now, marks));
    // Fixed positions come first, then the named items in the order they were first met. If no
    // file was taken, the hundred positions are still written, with empty names and zero
    // quantities.
    for (int p = 0; p <= last; ++p) {
        // Leaves out the slot of the empty name.
        if (p == FixedPositions) {
            continue;
        }
        out.Line(table[static_cast<std::size_t>(p)].name);
        out.Line(QuantityText(table[static_cast<std::size_t>(p)].quantity));
    }
    out.Commit();
}

// A null form counts as an empty one, which gives the fallback marks and leaves the order at its
// default.
DateMarks DateMarks::FromForms(const char* dateForm, const char* timeForm) {
    std::string date = dateForm != nullptr ? dateForm : "";
    // The two forms that stand for a whole date.
    for (const auto& [whole, spelled] : {std::pair<std::string, std::string>{"%D", "%m/%d/%y"},
                                         std::pair<std::string, std::string>{"%F", "%Y-%m-%d"}}) {
        // Spelled out first, because the search for marks and fields below sees single letters:
        // "%F" would otherwise show neither a "-" nor a day, month or year. The replacements do
        // not contain what is searched for, so the loop ends.
        for (auto at = date.find(whole); at != std::string::npos; at = date.find(whole)) {
            date.replace(at, whole.size(), spelled);
        }
    }
    DateMarks marks;
    marks.date = fieldMark(date, '/');
    marks.time = fieldMark(timeForm != nullptr ? timeForm : "", ':');
    std::size_t dayAt = std::string::npos;
    std::size_t monthAt = std::string::npos;
    std::size_t yearAt = std::string::npos;
    for (std::size_t i = 0; i + 1 < date.size(); ++i) {
        if (date[i] != '%') {
            continue;
        }
        std::size_t letter = i + 1;
        if ((date[letter] == 'E' || date[letter] == 'O') && letter + 1 < date.size()) {
            ++letter;
        }
        const char c = date[letter];
        // The first place of each field counts; a repeated one changes nothing.
        if ((c == 'd' || c == 'e') && dayAt == std::string::npos) {
            dayAt = letter;
        } else if ((c == 'm' || c == 'b' || c == 'B') && monthAt == std::string::npos) {
            monthAt = letter;
        } else if ((c == 'y' || c == 'Y') && yearAt == std::string::npos) {
            yearAt = letter;
        }
        // Goes on behind the field's letter, so neither it nor a modifier is looked at again.
        i = letter;
    }
    // Only a form that names all three fields sets an order. "%d.%m.%Y" has the day at 1 and the
    // month at 4, so the day comes first; "%m/%d/%y" fits neither case and keeps the default.
    if (dayAt != std::string::npos && monthAt != std::string::npos && yearAt != std::string::npos) {
        if (yearAt < monthAt && monthAt < dayAt) {
            marks.order = DateOrder::YearMonthDay;
        } else if (dayAt < monthAt) {
            marks.order = DateOrder::DayMonthYear;
        }
    }
    return marks;
}

std::string TotalsCompiler::DateLine(const std::tm& now, DateMarks marks) {
    const std::string day = std::to_string(now.tm_mday);
    // tm_mon counts from 0, so January is 0 there and 1 here.
    const std::string month = std::to_string(now.tm_mon + 1);
    // tm_year counts from 1900: 124 gives 24, and 105 gives "05" since both digits are put down.
    // Day and month get no leading zero.
    const int yy = now.tm_year % 100;
    const std::string year{static_cast<char>('0' + yy / 10), static_cast<char>('0' + yy % 10)};
    const std::string mark(1, marks.date);
    std::string date;
    switch (marks.order) {
        case DateOrder::DayMonthYear:
            date = day + mark + month + mark + year;
            break;
        case DateOrder::YearMonthDay:
            date = year + mark + month + mark + day;
            break;
        case DateOrder::MonthDayYear:
            date = month + mark + day + mark + year;
            break;
    }
    char time[16];
    std::snprintf(time, sizeof time, "%02d%c%02d%c%02d", now.tm_hour, marks.time, now.tm_min,
                  marks.time, now.tm_sec);
    std::string line = date;
    // Pads the date to 14 characters so that the time starts in the same column: "3/7/24" is
    // followed by eight blanks. The larger of the two lengths is taken so that a resize cannot cut
    // the date.
    line.resize(std::max<std::size_t>(line.size(), 14), ' ');
    return line + time;
}

std::string TotalsCompiler::QuantityText(float value) {
    // The sign is taken off here and put back at the end, so the first character is a digit when
    // the leading zero is looked for.
    std::string number = zemtra::PlainNumber::General(std::fabs(value), 7);
    for (char& c : number) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The old programs print no zero before the point (".5").
    if (number.size() > 1 && number[0] == '0' && number[1] == '.') {
        number.erase(0, 1);
    }
    // A blank stands where the minus would, and another follows the number: 0.5 gives " .5 " and
    // -0.5 gives "-.5 ".
    return (value < 0 ? "-" : " ") + number + " ";
}

}  // namespace fennick
