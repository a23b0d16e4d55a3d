#include <gtest/gtest.h>

#include <zemtra/testing/ProgramLocale.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engines/CalculatorEngine.h"
#include "engines/CalculatorKeys.h"
#include "engines/NumberFormat.h"

namespace fennick {
namespace {

// Drives the engine by key names as a user presses them: digits, "+", "x", "-", "/", "=", "^",
// "%", ".", "pi", "bs", "C", "CE", function and prefix keys by caption, "inv", "hyp".
class CalculatorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        calc.onMessage = [this](const std::string& text) { messages.push_back(text); };
        calc.onBeep = [this] { ++beeps; };
    }

    void press(const std::string& keys) {
        std::size_t start = 0;
        while (start < keys.size()) {
            auto end = keys.find(' ', start);
            if (end == std::string::npos) {
                end = keys.size();
            }
            pressOne(keys.substr(start, end - start));
            start = end + 1;
        }
    }

    void pressOne(const std::string& key) {
        static const std::vector<std::pair<std::string, int>> operators{
            {"+", 0},      {"x", 1},       {"-", 2},       {"/", 3},     {"=", 4},
            {"^", 5},      {"%", 6},       {".", 9},       {"pi", 10},   {"bs", 11},
            {"C", 12},     {"CE", 13},     {"sqrt", 101},  {"neg", 102}, {"sqr", 103},
            {"1/x", 104},  {"log", 105},   {"ln", 106},    {"sin", 107}, {"cos", 108},
            {"tan", 109},  {"M+", 201},    {"M-", 202},    {"MC", 203},  {"MR", 204},
            {"kilo", 306}, {"milli", 311}, {"micro", 312}, {"exa", 301}, {"pico", 314},
            {"femto", 315}};
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
            calc.PressNumber(key[0] - '0');
            return;
        }
        if (key == "inv") {
            calc.SetInverse(true);
            return;
        }
        if (key == "hyp") {
            calc.SetHyperbolic(true);
            return;
        }
        for (const auto& [name, index] : operators) {
            if (name == key) {
                calc.PressOperator(index);
                return;
            }
        }
        FAIL() << "unknown key " << key;
    }

    // The lines written on the tape, blank rows left out.
    std::vector<std::string> tapeLines() const {
        std::vector<std::string> lines;
        for (const TapeRow& row : calc.Tape().Rows()) {
            if (!row.text.empty()) {
                lines.push_back(row.text);
            }
        }
        return lines;
    }

    CalculatorEngine calc;
    std::vector<std::string> messages;
    int beeps = 0;
};

TEST_F(CalculatorFixture, StartsClearedWithTheResetLineOnTheTape) {
    EXPECT_EQ(calc.Readout(), "0.");
    EXPECT_EQ(calc.Entry(), "0");
    EXPECT_EQ(calc.EntryState(), CalculatorEngine::EntryCleared);
    EXPECT_EQ(calc.Tape().RowCount(), 23);
    EXPECT_EQ(calc.Tape().Rows()[21].text, "0. -C-");
    EXPECT_EQ(calc.ReadoutTip(), "Zero ");
}

struct KeyCase {
    const char* keys;
    const char* readout;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << '"' << c.keys << '"';
}

