/*
 * The tests turn the text of a displayed number into English words, with a fixed message in place
 * of words for a text that cannot be spoken. NumberToText covers signs, grouping commas and
 * decimals; HundredsTensUnits covers one group of up to three digits.
 */
#include <gtest/gtest.h>

#include "engines/NumberWords.h"

namespace fennick {
namespace {

TEST(NumberWords, WordsOfDisplayedNumbers) {
    // Whole numbers end in a blank, decimals do not. Digits after the point are spoken one by one,
    // so .05 is "Zero Five". Eighteen digits still have words, nineteen are too large, and
    // exponent forms are refused.
    const std::pair<const char*, const char*> cases[] = {
        {"0.", "Zero "},
        {"5.", "Five "},
        {"-12.", "Minus Twelve "},
        {"+7", "Plus Seven "},
        {"1,234.5", "One Thousand Two Hundred Thirty Four Point Five"},
        {".5", "Zero Point Five"},
        {"20.05", "Twenty Point Zero Five"},
        {"1,000,000,000.", "One Billion "},
        {"123,456,789,012,345,678.",
         "One Hundred Twenty Three Quadrillion Four Hundred Fifty Six Trillion Seven Hundred "
         "Eighty Nine Billion Twelve Million Three Hundred Forty Five Thousand Six Hundred "
         "Seventy Eight "},
        {"1,234,567", "One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven "},
        {"1234567890123456789", "Too large"},
        {"12,34", "Improper use of commas"},
        {"1.2,3", "Improper use of commas"},
        {"1,,234", "Improper use of commas"},
        {"abc", "Improperly formed"},
        {"1E+16", "Improperly formed"},
        {"1.0E+16", "Improperly formed"},
        {"-.", "Improperly formed"},
    };
    for (const auto& [text, words] : cases) {
        EXPECT_EQ(NumberWords::NumberToText(text), words) << text;
    }
}

TEST(NumberWords, HundredsTensUnits) {
    EXPECT_EQ(NumberWords::HundredsTensUnits(234), "Two Hundred Thirty Four ");
    EXPECT_EQ(NumberWords::HundredsTensUnits(20), "Twenty ");
    EXPECT_EQ(NumberWords::HundredsTensUnits(105), "One Hundred Five ");
    // Zero gives no words, which suits the empty groups of 1,000,000,000.
    EXPECT_EQ(NumberWords::HundredsTensUnits(0), "");
    EXPECT_EQ(NumberWords::HundredsTensUnits(19), "Nineteen ");
}

}  // namespace
}  // namespace fennick
