#pragma once

#include <QClipboard>
#include <QObject>

class QAction;
class QLineEdit;
class QMenu;

namespace fennick {

// The longest text a user may type into a box. Unlike QLineEdit's own limit it never cuts a text
// the program writes, which may be longer ("???" in a two-digit box, "100" from a scroll bar).
// A paste, by its key, the middle button or the box's own menu, keeps to the limit as well: what
// does not fit is left out with a beep.
class TypedLengthLimit : public QObject {
  public:
    TypedLengthLimit(QLineEdit* box, int length);

    static int Of(const QLineEdit* box);
    // Whether typing one more character into `box` stays within its limit.
    static bool Allows(const QLineEdit* box);
    // The Paste entry of a box's own menu (QLineEdit::createStandardContextMenu), or null.
    static QAction* PasteAction(const QMenu& menu);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void paste(QLineEdit* box, QClipboard::Mode mode);
};

}  // namespace fennick
