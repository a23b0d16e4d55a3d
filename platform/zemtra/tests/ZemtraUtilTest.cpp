/*
 * Pins down how ZemtraUtil converts between text, numbers and Currency, and how it joins and
 * splits words. The larger tests run a table of cases and print the failing text or label.
 * Failures are compared by error number, 13 for text that is no number and 6 for a value out of
 * range, which errorNumberOf takes from the thrown automation::Error. The locale test changes
 * process-wide state and restores it before checking its results.
 */
#include <zemtra/ZemtraUtil.h>

#include <automation/Error.h>
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

namespace zemtra {
namespace {

using automation::Currency;

// Returns 0 when the call throws nothing, so a conversion that wrongly succeeds shows up as 0
// against the expected 13 or 6.
std::uint32_t errorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& e) {
        return e.Number();
    }
    return 0;
}

TEST(ZemtraUtilTest, TextToWholeNumbersRoundsHalvesToEven) {
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is past the
    // half and gives 3. A comma counts as a decimal separator, so "2,5" is 2.5 and gives 2.
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"12", 12},   {" 0000000012 ", 12},
        {"-7", -7},   {"+3", 3},
        {"2.5", 2},   {"3.5", 4},
        {"-2.5", -2}, {"2,5", 2},
        {"2.51", 3},  {"1e3", 1000},
        {"-0.4", 0},  {".5", 0},
        {"1.", 1},    {"2147483647", 2147483647},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(ZemtraUtil::ToLong(tc.text), tc.expected) << tc.text;
    }
    EXPECT_EQ(ZemtraUtil::ToLong(Currency::FromDouble(-3.5)), -4);
    EXPECT_EQ(ZemtraUtil::ToLong(Currency::FromDouble(4.5)), 4);
    EXPECT_EQ(ZemtraUtil::ToInteger(Currency::FromDouble(4.5001)), 5);
    EXPECT_EQ(ZemtraUtil::ToInteger(6.5), 6);
}

TEST(ZemtraUtilTest, BadTextIsATypeMismatchAndBigValuesOverflow) {
    const struct {
        const char* what;
        std::uint32_t expected;
        std::function<void()> call;
    } cases[] = {
        {"empty", 13, [] { ZemtraUtil::ToLong(""); }},
        {"letters", 13, [] { ZemtraUtil::ToLong("abc"); }},
        {"trailing sign", 13, [] { ZemtraUtil::ToLong("100-"); }},
        {"second separator", 13, [] { ZemtraUtil::ToSingle("1.2.3"); }},
        {"bare sign", 13, [] { ZemtraUtil::ToCurrency("-"); }},
        {"bad exponent", 13, [] { ZemtraUtil::ToDouble("1e"); }},
        {"long range", 6, [] { ZemtraUtil::ToLong("2147483648"); }},
        {"integer range", 6, [] { ZemtraUtil::ToInteger("32768"); }},
        {"single range", 6, [] { ZemtraUtil::ToSingle("1e39"); }},
        {"double range", 6, [] { ZemtraUtil::ToDouble("1e400"); }},
        {"currency range", 6, [] { ZemtraUtil::ToCurrency("922337203685478"); }},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(errorNumberOf(tc.call), tc.expected) << tc.what;
    }
    // Too small is not an error as too large is: the value collapses to zero.
    EXPECT_EQ(ZemtraUtil::ToDouble("1e-400"), 0.0);
}

TEST(ZemtraUtilTest, TextToCurrencyIsExact) {
    // Raw() counts ten-thousandths, so "12.3456" is 123456. Rounding to that unit is also half to
    // even: "0.00015" is 1.5 units and gives 2, "0.00005" is half a unit and gives 0.
    const struct {
        const char* text;
        std::int64_t raw;
    } cases[] = {
        {"1.23456", 12346},
        {"0.00005", 0},
        {"0.00015", 2},
        {"0.000151", 2},
        {"-0.00025", -2},
        {"12.3456", 123456},
        {"922337203685477.5807", INT64_MAX},
        {"1e-30", 0},
        {"0e999999999", 0},
        {"2,5", 25000},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(ZemtraUtil::ToCurrency(tc.text).Raw(), tc.raw) << tc.text;
    }
}

TEST(ZemtraUtilTest, NumbersToText) {
    EXPECT_EQ(ZemtraUtil::ToText(1.5), "1.5");
    // The sum is slightly more than 0.3 in binary; the text must not show that tail.
    EXPECT_EQ(ZemtraUtil::ToText(0.1 + 0.2), "0.3");
    EXPECT_EQ(ZemtraUtil::ToText(1e20), "1E+20");
    EXPECT_EQ(ZemtraUtil::ToText(-0.0001), "-0.0001");
    EXPECT_EQ(ZemtraUtil::ToText(Currency::FromDouble(2.25)), "2.25");
    EXPECT_EQ(ZemtraUtil::ToText(std::int64_t{-42}), "-42");
}

// Qt sets the C library's locale from the environment; files and settings written under a
// comma-decimal locale must still read back anywhere.
TEST(ZemtraUtilTest, NumbersToTextIgnoreTheProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh)";
    }
    const std::string half = ZemtraUtil::ToText(1.5);
    const std::string small = ZemtraUtil::ToText(1e-5);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(half, "1.5");
    EXPECT_EQ(small, "1E-05");
}

TEST(ZemtraUtilTest, WordHelpers) {
    EXPECT_EQ(ZemtraUtil::MakeWord(0x01, 0x02), 0x0102);
    // The first argument is the high byte: 0xFFFE read as a signed 16-bit word is -2.
    EXPECT_EQ(ZemtraUtil::MakeWord(0xFF, 0xFE), -2);
    EXPECT_EQ(ZemtraUtil::HiWord(0x12345678), 0x1234);
    EXPECT_EQ(ZemtraUtil::LoWord(0x12345678), 0x5678);
    EXPECT_EQ(ZemtraUtil::MinLong(-3, 2), -3);
}

}  // namespace
}  // namespace zemtra
