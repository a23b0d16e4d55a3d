#include <gtest/gtest.h>

#include <automation/Error.h>

#include "BridgeFolders.h"
#include "controller/CommandTables.h"

namespace welmar {
namespace {

class CommandTablesTest : public testing_support::BridgeFolders {};

TEST_F(CommandTablesTest, CommandLinesGiveKeyAndTextAndExportDataComesLast) {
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
    ASSERT_EQ(table->Count(), 4u);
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
    const char* files[] = {
        "ORV_TAmp\r\n",
        "ORV_TAmp A;\r\norv_tamp B;\r\n",
        "#ExportData _SOMETHING;\r\n",
        "#exportdata _SOMETHING;\r\n",
    };
    for (const char* file : files) {
        WriteFile(Data("Commands.txt"), file);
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
        LoadCommands(table, missing);
        FAIL() << "a missing file must fail";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 53u);
        EXPECT_EQ(e.Description(), "File \"" + missing + "\" not found.");
    }
    ASSERT_TRUE(table);
    EXPECT_NE(table->Find("K"), nullptr);
}

TEST_F(CommandTablesTest, LayerLinesGiveNameColourAndAWholeLineType) {
    WriteFile(Data("Layers.txt"),
              "// name colour line type\r\n"
              "AMPS RED CONTINUOUS\r\n"
              "Fiber\tcyan   Dashed  dotted   line \r\n");
    std::unique_ptr<LayerTable> layers;
    LoadLayers(layers);
    ASSERT_EQ(layers->Count(), 2u);
    const CADLayer* fiber = layers->Find("FIBER");
    ASSERT_NE(fiber, nullptr);
    EXPECT_EQ(fiber->Name(), "Fiber");
    EXPECT_EQ(fiber->Color(), "cyan");
    EXPECT_EQ(fiber->Linetype(), "Dashed  dotted   line");
    EXPECT_EQ(layers->Find("#ExportData"), nullptr);
}

TEST_F(CommandTablesTest, ABrokenLayerFileLeavesNoLayerTable) {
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
