/*
 * Runs the loaders of the command and layer tables on small files written into the test's data
 * folder, then looks at the table or the error that comes out. A loader fills a unique_ptr owned
 * by the caller, which lets the tests tell three outcomes apart: a new table after a good file, a
 * null pointer after a file with wrong content, and the untouched previous table when the file
 * could not be read at all. The menu reader takes part only with paths that cannot be read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include <automation/Error.h>
#include <zemtra/tests/AsOtherUser.h>

#include "controller/CadMenu.h"

#include "BridgeFolders.h"
#include "controller/CommandTables.h"

namespace welmar {
namespace {

class CommandTablesTest : public testing_support::BridgeFolders {};

TEST_F(CommandTablesTest, CommandLinesGiveKeyAndTextAndExportDataComesLast) {
    // The lines end in CR LF, LF alone and CR alone, and all three must count as line ends. The
    // key stops at the first blank or tab; the text after it loses its outer blanks but keeps
    // inner ones, as the two spaces in "{#Name} and  more" show.
    WriteFile(Data("Commands.txt"),
              "// drawing commands\r\n"
              "\r\n"
              "ORV_TAmp \t [LAYER,AMPS]_INSERT;ORV_TAmp;\\;{Scale};;\\;   \r\n"
              "\tORV_Tap2  {#Name} and  more\n"
              "   // indented comment\r"
              "ORV_Caf\xE9 CAF\xC9;\r\n");
    std::unique_ptr<CommandTable> table;
    LoadCommands(table);
    ASSERT_TRUE(table);
    // Three command lines plus the #ExportData entry that the loader adds itself; the comments and
    // the blank line add nothing.
    ASSERT_EQ(table->Count(), 4u);
    // Keys are found whatever their case.
    EXPECT_EQ(*table->Find("orv_tamp"), "[LAYER,AMPS]_INSERT;ORV_TAmp;\\;{Scale};;\\;");
    EXPECT_EQ(*table->Find("ORV_Tap2"), "{#Name} and  more");
    EXPECT_EQ(*table->Find("ORV_Café"), "CAFÉ;");  // the file is Windows-1252
    EXPECT_EQ(table->Entries().back().first, "#ExportData");
    EXPECT_EQ(table->Entries().back().second, "#ExportData");
    EXPECT_EQ(table->Find("ORV_Unknown"), nullptr);
}

TEST_F(CommandTablesTest, AFileOfCommentsAndBlankLinesHoldsOnlyExportData) {
    WriteFile(Data("Commands.txt"), "// nothing yet\r\n\r\n   \r\n\t\r\n");
    std::unique_ptr<CommandTable> table;
    LoadCommands(table);
    ASSERT_EQ(table->Count(), 1u);
    EXPECT_NE(table->Find("#exportdata"), nullptr);
}

TEST_F(CommandTablesTest, ABrokenCommandFileLeavesNoTable) {
    // In turn: a key without text, a key repeated in another case, and the loader's own
    // #ExportData key used by the file in two spellings.
    const char* files[] = {
        "ORV_TAmp\r\n",
        "ORV_TAmp A;\r\norv_tamp B;\r\n",
        "#ExportData _SOMETHING;\r\n",
        "#exportdata _SOMETHING;\r\n",
    };
    for (const char* file : files) {
        WriteFile(Data("Commands.txt"), file);
        // Starts from a filled pointer, since a null one could not show that the failed load
        // dropped the old table.
        auto table = std::make_unique<CommandTable>();
        try {
            LoadCommands(table);
            ADD_FAILURE() << "must fail: " << file;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 0x800403E8u);
            EXPECT_EQ(e.Source(), "WelmarclsCAD.LoadCommands");
            EXPECT_EQ(e.Description(), "Invalid file format: \"" + Data("Commands.txt") + "\"");
        }
        EXPECT_EQ(table, nullptr) << file;
    }
}

TEST_F(CommandTablesTest, AMissingFileKeepsThePreviousTable) {
    WriteFile(Data("Commands.txt"), "K T\r\n");
    std::unique_ptr<CommandTable> table;
    LoadCommands(table);
    const std::string missing = Data("Elsewhere.txt");
    try {
        // The optional second argument replaces the default Commands.txt.
        LoadCommands(table, missing);
        FAIL() << "a missing file must fail";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 53u);
        EXPECT_EQ(e.Description(), "File \"" + missing + "\" not found.");
    }
    ASSERT_TRUE(table);
    EXPECT_NE(table->Find("K"), nullptr);
}

// A folder in place of a file, or a file the user may not read, is not "not found": every
// loader names the file and the problem, and the previous table stays.
TEST_F(CommandTablesTest, FilesThatCannotBeReadAreNamedWithTheirProblem) {
    // Runs the three loaders on one path and returns one line for each, either "read" or the
    // error's number and description. Both tables exist beforehand, so a loader that resets its
    // table before it has read the file adds a further line and breaks the comparison.
    const auto loaders = [](const std::string& path) {
        std::vector<std::string> failures;
        auto commands = std::make_unique<CommandTable>();
        auto layers = std::make_unique<LayerTable>();
        MenuItem menu;
        const std::function<void()> loads[] = {
            [&] { LoadCommands(commands, path); },
            [&] { LoadLayers(layers, path); },
            [&] { ReadMenuFile(path, menu); },
        };
        for (const auto& load : loads) {
            try {
                load();
                failures.push_back("read");
            } catch (const automation::Error& e) {
                failures.push_back(std::to_string(e.Number()) + " " + e.Description());
            }
        }
        if (!commands || !layers)
            failures.push_back("a table was dropped");
        return failures;
    };
    const std::string folder = Data("Folder.txt");
    std::filesystem::create_directories(folder);
    EXPECT_EQ(loaders(folder),
              (std::vector<std::string>{"75 The file \"" + folder + "\" is a folder, not a file.",
                                        "75 The file \"" + folder + "\" is a folder, not a file.",
                                        "75 A folder, not a file"}));

    const std::string locked = Data("Locked.txt");
    WriteFile(locked, "K T\r\n");
    ::chmod(locked.c_str(), 0);
    // Mode 0 does not stop root from reading a file, so the loaders run through AsOtherUser. The
    // outcome comes back as text: empty when the failures match, otherwise the lines that were
    // seen, which the final check then prints.
    const std::string failure = zemtra::testing::AsOtherUser([&]() -> std::string {
        const std::vector<std::string> expected{
            "75 The file \"" + locked + "\" cannot be read: permission denied.",
            "75 The file \"" + locked + "\" cannot be read: permission denied.",
            "75 Permission denied"};
        const auto got = loaders(locked);
        std::string text;
        for (const auto& line : got)
            text += line + "\n";
        return got == expected ? std::string() : text;
    });
    EXPECT_EQ(failure, "");
}

TEST_F(CommandTablesTest, LayerLinesGiveNameColourAndAWholeLineType) {
    WriteFile(Data("Layers.txt"),
              "// name colour line type\r\n"
              "AMPS RED CONTINUOUS\r\n"
              "Fiber\tcyan   Dashed  dotted   line \r\n");
    // The line type is the rest of the line after the second field, so "Dashed  dotted   line"
    // keeps its inner spaces and loses only the trailing one.
    std::unique_ptr<LayerTable> layers;
    LoadLayers(layers);
    ASSERT_EQ(layers->Count(), 2u);
    const CADLayer* fiber = layers->Find("FIBER");
    ASSERT_NE(fiber, nullptr);
    EXPECT_EQ(fiber->Name(), "Fiber");
    EXPECT_EQ(fiber->Color(), "cyan");
    EXPECT_EQ(fiber->Linetype(), "Dashed  dotted   line");
    // Unlike the command table, the layer table gets no added entry.
    EXPECT_EQ(layers->Find("#ExportData"), nullptr);
}

TEST_F(CommandTablesTest, ABrokenLayerFileLeavesNoLayerTable) {
    // The line type missing, colour and line type missing, and a layer name repeated in another
    // case.
    for (const char* file : {"AMPS RED\r\n", "AMPS\r\n", "AMPS RED A\r\namps BLUE B\r\n"}) {
        WriteFile(Data("Layers.txt"), file);
        auto layers = std::make_unique<LayerTable>();
        try {
            LoadLayers(layers);
            ADD_FAILURE() << "must fail: " << file;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 0x800403E8u);
            EXPECT_EQ(e.Source(), "WelmarclsCAD.LoadLayers");
        }
        EXPECT_EQ(layers, nullptr) << file;
    }
}

}  // namespace
}  // namespace welmar
