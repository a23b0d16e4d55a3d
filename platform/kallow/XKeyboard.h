#pragma once

class QWidget;

namespace kallow {

// The X server's keyboard focus, asked and moved over Qt's own X connection: Qt hears of a move
// only later, and keys typed in between go where the X server has the focus. Off X (another Qt
// platform) no window has it and nothing moves.

// Whether the X server has the keyboard focus in `window` now: on it or on a window inside it.
bool XKeyboardIn(const QWidget* window);

// Moves the X server's keyboard focus to `window` at once, rather than when the window manager
// gets to it; nothing for a window not on the screen.
void XKeyboardTo(QWidget* window);

}  // namespace kallow
