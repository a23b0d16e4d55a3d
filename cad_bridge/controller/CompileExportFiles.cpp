/*
 * Compiles a drawing's extracts into a map statistics file and a copy of its street list. Extract
 * A is tallied by whole line; each record of extract B feeds a sum or a count of distinct values;
 * extract D is copied as it stands. The results are then laid out as pairs of lines, item and
 * value, under a heading and a date line. The checks on totals, number of pairs and file name all
 * come before the folders are made and the first output file is replaced, so a drawing that fails
 * them leaves earlier results alone.
 */
#include "CompileExportFiles.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <vector>

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/AnsiText.h>
#include <zemtra/TextEncoding.h>
#include <zemtra/WholeFile.h>
#include <zemtra/ZemtraSettings.h>

#include "AnsiLines.h"
#include "CadNumber.h"

namespace welmar {
namespace {

namespace fs = std::filesystem;

const char* const kCompileSource = "WelmarclsCAD.CompileExportFiles";

// Each code is written in this order, with "0" when the drawing has none. A line of extract A that
// matches no code here is tallied but not written.
constexpr const char* kBlockCodes[] = {
    "AIR", "AM1", "AM2", "AM3", "AMP", "ANC", "ANH", "ANK", "ANN", "APT", "BSP", "BUA", "BUI",
    "CEM", "CHC", "CON", "DCR", "DIR", "DL1", "DL2", "EQ1", "EQ2", "EXT", "FIG", "FUS", "GRO",
    "HEA", "HOS", "HTT", "HUB", "JOI", "LE1", "LE2", "LIG", "LOC", "MAN", "NOD", "OHG", "PAN",
    "PEA", "PED", "PIN", "POL", "POW", "PPG", "PSN", "PSP", "PSS", "PUS", "REC", "RIS", "ROA",
    "ROC", "SCL", "SP2", "SP3", "SPL", "SPM", "STE", "SWA", "SWN", "TER", "TOW", "TRA", "TRE",
    "TRF", "TVP", "US0", "US1", "US2", "US3", "US4", "US5", "US6", "US7", "US8", "US9", "VLT",
};
constexpr const char* kMeasureCodes[] = {"AR", "CO", "UG", "GU", "ST", "RE"};
// The first ten line up with fields 3 to 12 of a record in extract B, so their order must follow
// the extract. The last two are fed from fields 20 and 21.
constexpr const char* kTotalsCodes[] = {"AHS",  "COMM", "INST", "UHS",  "DFTG", "DLEN",
                                        "LFTG", "LLEN", "TFTG", "TLEN", "AHSP", "UHSP"};

// The extracts hold one byte a character (Windows-1252); read into UTF-8, a character is one
// code point, however many bytes it takes.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        zemtra::NextUtf8(text, at);
    return count;
}
// Positions count characters, not bytes. A text that ends early gives a shorter result, or an
// empty one, rather than an error.
std::string characters(std::string_view text, std::size_t first, std::size_t count) {
    std::size_t start = 0;
    for (std::size_t skipped = 0; skipped < first && start < text.size(); ++skipped)
        zemtra::NextUtf8(text, start);
    std::size_t end = start;
    for (std::size_t taken = 0; taken < count && end < text.size(); ++taken)
        zemtra::NextUtf8(text, end);
    return std::string(text.substr(start, end - start));
}

// Records counted by their text, keys in the order first met.
class ValueGroup {
  public:
    void Add(const std::string& key) {
        // The index stores the slot the next entry will take. When the key is already known,
        // emplace changes nothing and returns the existing slot, so the increment below serves
        // both cases.
        const auto [at, added] = index_.emplace(key, counts_.size());
        if (added)
            counts_.emplace_back(key, 0);
        ++counts_[at->second].second;
    }
    const std::vector<std::pair<std::string, long>>& Counts() const { return counts_; }

