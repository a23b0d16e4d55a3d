#include "windows/frame/TypeAheadKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include <kallow/MenuShortcuts.h>
#include <kallow/PromptService.h>
#include <kallow/WindowFamily.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>

namespace orvdesk {

namespace {

// The sheet whose keyboard `focus` is: the item view itself or the editor open in one of its
// cells; none for any other widget.
QAbstractItemView* sheetOf(QWidget* focus) {
    for (QWidget* w = focus; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
    }
    return nullptr;
}

bool isModifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_unknown:
            return true;
        default:
            return false;
    }
}

bool isMouse(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace

TypeAheadKeys::TypeAheadKeys(QWidget* owner) : QObject(owner), owner_(owner) {
    QCoreApplication::instance()->installEventFilter(this);
}

TypeAheadKeys::~TypeAheadKeys() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool TypeAheadKeys::CodeHalfTyped() const {
    auto* editor = qobject_cast<QLineEdit*>(owner_->focusWidget());
    return editor != nullptr && editor->isVisible() && !editor->text().isEmpty() &&
           sheetOf(editor) != nullptr;
}

void TypeAheadKeys::HoldWhileBoxIsUp() {
    holding_ = true;
    codeHeld_ = false;
    held_.clear();
    box_ = nullptr;
    for_ = sheetOf(owner_->focusWidget());
    forKnown_ = !for_.isNull();
}

void TypeAheadKeys::Drop() {
    holding_ = false;
    codeHeld_ = false;
    held_.clear();
}

QString TypeAheadKeys::HandOn(QWidget* current) {
    holding_ = false;
    codeHeld_ = false;
    const std::vector<Key> keys = std::exchange(held_, {});
    // With the keyboard elsewhere when the box came up (a tool window, which hands its keys to
    // the sheet in front), the keys go to the sheet in front.
    if (!forKnown_)
        for_ = current;
    QString lost;
    for (const Key& key : keys) {
        if (for_.isNull()) {
            const bool ends = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
            lost += ends ? QStringLiteral(" ") : key.text;
            continue;
        }
        deliver(key, for_);
    }
    return lost.simplified();
}

void TypeAheadKeys::deliver(const Key& key, QWidget* sheet) {
    // The first key of a code opens the cell's editor, which then has the keyboard for the
    // rest: each key goes where the one before it left the focus, as long as that is the sheet.
    QWidget* target = owner_->focusWidget();
    if (target == nullptr || (target != sheet && !sheet->isAncestorOf(target))) {
        sheet->setFocus();
        target = sheet;
    }
    // A key the sheet does not claim for itself and a menu command has is that command's, as it
    // would have been had no box been up.
    QKeyEvent override(QEvent::ShortcutOverride, key.key, key.modifiers, key.text);
    QCoreApplication::sendEvent(target, &override);
    if (!override.isAccepted() && kallow::RunMenuShortcut(owner_->window(), key.key, key.modifiers))
        return;
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
    QCoreApplication::sendEvent(target, &press);
    QWidget* now = owner_->focusWidget();
    QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
    QCoreApplication::sendEvent(now != nullptr ? now : target, &release);
}

void TypeAheadKeys::keyboardTo(QWidget* window) {
    // The window system would leave the keyboard nowhere from the dialog's going until the
    // window manager gives it to a window behind: keys typed in between would be lost.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr || !window->isVisible() || window->isMinimized() ||
        window->internalWinId() == 0)
        return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                        static_cast<xcb_window_t>(window->internalWinId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
}

bool TypeAheadKeys::ownWindow(const QWidget* window) const {
    return kallow::OpenedFrom(window, owner_->window());
}

void TypeAheadKeys::dialogClosed(QWidget* dialog) {
    // A dialog made for no window (a file dialog asked for while no window of the program was
    // active) was opened from the program's main window as far as the keyboard goes.
    QWidget* opener = kallow::OpenerOf(dialog);
    if (opener == nullptr)
        opener = owner_->window();
    else if (!ownWindow(opener))
        return;
    // A file name's completions would go on taking keys, typed after the Enter that closed
    // the dialog, into the closed dialog.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr)
            completer->popup()->hide();
    }
    // Only a dialog that had the keyboard gives it on: one closed from elsewhere (by a script)
    // leaves it where the designer is. The window that had it may itself have closed just now
    // (the question over a file dialog, answered), before the window system moved it on.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible() && !kallow::OpenedFrom(active, dialog))
        return;
    // The window that opened it may be blocked by a modal dialog still up: that one has the
    // keyboard then.
    QWidget* next = kallow::TakesInput(opener) ? opener : QApplication::activeModalWidget();
    keyboardTo(next);
    // The question over a file dialog and the file dialog itself close one after the other.
    closed_.erase(std::remove(closed_.begin(), closed_.end(), nullptr), closed_.end());
    if (closed_.size() == 4)
        closed_.erase(closed_.begin());
    closed_.emplace_back(dialog);
}

