/*
 * The tests pin how numbers turn into text and back: the shown forms that follow the user's
 * separators, the kept forms that stay with point and comma, and the three readers that differ in
 * how strictly they treat the marks. Most tests run a table of cases through one function. The
 * decimal and group separators are state shared by the whole program, so a test that changes them
 * sets point and comma again before it ends. The other tests rely on finding that pair in place.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>
#include <zemtra/testing/ProgramLocale.h>

#include <optional>
#include <string>
#include <utility>

#include "engines/NumberFormat.h"

namespace fennick {
namespace {

struct FixCase {
    double value;
    // Counts digits, not characters: 123456789 at width 9 fits as "123,456,789.", which is 12
    // characters long. The zero before the decimal mark counts too, so 1/3 at width 9 has room for
    // eight threes.
    int width;
    const char* text;
};

TEST(NumberFormat, NumToFixLenStringTable) {
    // A whole number keeps a trailing decimal mark. At width 9, 12345678.9 loses its decimal and
    // rounds up to 12,345,679. The sum 0.1 + 0.2 is slightly more than 0.3 as a double, and the
    // surplus lies beyond the digits shown.
    const FixCase cases[] = {
        {0, 16, "0."},
        {1234.5, 16, "1,234.5"},
        {-1234.5, 16, "-1,234.5"},
        {1e16, 16, "1.0E+16"},
        {2.5e-20, 16, "2.5E-20"},
        {123456789, 16, "123,456,789."},
        {1.0 / 3, 16, "0.333333333333333"},
        {1.0 / 3, 9, "0.33333333"},
        {12345678.9, 9, "12,345,679."},
        {1e9, 9, "1.0E+9"},
        {212, 9, "212."},
        {0.1 + 0.2, 16, "0.3"},
    };
    for (const FixCase& c : cases) {
        EXPECT_EQ(NumberFormat::NumToFixLenString(c.value, c.width), c.text)
            << c.value << " width " << c.width;
    }
}

// Values the general form writes in exponent form still show as plain numbers while they fit
// the width; only below 10^(1-width) and from 10^width on does the exponent form remain.
struct LocaleFixCase {
    double value;
    int width;
    const char* point;  // where the decimal mark is "."
    const char* comma;  // under de_DE
};

// Both edges are covered for each width. At width 16, 1e-15 is the smallest plain value and
// 9.9e-16 falls just below it; 1e15 has 16 digits and fits, while 1e16 has 17 and does not. At
// width 9 the lower edge is 10^-8, so 5e-9 takes the exponent form. The minus sign uses up none of
// the width: -9.5e15 still shows plain. Two tests share the table, one for each text column.
const LocaleFixCase kSmallAndLarge[] = {
    {0.00005, 16, "0.00005", "0,00005"},
    {0.00001, 16, "0.00001", "0,00001"},
    {0.000001, 16, "0.000001", "0,000001"},
    {-0.00005, 16, "-0.00005", "-0,00005"},
    {0.0000012, 16, "0.0000012", "0,0000012"},
    {1.5e-10, 16, "0.00000000015", "0,00000000015"},
    {1e-15, 16, "0.000000000000001", "0,000000000000001"},
    {9.9e-16, 16, "9.9E-16", "9,9E-16"},
    {-2.5e-20, 16, "-2.5E-20", "-2,5E-20"},
    {0.00005, 9, "0.00005", "0,00005"},
    {5e-9, 9, "5.0E-9", "5,0E-9"},
    {1e15, 16, "1,000,000,000,000,000.", "1.000.000.000.000.000,"},
    {-9.5e15, 16, "-9,500,000,000,000,000.", "-9.500.000.000.000.000,"},
    {1e16, 16, "1.0E+16", "1,0E+16"},
    {-1e16, 16, "-1.0E+16", "-1,0E+16"},
    {123456789, 9, "123,456,789.", "123.456.789,"},
};

TEST(NumberFormat, SmallAndLargeValuesShowPlainWithinTheWidth) {
    for (const LocaleFixCase& c : kSmallAndLarge) {
        EXPECT_EQ(NumberFormat::NumToFixLenString(c.value, c.width), c.point)
            << c.value << " width " << c.width;
    }
}

TEST(NumberFormat, GeneralAndSignedBlankForms) {
    EXPECT_EQ(NumberFormat::GeneralForm(3.14159265358979), "3.14159265358979");
    EXPECT_EQ(NumberFormat::GeneralForm(1e16), "1E+16");
    // Negative zero loses its sign.
    EXPECT_EQ(NumberFormat::GeneralForm(-0.0), "0");
    // The leading blank takes the place a minus sign would have, as the next case shows.
    EXPECT_EQ(NumberFormat::SignedBlankForm(5000), " 5000");
    EXPECT_EQ(NumberFormat::SignedBlankForm(-2), "-2");
}

TEST(NumberFormat, FixedDecimals) {
    EXPECT_EQ(NumberFormat::Fixed(-48.2, 2), "-48.20");
    EXPECT_EQ(NumberFormat::Fixed(0.5, 2), "0.50");
    // Fixed writes no group separators, unlike NumToFixLenString.
    EXPECT_EQ(NumberFormat::Fixed(1234.5, 2), "1234.50");
    // The value rounds to zero at two decimals, and the sign goes with it, so "-0.00" does not
    // appear.
    EXPECT_EQ(NumberFormat::Fixed(-0.001, 2), "0.00");
    EXPECT_EQ(NumberFormat::Fixed(88.1, 1, 2), "88.1");
    // The third argument is the least number of digits before the decimal mark: 7 is padded to
    // "07.0", while 88.1 already has its two.
    EXPECT_EQ(NumberFormat::Fixed(7, 1, 2), "07.0");
}

TEST(NumberFormat, ReadsTheCalculatorsOwnTexts) {
    // A lone mark or sign, as in a number only just begun, reads as 0 instead of failing.
    EXPECT_EQ(NumberFormat::ReadDouble("."), 0);
    EXPECT_EQ(NumberFormat::ReadDouble("-"), 0);
    EXPECT_EQ(NumberFormat::ReadDouble("-."), 0);
    EXPECT_EQ(NumberFormat::ReadDouble(" 3.5"), 3.5);
    EXPECT_EQ(NumberFormat::ReadDouble("12."), 12);
    // Here the comma only groups and a trailing blank is ignored.
    EXPECT_EQ(NumberFormat::ReadDouble("1,234.5 "), 1234.5);
    EXPECT_EQ(NumberFormat::ReadDouble("1.0E+16"), 1e16);
    EXPECT_THROW(NumberFormat::ReadDouble("abc"), automation::Error);
}

// A text written under any locale, or pasted from any program, reads the same under every one.
TEST(NumberFormat, ReadEitherMarkTakesThePointAndTheCommaAlike) {
    // With both marks present, the later one is the decimal mark: "1.234,5" is 1234.5. A mark that
    // occurs more than once groups, so "1.234.567" is a whole number. A single mark is decimal
    // even before three digits, so "2,500" is 2.5 and not 2500. Blanks, the narrow no-break space
    // among them, may group as well.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1,5", 1.5},
        {"1.5", 1.5},
        {"2.500", 2.5},
        {"2,500", 2.5},
        {"1.234,5", 1234.5},
        {"1,234.5", 1234.5},
        {"1.234.567", 1234567},
        {"1,234,567", 1234567},
        {"1.234.567,25 ", 1234567.25},
        {"1,5E+20", 1.5e20},
        {"-2.5E-20", -2.5e-20},
        {"12.", 12},
        {"12,", 12},
        {" -3,25 ", -3.25},
        {"1 234,5 ", 1234.5},
        {"1\u202F234,5", 1234.5},
        {"", 0},
        {"-", 0},
        {".", 0},
        {",", 0},
        {"-.", 0},
    };
    // In the second and third texts the later mark occurs twice, so it cannot be the decimal mark,
    // and the other mark before it leaves no valid reading.
    const char* const noNumbers[] = {"abc", "1,2.3.4", "1.2,3,4", "1.5x"};
    // The expected values stay the same under all three pairs, which shows that the reader does
    // not depend on the chosen separators.
    const std::pair<char, char> separators[] = {{'.', ','}, {',', '.'}, {',', ' '}};
    for (const auto& [decimal, group] : separators) {
        NumberFormat::UseSeparators(decimal, group);
        for (const auto& c : cases) {
            EXPECT_EQ(NumberFormat::ReadEitherMark(c.text), c.value)
                << '"' << c.text << "\" with the decimal mark " << decimal;
        }
        for (const char* text : noNumbers) {
            EXPECT_THROW(NumberFormat::ReadEitherMark(text), automation::Error) << text;
        }
    }
    // The loop ends with comma and blank in force, and the setting would outlive this test.
    NumberFormat::UseSeparators('.', ',');
}

// A number as the user's locale writes it: its group separator only between thousands, its
// decimal mark, and where the locale groups with a blank, any blank there.
TEST(NumberFormat, ReadShownTakesOnlyTheLocalesOwnForm) {
    // A group separator must have exactly three digits after it, which refuses "2,5", "1,2345" and
    // "12 34". A mark that is not the locale's own is refused too, not skipped: "2.5" under comma
    // and point gives an error, never 25. Where a blank groups, a no-break space is taken as well.
    const struct {
        char decimal;
        char group;
        const char* text;
        std::optional<double> value;  // none: error 13
    } cases[] = {
        {'.', ',', "1,234.5", 1234.5},      {'.', ',', "2,5", std::nullopt},
        {'.', ',', "1,2345", std::nullopt}, {',', '.', "1.234,5", 1234.5},
        {',', '.', "2.5", std::nullopt},    {',', '.', "1,234.5", std::nullopt},
        {',', ' ', "1 234,5", 1234.5},      {',', ' ', "1\u00A0234,5 ", 1234.5},
        {',', ' ', "12 34", std::nullopt},  {',', ' ', "1.234,5", std::nullopt},
    };
    for (const auto& c : cases) {
        NumberFormat::UseSeparators(c.decimal, c.group);
        if (c.value) {
            EXPECT_EQ(NumberFormat::ReadShown(c.text), *c.value) << c.text;
        } else {
            EXPECT_THROW(NumberFormat::ReadShown(c.text), automation::Error) << c.text;
        }
    }
    NumberFormat::UseSeparators('.', ',');
}

// The C library's locale is what Qt sets from LANG at start-up; the kept forms must not follow
// it, and the shown forms follow only the separators chosen for the user.
class CommaLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        // FollowLocale is tried only when the locale is installed, and its success switches the
        // separators for the test body.
        if (!german_.Installed() || !NumberFormat::FollowLocale("de_DE.UTF-8")) {
            GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh)";
        }
    }
    // GoogleTest runs this after a skipped SetUp too, so the pair is restored in either case.
    void TearDown() override { NumberFormat::UseSeparators('.', ','); }
    const zemtra::testing::ProgramLocale german_{"de_DE.UTF-8"};
};

TEST_F(CommaLocale, SmallAndLargeValuesShowPlainWithinTheWidth) {
    for (const LocaleFixCase& c : kSmallAndLarge) {
        EXPECT_EQ(NumberFormat::NumToFixLenString(c.value, c.width), c.comma)
            << c.value << " width " << c.width;
    }
}

// GeneralForm, SignedBlankForm and KeptFixed write the point even here, while NumToFixLenString
// and Fixed follow the user's separators.
TEST_F(CommaLocale, KeptFormsKeepThePointAndShownFormsUseTheUsersSeparators) {
    EXPECT_EQ(NumberFormat::DecimalSeparator(), ',');
    EXPECT_EQ(NumberFormat::GroupSeparator(), '.');
    EXPECT_EQ(NumberFormat::GeneralForm(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(NumberFormat::GeneralForm(1e16), "1E+16");
    EXPECT_EQ(NumberFormat::SignedBlankForm(3.5), " 3.5");
    EXPECT_EQ(NumberFormat::KeptFixed(-48.25, 4), "-48.2500");

    const FixCase shown[] = {
        {1234.5, 16, "1.234,5"},
        {1.0 / 3, 16, "0,333333333333333"},
        {123456789, 16, "123.456.789,"},
        {1e16, 16, "1,0E+16"},
    };
    for (const FixCase& c : shown) {
        EXPECT_EQ(NumberFormat::NumToFixLenString(c.value, c.width), c.text) << c.value;
    }
    EXPECT_EQ(NumberFormat::Fixed(-48.2, 2), "-48,20");
    EXPECT_EQ(NumberFormat::Fixed(7, 1, 2), "07,0");

    EXPECT_EQ(NumberFormat::ReadEitherMark("1.234,5 "), 1234.5);
    EXPECT_EQ(NumberFormat::ReadEitherMark("-0,25"), -0.25);
    EXPECT_EQ(NumberFormat::ReadDouble(" 3.14"), 3.14) << "kept texts read the same everywhere";
    // Kept turns a shown text into the kept form by exchanging the marks, without changing the
    // digits.
    EXPECT_EQ(NumberFormat::Kept("1.234,5"), "1,234.5");
}

// A failed FollowLocale reports false and leaves the earlier pair in force, here the point and
// comma that the other tests restore.
TEST(NumberFormat, AnUnknownLocaleKeepsTheSeparators) {
    EXPECT_FALSE(NumberFormat::FollowLocale("xx_NOWHERE.UTF-8"));
    EXPECT_EQ(NumberFormat::DecimalSeparator(), '.');
    EXPECT_EQ(NumberFormat::GroupSeparator(), ',');
    EXPECT_EQ(NumberFormat::NumToFixLenString(1234.5, 16), "1,234.5");
}

}  // namespace
}  // namespace fennick
