#include <gtest/gtest.h>

#include <automation/Error.h>

#include "engines/NumberFormat.h"

namespace fennick {
namespace {

struct FixCase {
    double value;
    int width;
    const char* text;
};

TEST(NumberFormat, NumToFixLenStringTable) {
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

TEST(NumberFormat, GeneralAndSignedBlankForms) {
    EXPECT_EQ(NumberFormat::GeneralForm(3.14159265358979), "3.14159265358979");
    EXPECT_EQ(NumberFormat::GeneralForm(1e16), "1E+16");
    EXPECT_EQ(NumberFormat::GeneralForm(-0.0), "0");
    EXPECT_EQ(NumberFormat::SignedBlankForm(5000), " 5000");
    EXPECT_EQ(NumberFormat::SignedBlankForm(-2), "-2");
}

TEST(NumberFormat, FixedDecimals) {
    EXPECT_EQ(NumberFormat::Fixed(-48.2, 2), "-48.20");
    EXPECT_EQ(NumberFormat::Fixed(0.5, 2), "0.50");
    EXPECT_EQ(NumberFormat::Fixed(1234.5, 2), "1234.50");
    EXPECT_EQ(NumberFormat::Fixed(-0.001, 2), "0.00");
    EXPECT_EQ(NumberFormat::Fixed(88.1, 1, 2), "88.1");
    EXPECT_EQ(NumberFormat::Fixed(7, 1, 2), "07.0");
}

TEST(NumberFormat, ReadsTheCalculatorsOwnTexts) {
    EXPECT_EQ(NumberFormat::ReadDouble("."), 0);
    EXPECT_EQ(NumberFormat::ReadDouble("-"), 0);
    EXPECT_EQ(NumberFormat::ReadDouble("-."), 0);
    EXPECT_EQ(NumberFormat::ReadDouble(" 3.5"), 3.5);
    EXPECT_EQ(NumberFormat::ReadDouble("12."), 12);
    EXPECT_EQ(NumberFormat::ReadDouble("1,234.5 "), 1234.5);
    EXPECT_EQ(NumberFormat::ReadDouble("1.0E+16"), 1e16);
    EXPECT_THROW(NumberFormat::ReadDouble("abc"), automation::Error);
}

}  // namespace
}  // namespace fennick
