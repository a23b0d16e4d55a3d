#include "StreetList.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>
#include <zemtra/WholeFile.h>

namespace fennick::StreetList {

namespace {

constexpr std::size_t kShortestItem = 3;

// Upper case as the Windows code page has it: the accented letters too.
void toUpperAnsi(std::string& text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            c = static_cast<char>(byte - 0x20);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E)  // š œ ž
            c = static_cast<char>(byte - 0x10);
        else if (byte == 0xFF)  // ÿ
            c = static_cast<char>(0x9F);
    }
}

std::string upperAnsi(std::string_view utf8) {
    std::string ansi = zemtra::Utf8ToAnsi(utf8);
    toUpperAnsi(ansi);
    return ansi;
}

// Each item of the text as the CAD program's delimited export writes it: separated by commas
// and line ends, blanks before an item skipped, a double-quoted item running to its closing
// quote (commas and all) and whatever follows it up to the next separator dropped.
template <typename Take>
void forEachItem(std::string_view text, Take&& take) {
    std::size_t at = 0;
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        std::string_view item;
        if (at < text.size() && text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            item = text.substr(at + 1, end - at - 1);
            at = end == text.size() ? end : end + 1;
            while (at < text.size() && text[at] != ',' && !isLineEnd(text[at]))
                ++at;
        } else {
            const std::size_t start = at;
            while (at < text.size() && text[at] != ',' && !isLineEnd(text[at]))
                ++at;
            item = text.substr(start, at - start);
        }
        take(item);
        // One separator; a CR LF pair counts as one line end, and an empty line gives no item.
        if (at < text.size() && text[at] == ',') {
            ++at;
        } else {
            while (at < text.size() && isLineEnd(text[at]))
                ++at;
        }
    }
}

std::vector<std::string> ansiStreetItems(std::string_view ansiText) {
    std::vector<std::string> names;
    forEachItem(ansiText, [&](std::string_view item) {
        if (item.size() < kShortestItem)
            return;
        std::string name(item.substr(1, item.size() - 2));
        toUpperAnsi(name);
        names.push_back(std::move(name));
    });
    return names;
}

std::string readFile(const std::filesystem::path& file) {
    zemtra::WholeFile read = zemtra::WholeFile::Read(file);
    if (!read.Ok())
        throw automation::Error(
            read.problem == zemtra::WholeFile::Problem::Missing
                ? 53
                : automation::platform_error::PathFileAccess,
            "Fennicks.frmCompile.btnCompile_Click",
            "The street export \"" + file.filename().string() + "\" could not be read: " +
                read.Describe(file) + ".");
    return std::move(read.bytes);
}

}  // namespace

std::vector<std::string> StreetItems(std::string_view ansiText) {
    std::vector<std::string> names = ansiStreetItems(ansiText);
    for (std::string& name : names)
        name = zemtra::AnsiToUtf8(name);
    return names;
}

std::string MapName(const std::filesystem::path& exportFile) {
    std::string name = exportFile.filename().string();
    name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return zemtra::AnsiToUtf8(upperAnsi(name));
}

std::string OverflowMessage() {
    return "over limit of " + std::to_string(MaxStreets) + " streets.";
}

CompileResult Compile(const std::filesystem::path& folder, const std::vector<std::string>& files) {
    CompileResult result;
    // Kept in the files' code page until merged, so that the order is the code page's.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& file : files) {
        const std::string map = upperAnsi(MapName(file));
        for (std::string& name : ansiStreetItems(readFile(folder / file))) {
            if (entries.size() == MaxStreets) {
                result.overflow = true;
                return result;
            }
            entries.emplace_back(std::move(name), map);
        }
        result.readAFile = true;
    }
    // By name, then by map: each run of one street then holds its maps in order.
    std::sort(entries.begin(), entries.end());
    for (std::size_t first = 0; first < entries.size();) {
        Street street{zemtra::AnsiToUtf8(entries[first].first), {}};
        std::size_t next = first;
        for (; next < entries.size() && entries[next].first == entries[first].first; ++next) {
            if (next > first)
                street.maps += ", ";
            street.maps += zemtra::AnsiToUtf8(entries[next].second);
        }
        result.streets.push_back(std::move(street));
        first = next;
    }
    return result;
}

std::optional<std::size_t> FindRow(const std::vector<Street>& rows, std::size_t activeRow,
                                   std::string_view text, bool matchCase) {
    const std::string wanted = matchCase ? std::string(text) : upperAnsi(text);
    const auto holds = [&](const std::string& cell) {
        return (matchCase ? cell : upperAnsi(cell)).find(wanted) != std::string::npos;
    };
    const auto matches = [&](std::size_t row) {
        const Street& street = rows[row - 1];
        return holds(street.name) || holds(street.maps);
    };
    const std::size_t start = std::min(activeRow, rows.size());
    for (std::size_t row = start + 1; row <= rows.size(); ++row) {
        if (matches(row))
            return row;
    }
    for (std::size_t row = 1; row <= start; ++row) {
        if (matches(row))
            return row;
    }
    return std::nullopt;
}

}  // namespace fennick::StreetList

namespace fennick {

StreetListState& StreetListState::Current() {
    static StreetListState state;
    return state;
}

}  // namespace fennick