class KeySequence : public CalculatorFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeySequence, ShowsTheReadout) {
    press(GetParam().keys);
    EXPECT_EQ(calc.Readout(), GetParam().readout) << GetParam().keys;
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, KeySequence,
    ::testing::Values(
        KeyCase{"2 + 3 =", "5."}, KeyCase{"2 + 3 ^ 2 =", "11."}, KeyCase{"2 ^ 3 ^", "8."},
        KeyCase{"2 ^ 3 ^ 2 =", "64."}, KeyCase{"2 + 3 x 4 =", "20."},
        KeyCase{"2 0 0 + 1 0 %", "20."}, KeyCase{"2 0 0 + 1 0 % =", "220."},
        KeyCase{"5 0 %", "0.5"}, KeyCase{"5 = =", "5."}, KeyCase{"0", "0."}, KeyCase{"0 0", "0."},
        KeyCase{"0 . 5", "0.5"}, KeyCase{"1 . 5 0", "1.50"}, KeyCase{"0 . 0 0 0", "0.000"},
        KeyCase{"1 0 0", "100."}, KeyCase{"1 2 . bs", "1."}, KeyCase{"7 bs", "0."},
        KeyCase{"1 0 0 0 0 0 0 0 0 x 1 0 0 0 0 0 0 0 0 =", "1.0E+16"},
        KeyCase{"1 2 3 4 5 6 7 8 9", "123,456,789."}, KeyCase{"1 / 3 =", "0.333333333333333"},
        KeyCase{"3 0 sin", "0.5"}, KeyCase{"inv . 5 sin", "30."}, KeyCase{"5 kilo", "5,000."},
        KeyCase{"5 kilo 3", "50,003."}, KeyCase{"0 1/x", "0."}, KeyCase{"- 5 =", "-5."},
        KeyCase{"3 x - 2 =", "-6."}, KeyCase{"5 = - 2 =", "3."}, KeyCase{"-", "-."},
        KeyCase{"2 5 sqrt", "5."}, KeyCase{"4 sqr", "16."}, KeyCase{"4 neg", "-4."},
        KeyCase{"4 1/x", "0.25"}, KeyCase{"1 0 0 log", "2."}, KeyCase{"inv 2 log", "100."},
        KeyCase{"1 ln", "0."}, KeyCase{"6 0 cos", "0.5"}, KeyCase{"4 5 tan", "1."},
        KeyCase{"inv 1 tan", "45."}, KeyCase{"pi", "3.14159265358979"}, KeyCase{"2 milli", "0.002"},
        KeyCase{"1 2 CE", "0."}, KeyCase{"5 + 3 CE 4 =", "9."},
        // A digit after a prefix goes on with the number written out, never with its exponent;
        // a value too long to type further, or recalled in exponent form, starts a new one.
        KeyCase{"5 micro 1", "0.0000051"}, KeyCase{"5 micro 1 x 2 =", "0.0000102"},
        KeyCase{"- 2 milli 5", "-0.0025"}, KeyCase{"5 exa", "5.0E+18"}, KeyCase{"5 exa 1", "1."},
        KeyCase{"5 micro M+ MR 1", "1."}));

TEST_F(CalculatorFixture, AngleUnitsConvertInputsAndInverseResults) {
    calc.SetAngle(CalculatorEngine::AngleUnit::Radians);
    press("inv . 5 sin");
    EXPECT_EQ(calc.Readout(), "0.523598775598299");
    calc.SetAngle(CalculatorEngine::AngleUnit::Gradians);
    press("1 0 0 sin");
    EXPECT_EQ(calc.Readout(), "1.");
}

TEST_F(CalculatorFixture, TapeLinesOfASum) {
    press("2 + 3 =");
    const auto lines = tapeLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "2.    ");
    EXPECT_EQ(lines[2], "3.  + ");
    EXPECT_EQ(lines[3], "5.  = ");
    EXPECT_EQ(calc.Tape().TopRow(), calc.Tape().RowCount() - 21);
    EXPECT_TRUE(calc.Tape().Rows().back().text.empty());
}

TEST_F(CalculatorFixture, FunctionsWriteTheOperandWithTheModifiersCode) {
    press("3 0 sin");
    press("inv hyp 2 sin");
    press("inv 1 ln");
    press("5 kilo");
    const auto lines = tapeLines();
    EXPECT_EQ(lines[1], "30. Sin");
    EXPECT_EQ(lines[2], "2. ihS");
    EXPECT_EQ(lines[3], "1. -ln");
    EXPECT_EQ(lines[4], "5. kil");
}

TEST_F(CalculatorFixture, NegativeEntriesWriteRedLines) {
    press("5 neg 2");
    const auto& rows = calc.Tape().Rows();
    // The negate line shows the operand 5 before the function; the entry is still positive.
    EXPECT_FALSE(rows[rows.size() - 2].red);
    press("neg");
    EXPECT_EQ(calc.Tape().Rows()[calc.Tape().RowCount() - 2].text, "2. +/-");
    press("neg");
    EXPECT_TRUE(calc.Tape().Rows()[calc.Tape().RowCount() - 2].red);
}

// The tape only needs the entry's sign, so values beyond single precision still write a line.
TEST_F(CalculatorFixture, HugeResultsStillWriteTheTape) {
    press("1 exa exa x 1 exa = neg");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(calc.Readout(), "-1.0E+54");
    press("x 2 =");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(tapeLines().back(), "-2.0E+54  = ");
    EXPECT_TRUE(calc.Tape().Rows()[calc.Tape().RowCount() - 2].red);
}

