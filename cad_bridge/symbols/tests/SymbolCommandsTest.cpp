/*
 * Cross-checks the codes of the toolbar buttons and palette cells against the command table loaded
 * from the shipped Commands.txt. The buttons are gathered by building the three bands into a sink,
 * the cells by walking the palette table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controller/CommandTables.h"
#include "controller/tests/BridgeFolders.h"
#include "symbols/PaletteTable.h"
#include "symbols/SymbolTools.h"

namespace welmar {
namespace {

const std::filesystem::path kData = WELMAR_DATA_SOURCE;

struct CodeBar : BandSink {
    void AppendTool(const std::string&, const SymbolTool& tool, bool) override {
        codes.push_back(tool.code);
    }
    std::vector<std::string> codes;
};

class SymbolCommandsTest : public testing_support::BridgeFolders {};

// A button or cell whose code is not a command would send its bare key to the CAD program.
TEST_F(SymbolCommandsTest, EveryButtonAndPaletteCellHasACommandInTheShippedFile) {
    std::unique_ptr<CommandTable> commands;
    LoadCommands(commands, (kData / "Commands.txt").string());
    // The table is dereferenced for each code below, so a failed load has to end the test here.
    ASSERT_NE(commands, nullptr);

    SymbolTools tools;
    CodeBar bar;
    for (const char* band : {"Base", "Strand", "Design"})
        tools.BuildBand(band, bar);
    // Counts tools, not distinct codes; without it the loop below would pass on an empty bar.
    ASSERT_EQ(bar.codes.size(), 158u);
    for (const std::string& code : bar.codes)
        EXPECT_NE(commands->Find(code), nullptr) << code;

    int cells = 0;
    for (const Palette& palette : Palettes())
        for (const auto& row : palette.rows)
            for (const PaletteCell& cell : row) {
                // A cell has both caption and code or neither.
                EXPECT_EQ(cell.caption.empty(), cell.code.empty()) << cell.caption;
                if (cell.code.empty())
                    continue;
                ++cells;
                EXPECT_NE(commands->Find(cell.code), nullptr) << cell.code;
            }
    EXPECT_EQ(cells, 132);
}

}  // namespace
}  // namespace welmar
