#pragma once

class QKeyEvent;

namespace fennick {

// Turns a Qt key event into the calculator's key number: the key code of the keyboard (48 to 57
// the digits of the main keyboard, 96 to 105 those of the numeric keypad, 13 Enter, 187 "=", ...)
// plus 512 times the shift state (1 Shift, 2 Ctrl, 4 Alt). "*" and "+" typed on the main keyboard
// count as Shift+8 and Shift+"=" whatever the layout, since they name the key caps the calculator
// knows. A key the calculator has no number for gives 0.
class CalculatorKeyCodes {
  public:
    static int FromEvent(const QKeyEvent& event);
};

}  // namespace fennick