TEST_F(CalculatorFixture, ModifiersGoOffAfterLogAndTrigOnly) {
    press("inv hyp 4 sqrt");
    EXPECT_TRUE(calc.Inverse());
    EXPECT_TRUE(calc.Hyperbolic());
    press("1 0 log");
    EXPECT_FALSE(calc.Inverse());
    EXPECT_FALSE(calc.Hyperbolic());
}

struct MessageCase {
    const char* keys;
    const char* message;
    const char* readout;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << '"' << c.keys << '"';
}

class KeyMessage : public CalculatorFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(KeyMessage, ShowsTheMessageAndGoesOn) {
    press(GetParam().keys);
    ASSERT_EQ(messages.size(), 1u) << GetParam().keys;
    EXPECT_EQ(messages[0], GetParam().message);
    EXPECT_EQ(calc.Readout(), GetParam().readout);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, KeyMessage,
    ::testing::Values(MessageCase{"5 / 0 =", "Error! Division by zero.", "5."},
                      MessageCase{"4 neg sqrt", "Error! Result is not a real number.", "-4."},
                      MessageCase{"0 log", "Error! Requires positive, non-zero operand.", "0."},
                      MessageCase{"inv 1 sin", "Error! Requires operand between -1 and 1.", "1."},
                      MessageCase{"inv hyp 1 tan", "Error! Operation invalid.", "0."},
                      MessageCase{"inv hyp . 5 cos", "Error! Operation invalid.", "0."},
                      MessageCase{"hyp 9 9 9 sin", "Error! Operation invalid.", "0."},
                      MessageCase{"1 0 ^ 9 9 9 =", "Error! Operation invalid.", "0."},
                      MessageCase{"2 neg ^ . 5 =", "Error! Operation invalid.", "0."}));

TEST_F(CalculatorFixture, InvalidFunctionClearsTheCalculator) {
    press("7 + inv hyp 1 tan");
    EXPECT_EQ(calc.OperandCount(), 0);
    EXPECT_EQ(calc.EntryState(), CalculatorEngine::EntryCleared);
    EXPECT_FALSE(calc.Inverse());
    EXPECT_EQ(tapeLines().back(), "0. -C-");
}

TEST_F(CalculatorFixture, EntryLimitsBeep) {
    press("1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6");
    EXPECT_EQ(beeps, 0);
    press("7");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(calc.Entry(), "1234567890123456");

    press("C pi 1");
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(calc.Readout(), "3.14159265358979");

    press("C 1 . 2");
    EXPECT_FALSE(calc.PressOperator(CalculatorEngine::KeyPoint));
    EXPECT_EQ(beeps, 3);
}

// A typed number shows as typed, with either decimal mark, and leaves room for the next digit
// until the entry's limit: the binary rest of 98.6 never reaches the readout, the tape or Copy.
TEST_F(CalculatorFixture, TypedNumbersShowAsTypedWithEitherDecimalMark) {
    const struct {
        const char* keys;
        const char* point;  // the readout where the decimal mark is "."
        const char* comma;  // and where it is ","
        const char* next;   // after one more "1", with "."
    } cases[] = {
        {"9 8 . 6", "98.6", "98,6", "98.61"},
        {"8 . 2", "8.2", "8,2", "8.21"},
        {"0 . 1", "0.1", "0,1", "0.11"},
        {"1 2 3 4 . 5 6", "1,234.56", "1.234,56", "1,234.561"},
        {"2 . 6 7", "2.67", "2,67", "2.671"},
        {"1 2 3 4 5 6 7 8 9 0 . 1 2 3 4", "1,234,567,890.1234", "1.234.567.890,1234",
         "1,234,567,890.12341"},
    };
    for (const auto& c : cases) {
        for (const bool comma : {false, true}) {
            if (comma) {
                NumberFormat::UseSeparators(',', '.');
            }
            press("C");
            press(c.keys);
            EXPECT_EQ(calc.Readout(), comma ? c.comma : c.point) << c.keys;
            if (comma) {
                NumberFormat::UseSeparators('.', ',');
            }
        }
        press("1");
        EXPECT_EQ(calc.Readout(), c.next) << c.keys;
        EXPECT_EQ(beeps, 0) << c.keys;
        // What the tape writes is the readout: "=" takes the typed number as it shows.
        press("=");
        EXPECT_EQ(tapeLines().back().substr(0, std::string(c.next).size()), c.next) << c.keys;
    }

    // The digits go on up to the entry's 16 characters, and only the 17th is refused.
    press("C 1 . 2 3 4 5 6 7 8 9 0 1 2 3 4 5");
    EXPECT_EQ(calc.Entry(), "1.23456789012345");
    EXPECT_EQ(calc.Readout(), "1.23456789012345");
    EXPECT_EQ(beeps, 0);
    press("3");
    EXPECT_EQ(beeps, 1);
}

