/*
 * Checks the list of units and the rows of converted values, first on UnitConversion alone and
 * then through the calculator that drives it. Choose takes a unit's code and the entry as text and
 * fills the rows; a row holds its label, a caption to show and a tag with the number as text.
 * Applying a row through the calculator makes the converted value the new entry, which is then
 * converted again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engines/CalculatorEngine.h"
#include "engines/UnitConversion.h"

namespace fennick {
namespace {

// Looks a unit up by its listed name, so the tests do not depend on code numbers. An unknown name
// is recorded as a failure and gives -1.
int codeOf(const std::string& name) {
    for (const auto& [entry, code] : UnitConversion::ListEntries()) {
        if (entry == name) {
            return code;
        }
    }
    ADD_FAILURE() << "no unit " << name;
    return -1;
}

// Searches only the rows in use and reads the tag, as the caption is text for show. A missing
// target gives NAN, which no comparison in the tests accepts as near or equal.
double valueOf(const UnitConversion& conversion, const std::string& target) {
    for (int i = 0; i < conversion.Count(); ++i) {
        if (conversion.Row(i).label == target) {
            EXPECT_TRUE(conversion.Row(i).buttonVisible);
            return std::stod(conversion.Row(i).tag);
        }
    }
    ADD_FAILURE() << "no target " << target;
    return NAN;
}

TEST(UnitConversion, ListOrderAndCodes) {
    const auto entries = UnitConversion::ListEntries();
    ASSERT_EQ(entries.size(), 87u);
    EXPECT_EQ(entries.front().first, "Acres");
    EXPECT_EQ(entries.back().first, "Years (365 days)");
    // A missing name gives the size of the list, one past the last position.
    auto position = [&](const std::string& name) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].first == name) {
                return i;
            }
        }
        return entries.size();
    };
    EXPECT_LT(position("Degrees (C)"), position("Degrees (F)"));
    EXPECT_GT(position("Mils"), position("Milliwatts"));
    EXPECT_EQ(codeOf("Degrees (C)"), 18);
    EXPECT_EQ(codeOf("Mils"), 59);
    // Every code from 0 to 86 is used exactly once.
    std::vector<int> seen(87, 0);
    for (const auto& [name, code] : entries) {
        // These two stop the test at once, because the code is used as an index into seen just
        // below.
        ASSERT_GE(code, 0);
        ASSERT_LT(code, 87);
        ++seen[static_cast<std::size_t>(code)];
    }
    for (const int count : seen) {
        EXPECT_EQ(count, 1);
    }
}

struct RuleCase {
    const char* source;
    const char* entry;
    const char* target;
    double expected;
};

// Zero dBmV is 1 mV: across 50 ohms that is 0.00002 mW, or -46.9897 dBm. A power of zero or less
// has no logarithm, and the row then shows 0. The expected figures have four decimals, which the
// tolerance of 5e-5 matches.
TEST(UnitConversion, ConversionsAndSpecialRules) {
    const RuleCase cases[] = {
        {"Degrees (C)", "100", "Degrees (F)", 212},
        {"Degrees (F)", "212", "Degrees (C)", 100},
        {"Decibel-millivolt", "0", "dBm 50ohm", -46.9897},
        {"Decibel-millivolt", "0", "dBm 75ohm", -48.7506},
        {"Decibel-milliwatt", "0", "Milliwatt", 1},
        {"Decibel-milliwatt", "0", "dBmV 75ohm", 48.7506},
        {"Decibel-milliwatt", "0", "dBmV 50ohm", 46.9897},
        {"Milliwatts", "0", "dBm", 0},
        {"Milliwatts", "-5", "dBm", 0},
        {"Milliwatts", "100", "dBm", 20},
        {"Feet", "1", "Inches", 12},
        {"Feet sq.", "1", "Meters sq.", 0.3048006096 * 0.3048006096},
        {"Days", "7", "Weeks", 1},
        {"Foot-pounds", "1", "Joules", 1.35582},
        {"Foot-pounds", "1", "Ergs", 13558200},
    };
    for (const RuleCase& c : cases) {
        UnitConversion conversion;
        conversion.Choose(codeOf(c.source), c.entry);
        EXPECT_NEAR(valueOf(conversion, c.target), c.expected, 5e-5) << c.source << " " << c.target;
    }
}

// One joule is 10,000,000 ergs, so the two factors must carry the same digits; a joule factor
// rounded differently from the erg factor would fail here.
TEST(UnitConversion, FootPoundsToJoulesAgreesWithItsErgs) {
    UnitConversion conversion;
    conversion.Choose(codeOf("Foot-pounds"), "1");
    EXPECT_DOUBLE_EQ(valueOf(conversion, "Joules") * 1e7, valueOf(conversion, "Ergs"));
}

// A unit fills as many rows as it has targets, eight for those named here, and the rows past the
// count are hidden.
TEST(UnitConversion, RowsFollowTheNumberOfTargets) {
    for (const char* full : {"Days", "Hours", "Minutes", "Seconds", "Weeks", "Miles"}) {
        UnitConversion conversion;
        conversion.Choose(codeOf(full), "1");
        EXPECT_EQ(conversion.Count(), 8) << full;
    }
    UnitConversion conversion;
    conversion.Choose(codeOf("Atmospheres"), "1");
    EXPECT_EQ(conversion.Count(), 1);
    EXPECT_TRUE(conversion.RowVisible(0));
    EXPECT_FALSE(conversion.RowVisible(1));
    EXPECT_EQ(conversion.Row(0).label, "Pounds/sq.in.");
    EXPECT_EQ(conversion.Row(0).caption, "14.696");
}

TEST(UnitConversion, AnOverflowHidesOnlyThatButton) {
    UnitConversion conversion;
    conversion.Choose(codeOf("Light-years"), "1E+300");
    EXPECT_FALSE(conversion.Row(0).buttonVisible);
    // The same object is used again, so row 0, hidden by the overflow just before, must become
    // visible.
    conversion.Choose(codeOf("Feet"), "1E+300");
    EXPECT_TRUE(conversion.Row(1).buttonVisible);  // Inches: 1.2E+301
    EXPECT_TRUE(conversion.Row(0).buttonVisible);  // Centimeters: 3E+301
    // A square kilometre is about 1.08E+7 square feet, which takes 1E+302 past the largest double,
    // about 1.8E+308. In square miles it is about 0.39, which stays well inside.
    conversion.Choose(codeOf("Kilometers sq."), "1E+302");
    EXPECT_FALSE(conversion.Row(1).buttonVisible);  // Feet sq. overflows
    EXPECT_TRUE(conversion.Row(3).buttonVisible);   // Miles sq. does not
}

TEST(UnitConversion, ApplyingARowWritesTheTapeAndConvertsAgain) {
    CalculatorEngine calc;
    calc.PressNumber(1);
    calc.ChooseConversion(codeOf("Feet"));
    ASSERT_EQ(calc.Conversion().Row(1).label, "Inches");
    calc.ApplyConversion(1);
    EXPECT_EQ(calc.Readout(), "12.");
    // The entry before the conversion goes on the tape as the last row but one.
    EXPECT_EQ(calc.Tape().Rows()[calc.Tape().RowCount() - 2].text, "1. CNV");
    // The chosen unit is still Feet, so the 12 just obtained is taken as feet again: 12 x 12 =
    // 144.
    EXPECT_EQ(calc.Conversion().Row(1).caption, "144.");
}

// A converted value shows with at most 15 significant digits, on its button and once applied.
TEST(UnitConversion, AppliedValuesShowWithoutTheirBinaryRest) {
    const struct {
        const char* source;
        const char* entry;
        const char* target;
        const char* readout;
    } cases[] = {
        {"Inches", "3.5", "Centimeters", "8.89001778"},
        {"Centimeters", "10", "Feet", "0.32808333333"},
        {"Feet", "1", "Yards", "0.333333333333333"},
        {"Degrees (F)", "98.6", "Degrees (C)", "37."},
    };
    for (const auto& c : cases) {
        CalculatorEngine calc;
        calc.Paste(c.entry);
        calc.ChooseConversion(codeOf(c.source));
        // Stays -1 if no label matches, and the check after the loop then stops the test before a
        // row that does not exist is applied.
        int row = -1;
        for (int i = 0; i < calc.Conversion().Count(); ++i) {
            if (calc.Conversion().Row(i).label == c.target) {
                row = i;
            }
        }
        ASSERT_GE(row, 0) << c.target;
        calc.ApplyConversion(row);
        EXPECT_EQ(calc.Readout(), c.readout) << c.source << " to " << c.target;
    }
}

// The unit is chosen before a digit is pressed, so the row must be worked out anew as the display
// goes from 1 to 10 to 100. The caption has the calculator's closing point, the tag does not.
TEST(UnitConversion, ButtonsFollowEveryDisplayChange) {
    CalculatorEngine calc;
    calc.ChooseConversion(codeOf("Degrees (C)"));
    calc.PressNumber(1);
    calc.PressNumber(0);
    calc.PressNumber(0);
    EXPECT_EQ(calc.Conversion().Row(0).caption, "212.");
    EXPECT_EQ(calc.Conversion().Row(0).tag, "212");
}

}  // namespace
}  // namespace fennick
