/*
 * Supplies the map statistics tests with input files and a place to put them. BomFixture joins its
 * date, the fixed item lines and its valued pairs into the text of a file, and WriteBytes puts
 * that or other bytes on disk. TempFolder owns the directory, so it has to outlive the use of
 * paths built from it, and ReadBytes fetches a written file for comparison.
 */
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fennick::testing {

// The 102 item lines the CAD bridge writes into every map statistics file, in its order.
inline const std::vector<std::string>& FixedItemLines() {
    // Built on the first call and shared afterwards. Tests address entries by position, so
    // inserting or moving an item shifts their indexes.
    static const std::vector<std::string> lines = {
        "AIR",   "AM1",   "AM2",   "AM3",   "AMP",   "ANC",   "ANH",   "ANK",   "ANN",   "APT",
        "BSP",   "BUA",   "BUI",   "CEM",   "CHC",   "CON",   "DCR",   "DIR",   "DL1",   "DL2",
        "EQ1",   "EQ2",   "EXT",   "FIG",   "FUS",   "GRO",   "HEA",   "HOS",   "HTT",   "HUB",
        "JOI",   "LE1",   "LE2",   "LIG",   "LOC",   "MAN",   "NOD",   "OHG",   "PAN",   "PEA",
        "PED",   "PIN",   "POL",   "POW",   "PPG",   "PSN",   "PSP",   "PSS",   "PUS",   "REC",
        "RIS",   "ROA",   "ROC",   "SCL",   "SP2",   "SP3",   "SPL",   "SPM",   "STE",   "SWA",
        "SWN",   "TER",   "TOW",   "TRA",   "TRE",   "TRF",   "TVP",   "US0",   "US1",   "US2",
        "US3",   "US4",   "US5",   "US6",   "US7",   "US8",   "US9",   "VLT",   "FM-AR", "FM-CO",
        "FM-UG", "FM-GU", "FM-ST", "FM-RE", "MM-AR", "MM-CO", "MM-UG", "MM-GU", "MM-ST", "MM-RE",
        "AHS",   "COMM",  "INST",  "UHS",   "DFTG",  "DLEN",  "LFTG",  "LLEN",  "TFTG",  "TLEN",
        "AHSP",  "UHSP"};
    return lines;
}

// A map statistics file as the CAD bridge writes it: the 102 fixed pairs (quantity 0 unless
// given) and the valued pairs after them.
struct BomFixture {
    std::string date = "Saturday, December 12, 2026 at 10:15:00 AM";
    // Only keys that appear in FixedItemLines reach the file; other items belong in valued, which
    // also keeps their order and allows repeats.
    std::map<std::string, std::string> quantities;  // fixed item line -> quantity line
    std::vector<std::pair<std::string, std::string>> valued;

    std::string Text() const {
        std::string text = "Orvane Map Stat File\r\n" + date + "\r\n";
        for (const std::string& item : FixedItemLines()) {
            const auto found = quantities.find(item);
            text += item + "\r\n" + (found == quantities.end() ? "0" : found->second) + "\r\n";
        }
        for (const auto& [item, quantity] : valued) {
            text += item + "\r\n" + quantity + "\r\n";
        }
        return text;
    }
    void Write(const std::filesystem::path& file) const { WriteBytes(file, Text()); }

    static void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
        // Binary mode keeps the line ends exactly as given, and trunc replaces an earlier file of
        // that name.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fennick::testing

namespace fennick::testing {

// A folder of its own for one test, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        // The process id keeps test programs that run at once apart, the counter several folders
        // within one program.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("fennick_bom_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failure without throwing; an exception leaving
        // a destructor would end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    // Two copies would both remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace fennick::testing