// Values the general form would write in exponent form (below 1E-4) keep their digits on the
// readout and the tape, typed or computed, with either decimal mark.
TEST_F(CalculatorFixture, SmallValuesShowTheirDigitsOnTheReadoutAndTheTape) {
    const struct {
        const char* keys;
        const char* point;
        const char* comma;
    } cases[] = {
        {"0 . 0 0 0 0 5", "0.00005", "0,00005"},
        {"0 . 0 0 0 0 1", "0.00001", "0,00001"},
        {"0 . 0 0 0 0 0 1", "0.000001", "0,000001"},
        {"1 / 1 0 0 0 0 0 =", "0.00001", "0,00001"},
        {"5 micro", "0.000005", "0,000005"},
        {"1 / 4 0 0 0 0 0 0 neg =", "-0.00000025", "-0,00000025"},
    };
    for (const auto& c : cases) {
        for (const bool comma : {false, true}) {
            if (comma) {
                NumberFormat::UseSeparators(',', '.');
            }
            press("C");
            press(c.keys);
            const std::string shown = comma ? c.comma : c.point;
            EXPECT_EQ(calc.Readout(), shown) << c.keys;
            press("=");
            EXPECT_EQ(tapeLines().back(), shown + "  = ") << c.keys;
            if (comma) {
                NumberFormat::UseSeparators('.', ',');
            }
        }
    }
    EXPECT_TRUE(messages.empty());
}

// Computed values keep at most 15 significant digits, as the general form holds them.
TEST_F(CalculatorFixture, ResultsShowAtMostFifteenSignificantDigits) {
    const struct {
        const char* keys;
        const char* readout;
    } cases[] = {
        {"0 . 1 + 0 . 2 =", "0.3"},          {"9 8 . 6 x 3 =", "295.8"},
        {"1 . 1 x 1 . 1 =", "1.21"},         {"2 sqrt", "1.4142135623731"},
        {"1 0 0 / 7 =", "14.2857142857143"},
    };
    for (const auto& c : cases) {
        press("C");
        press(c.keys);
        EXPECT_EQ(calc.Readout(), c.readout) << c.keys;
    }
}

TEST_F(CalculatorFixture, FunctionMemoryAndPrefixKeysLeaveTheFocus) {
    EXPECT_TRUE(calc.PressNumber(3));
    EXPECT_TRUE(calc.PressOperator(0));
    EXPECT_FALSE(calc.PressOperator(107));
    EXPECT_FALSE(calc.PressOperator(201));
    EXPECT_FALSE(calc.PressOperator(306));
}

TEST_F(CalculatorFixture, PasteShowsTheNumberWithoutItsFormatting) {
    calc.Paste("1234.5");
    EXPECT_EQ(calc.Readout(), "1,234.5");
    EXPECT_EQ(calc.EntryState(), CalculatorEngine::Entering);
}

