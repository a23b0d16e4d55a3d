#pragma once

#include <span>

namespace fennick {

// A key of the calculator's keypad: digits are `Number(index)`, every other key `Operator(index)`.
struct CalculatorKey {
    int index;
    const char* caption;  // empty for keys that show a picture
    const char* tooltip;
    int powerOfTen;  // the prefix keys' Tag; 0 for the other keys
};

// The keys of the Operator array (digits excluded) with their captions, tooltips and, for the
// SI prefix keys 301 to 316, their power of ten.
class CalculatorKeys {
  public:
    static std::span<const CalculatorKey> OperatorKeys();
    // The power of ten of a prefix key; 0 for any other index.
    static int PowerOfTen(int index);
};

}  // namespace fennick
