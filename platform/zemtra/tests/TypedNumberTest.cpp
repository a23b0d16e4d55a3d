#include <zemtra/TypedNumber.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zemtra {
namespace {

// What a number box stores of a typed text, or nothing: one reading for every box.
TEST(TypedNumberTest, ReadsOneNumberInTheLocalesFormOrNothing) {
    struct Case {
        char mark;
        const char* typed;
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
        ASSERT_EQ(plain.has_value(), c.plain.has_value());
        if (plain) {
            EXPECT_EQ(*plain, *c.plain);
        }
    }
}

TEST(TypedNumberTest, AValueOutsideTheBoxsRangeOrNotFiniteIsRefused) {
    EXPECT_EQ(TypedNumber::Read("1e3", '.', -1e4, 1e4), 1000.0);
    EXPECT_EQ(TypedNumber::Read("1e-400", '.', -1, 1), 0.0);
    EXPECT_EQ(TypedNumber::Read("99999999999", '.', -1e4, 1e4), std::nullopt);
    EXPECT_EQ(TypedNumber::Read("1e400", '.', -1e308, 1e308), std::nullopt);
    EXPECT_EQ(TypedNumber::Read("-0.5", '.', 0, 10), std::nullopt);
    EXPECT_EQ(TypedNumber::Read("10", '.', 0, 10), 10.0);

    EXPECT_EQ(TypedNumber::ReadWhole("2,5", ',', 0, 4), 2);
    EXPECT_EQ(TypedNumber::ReadWhole("3.5", '.', 0, 4), 4);
    EXPECT_EQ(TypedNumber::ReadWhole("4.5", '.', 0, 4), 4);
    EXPECT_EQ(TypedNumber::ReadWhole("4.6", '.', 0, 4), std::nullopt);
    EXPECT_EQ(TypedNumber::ReadWhole("1e3", '.', 0, 4), std::nullopt);
    EXPECT_EQ(TypedNumber::ReadWhole("1e2", '.', 0, 128), 100);
    EXPECT_EQ(TypedNumber::ReadWhole("-0.4", '.', 0, 128), 0);
}

}  // namespace
}  // namespace zemtra