// A pasted number reads as the designer's locale writes numbers, its grouping marks between
// thousands included: English "2,500" is 2500, where reading either mark made it 2.5. A text the
// locale does not write is refused, the other convention's mark included (French groups with a
// blank, so its "2.500" is no 2.5): the entry keeps its number and the failure is logged. A
// spreadsheet cell copied ends in a line break, which is no part of the number.
TEST_F(CalculatorFixture, PasteReadsTheNumberAsTheDesignersLocaleWritesIt) {
    const struct {
        const char* pasted;
        const char* english;  // the entry it gives; none: refused
        const char* german;
        const char* french;
    } cases[] = {
        {"2,500", "2500", "2.5", "2.5"},
        {"2.500", "2.5", "2500", nullptr},
        {"2,5", nullptr, "2.5", "2.5"},
        {"2.5", "2.5", nullptr, nullptr},
        {"1.5", "1.5", nullptr, nullptr},
        {"1,234.5", "1234.5", nullptr, nullptr},
        {"1.234,5", nullptr, "1234.5", nullptr},
        {"1 234,5", nullptr, nullptr, "1234.5"},
        {"1,234,567", "1234567", nullptr, nullptr},
        {"1.234.567", nullptr, "1234567", nullptr},
        {" -3.25 ", "-3.25", nullptr, nullptr},
        {"+1,000", "1000", "1", "1"},
        {"42.", "42", nullptr, nullptr},  // the readout as Copy puts it on the clipboard
        {"1.0E+16", "1E+16", nullptr, nullptr},
        {"1,0E+16", nullptr, "1E+16", "1E+16"},
        {"12,34", nullptr, "12.34", "12.34"},
        {"1,2345", nullptr, "1.2345", "1.2345"},
        {",5", nullptr, "0.5", "0.5"},
        {"2500\r\n", "2500", "2500", "2500"},
        {"2500\n", "2500", "2500", "2500"},
        {"\t2500 \r\n", "2500", "2500", "2500"},
        {"2,5\r\n", nullptr, "2.5", "2.5"},
        {"25\n00", nullptr, nullptr, nullptr},
        {"2500\n7\n", nullptr, nullptr, nullptr},
        {"1.5.", nullptr, nullptr, nullptr},
        {"1 5", nullptr, nullptr, nullptr},
        {"abc", nullptr, nullptr, nullptr},
        {"-", nullptr, nullptr, nullptr},
        {"1e", nullptr, nullptr, nullptr},
    };
    std::vector<std::string> logged;
    calc.onLog = [&logged](const automation::Error&, const std::string& source) {
        logged.push_back(source);
    };
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (!zemtra::testing::ProgramLocale(locale).Installed()) {
            GTEST_SKIP() << locale << " is not installed (scripts/install-deps.sh)";
        }
    }
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        const zemtra::testing::ProgramLocale program(locale);
        ASSERT_TRUE(NumberFormat::FollowLocale(locale));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.pasted + "\" under " + locale);
            press("C 7");
            logged.clear();
            calc.Paste(c.pasted);
            const char* taken = NumberFormat::DecimalSeparator() == '.' ? c.english
                                : NumberFormat::GroupSeparator() == '.' ? c.german
                                                                        : c.french;
            if (taken != nullptr) {
                EXPECT_EQ(calc.Entry(), taken);
                EXPECT_EQ(calc.EntryState(), CalculatorEngine::Entering);
                EXPECT_TRUE(logged.empty());
            } else {
                EXPECT_EQ(calc.Entry(), "7");
                EXPECT_EQ(logged, std::vector<std::string>{"Fennicks.Calculator.mnuEdit[3]"});
            }
        }
    }
    NumberFormat::UseSeparators('.', ',');
}

TEST_F(CalculatorFixture, NewTapeStartsWithTheValueShown) {
    press("4 2");
    calc.NewTape();
    EXPECT_EQ(tapeLines(), std::vector<std::string>{"42.    "});
    EXPECT_EQ(calc.Tape().PrintLines(), (std::vector<std::string>{"", "42.    ", ""}));
}

TEST(CalculatorKeys, PrefixKeysCarryTheirPowerOfTen) {
    EXPECT_EQ(CalculatorKeys::OperatorKeys().size(), 41u);
    EXPECT_EQ(CalculatorKeys::PowerOfTen(301), 18);
    EXPECT_EQ(CalculatorKeys::PowerOfTen(306), 3);
    EXPECT_EQ(CalculatorKeys::PowerOfTen(316), -18);
    EXPECT_EQ(CalculatorKeys::PowerOfTen(4), 0);
}

