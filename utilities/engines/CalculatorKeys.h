#pragma once

#include <optional>
#include <span>

namespace fennick {

// A key of the calculator's keypad: digits are `Number(index)`, every other key `Operator(index)`.
struct CalculatorKey {
    int index;
    const char* caption;  // empty for keys that show a picture
    const char* tooltip;
    int powerOfTen;  // the prefix keys' Tag; 0 for the other keys
};

// The keypad button a typed key presses: `Number(index)` or `Operator(index)`.
struct KeypadButton {
    bool number;
    int index;
    bool operator==(const KeypadButton&) const = default;
};

// The keys of the Operator array (digits excluded) with their captions, tooltips and, for the
// SI prefix keys 301 to 316, their power of ten.
class CalculatorKeys {
  public:
    static std::span<const CalculatorKey> OperatorKeys();
    // The power of ten of a prefix key; 0 for any other index.
    static int PowerOfTen(int index);
    // The button a keyboard key presses, the key given as key code + 512 x shift state (1 Shift,
    // 2 Ctrl, 4 Alt); nothing for a key the keypad leaves to the control.
    static std::optional<KeypadButton> ButtonOfKey(int key);
};

}  // namespace fennick
