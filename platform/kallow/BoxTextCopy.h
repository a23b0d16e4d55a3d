#pragma once

class QMessageBox;

namespace kallow {

// Ctrl+C on `box` puts its title, text and buttons on the clipboard as plain text, between rules,
// for the designer to paste into a mail or a note; the box stays up for its answer. The toolkit
// does this only on another system. Once for a box, however often asked.
void CopyTextOnCtrlC(QMessageBox& box);
// Puts `box`'s title, text and buttons on the clipboard as Ctrl+C on it does: for a key handling
// that holds the keys of a box's window and takes Ctrl+C for the box itself.
void CopyBoxText(const QMessageBox& box);

}  // namespace kallow
