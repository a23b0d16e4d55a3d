/*
 * Checks the fixed-point currency at its edges: rounding on the way in, exact sums, text output
 * and the 64-bit limits. Expected values are mostly given as raw ten-thousandths, so that no
 * second conversion from floating point can hide an error.
 */
#include <automation/Currency.h>
#include <automation/Error.h>

#include <gtest/gtest.h>

#include <cmath>

namespace automation {
namespace {

TEST(CurrencyTest, FromDoubleRoundsHalfToEven) {
    const struct {
        double value;
        std::int64_t raw;
    } cases[] = {
        {0.00025, 2},  // exactly half way once scaled: to the even neighbour
        {0.00035, 4},       {-0.00025, -2},
        {0.5, 5000},        {1.00005, 10001},  // scales to a hair above the half
        {0.00015, 1},                          // scales to a hair below the half
        {-1.23456, -12346}, {12.3456, 123456},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(Currency::FromDouble(tc.value).Raw(), tc.raw) << tc.value;
    }
}

TEST(CurrencyTest, SumsAreExactWhereFloatsDrift) {
    Currency total;
    for (int i = 0; i < 10; ++i) {
        total += Currency::FromDouble(0.1);
    }
    // Each 0.1 becomes exactly 1000 raw, so ten of them give 10000; the same sum in doubles ends
    // just below 1.
    EXPECT_EQ(total, Currency::FromInteger(1));
    EXPECT_EQ((Currency::FromDouble(-2.25) - Currency::FromDouble(0.75)).ToString(), "-3");
    EXPECT_LT(Currency::FromDouble(-0.0001), Currency());
}

TEST(CurrencyTest, FormatsShortestDecimal) {
    EXPECT_EQ(Currency::FromDouble(3).ToString(), "3");
    EXPECT_EQ(Currency::FromDouble(-1.5).ToString(), "-1.5");
    EXPECT_EQ(Currency::FromDouble(0.0001).ToString(), "0.0001");
    // Raw -500 leaves the fraction 500, padded to 0500 and then trimmed to 05.
    EXPECT_EQ(Currency::FromDouble(-0.05).ToString(','), "-0,05");
    // The magnitude, 2^63, has no positive signed counterpart.
    EXPECT_EQ(Currency::FromRaw(INT64_MIN).ToString(), "-922337203685477.5808");
}

TEST(CurrencyTest, OutOfRangeRaisesOverflow) {
    const auto overflows = [](auto&& call) {
        try {
            call();
        } catch (const Error& e) {
            return e.Number() == 6 && e.Description() == "Overflow";
        }
        return false;
    };
    // Scaled, this is 1e19, beyond the limit of about 9.22e18.
    EXPECT_TRUE(overflows([] { Currency::FromDouble(1e15); }));
    EXPECT_TRUE(overflows([] { Currency::FromDouble(std::nan("")); }));
    EXPECT_TRUE(overflows([] { Currency::FromRaw(INT64_MAX) + Currency::FromRaw(1); }));
    // Negation is computed as zero minus the value, so the subtraction's check catches it.
    EXPECT_TRUE(overflows([] { -Currency::FromRaw(INT64_MIN); }));
    EXPECT_TRUE(overflows([] { Currency::FromInteger(INT64_MAX / 1000); }));
}

}  // namespace
}  // namespace automation
