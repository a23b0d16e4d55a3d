/*
 * Turns the street list into the bytes of its cache file and back. Reading takes the whole file
 * into memory and walks one position through it, so the count and then each street's two texts
 * must be asked for in file order. Writing builds the bytes in that same order and touches the
 * file as the last step. The comma-separated export goes through TextFileWriter instead, whose
 * lines reach the disk at Commit.
 */
#include "StreetListFiles.h"

#include "QuotedField.h"
#include "TextFileWriter.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>
#include <zemtra/WholeFile.h>

namespace fennick::StreetListFiles {

namespace {

constexpr std::uint32_t kBadFileFormat = 321;
constexpr std::uint32_t kPathFileAccess = 75;

[[noreturn]] void damaged(const std::filesystem::path& file) {
    throw automation::Error(
        kBadFileFormat, "Fennicks.frmStreetList.Form_Load",
        "The street list \"" + file.string() + "\" is damaged; it was not loaded.");
}

// Reads the cache's fields, refusing any that runs past the end of the file.
class CacheReader {
  public:
    CacheReader(std::string bytes, std::filesystem::path file)
        : bytes_(std::move(bytes)), file_(std::move(file)) {}

    // The position moves on only after its bytes were checked, so it stays at or below the size
    // and the unsigned subtraction cannot wrap.
    std::int16_t number() {
        if (bytes_.size() - at_ < 2)
            damaged(file_);
        // Taken as unsigned bytes first: a char of 0x80 or more may be negative and would set the
        // high bits of the result. The bytes 2C 01 give 0x2C + 0x100 = 300.
        const auto low = static_cast<unsigned char>(bytes_[at_]);
        const auto high = static_cast<unsigned char>(bytes_[at_ + 1]);
        at_ += 2;
        return static_cast<std::int16_t>(low | (high << 8));
    }
    std::string text() {
        // Reading the length moves the position, so the check below measures what is left behind
        // it. A negative length is refused before the cast could turn it into a huge size.
        const std::int16_t length = number();
        if (length < 0 || static_cast<std::size_t>(length) > bytes_.size() - at_)
            damaged(file_);
        std::string value = zemtra::AnsiToUtf8(std::string_view(bytes_).substr(at_, length));
        at_ += static_cast<std::size_t>(length);
        return value;
    }

  private:
    std::string bytes_;
    std::filesystem::path file_;
    std::size_t at_ = 0;
};

// Keeps the low 16 bits and drops the rest, so callers check the range first.
void putNumber(std::string& out, std::size_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void putText(std::string& out, const std::string& utf8) {
    const std::string ansi = zemtra::Utf8ToAnsi(utf8);
    if (ansi.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        throw automation::Error(automation::platform_error::Overflow,
                                "Fennicks.frmStreetList.Form_QueryUnload",
                                "A street list entry is too long for the street list file.");
    // The length counts the converted bytes, not the UTF-8 ones ("é" is two there and one here),
    // since the reader steps by it.
    putNumber(out, ansi.size());
    out += ansi;
}

// Replaces `file` with `bytes` only once they are all written.
void writeWhole(const std::filesystem::path& file, const std::string& bytes, const char* source) {
    if (const auto failure = zemtra::WholeFile::Replace(file, bytes))
        throw automation::Error(
            kPathFileAccess, source,
            "Could not write \"" + file.string() + "\": the file " + failure->what + ".");
}

}  // namespace

std::vector<Street> ReadCache(const std::filesystem::path& file) {
    zemtra::WholeFile read = zemtra::WholeFile::Read(file);
    if (!read.Ok())
        throw automation::Error(kPathFileAccess, "Fennicks.frmStreetList.Form_Load",
                                "Could not read the street list: " + read.Describe(file) + ".");
    CacheReader reader(std::move(read.bytes), file);
    const std::int16_t count = reader.number();
    // Checked before the count sizes the vector below.
    if (count < 0 || static_cast<std::size_t>(count) > StreetList::MaxStreets)
        damaged(file);
    std::vector<Street> streets(static_cast<std::size_t>(count));
    for (Street& street : streets) {
        street.name = reader.text();
        street.maps = reader.text();
    }
    return streets;
}

void WriteCache(const std::filesystem::path& file, const std::vector<Street>& streets) {
    // This limit also keeps the count within the signed 16-bit number that ReadCache reads back.
    if (streets.size() > StreetList::MaxStreets)
        throw automation::Error(automation::platform_error::Overflow,
                                "Fennicks.frmStreetList.Form_QueryUnload",
                                StreetList::OverflowMessage());
    std::string bytes;
    putNumber(bytes, streets.size());
    for (const Street& street : streets) {
        putText(bytes, street.name);
        putText(bytes, street.maps);
    }
    writeWhole(file, bytes, "Fennicks.frmStreetList.Form_QueryUnload");
}

void WriteDelimited(const std::filesystem::path& file, const std::vector<Street>& streets) {
    TextFileWriter writer(file, "Fennicks.frmStreetList.mnuFileDelim_Click");
    for (const Street& street : streets)
        writer.Line(QuotedField(street.name) + "," + QuotedField(street.maps));
    writer.Commit();
}

}  // namespace fennick::StreetListFiles
