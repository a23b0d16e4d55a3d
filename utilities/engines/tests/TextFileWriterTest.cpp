#include <gtest/gtest.h>

#include <automation/Error.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <zemtra/tests/InChild.h>
#include <zemtra/tests/KeptFileCases.h>

#include "MapStatFixtures.h"
#include "engines/MapStatList.h"
#include "engines/StreetListFiles.h"
#include "engines/TextFileWriter.h"
#include "engines/TotalsCompiler.h"

namespace fennick {
namespace {

using testing::BomFixture;
using testing::ReadBytes;
using testing::TempFolder;
namespace fs = std::filesystem;

std::string refusal(const std::filesystem::path& target) {
    try {
        TextFileWriter out(target, "Fennicks.test");
        out.Line("A");
        out.Commit();
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Number(), 75u);
        return error.Description();
    }
    return "written";
}

// A refusal names the file and says why, so the user knows where to save instead; what was
// there stays as it was.
TEST(TextFileWriter, ARefusalSaysWhyAndChangesNothing) {
    TempFolder folder;
    const auto missing = folder / "missing" / "list.txt";
    EXPECT_EQ(refusal(missing), "The file " + missing.string() + " cannot be created: the folder " +
                                    (folder / "missing").string() +
                                    " does not exist. Nothing was changed.");
    // A file where a folder of the path should be is named, however deep the path goes on.
    BomFixture::WriteBytes(folder / "afile", "mine");
    for (const fs::path& target :
         {folder / "afile" / "list.txt", folder / "afile" / "deeper" / "list.txt"}) {
        EXPECT_EQ(refusal(target), "The file " + target.string() +
                                       " cannot be created: a file stands where the folder " +
                                       (folder / "afile").string() +
                                       " should be. Nothing was changed.");
    }
    // A folder where the file should be is named as such, however the name is spelt, and
    // nothing is left in it or beside it.
    std::filesystem::create_directories(folder / "list.txt" / "inside");
    for (const std::string name : {"list.txt", "list.txt/"}) {
        const auto target = folder / name;
        EXPECT_EQ(refusal(target), "The file " + target.string() +
                                       " cannot be written: a folder stands where the file "
                                       "should be. Nothing was changed.");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "list.txt" / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "list.txt"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_FALSE(std::filesystem::exists(folder / "list.txt.tmp"));

    EXPECT_EQ(refusal(folder / "kept.txt"), "written");
    EXPECT_EQ(ReadBytes(folder / "kept.txt"), "A\r\n");
}

std::vector<std::string> namesUnder(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What each list writer puts at `file`, and how its written file begins.
struct ListWriter {
    const char* name;
    std::function<void(const fs::path& file)> write;
    std::string begins;
};

std::vector<ListWriter> listWriters(const fs::path& bomFile) {
    MapStatRecord stats;
    stats.entries = {{"POL", 3}};
    stats.view = ViewAll;
    const std::vector<Street> streets = {{"MAIN ST", "12 14"}};
    std::tm now{};
    now.tm_year = 126;
    now.tm_mday = 14;
    return {
        {"Save Text",
         [](const fs::path& file) {
             TextFileWriter out(file, "Fennicks.test");
             out.Line("MAIN ST  12 14");
             out.Commit();
         },
         "MAIN ST  12 14\r\n"},
        {"map statistics Save Delimited",
         [stats](const fs::path& file) { MapStatList::WriteDelimited(stats, true, file, "src"); },
         "\"POL\",3\r\n"},
        {"street list Save Delimited",
         [streets](const fs::path& file) { StreetListFiles::WriteDelimited(file, streets); },
         "\"MAIN ST\",\"12 14\"\r\n"},
        {"street cache",
         [streets](const fs::path& file) { StreetListFiles::WriteCache(file, streets); },
         std::string("\x01\x00\x07\x00MAIN ST", 11)},
        {"totals",
         [bomFile, now](const fs::path& file) { TotalsCompiler::Compile({bomFile}, file, now); },
         "Orvane Map Stat Total File\r\n"},
    };
}

// Writing over a file the user keeps leaves it as kept: its mode, a symbolic link to it, its
// other name, and a file of the user's that happens to have the name a temporary file once had.
TEST(TextFileWriter, AListWrittenOverAFileKeepsItsModeLinksAndNeighbours) {
    TempFolder sources;
    BomFixture().Write(sources / "a.bom");
    for (const ListWriter& writer : listWriters(sources / "a.bom")) {
        SCOPED_TRACE(writer.name);
        zemtra::testing::ExpectEveryKeptFileKept(
            "list.txt", writer.write,
            [&](const std::string& bytes) { return bytes.rfind(writer.begins, 0) == 0; });
    }
}

// A folder the user may not write in, or a disk with no room, leaves the old list whole, and
// the message names the file and the reason.
TEST(TextFileWriter, ANewListThatCannotBeWrittenLeavesTheOldOneWhole) {
    const struct {
        const char* name;
        std::function<std::string(const std::function<std::string()>&)> run;
        const char* reason;
    } cases[] = {
        {"a read-only folder", zemtra::testing::AsOtherUser,
         "cannot be written: you do not have permission to write in the folder "},
        {"a full disk", [](const auto& body) { return zemtra::testing::OnAFullDisk(4, body); },
         "cannot be written: the system reports \"File too large\". Nothing was changed."},
    };
    TempFolder sources;
    BomFixture().Write(sources / "a.bom");
    ::chmod(sources.Path().c_str(), 0755);
    for (ListWriter& writer : listWriters(sources / "a.bom")) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + " on " + c.name);
            TempFolder folder;
            const fs::path file = folder / "list.txt";
            const std::string old = "old list, kept whole\r\n";
            BomFixture::WriteBytes(file, old);
            ::chmod(file.c_str(), 0666);
            ::chmod(folder.Path().c_str(), 0755);
            const std::vector<std::string> before = namesUnder(folder.Path());
            EXPECT_EQ(c.run([&]() -> std::string {
                try {
                    writer.write(file);
                } catch (const automation::Error& error) {
                    if (error.Description().find(file.string()) == std::string::npos) {
                        return "the file is not named: " + error.Description();
                    }
                    if (std::string(writer.name) != "street cache" &&
                        error.Description().find(c.reason) == std::string::npos) {
                        return "no reason: " + error.Description();
                    }
                    return {};
                }
                return "written";
            }),
                      "");
            EXPECT_EQ(ReadBytes(file), old);
            EXPECT_EQ(namesUnder(folder.Path()), before);
        }
    }
}

// The reasons a test cannot bring about for real (it may run as root, on a roomy disk).
TEST(TextFileWriter, ReasonsInTheUsersWords) {
    const struct {
        int error;
        const char* reason;
    } cases[] = {
        {EACCES, "you do not have permission to write in the folder /srv/maps"},
        {EROFS, "the folder /srv/maps is on a disk that can only be read"},
        {ENOENT, "the folder /srv/maps does not exist"},
        {ENOSPC, "the disk is full"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextFileWriter::Reason(c.error, "/srv/maps"), c.reason) << c.error;
    }
    EXPECT_EQ(TextFileWriter::Reason(ENOENT, ""), "the current folder does not exist");
}

}  // namespace
}  // namespace fennick
