/*
 * Holds the keypad as two fixed tables and answers lookups on them without keeping any state. One
 * table lists the non-digit keys with the exponent each prefix key carries; the other turns
 * keyboard codes into keypad buttons. A keyboard code is tried against two digit ranges, then the
 * table, then one test that depends on the decimal separator in force, and comes out empty if none
 * applies.
 */
#include "CalculatorKeys.h"

#include <array>

#include "NumberFormat.h"

namespace fennick {
namespace {

// A key is identified by its first number, not by its position: 7 and 8 are absent and "." (9)
// sits in slot 7, so lookups have to search for the index.
constexpr std::array<CalculatorKey, 41> kOperatorKeys{{
    {0, "+", "", 0},
    {1, "x", "", 0},
    {2, "-", "", 0},
    {3, "/", "", 0},
    {4, "=", "", 0},
    {5, "", "Raise to Power", 0},
    {6, "%", "Percent", 0},
    {9, ".", "", 0},
    {10, "", " Pi ", 0},
    {11, "", "Backspace", 0},
    {12, "C", "Clear", 0},
    {13, "CE", "Clear Entry", 0},
    {101, "", "Square Root", 0},
    {102, "", "Negate", 0},
    {103, "", "Square", 0},
    {104, "", "Reciprocal", 0},
    {105, "log", "Logarithm", 0},
    {106, "ln", "Natural Log", 0},
    {107, "sin", "Sine", 0},
    {108, "cos", "Cosine", 0},
    {109, "tan", "Tangent", 0},
    {201, "M+", "Add to Memory", 0},
    {202, "M-", "Subtract from Memory", 0},
    {203, "MC", "Clear Memory", 0},
    {204, "MR", "Recall Memory", 0},
    {301, "exa", " x 10 to the 18th power", 18},
    {302, "peta", " x 10 to the 15th power", 15},
    {303, "tera", " x 10 to the 12th power", 12},
    {304, "giga", " x 10 to the 9th power", 9},
    {305, "mega", " x 10 to the 6th power", 6},
    {306, "kilo", " x 1000", 3},
    {307, "hecto", " x 100", 2},
    {308, "deca", " x 10", 1},
    {309, "deci", " x 0.1", -1},
    {310, "centi", " x 0.01", -2},
    {311, "milli", " x 0.001", -3},
    {312, "micro", " x 10 to the -6th power", -6},
    {313, "nano", " x 10 to the -9th power", -9},
    {314, "pico", " x 10 to the -12th power", -12},
    {315, "femto", " x 10 to the -15th power", -15},
    {316, "atto", " x 10 to the -18th power", -18},
}};

// The code includes 512 for Shift, so 568 is 512 + 56 (Shift+8). These codes are unrelated to the
// Operator indexes: 109 is minus here but the Tangent key in the table above.
struct KeyMapping {
    int key;
    KeypadButton button;
};

// Digits are mapped by range; these are the other keys that press a keypad button. Shift+8 and
// Shift+X multiply, Shift+"=" adds, as on the key caps.
constexpr std::array<KeyMapping, 17> kKeyMappings{{
    {13, {false, 4}},
    {187, {false, 4}},  // Enter, "="
    {109, {false, 2}},
    {189, {false, 2}},  // minus
    {106, {false, 1}},
    {88, {false, 1}},
    {568, {false, 1}},
    {600, {false, 1}},  // multiply
    {111, {false, 3}},
    {191, {false, 3}},  // divide
    {107, {false, 0}},
    {699, {false, 0}},  // plus
    {110, {false, 9}},
    {190, {false, 9}},  // point
    {67, {false, 12}},
    {579, {false, 12}},  // C
    {8, {false, 11}},    // Backspace
}};

}  // namespace

std::span<const CalculatorKey> CalculatorKeys::OperatorKeys() {
    return kOperatorKeys;
}

int CalculatorKeys::PowerOfTen(int index) {
    for (const CalculatorKey& key : kOperatorKeys) {
        if (key.index == index) {
            return key.powerOfTen;
        }
    }
    return 0;
}

std::optional<KeypadButton> CalculatorKeys::ButtonOfKey(int key) {
    // Only unshifted codes fall in the two digit ranges: 56 gives digit 8, while Shift+8 arrives
    // as 568 and goes on to the table as multiply.
    if (key >= 48 && key <= 57) {
        return KeypadButton{true, key - 48};
    }
    if (key >= 96 && key <= 105) {
        return KeypadButton{true, key - 96};
    }
    for (const KeyMapping& mapping : kKeyMappings) {
        if (mapping.key == key) {
            return mapping.button;
        }
    }
    // Where the decimal mark is the comma, the main keyboard's comma types it too.
    if (key == 188 && NumberFormat::DecimalSeparator() == ',') {
        return KeypadButton{false, 9};
    }
    return std::nullopt;
}

}  // namespace fennick
