/*
 * Builds a message box's content as plain text between dashed rules and puts it on the clipboard,
 * at once on a direct call or from an event filter when the copy key reaches the box. Both ways
 * share one text builder, so they give the same result.
 */
#include "BoxTextCopy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>

#include <algorithm>

namespace kallow {

namespace {

QString boxText(const QMessageBox& box) {
    const QString rule = QStringLiteral("---------------------------\n");
    QString copied = rule + box.windowTitle() + '\n' + rule + box.text() + '\n' + rule;
    if (!box.informativeText().isEmpty())
        copied += box.informativeText() + '\n' + rule;
    // The buttons as they stand in the row, their access keys' marks left out.
    QStringList buttons;
    if (const auto* row = box.findChild<QDialogButtonBox*>()) {
        QList<QAbstractButton*> shown = row->buttons();
        // The button row need not list its buttons in screen order, so they go by x: buttons at
        // 200 and 100 are copied as 100, then 200.
        std::sort(shown.begin(), shown.end(),
                  [](const auto* a, const auto* b) { return a->x() < b->x(); });
        for (const QAbstractButton* button : shown)
            buttons << QString(button->text()).remove('&');
    }
    return copied + buttons.join(QStringLiteral("   ")) + '\n' + rule;
}

// The box is its parent and deletes it, so no caller has to keep or free it.
class CopiesItsText : public QObject {
  public:
    explicit CopiesItsText(QMessageBox* box) : QObject(box), box_(box) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        CopyBoxText(*box_);
        event->accept();
        // Stops the key here, before the box's own key handling.
        return true;
    }

  private:
    QMessageBox* box_;
};

}  // namespace

void CopyTextOnCtrlC(QMessageBox& box) {
    static const char* const kCopies = "kallowCopiesItsText";
    // The mark is a dynamic property of the box, so it ends with the box.
    if (box.property(kCopies).toBool())
        return;
    box.setProperty(kCopies, true);
    new CopiesItsText(&box);
}

void CopyBoxText(const QMessageBox& box) {
    QApplication::clipboard()->setText(boxText(box));
}

}  // namespace kallow
