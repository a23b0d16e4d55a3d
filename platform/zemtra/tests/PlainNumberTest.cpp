/*
 * Checks that numbers are written as text, and read back, with a decimal point even while the
 * program runs under a comma-decimal locale. The first two tests set a German locale before they
 * convert anything and skip where it is not installed, since without it a locale-dependent
 * conversion would pass too. ReadLeading takes a number off the front of a text and says how far
 * it got, while Read wants the whole text to be one number. The last test joins both directions.
 */
#include <zemtra/PlainNumber.h>
#include <zemtra/testing/ProgramLocale.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace zemtra {
namespace {

// Written under a comma-decimal locale, as a program there runs: the point every time, and the
// same characters printf writes in the "C" locale.
TEST(PlainNumberTest, WritesWithThePointWhateverTheProgramsLocale) {
    const testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(PlainNumber::Fixed(1.25, 4), "1.2500");
    // The double nearest 0.05 lies slightly above it, so one decimal rounds away from zero to
    // -0.1.
    EXPECT_EQ(PlainNumber::Fixed(-0.05, 1), "-0.1");
    EXPECT_EQ(PlainNumber::Fixed(1234567.5, 1), "1234567.5");
    EXPECT_EQ(PlainNumber::Scientific(0.000125, 2), "1.25e-04");
    EXPECT_EQ(PlainNumber::General(6.2049999237060547, 17), "6.2049999237060547");
    // The exponent 20 is not below the precision 15, so the general form switches to an exponent,
    // as printf's %g does.
    EXPECT_EQ(PlainNumber::General(1e20, 15), "1e+20");
    EXPECT_EQ(PlainNumber::General(150.75, 6), "150.75");
    EXPECT_EQ(PlainNumber::Shortest(4.543), "4.543");
    EXPECT_EQ(PlainNumber::Shortest(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(PlainNumber::Shortest(-0.125), "-0.125");
    EXPECT_EQ(PlainNumber::Shortest(std::numeric_limits<double>::infinity()), "inf");
    // The digits must be the shortest for a float: 88.1f widened to double is about 88.0999985 and
    // would print that way.
    EXPECT_EQ(PlainNumber::ShortestSingle(88.1f), "88.1");
    EXPECT_EQ(PlainNumber::ShortestSingle(-0.000125f), "-0.000125");
}

TEST(PlainNumberTest, ReadsTheLeadingNumberAsTheCLocaleDoes) {
    const testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    struct Case {
        const char* text;
        double value;
        // Characters used from the start of the text, leading blanks included: "  -0.5\n" gives 2
        // + 4 = 6, without the newline. Zero means no number was found, which tells "" from a real
        // 0.
        std::size_t length;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1.25", 1.25, 4},
        {"  -0.5\n", -0.5, 6},
        {"+3.5 m", 3.5, 4},
        {".75", 0.75, 3},
        {"5.", 5.0, 2},
        {"1.5e3x", 1500.0, 5},
        {"2E-2", 0.02, 4},
        {"1,5", 1.0, 1},  // the comma is no decimal mark here, in any locale
        {"7e", 7.0, 1},
        {"inf", inf, 3},
        {"-Infinity", -inf, 9},
        {"1e400", inf, 5},
        {"-1e400", -inf, 6},
        {"1e-400", 0.0, 6},
        {"0.0001e-320", 0.0, 11},
        {"", 0.0, 0},
        {"   ", 0.0, 0},
        {"-", 0.0, 0},
        {"+-1", 0.0, 0},
        {"--1", 0.0, 0},
        {".", 0.0, 0},
        {"e5", 0.0, 0},
        {"x1", 0.0, 0},
    };
    for (const Case& c : cases) {
        const PlainNumber::Leading read = PlainNumber::ReadLeading(c.text);
        EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(read.length, c.length) << '"' << c.text << '"';
    }
    // NaN is unequal to itself, so it cannot go through the table's EXPECT_EQ.
    const PlainNumber::Leading nan = PlainNumber::ReadLeading("nan");
    EXPECT_TRUE(std::isnan(nan.value));
    EXPECT_EQ(nan.length, 3u);
}

TEST(PlainNumberTest, ReadsAWholeTextAsOneNumberOrNothing) {
    EXPECT_EQ(PlainNumber::Read(" 22.5\t"), 22.5);
    EXPECT_EQ(PlainNumber::Read("-1e3"), -1000.0);
    for (const char* text : {"", " ", "22.5 deg", "22,5", "1.234,5", "1 000", "12..5", "-"})
        EXPECT_EQ(PlainNumber::Read(text), std::nullopt) << '"' << text << '"';
}

// What one writes, the other reads back to the same double.
TEST(PlainNumberTest, ShortestReadsBackExactly) {
    for (const double value :
         {6.2049999237060547, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308, 4.9e-324, 0.0}) {
        const auto back = PlainNumber::Read(PlainNumber::Shortest(value));
        ASSERT_TRUE(back.has_value()) << PlainNumber::Shortest(value);
        EXPECT_EQ(*back, value);
    }
}

}  // namespace
}  // namespace zemtra
