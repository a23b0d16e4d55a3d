// How the preference dialogs read typed numbers and keys, and write numbers back.

#include <gtest/gtest.h>

#include <zemtra/testing/ProgramLocale.h>

#include "dialogs/HotKeyText.h"
#include "dialogs/NumberText.h"
#include "shell/HotKey.h"
#include "shell/MainProgram.h"

namespace orvdesk::dialogs {
namespace {

using automation::Currency;

// The same in every locale: under German, where the program's start has the C library read
// "," in numbers, "54,7" once read as 54.
TEST(NumberTextTest, LeadingNumberReadsWhatABoxHolds) {
    // The first comma or point is the decimal mark and a second mark ends the number, so "1,234.5"
    // gives 1.234 and "1.2.3" gives 1.2. Text with no leading number gives 0.
    const std::pair<const char*, double> cases[] = {
        {"", 0},        {"abc", 0},     {"12", 12}, {" 7x", 7},         {"-3.5", -3.5},
        {"2,25", 2.25}, {"1.2.3", 1.2}, {"-", 0},   {"+4", 4},          {"54,7", 54.7},
        {"54.7", 54.7}, {"-,5", -0.5},  {"9,", 9},  {"1,234.5", 1.234},
    };
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const zemtra::testing::ProgramLocale program(locale);
        // A missing locale fails the test instead of passing unnoticed, and the loop still goes on
        // to the next one.
        if (!program.Installed()) {
            ADD_FAILURE() << "locale " << locale << " is not installed";
            continue;
        }
        for (const auto& [text, value] : cases)
            EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << locale << " \"" << text << '"';
    }
}

// A refusal says why only when grouping marks are the reason.
TEST(NumberTextTest, ARefusalOfAGroupedNumberSaysThatGroupingMarksAreNotRead) {
    EXPECT_EQ(GroupingNote("1.234,5"),
              " Grouping marks are not read: type the number without them.");
    // The note is the same whichever mark does the grouping. A single mark, as in "12,5", reads as
    // a decimal and gets no note.
    EXPECT_EQ(GroupingNote("1,234.5"), GroupingNote("1.234,5"));
    EXPECT_EQ(GroupingNote("12,5"), "");
    EXPECT_EQ(GroupingNote("abc"), "");
}

TEST(NumberTextTest, FormatsRoundHalfAwayFromZeroInTheUsersMark) {
    EXPECT_EQ(FormatNumber(12.5, 4, 4), "12.5000");
    EXPECT_EQ(FormatNumber(2.0, 1, 2), "2.0");
    EXPECT_EQ(FormatNumber(2.456, 1, 2), "2.46");
    // Binary holds 2.125 exactly, so this is a true tie; rounding half to even would give -2.12.
    EXPECT_EQ(FormatNumber(-2.125, 1, 2), "-2.13");
    EXPECT_EQ(FormatNumber(7.0, 0, 0), "7");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(FormatNumber(-0.0001, 1, 1), "0.0");
    // Raw currency counts ten-thousandths: -15 is -0.0015 and shows as 0.0, while -1500 is -0.15,
    // a tie that goes to -0.2.
    EXPECT_EQ(FormatNumber(Currency::FromRaw(123456789), 4, 4), "12345.6789");
    EXPECT_EQ(FormatNumber(Currency::FromRaw(-15), 1, 1), "0.0");
    EXPECT_EQ(FormatNumber(Currency::FromRaw(-1500), 1, 1), "-0.2");
    EXPECT_EQ(FormatNumber(Currency::FromRaw(12345), 1, 1), "1.2");
    // The separator is static and shared with other tests, so it is put back afterwards. EXPECT_EQ
    // does not leave the function on failure, so the restoring line is still reached.
    const std::string before = MainProgram::DecimalSeparator;
    MainProgram::DecimalSeparator = ",";
    EXPECT_EQ(FormatNumber(Currency::FromRaw(125000), 4, 4), "12,5000");
    MainProgram::DecimalSeparator = before;
}

TEST(HotKeyTextTest, ReadsBackWhatTheDescriptionWrites) {
    const std::pair<int, int> keys[] = {{'C', HotKeyCtrl | HotKeyAlt},
                                        {0x70, 0},
                                        {0x26, HotKeyShift},
                                        {0x6B, HotKeyCtrl},
                                        {'5', HotKeyCtrl | HotKeyAlt | HotKeyShift}};
    for (const auto& [key, modifier] : keys) {
        const HotKeyCode code = HotKeyFromText(HotKeyDescription(key, modifier));
        EXPECT_EQ(code.key, key) << HotKeyDescription(key, modifier);
        EXPECT_EQ(code.modifier, modifier) << HotKeyDescription(key, modifier);
    }
    // An unknown modifier name rejects the whole text, and key 0 stands for no hot key, as it does
    // for empty text.
    EXPECT_EQ(HotKeyFromText("Ctrl+Meta+Q").key, 0);
    EXPECT_EQ(HotKeyFromText("").key, 0);
}

}  // namespace
}  // namespace orvdesk::dialogs
