/*
 * Checks how text typed into a number box becomes a stored number, or is refused. Plain takes the
 * box's decimal mark and turns accepted text into a form with a decimal point. Read yields a
 * double within given bounds, and ReadWhole does the same for whole numbers; both give nullopt for
 * what they refuse. Grouped takes no mark, and only tells whether a text looks like a number with
 * its thousands grouped.
 */
#include <zemtra/TypedNumber.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zemtra {
namespace {

// What a number box stores of a typed text, or nothing: one reading for every box.
TEST(TypedNumberTest, ReadsOneNumberInTheLocalesFormOrNothing) {
    struct Case {
        char mark;
        const char* typed;
        // The expected text, not a value, so spelling counts: blanks and a leading plus go, the
        // mark becomes a point and E becomes e, but ".5" and "5." stay as typed. Empty means
        // refused.
        std::optional<const char*> plain;
    };
    const Case cases[] = {
        {'.', "41.5", "41.5"},
        {',', "41,5", "41.5"},
        {'.', " -41.5 ", "-41.5"},
        {'.', "+7", "7"},
        {'.', ".5", ".5"},
        {'.', "5.", "5."},
        {'.', "1e3", "1e3"},
        {',', "1,5E-2", "1.5e-2"},
        {'.', "41.5 41", std::nullopt},
        {'.', "1,5", std::nullopt},
        {',', "1.5", std::nullopt},
        {',', "1.5.0", std::nullopt},
        {',', "1.234,5", std::nullopt},
        {'.', "1,234.5", std::nullopt},
        {'.', "1e", std::nullopt},
        {'.', "1e3e2", std::nullopt},
        {'.', "e3", std::nullopt},
        {'.', "nan", std::nullopt},
        {'.', "inf", std::nullopt},
        {'.', "0x10", std::nullopt},
        {'.', "", std::nullopt},
        {'.', "  ", std::nullopt},
        {'.', "-", std::nullopt},
        {'.', ".", std::nullopt},
        {'.', "150%", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.mark) + " " + c.typed);
        const auto plain = TypedNumber::Plain(c.typed, c.mark);
        // Stops here on a mismatch, so that *c.plain below is never read from an empty optional.
        ASSERT_EQ(plain.has_value(), c.plain.has_value());
        if (plain) {
            EXPECT_EQ(*plain, *c.plain);
        }
    }
}

TEST(TypedNumberTest, AValueOutsideTheBoxsRangeOrNotFiniteIsRefused) {
    EXPECT_EQ(TypedNumber::Read("1e3", '.', -1e4, 1e4), 1000.0);
    // Underflow is accepted as 0, whereas the overflowing 1e400 below is refused.
    EXPECT_EQ(TypedNumber::Read("1e-400", '.', -1, 1), 0.0);
    EXPECT_EQ(TypedNumber::Read("99999999999", '.', -1e4, 1e4), std::nullopt);
    EXPECT_EQ(TypedNumber::Read("1e400", '.', -1e308, 1e308), std::nullopt);
    EXPECT_EQ(TypedNumber::Read("-0.5", '.', 0, 10), std::nullopt);
    // The upper bound itself belongs to the range.
    EXPECT_EQ(TypedNumber::Read("10", '.', 0, 10), 10.0);
}

// A whole-number box stores what was typed or nothing: a fraction is never rounded into it.
TEST(TypedNumberTest, AWholeNumberBoxRefusesAFraction) {
    EXPECT_EQ(TypedNumber::ReadWhole("4", '.', 0, 4), 4);
    EXPECT_EQ(TypedNumber::ReadWhole("4,0", ',', 0, 4), 4);
    // Wholeness is judged by value, not spelling: "1e2" is 100 and "4,0" is 4.
    EXPECT_EQ(TypedNumber::ReadWhole("1e2", '.', 0, 128), 100);
    EXPECT_EQ(TypedNumber::ReadWhole("-0", '.', 0, 128), 0);
    for (const char* fraction : {"2,5", "1,5", "4.5", "-0.4", "0.001"}) {
        // Each text gets the mark it uses, so it is refused for its fraction and not for a wrong
        // mark.
        const char mark =
            std::string_view(fraction).find(',') != std::string_view::npos ? ',' : '.';
        // Zero is within -4 to 4, so "-0.4" and "0.001" would slip through if they were rounded
        // before the check.
        EXPECT_EQ(TypedNumber::ReadWhole(fraction, mark, -4, 4), std::nullopt) << fraction;
    }
    EXPECT_EQ(TypedNumber::ReadWhole("5", '.', 0, 4), std::nullopt);
    EXPECT_EQ(TypedNumber::ReadWhole("1e3", '.', 0, 4), std::nullopt);
}

// Only a number with marks between groups of three digits, in any convention, is grouped.
TEST(TypedNumberTest, GroupedNumbersAreToldApart) {
    // "1.234" counts as grouped although it could also be a plain decimal. "1234.567" does not, as
    // four digits stand before the mark, nor does "1.234.5", whose last group has one digit after
    // a repeated mark.
    const std::pair<const char*, bool> cases[] = {
        {"1.234,5", true},  {"1,234.5", true},     {"1.234", true},          {"1,234", true},
        {"-12.345", true},  {" 1.234.567 ", true}, {"999,999,999.25", true}, {"1.234,", true},
        {"1,5", false},     {"12.5", false},       {"1.2345", false},        {"1234.567", false},
        {"1.23", false},    {"1.234.5", false},    {"1.234,5.6", false},     {".234", false},
        {"1.234e3", false}, {"", false},           {"abc", false},           {"41.5 41", false},
    };
    for (const auto& [text, grouped] : cases)
        EXPECT_EQ(TypedNumber::Grouped(text), grouped) << '"' << text << '"';
    // French groups with a no-break space, Qt's French form with the narrow one; a designer
    // types an ordinary space for either.
    const std::pair<const char*, bool> french[] = {
        {"1\u202F234,5", true}, {"-12\u00A0345", true},         {"1\u202F234\u202F567.5", true},
        {"1 500", true},        {"1 234 567,5", true},          {"1\u202F23,5", false},
        {"1 23,5", false},      {"1\u202F234\u00A0567", false}, {"1 234\u00A0567", false},
    };
    // One number must keep to one kind of space: a narrow space followed by a no-break space is
    // not grouping, even with three digits in each group.
    for (const auto& [text, grouped] : french)
        EXPECT_EQ(TypedNumber::Grouped(text), grouped) << '"' << text << '"';
}

}  // namespace
}  // namespace zemtra
