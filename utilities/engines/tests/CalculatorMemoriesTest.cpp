#include <gtest/gtest.h>

#include "engines/CalculatorEngine.h"

namespace fennick {
namespace {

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
    EXPECT_EQ(calc.Tape().Rows()[22].text, "5.  M+");
    EXPECT_EQ(calc.Tape().Rows()[23].text, "5.  M+");
    EXPECT_EQ(calc.Readout(), "5.");
    calc.PressOperator(203);
    EXPECT_EQ(calc.Memories().Label(0), "0 ");
    EXPECT_EQ(calc.Memories().Value(0), 0);
}

TEST(CalculatorMemories, SubtractFromAnEmptyMemory) {
    CalculatorEngine calc;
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
    memories.Restore(4, "abc");
    EXPECT_EQ(memories.Label(4), "abc");
    EXPECT_EQ(memories.Value(4), 0);
    EXPECT_EQ(CalculatorMemories::SettingKey(7), "Memory 7");
    EXPECT_EQ(memories.Selected(), 0);
}

TEST(CalculatorMemories, OverflowKeepsTheMemoryAndClearsTheCalculator) {
    CalculatorEngine calc;
    std::vector<std::string> messages;
    calc.onMessage = [&](const std::string& text) { messages.push_back(text); };
    calc.SetDisplay("1E+308");
    calc.PressOperator(201);
    calc.PressOperator(201);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error! Operation invalid.");
    EXPECT_EQ(calc.Memories().Value(0), 1e308);
    EXPECT_EQ(calc.Readout(), "0.");
}

}  // namespace
}  // namespace fennick
