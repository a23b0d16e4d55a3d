/*
 * Pins down the short text codes of branch items in both directions: Parse turns a text into
 * device type, code, leg, drop count and cable length, and Format builds the text again. Both take
 * the tap cutoff, the largest plain number still read as a drop count, so a round trip is checked
 * with the same cutoff on each side. SumLengths is also called directly and gives the totals that
 * Parse reports for the same cable texts.
 */
#include <model/KeyinCode.h>
#include <model/orvdErrorEnum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <automation/Error.h>

namespace brannoc {
namespace {

// A text and the fields Parse must return for it; a part that the text leaves out is expected as
// 0.
struct ParseCase {
    std::string text;
    orvdDeviceTypeEnum type;
    std::int32_t code;
    std::int32_t leg;
    std::int32_t drops;
    std::int32_t length;
};

constexpr auto A = orvdDeviceTypeActive;
constexpr auto C = orvdDeviceTypeCable;
constexpr auto K = orvdDeviceTypeCoupler;
constexpr auto T = orvdDeviceTypeTap;
constexpr auto P = orvdDeviceTypePowerSupply;

// A plain number up to the cutoff is a drop count and a larger one a length, so "8.3" is a tap and
// "9.3" a cable. A sign inside makes it a length whatever its size: "2+3" is 5. An empty number
// reads as 0, which makes ".5" a tap with code 5.
TEST(KeyinCodeTest, ParsesEveryFormOfTheGrammarWithTapCutoffEight) {
    const std::vector<ParseCase> cases = {
        {"*12.2", A, 12, 2, 0, 0},      {"*12", A, 12, 0, 0, 0},
        {"*", A, 0, 0, 0, 0},           {"/7.3", K, 7, 3, 0, 0},
        {"/7,3", K, 7, 3, 0, 0},        {"+4", P, 4, 0, 0, 0},
        {"-4.21", T, 21, 0, 4, 0},      {"-4,21", T, 21, 0, 4, 0},
        {"-4", T, 0, 0, 4, 0},          {"-", T, 0, 0, 0, 0},
        {"4.21", T, 21, 0, 4, 0},       {"4", T, 0, 0, 4, 0},
        {"8.3", T, 3, 0, 8, 0},         {"9.3", C, 3, 0, 0, 9},
        {"250.3", C, 3, 0, 0, 250},     {"250", C, 0, 0, 0, 250},
        {"250.", C, 0, 0, 0, 250},      {"100+50-20.3", C, 3, 0, 0, 130},
        {"100+50-20", C, 0, 0, 0, 130}, {"2+3", C, 0, 0, 0, 5},
        {".5", T, 5, 0, 0, 0},          {".", T, 0, 0, 0, 0},
        {"12a3+1", C, 0, 0, 0, 124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = KeyinCode::Parse(c.text, 8);
        EXPECT_EQ(parsed.deviceType, c.type);
        EXPECT_EQ(parsed.code, c.code);
        EXPECT_EQ(parsed.leg, c.leg);
        EXPECT_EQ(parsed.dropCount, c.drops);
        EXPECT_EQ(parsed.cableLength, c.length);
    }
}

TEST(KeyinCodeTest, TapCutoffDecidesBetweenDropCountAndLength) {
    EXPECT_EQ(KeyinCode::Parse("20", 32).deviceType, T);
    EXPECT_EQ(KeyinCode::Parse("20", 19).deviceType, C);
    EXPECT_EQ(KeyinCode::Parse("1+1", 32).deviceType, C);  // a sum is always a length
}

TEST(KeyinCodeTest, RefusesTextThatStartsWithNoneOfTheForms) {
    // One leading minus marks a tap, but a second one is refused. A leading space is refused too,
    // since the text is not trimmed.
    for (const std::string text : {"", " 4", "x4", "#1", "--5", "--5.21"}) {
        SCOPED_TRACE(text);
        try {
            KeyinCode::Parse(text, 8);
            FAIL() << "accepted";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), orvdErrorInvalidPropertyValue);
            EXPECT_EQ(e.Source(), "Brannoc.BranchItem.KeyInCode.Let");
            EXPECT_EQ(e.Description(), "Invalid property value");
        }
    }
}

TEST(KeyinCodeTest, UnreadableNumbersFailWithTheConversionError) {
    // Letters are skipped in a length but not in a device code.
    EXPECT_THROW(KeyinCode::Parse("*1x", 8), automation::Error);
    EXPECT_THROW(KeyinCode::Parse("100-", 8), automation::Error);  // nothing after the sign
}

// A code of 0 is left blank while its separator stays, as in "*.1", but a drop count or length of
// 0 is written out. The leg of 1 passed for cables, taps and power supplies leaves no trace in the
// text.
TEST(KeyinCodeTest, FormatsEachDeviceTypeWithTheGivenSeparator) {
    EXPECT_EQ(KeyinCode::Format(A, 12, 2, 0, 0, ".", 8), "*12.2");
    EXPECT_EQ(KeyinCode::Format(A, 0, 1, 0, 0, ".", 8), "*.1");
    EXPECT_EQ(KeyinCode::Format(C, 3, 1, 250, 0, ".", 8), "250.3");
    EXPECT_EQ(KeyinCode::Format(C, 0, 1, 0, 0, ".", 8), "0+0.");
    EXPECT_EQ(KeyinCode::Format(K, 7, 3, 0, 0, ",", 8), "/7,3");
    EXPECT_EQ(KeyinCode::Format(T, 21, 1, 0, 4, ",", 8), "-4,21");
    EXPECT_EQ(KeyinCode::Format(T, 0, 1, 0, 0, ".", 8), "-0.");
    EXPECT_EQ(KeyinCode::Format(P, 4, 1, 0, 0, ",", 8), "+4");
    EXPECT_EQ(KeyinCode::Format(static_cast<orvdDeviceTypeEnum>(0), 4, 1, 0, 0, ".", 8), "");
}

TEST(KeyinCodeTest, FormattedTextReadsBackUnchanged) {
    const auto tap = KeyinCode::Parse(KeyinCode::Format(T, 21, 1, 0, 4, ",", 8), 8);
    EXPECT_EQ(tap.deviceType, T);
    EXPECT_EQ(tap.dropCount, 4);
    EXPECT_EQ(tap.code, 21);
    // Cables that a plain number would turn into taps are written as sums.
    struct Case {
        std::int32_t length;
        std::int32_t cutoff;
        const char* text;
    };
    // Negative lengths need the sum form whatever the cutoff, because a leading minus reads as a
    // tap: -10 stays "0-10.3" even with a cutoff of -20.
    for (const auto& c :
         {Case{5, 8, "0+5.3"}, Case{8, 8, "0+8.3"}, Case{0, 8, "0+0.3"}, Case{-10, 8, "0-10.3"},
          Case{-10, -20, "0-10.3"}, Case{9, 8, "9.3"}, Case{250, 8, "250.3"}, Case{5, -1, "5.3"}}) {
        SCOPED_TRACE(c.text);
        const std::string text = KeyinCode::Format(C, 3, 1, c.length, 0, ".", c.cutoff);
        EXPECT_EQ(text, c.text);
        const auto cable = KeyinCode::Parse(text, c.cutoff);
        EXPECT_EQ(cable.deviceType, C);
        EXPECT_EQ(cable.cableLength, c.length);
        EXPECT_EQ(cable.code, 3);
    }
}

// Letters drop out before the sum, so "12a3+1" is 123 + 1. The total is not held at zero.
TEST(KeyinCodeTest, SumLengthsAddsAndSubtractsInOrderSkippingLetters) {
    EXPECT_EQ(KeyinCode::SumLengths("100+50-20"), 130);
    EXPECT_EQ(KeyinCode::SumLengths("12a3+1"), 124);
    EXPECT_EQ(KeyinCode::SumLengths("7"), 7);
    EXPECT_EQ(KeyinCode::SumLengths("10-20"), -10);
}

}  // namespace
}  // namespace brannoc