void TypeAheadKeys::handOnStrays() {
    const auto ready = [this] {
        QWidget* now = QApplication::focusWidget();
        return now != nullptr && now->window()->isVisible() && !landsInClosedWindow(now) &&
               kallow::TakesInput(now->window());
    };
    // A key handed on moves the focus (the first key of a code opens the cell's editor), which
    // would hand on the next key before this one is in.
    if (handingOn_)
        return;
    handingOn_ = true;
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{handingOn_};
    // A key may close the window it reached (an Enter): the rest wait for the next one.
    while (!strays_.empty() && ready()) {
        const Key key = strays_.front();
        strays_.erase(strays_.begin());
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
        if (QWidget* now = QApplication::focusWidget()) {
            QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
            QCoreApplication::sendEvent(now, &release);
        }
    }
}

bool TypeAheadKeys::landsInClosedWindow(QObject* watched) const {
    if (!watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window->isVisible())
        return false;
    for (const QPointer<QWidget>& closed : closed_) {
        if (closed.isNull() || closed->isVisible())
            continue;
        if (window == closed.data())
            return true;
        // A popup of it: a file name's completions.
        for (QCompleter* completer : closed->findChildren<QCompleter*>()) {
            if (completer->popup() == window)
                return true;
        }
    }
    return false;
}

bool TypeAheadKeys::inBox(QObject* watched) const {
    return !box_.isNull() && watched->isWidgetType() &&
           static_cast<QWidget*>(watched)->window() == box_.data();
}

void TypeAheadKeys::answerBox() {
    if (auto* box = qobject_cast<QMessageBox*>(box_.data())) {
        QAbstractButton* button = box->defaultButton();
        if (button == nullptr)
            button = box->escapeButton();
        if (button != nullptr) {
            button->click();
            return;
        }
    }
    box_->close();
}

bool TypeAheadKeys::holdKey(QKeyEvent* key) {
    const int k = key->key();
    // A shift or control alone is nobody's: the keys held carry their modifiers.
    if (isModifier(k))
        return true;
    const bool ends = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape;
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (ends || k == Qt::Key_Space) && !codeHeld_ && !box_.isNull()) {
        // Whether the box or the window behind it has the keyboard yet, the key answers it.
        answerBox();
        answerReleases_.insert(k);
        return true;
    }
    held_.push_back({k, key->modifiers(), key->text()});
    if (ends || k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Up || k == Qt::Key_Down)
        codeHeld_ = false;
    else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        codeHeld_ = true;
    return true;
}

bool TypeAheadKeys::behindTheBox() const {
    // A modal dialog that came up over the box takes input as the toolkit decides; the box's
    // hold resumes once it has gone.
    return holding_ && QApplication::activeModalWidget() == nullptr;
}

bool TypeAheadKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (holding_ && widget != nullptr && widget->isWindow() &&
            widget->property(kallow::PromptService::kEmulatedModal).toBool())
            box_ = widget;
        return false;
    }
    if (isMouse(type))
        return behindTheBox() && !box_.isNull() && watched->isWidgetType() && !inBox(watched);
    if (type == QEvent::Close) {
        // The window manager's close of a window behind the box waits for the box, as it would
        // behind a modal one; the program's own closes (a Quit) go ahead.
        if (!behindTheBox() || box_.isNull() || !event->spontaneous() || inBox(watched))
            return false;
        event->ignore();
        return true;
    }
    if (type == QEvent::Hide) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow() && !event->spontaneous() && !inBox(dialog) &&
            dialog != owner_->window())
            dialogClosed(dialog);
        return false;
    }
    if (type == QEvent::FocusIn && !strays_.empty()) {
        handOnStrays();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!behindTheBox()) {
        if (type == QEvent::KeyRelease && !key->isAutoRepeat() &&
            answerReleases_.erase(key->key()) > 0)
            return true;
        // Keys the window system sent to the box before it went arrive at it after it has
        // closed: they were typed for the sheet.
        if (!holding_ && inBox(watched) && box_->isHidden()) {
            QWidget* sheet = !for_.isNull() ? for_.data() : sheetOf(owner_->focusWidget());
            if (type == QEvent::KeyPress && !isModifier(key->key()) && sheet != nullptr)
                deliver({key->key(), key->modifiers(), key->text()}, sheet);
            return true;
        }
        if (landsInClosedWindow(watched)) {
            // Typed after the key that closed a dialog, before the window system moved the
            // keyboard on: they are for the window that has it next, which may not have it yet.
            if (type == QEvent::KeyPress && !isModifier(key->key()))
                strays_.push_back({key->key(), key->modifiers(), key->text()});
            handOnStrays();
            return true;
        }
        if (!strays_.empty())
            handOnStrays();
        return false;
    }
    // No shortcut of a window behind the box runs while it is up: the key is held instead.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (type == QEvent::KeyRelease)
        return true;
    return holdKey(key);
}

}  // namespace orvdesk
