/*
 * Tests the contents of Commands.txt rather than one class. SetUp loads the file into a command
 * table afresh for each test; the tests then look entries up by symbol code, cut their text into a
 * layer and a block, expand macros under the current options and translate the result into typed
 * keys. The layers the commands name are also looked up in Layers.txt where that file is present.
 * An edit to the data alone can therefore fail here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "DriverFixture.h"
#include "controller/CodeForItem.h"
#include "controller/ExpandMacros.h"
#include "drivers/AutoCadDriver.h"
#include "drivers/AutoCadLtDriver.h"

namespace welmar {
namespace {

const std::filesystem::path kData = WELMAR_DATA_SOURCE;

class CommandsFileTest : public testing_support::DriverFixture {
  protected:
    // The base SetUp runs first because it makes the options that the tests pass to ExpandMacros.
    void SetUp() override {
        DriverFixture::SetUp();
        LoadCommands(commands, (kData / "Commands.txt").string());
    }
    // The layer a command makes current, and the block it inserts.
    static std::pair<std::string, std::string> LayerAndBlock(const std::string& text) {
        // Only text that opens with a LAYER piece and then an INSERT piece gives a result;
        // anything else gives two empty strings.
        const auto pieces = AutoCadDriver::CutIntoPieces(text);
        if (pieces.size() < 2 || pieces[0].rfind("[LAYER,", 0) != 0 ||
            pieces[1].rfind("[INSERT,", 0) != 0)
            return {};
        // Drops the seven characters of "[LAYER," and the closing bracket: "[LAYER,POLES]" has 13
        // characters, so 5 are taken from position 7, giving "POLES".
        const std::string layer = pieces[0].substr(7, pieces[0].size() - 8);
        // The block name ends at the next comma: in "[INSERT,FMEAS,,]" that comma is at 13, so 5
        // characters are taken from position 8.
        const std::string block = pieces[1].substr(8, pieces[1].find(',', 8) - 8);
        return {layer, block};
    }
    std::unique_ptr<CommandTable> commands;
};

TEST_F(CommandsFileTest, EverySymbolOfTheDesignHasACommand) {
    ASSERT_NE(commands, nullptr);
    std::set<std::string> wanted = {"ORV_BTap2", "ORV_BTap4", "ORV_BTap8"};
    // Symbols without a code are passed over, and the set merges symbols that share one.
    for (std::int32_t symbol = 100; symbol <= 190; ++symbol) {
        if (const std::string code = CadBridge::CodeForItem(symbol); !code.empty())
            wanted.insert(code);
    }
    for (const std::string& code : wanted)
        EXPECT_NE(commands->Find(code), nullptr) << code;
    // The toolbar's 119 buttons, its catalogue buttons and the palettes' cells besides.
    EXPECT_EQ(commands->Count(), 186u);
    // A new command has to leave #ExportData last in the table, and the count above has to change
    // with it.
    EXPECT_EQ(commands->Entries().back().first, "#ExportData");
}

TEST_F(CommandsFileTest, EveryCommandSetsALayerInsertsItsBlockAndTranslatesCleanly) {
    ASSERT_NE(commands, nullptr);
    for (const auto& [key, text] : commands->Entries()) {
        // The export entry is exempt from the layer-and-insert shape.
        if (key == "#ExportData")
            continue;
        const auto [layer, block] = LayerAndBlock(text);
        EXPECT_FALSE(layer.empty()) << key;
        // Measures insert the block of the map's units; every other command its own block.
        if (block.front() != '{') {
            EXPECT_EQ(block, key);
        }
        // With or without an item, no macro is unknown and no group is malformed.
        const std::string expanded = ExpandMacros(text, *options, nullptr);
        EXPECT_EQ(expanded.find("ERROR_"), std::string::npos) << key << ": " << expanded;
        for (const bool dash : {false, true}) {
            const std::string typed = AutoCadLtDriver::TranslateCommand(expanded, 100, dash, dash);
            EXPECT_EQ(typed.find("ERROR_"), std::string::npos) << key << ": " << typed;
            // A bracket left over would mean that a piece was passed through instead of being
            // turned into keys.
            EXPECT_EQ(typed.find('['), std::string::npos) << key << ": " << typed;
        }
    }
}

// A measure inserts the unit block of the map's measure units and types its kind into the
// block's ITEM attribute, so that metric maps fill the metric fields of the extracts.
TEST_F(CommandsFileTest, MeasuresInsertTheBlockOfTheMeasureUnits) {
    ASSERT_NE(commands, nullptr);
    struct Case {
        const char* key;
        const char* feet;
        const char* metric;
        const char* kind;
    };
    // In the last column ";" is Enter: ORV_UGRMeas sends one before its kind, and the two cable
    // lengths send only that.
    const Case cases[] = {
        {"ORV_AAMeas", "FMEAS", "MMEAS", "M-AR;"},    {"ORV_AGMeas", "FMEAS", "MMEAS", "M-GU;"},
        {"ORV_ASMeas", "FMEAS", "MMEAS", "M-ST;"},    {"ORV_ARMeas", "FMEAS", "MMEAS", "M-RE;"},
        {"ORV_UGUGMeas", "FMEAS", "MMEAS", "M-UG;"},  {"ORV_UGConMeas", "FMEAS", "MMEAS", "M-CO;"},
        {"ORV_UGRefMeas", "FMEAS", "MMEAS", "M-RE;"}, {"ORV_UGRMeas", "RISERF", "RISERM", ";M-RE;"},
        {"ORV_DCblLen", "DSFTG", "DSLEN", ";"},       {"ORV_TCblLen", "TRFTG", "TRLEN", ";"},
    };
    for (const Case& c : cases) {
        const std::string* text = commands->Find(c.key);
        ASSERT_NE(text, nullptr) << c.key;
        for (const auto& [units, block] : {std::pair{0, c.feet}, std::pair{1, c.feet},
                                           std::pair{2, c.metric}, std::pair{3, c.metric}}) {
            options->SetMeasureUnits(units);
            const std::string expanded = ExpandMacros(*text, *options, nullptr);
            EXPECT_EQ(LayerAndBlock(expanded).second, block) << c.key << " " << units;
            // The kind must follow the INSERT's closing bracket directly; for ORV_AAMeas the text
            // sought is ",,]M-AR;".
            EXPECT_NE(expanded.find(std::string(",,]") + c.kind), std::string::npos)
                << c.key << ": " << expanded;
        }
    }
}

TEST_F(CommandsFileTest, EveryLayerIsInTheLayerFile) {
    if (!std::filesystem::exists(kData / "Layers.txt"))
        GTEST_SKIP() << "the layer file is installed with the stand-in CAD host's data";
    std::unique_ptr<LayerTable> layers;
    LoadLayers(layers, (kData / "Layers.txt").string());
    ASSERT_NE(layers, nullptr);
    for (const auto& [key, text] : commands->Entries()) {
        if (key != "#ExportData") {
            // The layer is looked up as the command writes it, before macros are expanded.
            EXPECT_NE(layers->Find(LayerAndBlock(text).first), nullptr) << key;
        }
    }
}

}  // namespace
}  // namespace welmar
