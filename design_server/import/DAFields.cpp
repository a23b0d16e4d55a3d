/*
 * Reads and checks the other vendor's files at the level of bytes, fields and names. ReadDAFile
 * brings a whole file into memory, and the ReadDA functions then take text, scaled numbers or
 * single bytes from fixed offsets, each checking through requireInside that its field lies within
 * the buffer. Failures are thrown as automation errors, for the caller to trap. The remaining
 * functions work on paths, slot numbers and comma-separated record lines, and nothing is kept
 * between calls.
 */
#include "DAFields.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <automation/Error.h>

#include <model/orvdErrorEnum.h>
#include <zemtra/AnsiText.h>

namespace brannoc {
namespace {

[[noreturn]] void raiseLibraryError(std::uint32_t number, std::string description) {
    throw automation::Error(number, kLibrarySource, std::move(description));
}

// Every field of these files is taken from a fixed place; a short or damaged file must fail
// instead of being read past its end.
void requireInside(DABytes buffer, std::int64_t start, std::int64_t count) {
    // The sum is formed in 64 bits, so a large offset cannot wrap around and pass. In a couplers
    // file of 1700 bytes the last thru leg starts at 1685 and needs 16, and 1701 exceeds the size.
    if (start < 0 || count < 0 || start + count > static_cast<std::int64_t>(buffer.size())) {
        raiseLibraryError(library_error::TapsOrImportFile,
                          "File is too short or damaged: it has " + std::to_string(buffer.size()) +
                              " bytes, and the field at byte " + std::to_string(start) + " needs " +
                              std::to_string(count) + ".");
    }
}

std::int32_t readInt32(DABytes buffer, std::int32_t offset) {
    requireInside(buffer, offset, 4);
    const auto* p = buffer.data() + offset;
    // Assembling the bytes by shifts gives the little-endian value on any host and needs no
    // alignment; four 0xFF bytes read as -1.
    const std::uint32_t bits = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                               (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    return static_cast<std::int32_t>(bits);
}

// value / divisor in ten-thousandths, rounded half to even on the exact quotient: a double only
// approximates quotients such as 1.23455 and would round some halves the wrong way.
std::int64_t scaledQuotient(std::int32_t value, std::int32_t divisor) {
    std::int64_t numerator = std::int64_t{value} * automation::Currency::Scale;
    std::int64_t denominator = divisor;
    // A negative divisor passes its sign to the numerator, since the half test below compares
    // magnitudes against a positive denominator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t quotient = numerator / denominator;
    // 1234550 over 1000000 gives quotient 12345 and rest 500000, exactly half; 12345 is odd, so
    // the result is 12346, or 1.2346.
    const std::int64_t twiceRest = 2 * (numerator % denominator);
    const std::int64_t twiceRestMagnitude = twiceRest < 0 ? -twiceRest : twiceRest;
    if (twiceRestMagnitude > denominator ||
        (twiceRestMagnitude == denominator && quotient % 2 != 0)) {
        quotient += numerator < 0 ? -1 : 1;
    }
    return quotient;
}

std::string trimBlanks(const std::string& text) {
    // A field of blanks alone becomes empty, which the equipment conversion takes for an unused
    // slot.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

constexpr std::array<std::int16_t, 12> kLineExtenderCodes{11,  21,  22,  31,  32,  33,
                                                          111, 121, 122, 131, 132, 133};

}  // namespace

// The kind is the first character of the extension: "area.4ab" passes for kind "4". A path that
// cannot be examined counts as a missing file, because the error code is discarded.
void CheckDAFile(const std::string& Path, const std::string& Kind, const std::string& KindName) {
    std::error_code ignored;
    if (Path.empty() || !std::filesystem::is_regular_file(Path, ignored)) {
        raiseLibraryError(library_error::TapsOrImportFile, "File does not exist.");
    }
    const std::string extension = DAExtension(Path);
    if (extension.empty() || Kind.empty() || extension.front() != Kind.front()) {
        std::string description = "File does not appear to be a Ruzaza Dazuvuzuz % file.";
        // The search resumes behind the inserted name, so a percent sign within the name itself is
        // not replaced again.
        for (auto mark = description.find('%'); mark != std::string::npos;
             mark = description.find('%', mark + KindName.size())) {
            description.replace(mark, 1, KindName);
        }
        raiseLibraryError(library_error::FormulaSyntax, description);
    }
}

DABuffer ReadDAFile(const std::string& Path) {
    std::error_code ignored;
    if (Path.empty() || !std::filesystem::is_regular_file(Path, ignored)) {
        raiseLibraryError(library_error::TapsOrImportFile, "File does not exist.");
    }
    std::ifstream file(Path, std::ios::binary);
    DABuffer bytes;
    if (file) {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // A failed open sets the fail bit without end of file and is reported here; otherwise it would
    // pass for an empty file below.
    if (!file && !file.eof()) {
        raiseLibraryError(automation::platform_error::PathFileAccess,
                          std::string(automation::platform_error::Message(
                              automation::platform_error::PathFileAccess)) +
                              ": " + Path);
    }
    if (bytes.empty()) {
        raiseLibraryError(library_error::TapsOrImportFile, "File is empty: " + Path);
    }
    return bytes;
}

// Last is the index of the field's last byte, not its length: 14 covers 15 bytes. The whole field
// must lie in the file, even when its text ends earlier at a byte below 32.
std::string ReadDAText(DABytes Buffer, std::int32_t Start, std::int32_t Last) {
    requireInside(Buffer, Start, std::int64_t{Last} + 1);
    const auto field = Buffer.subspan(static_cast<std::size_t>(Start),
                                      static_cast<std::size_t>(std::int64_t{Last} + 1));
    std::size_t length = 0;
    while (length < field.size() && field[length] >= 32) {
        ++length;
    }
    return trimBlanks(zemtra::AnsiToUtf8(field.first(length)));
}

automation::Currency ReadDAScaled(DABytes Buffer, std::int32_t Offset, std::int32_t Divisor) {
    const std::int32_t value = readInt32(Buffer, Offset);
    // Integer division by zero is undefined in C++, so it is raised as an overflow before the
    // quotient is formed.
    if (Divisor == 0) {
        automation::platform_error::Raise(automation::platform_error::Overflow, kLibrarySource);
    }
    return automation::Currency::FromRaw(scaledQuotient(value, Divisor));
}

daLevel ReadDALevels(DABytes Buffer, std::int32_t Offset) {
    // Checking all 16 bytes first makes the error name the whole group rather than the one number
    // that falls outside.
    requireInside(Buffer, Offset, 16);
    daLevel level;
    for (std::int32_t i = 0; i < 4; ++i) {
        level.daLevels[static_cast<std::size_t>(i)] = ReadDAScaled(Buffer, Offset + 4 * i, 1000000);
    }
    return level;
}

// The three ranges do not overlap, so no two slots share a code: slots 1 to 12 use the table, 13
// to 41 give 61 to 89, and 42 to 50 give 41 to 49.
std::int16_t DAActiveKeyCode(std::int32_t Slot) {
    if (Slot >= 1 && Slot <= 12) {
        return kLineExtenderCodes[static_cast<std::size_t>(Slot - 1)];
    }
    if (Slot >= 13 && Slot <= 41) {
        return static_cast<std::int16_t>(Slot + 48);
    }
    if (Slot >= 42 && Slot <= 50) {
        return static_cast<std::int16_t>(Slot - 1);
    }
    raiseLibraryError(automation::platform_error::InvalidUseOfNull, "Invalid use of Null");
}

std::uint8_t ReadDAByte(DABytes Buffer, std::int32_t Offset) {
    requireInside(Buffer, Offset, 1);
    return Buffer[static_cast<std::size_t>(Offset)];
}

// Only the file name is searched, so a point in a folder name does not count. A name without a
// point and one ending in a point both give an empty extension.
std::string DAExtension(const std::string& Path) {
    const std::string name = std::filesystem::path(Path).filename().string();
    const auto point = name.rfind('.');
    return point == std::string::npos ? std::string() : name.substr(point + 1);
}

std::string DASetName(const std::string& Path) {
    const std::string name = std::filesystem::path(Path).filename().string();
    const auto point = name.rfind('.');
    if (point == std::string::npos) {
        return name;
    }
    // The kind character is dropped and the rest joined on: "area.4ab" and "area.5ab" both give
    // "areaab", so files of one set share a name. An empty extension is tested first because
    // substr(1) would throw on it.
    const std::string extension = name.substr(point + 1);
    return name.substr(0, point) + (extension.empty() ? std::string() : extension.substr(1));
}

// Quotes have no special meaning here, so each comma separates. "a,,b" gives three fields with an
// empty middle one, and an empty line gives one empty field, so the result always has a first
// element.
std::vector<std::string> SplitDARecord(std::string line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    line = zemtra::AnsiToUtf8(line);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (auto comma = line.find(','); comma != std::string::npos; comma = line.find(',', start)) {
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace brannoc