TEST(CalculatorKeys, TypedKeysPressTheirKeypadButtons) {
    struct Case {
        int key;
        std::optional<KeypadButton> button;
    };
    const Case cases[] = {
        {48, KeypadButton{true, 0}},
        {57, KeypadButton{true, 9}},
        {96, KeypadButton{true, 0}},
        {105, KeypadButton{true, 9}},
        {13, KeypadButton{false, 4}},
        {568, KeypadButton{false, 1}},
        {600, KeypadButton{false, 1}},
        {699, KeypadButton{false, 0}},
        {579, KeypadButton{false, 12}},
        {8, KeypadButton{false, 11}},
        {190, KeypadButton{false, 9}},
        {56 + 1024, std::nullopt},
        {37, std::nullopt},
        {67 + 1024, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalculatorKeys::ButtonOfKey(c.key), c.button) << c.key;
    }
}

// The point key after pi, a prefix or any other key that wrote a number: the point flag tells
// whether the user typed a point into the entry, and only a second typed one beeps; the entry is
// kept either way. A written-out number already holds its point, which the typed one falls on.
TEST_F(CalculatorFixture, ThePointAfterAWrittenNumberKeepsTheEntry) {
    const struct {
        const char* keys;
        const char* point;  // the readout where the decimal mark is "."
        const char* comma;  // and where it is ","
        int beeps;
    } cases[] = {
        {"5 micro . 5", "0.0000055", "0,0000055", 0},
        {"5 milli . 2 5", "0.00525", "0,00525", 0},
        {"5 micro . . 5", "0.0000055", "0,0000055", 1},
        {"5 . 5 . 5", "5.55", "5,55", 1},
        {"5 . 5 milli . 5", "0.00555", "0,00555", 1},
        {"5 kilo . 5", "5,000.5", "5.000,5", 0},
        // The point typed before the prefix stays typed, although the scaled number shows none.
        {"5 . 2 kilo . 5", "52,005.", "52.005,", 1},
        {"- 2 milli . 5", "-0.0025", "-0,0025", 0},
        {"pi .", "3.14159265358979", "3,14159265358979", 0},
        {"MC 2 . 5 M+ C MR . 1", "2.51", "2,51", 0},
        // An entry in exponent form is complete: the point begins a new number, as a digit does.
        {"5 exa . 5", "0.5", "0,5", 0},
    };
    for (const auto& c : cases) {
        for (const bool comma : {false, true}) {
            SCOPED_TRACE(std::string(c.keys) + (comma ? " with a decimal comma" : ""));
            NumberFormat::UseSeparators(comma ? ',' : '.', comma ? '.' : ',');
            press("C");
            beeps = 0;
            press(c.keys);
            EXPECT_EQ(calc.Readout(), comma ? c.comma : c.point);
            EXPECT_EQ(beeps, c.beeps);
            EXPECT_EQ(calc.EntryState(), CalculatorEngine::Entering);
            EXPECT_TRUE(messages.empty());
            messages.clear();
        }
    }
    NumberFormat::UseSeparators('.', ',');
}

// A prefixed entry holds the 16 characters a typed one holds; the blank the prefix writes before
// the number is no character of it. The next digit is refused with the typed entry's beep.
TEST_F(CalculatorFixture, APrefixedEntryHoldsSixteenCharactersAndThenBeeps) {
    const struct {
        const char* keys;
        const char* readout;  // once the entry is full
    } cases[] = {
        {"5 pico 1 2", "0.00000000000512"},
        {"0 . 0 0 0 0 0 0 0 0 0 0 0 5 1 2", "0.00000000000512"},
        {"- 5 pico 1", "-0.0000000000051"},
        {"5 femto", "0.000000000000005"},
        {"1 2 3 4 5 6 . 7 8 9 milli 1 2 3 4 5 6", "123.456789123456"},
    };
    for (const auto& c : cases) {
        press("C");
        beeps = 0;
        press(c.keys);
        EXPECT_EQ(calc.Readout(), c.readout) << c.keys;
        EXPECT_EQ(beeps, 0) << c.keys;
        EXPECT_FALSE(calc.PressNumber(3)) << c.keys;
        EXPECT_EQ(beeps, 1) << c.keys;
        EXPECT_EQ(calc.Readout(), c.readout) << c.keys;
        EXPECT_EQ(calc.EntryState(), CalculatorEngine::Entering) << c.keys;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CalculatorFixture, PrefixAboveTheLimitBeeps) {
    calc.SetDisplay("1E+255");
    press("exa");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(calc.Readout(), "1.0E+255");
}

}  // namespace
}  // namespace fennick