  private:
    std::vector<std::pair<std::string, long>> counts_;
    std::map<std::string, std::size_t> index_;
};

// The values index both the prefixes and the array of groups, and their order is the order in
// which the groups are written. GroupCount must stay last because it sizes both arrays.
enum Group { DCVAL, PD, PAD, EQ, T2, T4, T8, GroupCount };
constexpr const char* kGroupPrefix[GroupCount] = {"DCVAL ", "PD ", "PAD ", "EQ ",
                                                  "T2 ",    "T4 ", "T8 "};

std::vector<std::string> readExtract(const std::string& path) {
    std::vector<std::string> lines;
    if (const zemtra::WholeFile read = ReadAnsiLines(path, lines); !read.Ok())
        RaiseUnreadable(read, path, kCompileSource);
    return lines;
}

// One record of extract B; reading a field it lacks fails the compilation.
class Record {
  public:
    Record(const std::string& line, std::size_t number, const std::string& path)
        : number_(number), path_(path) {
        // Every comma separates, with no regard to quotes, and empty fields are kept: "a,,b" gives
        // three fields, and an empty line gives one empty field.
        std::size_t start = 0;
        for (;;) {
            const auto comma = line.find(',', start);
            // Without a further comma the count is huge, and substr cuts it to the end of the
            // line.
            fields_.push_back(line.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    const std::string& Field(std::size_t i) const {
        if (i >= fields_.size())
            throw automation::Error(automation::platform_error::SubscriptOutOfRange, kCompileSource,
                                    "Record " + std::to_string(number_) + " of \"" + path_ +
                                        "\" has no field " + std::to_string(i) +
                                        "; nothing was written.");
        return fields_[i];
    }
    double Value(std::size_t i) const { return CadNumber::Val(Field(i)); }
    // Two characters or fewer count as blank. Counting characters keeps an accented letter, two
    // bytes in UTF-8, from lifting a short field over the limit.
    bool Filled(std::size_t i) const { return characterCount(Field(i)) >= 3; }

  private:
    std::vector<std::string> fields_;
    std::size_t number_;
    // Only a reference, so the path string must outlive the record.
    const std::string& path_;
};

std::string baseName(const std::string& drawingName) {
    // Drawing names come from the CAD program, with either kind of separator.
    const auto slash = drawingName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? drawingName : drawingName.substr(slash + 1);
    // Only the last extension goes: "north.v2.dwg" gives "north.v2". A dot in first place is kept,
    // so ".dwg" does not become empty.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string compileTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return MapStatDateLine(local, "");
}

void makeFolder(const fs::path& folder) {
    std::error_code error;
    // The error code is not looked at, because the test below decides: a folder that exists
    // already is as good as one just made.
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder))
        throw automation::Error(
            automation::platform_error::PathFileAccess, kCompileSource,
            "Cannot create the folder \"" + folder.string() + "\"; nothing was written.");
}

}  // namespace

std::string ExtractStem() {
    const fs::path folder = fs::path(zemtra::ZemtraSettings::UserFolder()) / "CADExtracts";
    std::error_code error;
    fs::create_directories(folder, error);
    // Both tests are needed: is_directory follows a link and would accept one that points to a
    // folder, while symlink_status looks at the entry itself.
    if (fs::is_symlink(fs::symlink_status(folder, error)) || !fs::is_directory(folder, error))
        throw automation::Error(
            automation::platform_error::PathFileAccess, "Welmar.ExtractStem",
            "The extract folder \"" + folder.string() + "\" is not a folder of its own.");
    // Replaces whatever rights the folder had, so that only its owner can list or open it. This
    // comes after the link test because it would otherwise act on a link's target.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    return (folder / "ORVExtract_").string();
}

std::string MapStatDateLine(const std::tm& when, const std::string& localeName) {
    locale_t locale = newlocale(LC_ALL_MASK, localeName.c_str(), nullptr);
    if (locale == nullptr) {
        // An unusable locale setting: the classic names and order are as good for the readers.
        locale = newlocale(LC_ALL_MASK, "C", nullptr);
    }
    if (locale == nullptr) {
        return {};
    }
    // The C library knows no long date: it is built from the short date's order of day, month
    // and year, with the full names, so that the names and their order come from one locale.
    const std::string shortDate = nl_langinfo_l(D_FMT, locale);
    // Collects the order of the parts: "%d.%m.%Y" gives "dmy" and sets dayPoint, since a point
    // follows the day; "%m/%d/%y" gives "mdy" without it.
    std::string order;
    bool dayPoint = false;
    for (std::size_t i = 0; i + 1 < shortDate.size(); ++i) {
        if (shortDate[i] != '%') {
            continue;
        }
        std::size_t at = i + 1;
        // Steps over flags and modifiers between the percent sign and the conversion letter, as in
        // "%-d" or "%Ey".
        while (at < shortDate.size() && (shortDate[at] == '-' || shortDate[at] == 'E' ||
                                         shortDate[at] == 'O' || shortDate[at] == '0')) {
            ++at;
        }
        if (at >= shortDate.size()) {
            break;
        }
        const char conversion = shortDate[at];
        if (conversion == 'd' || conversion == 'e') {
            order += 'd';
            dayPoint = at + 1 < shortDate.size() && shortDate[at + 1] == '.';
        } else if (conversion == 'm' || conversion == 'b' || conversion == 'B' ||
                   conversion == 'h') {
            order += 'm';
        } else if (conversion == 'y' || conversion == 'Y') {
            order += 'y';
        }
        // Resumes after the conversion letter, so the second sign of a "%%" is not taken for the
        // start of another conversion.
        i = at;
    }
    // A short date written with a combined conversion such as "%F", or lacking a part, does not
    // give three letters and falls back to month, day, year.
    if (order.size() != 3) {
        order = "mdy";
    }
    std::string format = "%A,";
    for (std::size_t i = 0; i < order.size(); ++i) {
        format += ' ';
        if (order[i] == 'd') {
            // The dash drops the leading zero. With "dmy" and dayPoint the whole format becomes
            // "%A, %-d. %B %Y at %X".
            format += dayPoint ? "%-d." : "%-d";
            // "December 13, 2026": a day between the month and the year is set off by a comma.
            if (i == 1 && order[0] == 'm' && order[2] == 'y') {
                format += ',';
            }
        } else {
            format += order[i] == 'm' ? "%B" : "%Y";
        }
    }
    format += " at %X";
    char buffer[256];
    // The result is 0 when the text does not fit the buffer, which makes the returned line empty.
    const std::size_t length = strftime_l(buffer, sizeof buffer, format.c_str(), &when, locale);
    freelocale(locale);
    return std::string(buffer, length);
}

void CompileExportFiles(const std::string& drawingName, const std::string& extractStem,
                        const std::string& dataFolder) {
    const std::string pathA = extractStem + "A.txt";
    const std::string pathB = extractStem + "B.txt";
    const std::string pathD = extractStem + "D.txt";
    const std::vector<std::string> linesA = readExtract(pathA);
    const std::vector<std::string> linesB = readExtract(pathB);
    {
        std::error_code error;
        // Tests only that the street extract is there, so that its absence is reported before any
        // counting; its bytes are read near the end.
        if (!fs::is_regular_file(pathD, error))
            throw automation::Error(53, kCompileSource, "File \"" + pathD + "\" not found.");
    }

    std::map<std::string, long> blocks;
    for (const std::string& line : linesA)
        ++blocks[TrimBlanks(line)];

    std::map<std::string, double> sums;
    ValueGroup groups[GroupCount];
    for (std::size_t n = 0; n < linesB.size(); ++n) {
        const Record r(linesB[n], n + 1, pathB);
        const std::string& f0 = r.Field(0);
        // A measurement record: "'M-AR" with 120 in field 1 adds 120 to "FM-AR". Field 2 is read
        // only when field 1 is zero, so one record never adds to both units. The prefix may be in
        // any letter case, but the code is kept as written and must match kMeasureCodes exactly to
        // be written out.
        if (f0.size() >= 3 && automation::EqualsNoCase(f0.substr(0, 3), "'M-")) {
            const std::string code = characters(f0, 3, 2);
            if (const double feet = r.Value(1); feet != 0)
                sums["FM-" + code] += feet;
            else if (const double metres = r.Value(2); metres != 0)
                sums["MM-" + code] += metres;
            continue;
        }
        bool done = false;
        // The first value other than zero takes the record: 40 in field 5 adds 40 to
        // kTotalsCodes[2], "INST", and later fields are not read. A record must therefore reach
        // only as far as the field that claims it.
        for (std::size_t i = 3; i <= 12 && !done; ++i) {
            if (const double value = r.Value(i); value != 0) {
                sums[kTotalsCodes[i - 3]] += value;
                done = true;
            }
        }
        // Fields 15 and 16 are missing here on purpose of order: they are tried last, after fields
        // 20 and 21, and do not exclude each other.
        const std::pair<std::size_t, Group> counted[] = {
            {13, DCVAL}, {14, PD}, {17, T2}, {18, T4}, {19, T8}};
        for (const auto& [field, group] : counted) {
            if (done)
                break;
            if (r.Filled(field)) {
                groups[group].Add(kGroupPrefix[group] + r.Field(field));
                done = true;
            }
        }
        if (done)
            continue;
        if (const double homes = r.Value(20); homes != 0) {
            sums["AHSP"] += homes;
        } else if (const double underground = r.Value(21); underground != 0) {
            sums["UHSP"] += underground;
        } else {
            // The one place where a record can count twice, once for each of the two groups.
            if (r.Filled(15))
                groups[PAD].Add(kGroupPrefix[PAD] + r.Field(15));
            if (r.Filled(16))
                groups[EQ].Add(kGroupPrefix[EQ] + r.Field(16));
        }
    }

    std::string bom = "Orvane Map Stat File\r\n" + compileTime() + "\r\n";
    const auto pair = [&](const std::string& item, const std::string& value) {
        bom += item + "\r\n" + value + "\r\n";
    };
    const auto sum = [&](const std::string& key) {
        const auto found = sums.find(key);
        if (found == sums.end())
            return std::string("0");
        // The range is tested on the written text read back, so it is the number in the file that
        // is judged. The negated comparison also refuses a value that is not a number.
        const std::string written = CadNumber::Shortest(found->second);
        // The map tools total every quantity in single precision: one past its range would
        // only be refused there, once every drawing's statistics are compiled.
        if (!std::isfinite(found->second) ||
            !(std::fabs(CadNumber::Val(written)) <= std::numeric_limits<float>::max()))
            throw automation::Error(
                automation::platform_error::Overflow, kCompileSource,
                "The drawing's " + key + " adds up to more than the map tools can total (" +
                    (std::isfinite(found->second) ? written : std::string("beyond any number")) +
                    "). Nothing was written.");
        return written;
    };
    for (const char* code : kBlockCodes) {
        const auto found = blocks.find(code);
        pair(code, found == blocks.end() ? "0" : std::to_string(found->second));
    }
    for (const char* prefix : {"FM-", "MM-"}) {
        for (const char* code : kMeasureCodes)
            pair(std::string(prefix) + code, sum(std::string(prefix) + code));
    }
    for (const char* code : kTotalsCodes)
        pair(code, sum(code));
    // Unlike the fixed codes, these items appear only for values the drawing holds, in the order
    // first met.
    for (const ValueGroup& group : groups) {
        for (const auto& [key, count] : group.Counts())
            pair(key, std::to_string(count));
    }

    // The fixed part is 78 + 2 * 6 + 12 = 102 pairs; each distinct value in a group adds one more.
    // This sum must change along with what is written above.
    std::size_t pairs =
        std::size(kBlockCodes) + 2 * std::size(kMeasureCodes) + std::size(kTotalsCodes);
    for (const ValueGroup& group : groups)
        pairs += group.Counts().size();
    if (pairs > static_cast<std::size_t>(kMaxMapStatPairs))
        throw automation::Error(
            automation::platform_error::SubscriptOutOfRange, kCompileSource,
            "The drawing's map statistics hold " + std::to_string(pairs) +
                " items, more than the " + std::to_string(kMaxMapStatPairs) +
                " that the map tools can open (too many different values of DCVAL, PD, PAD, "
                "EQ, T2, T4 or T8). Nothing was written.");

    const std::string base = baseName(drawingName);
    // The longest file name the system takes, less ".bom".
    constexpr std::size_t kLongestBase = 255 - 4;
    // The limit of 251 also fits the street file, since ".txt" is as long as ".bom". An empty base
    // arises when the drawing name is empty or ends in a separator.
    if (base.empty() || base.size() > kLongestBase)
        throw automation::Error(
            automation::platform_error::PathFileAccess, kCompileSource,
            "The drawing name \"" + base + "\" cannot name its map statistics file" +
                (base.empty() ? std::string()
                              : " (at most " + std::to_string(kLongestBase) + " characters)") +
                ". Nothing was written.");
    const fs::path bomFolder = fs::path(dataFolder) / "BOM";
    const fs::path streetFolder = fs::path(dataFolder) / "Streets";
    makeFolder(bomFolder);
    makeFolder(streetFolder);
    // Both read in full before either file is replaced.
    zemtra::WholeFile streets = zemtra::WholeFile::Read(pathD);
    if (!streets.Ok())
        throw automation::Error(automation::platform_error::PathFileAccess, kCompileSource,
                                "Cannot copy \"" + pathD + "\": " + streets.Describe(pathD) +
                                    "; nothing was replaced.");
    // Held in a variable because the loop below only views the bytes; they must last until both
    // files are written.
    const std::string bomBytes = zemtra::Utf8ToAnsi(bom);
    for (const auto& [target, bytes] :
         {std::pair<fs::path, std::string_view>{bomFolder / (base + ".bom"), bomBytes},
          std::pair<fs::path, std::string_view>{streetFolder / (base + ".txt"), streets.bytes}}) {
        if (const auto failure = zemtra::WholeFile::Replace(target, bytes))
            throw automation::Error(
                automation::platform_error::PathFileAccess, kCompileSource,
                "Cannot write \"" + target.string() + "\": the file " + failure->what + ".");
    }
}

}  // namespace welmar
