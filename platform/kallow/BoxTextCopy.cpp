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
        QApplication::clipboard()->setText(text());
        event->accept();
        return true;
    }

  private:
    QString text() const {
        const QString rule = QStringLiteral("---------------------------\n");
        QString copied = rule + box_->windowTitle() + '\n' + rule + box_->text() + '\n' + rule;
        if (!box_->informativeText().isEmpty())
            copied += box_->informativeText() + '\n' + rule;
        // The buttons as they stand in the row, their access keys' marks left out.
        QStringList buttons;
        if (const auto* row = box_->findChild<QDialogButtonBox*>()) {
            QList<QAbstractButton*> shown = row->buttons();
            std::sort(shown.begin(), shown.end(), [](const auto* a, const auto* b) {
                return a->x() < b->x();
            });
            for (const QAbstractButton* button : shown)
                buttons << QString(button->text()).remove('&');
        }
        return copied + buttons.join(QStringLiteral("   ")) + '\n' + rule;
    }

    QMessageBox* box_;
};

}  // namespace

void CopyTextOnCtrlC(QMessageBox& box) {
    new CopiesItsText(&box);
}

}  // namespace kallow
