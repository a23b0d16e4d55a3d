/*
 * Reads a map statistics file into a record. Read gets the lines from ReadLines, checks the first
 * against the two accepted headers, takes the second as the compiled text and the rest in pairs of
 * item and quantity. ItemCodeTable::Match classifies the item and ReadValue turns the quantity
 * into a number. An unreadable file, a wrong header or too many items throws, so no partial record
 * comes back; a quantity that is too large only leaves a note.
 */
#include "MapStatFile.h"

#include <cmath>
#include <limits>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/WholeFile.h>

#include "AsciiDigit.h"

namespace fennick {
namespace {

constexpr std::uint32_t kFileNotFound = 53;

// These are dropped wherever they stand, even between digits, so "1 234" reads as 1234.
bool skipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// "&H1F" and "&O17": at most 32 bits; four hexadecimal (six octal) digits or fewer are a 16-bit
// number, so "&HFFFF" is -1.
double radixValue(const std::string& digits, int radix) {
    std::uint64_t value = 0;
    std::size_t count = 0;
    for (char c : digits) {
        int digit = -1;
        if (IsAsciiDigit(c)) {
            digit = c - '0';
        } else if (radix == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (radix == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        // The first character that is no digit of the radix ends the number: "&O18" reads as 1.
        if (digit < 0 || digit >= radix) {
            break;
        }
        // Only the low 32 bits are kept, so a ninth hexadecimal digit pushes the first one out.
        value = (value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit)) &
                0xFFFFFFFFull;
        ++count;
    }
    // Hexadecimal goes by the digits written, leading zeros included: "&HFFFF" is -1 but "&H0FFFF"
    // is 65535. Octal goes by the value, so "&O177777" is -1.
    const bool shortForm = radix == 16 ? count <= 4 : value <= 0xFFFF;
    if (shortForm) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

double MapStatFile::ReadValue(std::string_view line) {
    std::string text;
    for (char c : line) {
        if (!skipped(c)) {
            text += c;
        }
    }
    if (text.size() >= 2 && text[0] == '&') {
        // Clearing this bit turns a lower-case letter into its capital, so "&h" and "&o" work too.
        const char kind = static_cast<char>(text[1] & ~0x20);
        if (kind == 'H') {
            return radixValue(text.substr(2), 16);
        }
        if (kind == 'O') {
            return radixValue(text.substr(2), 8);
        }
        return 0;
    }
    // The longest prefix that is a number: sign, digits, one point, digits, exponent.
    std::size_t at = 0;
    std::string number;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        number += text[at++];
    }
    // Set by a digit on either side of the point: "5." and ".5" are numbers, while a lone sign or
    // point gives 0.
    bool digits = false;
    while (at < text.size() && IsAsciiDigit(text[at])) {
        number += text[at++];
        digits = true;
    }
    if (at < text.size() && text[at] == '.') {
        number += text[at++];
        while (at < text.size() && IsAsciiDigit(text[at])) {
            number += text[at++];
            digits = true;
        }
    }
    if (!digits) {
        return 0;
    }
    if (at < text.size() &&
        (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        std::size_t exp = at + 1;
        // Collected apart from the number, because it counts only if digits follow: "5E" stays 5.
        // A "D" is rewritten as "e", so "1D3" reads as 1000.
        std::string exponent = "e";
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) {
            exponent += text[exp++];
        }
        bool expDigits = false;
        while (exp < text.size() && IsAsciiDigit(text[exp])) {
            exponent += text[exp++];
            expDigits = true;
        }
        if (expDigits) {
            number += exponent;
        }
    }
    // The files always use "." whatever the user's locale; beyond a double's range the value is
    // an infinity, below it 0.
    return zemtra::PlainNumber::ReadLeading(number).value;
}

std::vector<std::string> MapStatFile::ReadLines(const std::filesystem::path& file,
                                                const std::string& source) {
    const zemtra::WholeFile read = zemtra::WholeFile::Read(file);
    if (!read.Ok()) {
        std::string why = read.Describe(file);
        why[0] = 'T';
        throw automation::Error(read.problem == zemtra::WholeFile::Problem::Missing
                                    ? kFileNotFound
                                    : automation::platform_error::PathFileAccess,
                                source, why + ".");
    }
    const std::string& bytes = read.bytes;
    // Editors that save UTF-8 put a byte-order mark before it.
    const bool utf8 = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    std::vector<std::string> lines;
    std::size_t start = utf8 ? 3 : 0;
    // A line break at the very end adds no empty line, but empty lines in between are kept, which
    // matters to Read's pairing.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) {
            end = bytes.size();
        }
        std::string_view line(bytes.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Callers get UTF-8 either way; without the mark the bytes are taken as ANSI text.
        lines.push_back(utf8 ? std::string(line) : zemtra::AnsiToUtf8(line));
        start = end + 1;
    }
    return lines;
}

MapStatRecord MapStatFile::Read(const std::filesystem::path& file, const std::string& source) {
    const std::vector<std::string> lines = ReadLines(file, source);
    if (lines.empty() || (lines[0] != Header && lines[0] != TotalHeader)) {
        throw automation::Error(ErrNotValid, source, NotValid);
    }
    MapStatRecord record;
    record.compiled = std::string(CompiledPrefix) + (lines.size() > 1 ? lines[1] : std::string());
    for (std::size_t at = 2; at < lines.size(); at += 2) {
        // Checked before adding, so a file with exactly MaxEntries items still passes.
        if (record.EntryCount() == MapStatRecord::MaxEntries) {
            throw automation::Error(ErrNotValid, source,
                                    std::string(NotValid) + " It holds more than " +
                                        std::to_string(MapStatRecord::MaxEntries) + " items.");
        }
        const std::string& item = lines[at];
        // An item line at the very end without its quantity reads its own text as the quantity.
        const std::string& quantity = at + 1 < lines.size() ? lines[at + 1] : item;
        ItemMatch match = ItemCodeTable::Match(item);
        double value = ReadValue(quantity);
        // Written as a negated comparison so that a value that is not a number is caught as well.
        // It has to precede the cast to float, which is undefined beyond that type's range.
        if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
            record.notes.push_back("Line " + std::to_string(at + 2) + ": the quantity \"" +
                                   quantity + "\" of " + item +
                                   " is too large and reads as 0.");
            value = 0;
        }
        record.entries.push_back({std::move(match.name), static_cast<float>(value), match.category});
        if (match.graphSlot >= 0) {
            // Taken after the push, so the count includes this entry. A later item with the same
            // slot replaces the earlier one.
            record.graphItem[static_cast<std::size_t>(match.graphSlot)] = record.EntryCount();
        }
    }
    return record;
}

}  // namespace fennick
