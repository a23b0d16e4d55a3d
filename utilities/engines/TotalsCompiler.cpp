#include "TotalsCompiler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include <automation/Error.h>

#include "MapStatFile.h"
#include "TextFileWriter.h"

namespace fennick {
namespace {

struct Position {
    std::string name;
    float quantity = 0;
};

bool fitsASingle(double value) {
    return std::fabs(value) <= std::numeric_limits<float>::max();
}

// A quantity that a Single cannot hold would total to infinity and be written as "INF".
float quantityOf(const std::string& line, const std::filesystem::path& file, std::size_t index) {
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
    std::vector<Position> table(static_cast<std::size_t>(FixedPositions) + 1);
    // The named entries after the hundred, by name; position 100 keeps an empty name, so an empty
    // item line adds to nothing written.
    std::unordered_map<std::string, int> named{{std::string(), FixedPositions}};
    int last = FixedPositions;
    for (const std::filesystem::path& file : files) {
        const std::vector<std::string> lines = MapStatFile::ReadLines(file, Source);
        if (lines.empty() || lines[0] != MapStatFile::Header) {
            continue;
        }
        const std::size_t fixedEnd = 2 + 2 * static_cast<std::size_t>(FixedPositions);
        if (lines.size() < fixedEnd) {
            throw automation::Error(automation::platform_error::InputPastEndOfFile, Source,
                                    "Input past end of file: " + file.filename().string() +
                                        " holds fewer than 100 items.");
        }
        for (int p = 0; p < FixedPositions; ++p) {
            const std::size_t at = 2 + 2 * static_cast<std::size_t>(p);
            table[static_cast<std::size_t>(p)].name = lines[at];
            add(table[static_cast<std::size_t>(p)], quantityOf(lines[at + 1], file, at + 1));
        }
        for (std::size_t at = fixedEnd; at < lines.size(); at += 2) {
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
                if (last == MaxPositions) {
                    throw automation::Error(automation::platform_error::SubscriptOutOfRange, Source,
                                            "Subscript out of range: the files hold more than " +
                                                std::to_string(MaxPositions) +
                                                " different items. The totals were not written.");
                }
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
    for (int p = 0; p <= last; ++p) {
        if (p == FixedPositions) {
            continue;
        }
        out.Line(table[static_cast<std::size_t>(p)].name);
        out.Line(QuantityText(table[static_cast<std::size_t>(p)].quantity));
    }
    out.Commit();
}

std::string TotalsCompiler::DateLine(const std::tm& now, DateMarks marks) {
    char date[32];
    std::snprintf(date, sizeof date, "%d%c%d%c%02d", now.tm_mon + 1, marks.date, now.tm_mday,
                  marks.date, now.tm_year % 100);
    char time[16];
    std::snprintf(time, sizeof time, "%02d%c%02d%c%02d", now.tm_hour, marks.time, now.tm_min,
                  marks.time, now.tm_sec);
    std::string line = date;
    line.resize(std::max<std::size_t>(line.size(), 14), ' ');
    return line + time;
}

std::string TotalsCompiler::QuantityText(float value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value,
                                      std::chars_format::general, 7);
    std::string number(digits, result.ptr);
    for (char& c : number) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The old programs print no zero before the point (".5").
    if (number.size() > 1 && number[0] == '0' && number[1] == '.') {
        number.erase(0, 1);
    }
    return (value < 0 ? "-" : " ") + number + " ";
}

}  // namespace fennick
