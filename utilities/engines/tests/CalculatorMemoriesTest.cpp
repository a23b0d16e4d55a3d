/*
 * Checks the calculator's memories by pressing engine keys and then reading back labels, values,
 * tape rows and the readout. Key 201 adds the entry to the selected memory, 202 subtracts it, 203
 * clears the memory and 204 recalls it, so a test selects a memory first and presses afterwards. A
 * label is display text ending in a blank, while the value is the number behind it. The locale
 * test carries labels from one calculator to another under different separators, which are shared
 * by the whole program and so have to be put back afterwards.
 */
#include <gtest/gtest.h>

#include <zemtra/testing/ProgramLocale.h>

#include <array>
#include <string>
#include <vector>

#include "engines/CalculatorEngine.h"
#include "engines/NumberFormat.h"

namespace fennick {
namespace {

// Takes digits and '.' only: any other character, a minus included, would reach PressNumber as a
// number outside 0 to 9. The '.' stands for the point key, whatever decimal mark the readout uses.
void typeNumber(CalculatorEngine& calc, const std::string& digits) {
    for (const char c : digits) {
        if (c == '.') {
            calc.PressOperator(CalculatorEngine::KeyPoint);
        } else {
            calc.PressNumber(c - '0');
        }
    }
}

TEST(CalculatorMemories, AddTwiceShowsTheSumAndWritesTwoLines) {
    CalculatorEngine calc;
    typeNumber(calc, "5");
    calc.PressOperator(201);
    calc.PressOperator(201);
    EXPECT_EQ(calc.Memories().Label(0), "10. ");
    // A new tape has 23 rows, the last one blank, so the first M+ line lands in row 22 and the
    // second in row 23.
    EXPECT_EQ(calc.Tape().Rows()[22].text, "5.  M+");
    EXPECT_EQ(calc.Tape().Rows()[23].text, "5.  M+");
    EXPECT_EQ(calc.Readout(), "5.");
    calc.PressOperator(203);
    EXPECT_EQ(calc.Memories().Label(0), "0 ");
    EXPECT_EQ(calc.Memories().Value(0), 0);
}

TEST(CalculatorMemories, SubtractFromAnEmptyMemory) {
    CalculatorEngine calc;
    // The selection comes before the key because M- works on the selected memory: 0 - 3 gives -3
    // in memory 3, and memory 0 stays empty.
    calc.Memories().Select(3);
    typeNumber(calc, "3");
    calc.PressOperator(202);
    EXPECT_EQ(calc.Memories().Label(3), "-3. ");
    EXPECT_EQ(calc.Memories().Label(0), "0 ");
}

TEST(CalculatorMemories, RecallLeavesTheEntryOpen) {
    CalculatorEngine calc;
    typeNumber(calc, "1234.5");
    calc.PressOperator(201);
    // Clearing empties the readout but not the memory, so the number seen next can only come from
    // the recall.
    calc.PressOperator(CalculatorEngine::KeyClear);
    calc.PressOperator(204);
    EXPECT_EQ(calc.Readout(), "1,234.5");
    calc.PressNumber(6);
    EXPECT_EQ(calc.Readout(), "1,234.56");
}

TEST(CalculatorMemories, StoredLabelsComeBackAsShown) {
    CalculatorMemories memories;
    memories.Restore(2, "1,234.5 ");
    EXPECT_EQ(memories.Label(2), "1,234.5 ");
    EXPECT_EQ(memories.Value(2), 1234.5);
    // A label that is no number is kept as text and counts as 0.
    memories.Restore(4, "abc");
    EXPECT_EQ(memories.Label(4), "abc");
    EXPECT_EQ(memories.Value(4), 0);
    EXPECT_EQ(CalculatorMemories::SettingKey(7), "Memory 7");
    EXPECT_EQ(memories.Selected(), 0);
}

// The calculator's separators as the program takes them from the user's locale at start.
class CalculatorMemoriesAcrossLocales : public ::testing::Test {
  protected:
    void SetUp() override {
        const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
        if (!german.Installed()) {
            GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh)";
        }
    }
    // Runs after a skipped or failed test too, so later tests find the point and comma they
    // expect.
    void TearDown() override { NumberFormat::UseSeparators('.', ','); }
};

// The settings keep a memory as its label, in the separators of the locale that wrote it: the
// calculator opened next under another locale recalls the same value, either way round.
TEST_F(CalculatorMemoriesAcrossLocales, StoredUnderOneLocaleRecallTheSameUnderTheOther) {
    // The values are compared exactly after passing through text, so each has few enough digits to
    // survive its label.
    const std::array<double, CalculatorMemories::Count> values = {
        1.5, 1234.5, -0.25, 2.5, 1234567.891, 12, 1e20, -2.5e-20};
    struct Way {
        const char* stored;
        const char* recalled;
        const char* label1;     // memory 1 as stored
        const char* recalled1;  // memory 1 recalled into the readout
    };
    const Way ways[] = {
        {"de_DE.UTF-8", "C", "1.234,5 ", "1,234.5"},
        {"C", "de_DE.UTF-8", "1,234.5 ", "1.234,5"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.stored) + " to " + way.recalled);
        std::array<std::string, CalculatorMemories::Count> stored;
        {
            const zemtra::testing::ProgramLocale program(way.stored);
            ASSERT_TRUE(NumberFormat::FollowLocale(way.stored));
            CalculatorEngine calc;
            for (int i = 0; i < CalculatorMemories::Count; ++i) {
                calc.Memories().Select(i);
                // Each memory starts at 0, so M+ leaves exactly the displayed value in it.
                calc.SetDisplay(NumberFormat::GeneralForm(values[i]));
                calc.PressOperator(201);  // M+
                stored[i] = calc.Memories().Label(i);
            }
            EXPECT_EQ(stored[1], way.label1);
        }
        const zemtra::testing::ProgramLocale program(way.recalled);
        ASSERT_TRUE(NumberFormat::FollowLocale(way.recalled));
        CalculatorEngine calc;
        for (int i = 0; i < CalculatorMemories::Count; ++i) {
            calc.Memories().Restore(i, stored[i]);
            EXPECT_EQ(calc.Memories().Label(i), stored[i]) << "shown as stored";
            EXPECT_EQ(calc.Memories().Value(i), values[i]) << stored[i];
        }
        calc.Memories().Select(1);
        calc.PressOperator(204);  // MR
        EXPECT_EQ(calc.Readout(), way.recalled1);
    }
}

TEST(CalculatorMemories, OverflowKeepsTheMemoryAndClearsTheCalculator) {
    CalculatorEngine calc;
    std::vector<std::string> messages;
    calc.onMessage = [&](const std::string& text) { messages.push_back(text); };
    calc.SetDisplay("1E+308");
    calc.PressOperator(201);
    // The second press would make 2E+308, beyond the largest double of about 1.8E+308, so the sum
    // is refused and the memory keeps 1E+308.
    calc.PressOperator(201);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error! Operation invalid.");
    EXPECT_EQ(calc.Memories().Value(0), 1e308);
    EXPECT_EQ(calc.Readout(), "0.");
}

}  // namespace
}  // namespace fennick
