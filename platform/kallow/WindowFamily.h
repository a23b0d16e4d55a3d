#pragma once

class QWidget;

namespace kallow {

// Which window opened which, and which of them a modal dialog leaves their input: the one
// model of who may have the keyboard that the prompts and the programs' key handling share.

// The window that opened `window`: the window of the widget it was made for; none for a window
// of its own.
QWidget* OpenerOf(const QWidget* window);

// Whether `window` is `ancestor` or was opened from it, directly or through other windows.
bool OpenedFrom(const QWidget* window, const QWidget* ancestor);

// A dialog made for no window notes the window it came up over under this property, when the
// prompts run it (a QPointer<QWidget>).
inline constexpr const char* kShownOver = "kallowShownOver";

// Whether `window` is `ancestor`, was opened from it, or was made for no window and came up over
// a window opened from it, directly or through other windows: the windows that belong to it.
bool ShownFrom(const QWidget* window, const QWidget* ancestor);

// The window a box made for no window would come up over: the modal dialog in front, else the
// active window while it is shown; none when neither is.
QWidget* WindowInFront();

// Whether the modal dialog in front, if one is up, leaves `window` its input: only that dialog
// and the windows opened from it take input while it is up.
bool TakesInput(const QWidget* window);

// The window a box meant for `owner` stands over. A box owned by a window that a modal dialog
// blocks would come up beneath that dialog, where it can be neither seen nor answered: it
// belongs to the dialog then. A box whose owner is not on the screen (none, or a hidden window)
// would be transient for no shown window and could come up behind the program's windows: it
// belongs to the window in front then, when there is one.
QWidget* FrontOwner(QWidget* owner);

}  // namespace kallow
