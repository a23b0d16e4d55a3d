#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennick {

// One row of the street list: a street and the maps that show it, upper case, the maps in
// ascending order joined by ", " (a map repeated as often as it names the street).
struct Street {
    std::string name;
    std::string maps;
    bool operator==(const Street&) const = default;
};

// The street exports of a set of maps, gathered into one list of streets. The list is a whole:
// a compile replaces it, it is never extended.
namespace StreetList {

// The cache file and the exports cannot hold more.
inline constexpr std::size_t MaxStreets = 15000;
inline constexpr const char* CacheFileName = "Street2.lst";
inline constexpr const char* SourceFolderName = "Streets";

// The street names of one export file's text (Windows-1252), in reading order: every
// comma-separated item of every line, three characters or longer, less its first and last
// character (the quotes the CAD program puts around a field), upper case, as UTF-8.
std::vector<std::string> StreetItems(std::string_view ansiText);

// The map a street export belongs to: its file name less the extension, upper case.
std::string MapName(const std::filesystem::path& exportFile);

struct CompileResult {
    std::vector<Street> streets;
    // More than MaxStreets entries were read: nothing was sorted or merged, `streets` is empty.
    bool overflow = false;
    // At least one file was read to its end.
    bool readAFile = false;
};

// Reads the chosen export files of `folder` in the order given, sorts the entries by street
// name (ordinal, in the files' code page) and merges equal names. Nothing read gives an empty
// list. A file that cannot be read raises an error naming it.
CompileResult Compile(const std::filesystem::path& folder, const std::vector<std::string>& files);

// "over limit of 15000 streets."
std::string OverflowMessage();

// The 1-based row that a search from below `activeRow` finds, wrapping to the top and ending
// on `activeRow` itself; none when no row holds `text` in its name or, failing that, its maps.
// Without `matchCase`, letters compare without regard to case.
std::optional<std::size_t> FindRow(const std::vector<Street>& rows, std::size_t activeRow,
                                   std::string_view text, bool matchCase);

}  // namespace StreetList

// The street list of the process and the last search: the street list window comes and goes,
// these stay for the life of the program.
struct StreetListState {
    std::vector<Street> streets;
    std::string findText;
    bool findMatchCase = false;

    static StreetListState& Current();
};

}  // namespace fennick
