#include <gtest/gtest.h>

#include <automation/Error.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "MapStatFixtures.h"
#include "engines/TextFileWriter.h"

namespace fennick {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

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
