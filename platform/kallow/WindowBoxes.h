#pragma once

#include <QPointer>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace kallow {

// A box (a message box, a file dialog, a program's modal dialog) runs an event loop of its own
// above the work of the window that asked for it: the command that opened it waits in the frames
// below until the loop returns. A call served meanwhile (a client's Quit over the session bus)
// that deleted the window would leave that command to return into a window that has gone.

// Notes on `box`, about to run its event loop, the level that loop runs at. The prompts note
// every box they show.
void NoteBoxLoop(QWidget& box);
// Takes the note off a dialog the prompts show without a loop of its own (a modeless one).
void ForgetBoxLoop(QWidget& box);

// The boxes up now, each with a loop of its own, that belong to `window` (opened from it or
// shown over it), the one shown last first; for no window, every box up in the program.
std::vector<QPointer<QDialog>> BoxesOf(const QWidget* window);

// Unloads `window` through `unload` once nothing of it runs on the stack: at once when none of
// its boxes is up; otherwise its boxes are answered as cancelled, every prompt the work below
// them asks for the window meanwhile is answered so too, and `unload` runs from the event loop
// once the boxes' loops and the commands that opened them have returned. A window deleted
// meanwhile is not unloaded again. True when the unload waits.
bool UnloadClearOfBoxes(QWidget* window, std::function<void()> unload);

}  // namespace kallow
