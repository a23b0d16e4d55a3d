/*
 * Computes the calculator's number for a key press: digits and letters by their distance from the
 * start of their range, the other keys from a table with one column for the main keyboard and one
 * for the keypad. The shift state is gathered first, since the table can still add Shift to it
 * before both parts are joined.
 */
#include "CalculatorKeyCodes.h"

#include <QKeyEvent>

namespace fennick {
namespace {

// Separate bits, so they combine to 0 to 7. The key codes here stay below 512, so the two parts of
// the sum never mix.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;

struct KeyCode {
    int qtKey;
    int main;      // on the main keyboard
    int keypad;    // on the numeric keypad
    bool shifted;  // typed with Shift on the main keyboard's key cap
};

// The keypad's comma and period share 110, so its decimal key counts the same under either layout.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Return, 13, 13, false},   {Qt::Key_Enter, 13, 13, false},
    {Qt::Key_Backspace, 8, 8, false},  {Qt::Key_Equal, 187, 187, false},
    {Qt::Key_Plus, 187, 107, true},    {Qt::Key_Minus, 189, 109, false},
    {Qt::Key_Asterisk, 56, 106, true}, {Qt::Key_Slash, 191, 111, false},
    {Qt::Key_Period, 190, 110, false}, {Qt::Key_Comma, 188, 110, false},
    {Qt::Key_Escape, 27, 27, false},   {Qt::Key_Delete, 46, 46, false},
    {Qt::Key_Left, 37, 37, false},     {Qt::Key_Up, 38, 38, false},
    {Qt::Key_Right, 39, 39, false},    {Qt::Key_Down, 40, 40, false},
};

}  // namespace

int CalculatorKeyCodes::FromEvent(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    int shift = (modifiers.testFlag(Qt::ShiftModifier) ? kShift : 0) |
                (modifiers.testFlag(Qt::ControlModifier) ? kCtrl : 0) |
                (modifiers.testFlag(Qt::AltModifier) ? kAlt : 0);
    const int key = event.key();
    int code = 0;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // A 7 gives 55 on the main keyboard and 103 on the keypad.
        code = (keypad ? 96 : 48) + (key - Qt::Key_0);
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        code = 65 + (key - Qt::Key_A);
    } else {
        for (const KeyCode& entry : kKeyCodes) {
            if (entry.qtKey == key) {
                code = keypad ? entry.keypad : entry.main;
                // A main keyboard "+" becomes 187 + 512 = 699 even when the event carries no
                // Shift; the keypad's stays 107.
                if (!keypad && entry.shifted) {
                    shift |= kShift;
                }
                break;
            }
        }
    }
    // Without the test, an unknown key pressed with Ctrl would give 1024 instead of 0.
    return code == 0 ? 0 : code + 512 * shift;
}

}  // namespace fennick
