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

// Hands the X server's keyboard focus on from `going`, a window Qt is about to take off the
// screen, to `next`, with the window manager held off until it is off (XServerHold): asked as the
// window's QWindow says it is no longer visible, which Qt says just before it unmaps it. Nothing
// where `going` does not have the keyboard, and off X.
void XKeyboardOnAsItGoes(QWidget* going, QWidget* next);

// Tells Qt that the X server has the keyboard in `window`, as the server would on a move: it says
// nothing where the focus is already there, and Qt, which may have taken a window that never had
// the keyboard for active (a dialog the window manager was too slow to give it), would be left
// with no active window and every shortcut dead. Nothing off X.
void XKeyboardToldToQt(QWidget* window);

// The modal dialog that is going with the keyboard, and whose keyboard goes to `unblocked`: the
// window that opened it, or `openerOfOrphans` for a dialog opened from no window. Asked when Qt
// tells `unblocked` that it takes input again (QEvent::WindowUnblocked), which Qt does before
// the dialog's window leaves the screen and the X server puts the keyboard where no window of
// the program takes it: handed on then, no key typed in that moment is lost. None at any other
// time, for a dialog closed from elsewhere (by a script, with the user in another program), and
// off X.
QWidget* DialogHandingKeyboardTo(const QWidget* unblocked, const QWidget* openerOfOrphans);

}  // namespace kallow
