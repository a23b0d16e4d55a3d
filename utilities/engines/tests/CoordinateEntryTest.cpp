/*
 * Drives one CoordinateEntry both ways: degree, minute and second texts build the decimal text,
 * and a decimal text or a numeric value fills the other boxes. Out-of-range text shows question
 * marks, while a numeric write out of range throws. The fixture logs the decimal text at each
 * change notification, so tests can check how often and in what state listeners are told. The
 * decimal mark is set through NumberFormat, outside the fixture, so a test that changes it must
 * put it back.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>

#include "engines/CoordinateEntry.h"
#include "engines/NumberFormat.h"

namespace fennick {
namespace {

class CoordinateFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        coord.onChange = [this] { changes.push_back(coord.DecimalText()); };
    }
    CoordinateEntry coord;
    std::vector<std::string> changes;
};

TEST_F(CoordinateFixture, DegreesMinutesSecondsFillTheDecimalBox) {
    coord.SetDegreeText("45");
    coord.SetMinuteText("30");
    coord.SetSecondText("36");
    EXPECT_EQ(coord.DecimalText(), "45.510000");
    // One notification per box: 45, then 45 + 30/60 = 45.5, then 45.5 + 36/3600 = 45.51.
    EXPECT_EQ(changes, (std::vector<std::string>{"45.000000", "45.500000", "45.510000"}));
    EXPECT_EQ(coord.Hemisphere(), "N");
    EXPECT_DOUBLE_EQ(coord.Value(), 45.51);
}

TEST_F(CoordinateFixture, TheSignComesFromTheDegreeBox) {
    // The minute goes in before any sign is known, yet it must count away from zero once the
    // degree is negative: -(45 + 30/60) = -45.5.
    coord.SetMinuteText("30");
    coord.SetDegreeText("-45");
    EXPECT_EQ(coord.DecimalText(), "-45.500000");
    EXPECT_EQ(coord.Hemisphere(), "S");
    coord.SetMeridian(CoordinateEntry::Longitude);
    EXPECT_EQ(coord.Hemisphere(), "W");
}

TEST_F(CoordinateFixture, TheDecimalBoxFillsTheOtherBoxes) {
    coord.SetDecimalText("12.5");
    EXPECT_EQ(coord.DegreeText(), "12");
    EXPECT_EQ(coord.MinuteText(), "30");
    EXPECT_EQ(coord.SecondText(), "0");
    EXPECT_EQ(coord.DecimalText(), "12.5");
    coord.SetDecimalText("-0.5");
    // The degree box cannot show the sign of a value between -1 and 0, so only the decimal text
    // and the hemisphere carry it.
    EXPECT_EQ(coord.DegreeText(), "0");
    EXPECT_EQ(coord.MinuteText(), "30");
    EXPECT_EQ(coord.SecondText(), "0");
    EXPECT_EQ(coord.DecimalText(), "-0.5");
    EXPECT_EQ(coord.Hemisphere(), "S");
    // Filling the three other boxes adds no notifications: two decimal texts, two changes.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(CoordinateFixture, AnOutOfRangeDegreeShowsQuestionMarksUntilCorrected) {
    coord.SetDegreeText("181");
    EXPECT_EQ(coord.DecimalText(), "???");
    coord.SetDegreeText("-180");
    EXPECT_EQ(coord.DecimalText(), "???");
    coord.SetDegreeText("179");
    EXPECT_EQ(coord.DecimalText(), "179.000000");
    coord.SetDecimalText("40000");
    EXPECT_EQ(coord.DegreeText(), "???");
    EXPECT_EQ(coord.MinuteText(), "???");
    EXPECT_EQ(coord.SecondText(), "???");
}

TEST_F(CoordinateFixture, PropertyWritesCheckTheirRange) {
    coord.SetValue(180);
    EXPECT_EQ(coord.DecimalText(), "180.000000");
    // The range is open at the bottom and closed at the top: 180 is accepted above, -180 is not.
    for (const double bad : {-180.0, 180.5}) {
        try {
            coord.SetValue(bad);
            FAIL() << bad;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 380u);
            EXPECT_EQ(e.Description(), "Invalid property value");
        }
    }
    EXPECT_EQ(coord.DecimalText(), "180.000000");
    EXPECT_THROW(coord.SetMinute(60), automation::Error);
    EXPECT_THROW(coord.SetSecond(-1), automation::Error);
    EXPECT_THROW(coord.SetDegree(181), automation::Error);
    // Unlike SetValue(-180), this write does not throw; the excluded value shows up as question
    // marks instead.
    coord.SetDegree(-180);
    EXPECT_EQ(coord.DecimalText(), "???");
}

// Seconds that round up to 60 carry into the minute, and 60 minutes into the degree, whichever
// decimal mark the designer types.
TEST_F(CoordinateFixture, RoundedSecondsCarryIntoTheMinuteAndTheDegree) {
    const struct {
        const char* decimal;  // "#" is the designer's decimal mark
        const char* degree;
        const char* minute;
        const char* second;
        const char* hemisphere;
    } cases[] = {
        {"151#2", "151", "12", "0", "N"},    {"0#9999999", "1", "0", "0", "N"},
        {"-33#85", "-33", "51", "0", "S"},   {"10#99999", "11", "0", "0", "N"},
        {"-0#9999999", "-1", "0", "0", "S"}, {"179#99999", "180", "0", "0", "N"},
        {"45#51", "45", "30", "36", "N"},    {"-0#5", "0", "30", "0", "S"},
    };
    for (const char mark : {'.', ','}) {
        NumberFormat::UseSeparators(mark, mark == '.' ? ',' : '.');
        for (const auto& c : cases) {
            std::string typed = c.decimal;
            // Each row needs its "#", because the result of find is used as an index unchecked.
            typed[typed.find('#')] = mark;
            coord.SetDecimalText(typed);
            EXPECT_EQ(coord.DegreeText(), c.degree) << typed;
            EXPECT_EQ(coord.MinuteText(), c.minute) << typed;
            EXPECT_EQ(coord.SecondText(), c.second) << typed;
            EXPECT_EQ(coord.DecimalText(), typed);
            EXPECT_EQ(coord.Hemisphere(), c.hemisphere) << typed;
        }
    }
    // Failed EXPECT checks do not leave the loop, so this reset is still reached.
    NumberFormat::UseSeparators('.', ',');
}

TEST_F(CoordinateFixture, ClearingRecalculatesEachTime) {
    coord.SetValue(12.25);
    // Drops the notification of the first write, so the count below covers the zero alone.
    changes.clear();
    coord.SetValue(0);
    EXPECT_EQ(coord.DecimalText(), "0.000000");
    EXPECT_EQ(coord.DegreeText(), "0");
    EXPECT_EQ(changes.size(), 1u);
}

}  // namespace
}  // namespace fennick
