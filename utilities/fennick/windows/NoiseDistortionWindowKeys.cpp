// The keys of the noise and distortion calculator's boxes: the key rules are SNDEntryKeys'; here
// they meet the boxes' focus, selection and beep.
#include "NoiseDistortionWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include <engines/NumberFormat.h>
#include <engines/SNDEntryKeys.h>

#include "SNDCalcSupport.h"
#include "TypedLengthLimit.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

using sndcalc::source;

// The character code a key press hands to a text box's key handling, or -1 for keys that type
// nothing (arrows, Delete, Tab, select all), which the boxes handle as usual.
int keyAscii(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return SNDEntryKeys::Enter;
        case Qt::Key_Backspace:
            return SNDEntryKeys::Backspace;
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return -1;
        default:
            break;
    }
    // Selecting the whole text types nothing; taken for the control character 1, the key rules
    // would drop it and the next digits would land beside the old value instead of over it.
    if (key.matches(QKeySequence::SelectAll)) {
        return -1;
    }
    if ((key.modifiers() & Qt::ControlModifier) && key.key() >= Qt::Key_A &&
        key.key() <= Qt::Key_Z) {
        return key.key() - Qt::Key_A + 1;
    }
    const QString text = key.text();
    return text.isEmpty() ? -1 : text.at(0).unicode();
}

}  // namespace

bool NoiseDistortionWindow::ProcessKey(int key, const QLineEdit& /*box*/) {
    try {
        switch (SNDEntryKeys::ValueKey(key)) {
            case SNDKeyAction::Type:
            case SNDKeyAction::TypeAndNext:
                return true;
            case SNDKeyAction::Next:
                focusNextChild();
                return false;
            case SNDKeyAction::Refuse:
                QApplication::beep();
                return false;
            case SNDKeyAction::Drop:
                break;
        }
        return false;
    } catch (...) {
        UtilitiesServer::LogError(source("ProcessKey"));
        return false;
    }
}

bool NoiseDistortionWindow::Cascade_KeyPress(int key) {
    switch (SNDEntryKeys::CascadeKey(key, static_cast<std::size_t>(Cascade_->text().size()),
                                     Cascade_->hasSelectedText())) {
        case SNDKeyAction::TypeAndNext:
            focusNextChild();
            return true;
        case SNDKeyAction::Type:
            return true;
        case SNDKeyAction::Next:
        case SNDKeyAction::Refuse:
        case SNDKeyAction::Drop:
            break;
    }
    QApplication::beep();
    return false;
}

bool NoiseDistortionWindow::ownBox(const QObject* box) const {
    return box != nullptr &&
           (box == Cascade_ || box == CSOLogNum_ ||
            std::find(txtEntry_.begin(), txtEntry_.end(), box) != txtEntry_.end());
}

void NoiseDistortionWindow::pasteTyped(QLineEdit* box, bool selection) {
    const std::string pasted = QApplication::clipboard()
                                   ->text(selection ? QClipboard::Selection : QClipboard::Clipboard)
                                   .toStdString();
    const int limit = TypedLengthLimit::Of(box);
    const SNDPaste paste = box == Cascade_ ? SNDEntryKeys::PasteCascade(pasted, limit)
                                           : SNDEntryKeys::PasteValue(pasted, limit);
    if (!paste.text.empty()) {
        // One edit that replaces the whole text, wherever the caret stood, and runs the box's
        // change handling once.
        box->selectAll();
        box->insert(QString::fromStdString(paste.text));
    }
    if (paste.refused) {
        QApplication::beep();
    }
}

bool NoiseDistortionWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr) {
        return QMainWindow::eventFilter(watched, event);
    }
    // Every way of pasting goes through the typing rules: the keys, the selection's middle
    // click, the box's own menu.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        pasteTyped(box);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
        QApplication::clipboard()->supportsSelection()) {
        pasteTyped(box, true);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        QMenu* menu = box->createStandardContextMenu();
        if (QAction* action = TypedLengthLimit::PasteAction(*menu)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, box, [this, box] { pasteTyped(box); });
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        delete menu;
        return true;
    }
    const bool isEntry = box != Cascade_ && box != CSOLogNum_;
    const int index =
        static_cast<int>(std::find(txtEntry_.begin(), txtEntry_.end(), box) - txtEntry_.begin());
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = keyAscii(*static_cast<QKeyEvent*>(event));
            if (key < 0) {
                break;
            }
            const bool keep = box == Cascade_ ? Cascade_KeyPress(key) : ProcessKey(key, *box);
            return !keep;
        }
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
                // Back from a menu: the field was never left, its selection stands.
                break;
            }
            if (isEntry) {
                entryAtFocus_[static_cast<std::size_t>(index)] =
                    QString::fromStdString(calc_.EntryText(index));
            } else if (box == CSOLogNum_) {
                csoLogAtFocus_ = sndcalc::factorInFull(calc_.CSOLog());
            }
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
            box->selectAll();
            break;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) {
                // A menu opened over the field (its own, or the Edit menu to paste into it): the
                // user has not left it, and its text and selection stay as they are.
                break;
            }
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason &&
                box != Cascade_ && !sndcalc::typedValue(box->text())) {
                // Another window came forward: the field was not left, and a text still being
                // typed is judged when it is.
                break;
            }
            if (box == Cascade_) {
                Cascade_LostFocus();
            } else if (box == CSOLogNum_) {
                CSOLogNum_LostFocus();
            } else if (isEntry) {
                txtEntry_LostFocus(index);
            }
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace fennick
