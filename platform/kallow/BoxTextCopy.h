#pragma once

class QMessageBox;

namespace kallow {

// Ctrl+C on `box` puts its title, text and buttons on the clipboard as plain text, between rules,
// for the designer to paste into a mail or a note; the box stays up for its answer. The toolkit
// does this only on another system.
void CopyTextOnCtrlC(QMessageBox& box);

}  // namespace kallow
