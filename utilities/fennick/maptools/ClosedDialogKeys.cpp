#include "ClosedDialogKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

#include <kallow/MenuShortcuts.h>
#include <kallow/WindowFamily.h>

namespace fennick {

ClosedDialogKeys::ClosedDialogKeys(QWidget* frame) : QObject(frame), frame_(frame) {
    QCoreApplication::instance()->installEventFilter(this);
}

ClosedDialogKeys::~ClosedDialogKeys() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool ClosedDialogKeys::closedDialogOfFrame(QObject* watched) const {
    if (frame_.isNull() || !watched->isWidgetType()) {
        return false;
    }
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window->isVisible()) {
        return false;
    }
    for (const QPointer<QWidget>& closed : closed_) {
        if (closed.data() == window) {
            return true;
        }
    }
    return false;
}

void ClosedDialogKeys::handOn(const QKeyEvent& key) {
    // A dialog of the frame that is up takes the key; with none up, the frame's commands first.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr && kallow::RunMenuShortcut(frame_.data(), key.key(), key.modifiers())) {
        return;
    }
    QWidget* target = modal != nullptr ? modal->focusWidget() : frame_->focusWidget();
    if (target == nullptr) {
        target = modal != nullptr ? modal : frame_.data();
    }
    QKeyEvent press(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.modifiers(), key.text());
    QCoreApplication::sendEvent(target, &release);
}

bool ClosedDialogKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide && !event->spontaneous() && !frame_.isNull()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // The keyboard goes back to the frame now rather than whenever the window manager
        // gets to it; a dialog still up over the frame keeps it.
        if (dialog == nullptr || !dialog->isWindow() ||
            !kallow::OpenedFrom(dialog, frame_.data())) {
            return false;
        }
        // A dialog the frame keeps (shown and hidden again) is listed once, however often it
        // closes.
        std::erase_if(closed_, [dialog](const QPointer<QWidget>& closed) {
            return closed.isNull() || closed.data() == dialog;
        });
        closed_.emplace_back(dialog);
        if (QApplication::activeModalWidget() == nullptr && frame_->isVisible()) {
            frame_->activateWindow();
        }
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride) {
        return false;
    }
    if (!closedDialogOfFrame(watched)) {
        return false;
    }
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_Meta:
                break;
            default:
                handOn(*key);
        }
    }
    event->accept();
    return true;
}

}  // namespace fennick
