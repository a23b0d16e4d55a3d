/*
 * Checks that the HTML and Excel exports treat an existing file properly, both when writing
 * succeeds and when the disk fills. A table of cases pairs a writer with the opening bytes of its
 * format, and one loop puts each case through the shared kept-file checks and then through a
 * failed write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <zemtra/WholeFile.h>
#include <zemtra/tests/InChild.h>
#include <zemtra/tests/KeptFileCases.h>

#include "shell/SheetExport.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;

SheetTable smallTable() {
    SheetTable table;
    table.titles = {"Code", "Level"};
    // Runs parallel to titles by position: "Code" is text and "Level" a number, the order in which
    // the row's cells are pushed below.
    table.numeric = {false, true};
    SheetCell code;
    code.text = "TAP4";
    SheetCell level;
    level.text = "38.5";
    table.rows.push_back({code, level});
    return table;
}

const struct {
    const char* name;
    std::function<bool(const std::string& file)> write;
    const char* begins;
} kExports[] = {
    {"Save as HTML",
     [](const std::string& file) { return SheetExport::WriteHtml(smallTable(), "Main", file); },
     "<!DOCTYPE html>"},
    {"Save as Excel",
     [](const std::string& file) { return SheetExport::WriteXlsx(smallTable(), "Main", file); },
     "PK"},
};

// An export over a file the user keeps leaves it private, linked and named as it was; one that
// cannot be written whole leaves the old file as it was.
TEST(SheetExportTest, AnExportKeepsTheFileAsTheUserKeepsItAndAFailedOneKeepsTheOldFile) {
    for (const auto& e : kExports) {
        SCOPED_TRACE(e.name);
        // rfind with position 0 matches only at the start, so "PK", the opening of a zip container
        // such as an xlsx, must lead the file.
        zemtra::testing::ExpectEveryKeptFileKept(
            "sheet", [&](const fs::path& file) { EXPECT_TRUE(e.write(file.string())); },
            [&](const std::string& bytes) { return bytes.rfind(e.begins, 0) == 0; });

        const fs::path file =
            fs::temp_directory_path() / ("sheet-export-" + std::to_string(::getpid()));
        zemtra::testing::WriteKeptBytes(file, "old");
        // The empty string stands for a write that returned false; "written" here would mean the
        // export claimed success.
        EXPECT_EQ(zemtra::testing::OnAFullDisk(
                      16, [&]() -> std::string { return e.write(file.string()) ? "written" : ""; }),
                  "");
        EXPECT_EQ(zemtra::WholeFile::Read(file).bytes, "old");
        fs::remove(file);
    }
}

}  // namespace
}  // namespace orvdesk
