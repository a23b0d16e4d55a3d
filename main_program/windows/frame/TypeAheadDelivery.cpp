// Keys on their way in the type-ahead filter: where each waiting key goes once its window has
// the keyboard, and the windows of the owner's that come up and close meanwhile.
#include "windows/frame/TypeAheadKeys.h"

#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <kallow/DesignerInput.h>
#include <kallow/MenuShortcuts.h>
#include <kallow/PromptService.h>
#include <kallow/WindowFamily.h>
#include <kallow/XKeyboard.h>
#include <kallow/XServerHold.h>

#include <algorithm>
#include <utility>

#include "shell/ShellUi.h"
#include "windows/frame/BlockedKeys.h"
#include "windows/frame/KeyHandOn.h"
#include "windows/frame/TypeAheadKeyKinds.h"

namespace orvdesk {

using namespace typeahead;

QWidget* TypeAheadKeys::targetOf(const Key& key) {
    // Keys typed for a window coming up wait until it has the keyboard.
    if (!comingUp_.isNull()) {
        if (!comingUp_->isActiveWindow())
            return nullptr;
        comingUp_ = nullptr;
        comingUpWait_.stop();
    }
    if (key.forSheet) {
        QWidget* sheet = key.sheet;
        if (!kallow::TakesInput(sheet->window()))
            return nullptr;
        // The first key of a code opens the cell's editor, which then has the keyboard for the
        // rest: each key goes where the one before it left the focus, as long as that is the
        // sheet.
        QWidget* target = owner_->focusWidget();
        if (target == nullptr || (target != sheet && !sheet->isAncestorOf(target))) {
            sheet->setFocus();
            target = sheet;
        }
        return target;
    }
    // The window coming into front has the keyboard once its own widget has the focus.
    // A box the designer did not raise takes none of the keys typed before it came: they wait
    // for the window that has the keyboard after it.
    QWidget* now = QApplication::focusWidget();
    if (now == nullptr || !now->window()->isVisible() || !now->isActiveWindow() ||
        landsInClosedWindow(now) || !kallow::TakesInput(now->window()) ||
        now->window()->property(kallow::PromptService::kUnasked).toBool())
        return nullptr;
    return now;
}

void TypeAheadKeys::deliver(const Key& key, QWidget* target) {
    // The events sent here pass this filter untouched; keys the window system delivers while
    // one of them is handled (in a dialog it opened) do not.
    struct Own {
        const QEvent*& slot;
        const QEvent* before;
        Own(const QEvent*& s, const QEvent* event) : slot(s), before(s) { slot = event; }
        ~Own() { slot = before; }
        Own(const Own&) = delete;
        Own& operator=(const Own&) = delete;
    };
    if (!KeyHandOn::Passes(key.unseen, target))
        return;
    // Typed by the designer, late: what it opens is asked for as if it had come at once, unless
    // a box the designer had not read came up while it waited.
    const kallow::DesignerInput::Handling typed(key.unseen);
    // A key the widget does not claim for itself and a menu command of the main window has is
    // that command's, as it would have been had the key reached the window.
    QKeyEvent override(QEvent::ShortcutOverride, key.key, key.modifiers, key.text);
    {
        const Own own(own_, &override);
        QCoreApplication::sendEvent(target, &override);
    }
    if (!override.isAccepted() && target->window() == owner_->window() &&
        kallow::RunMenuShortcut(owner_->window(), key.key, key.modifiers))
        return;
    // The press may close the widget it reached (an editor that Enter commits) while a box it
    // brought up is answered.
    const QPointer<QWidget> reached = target;
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
    {
        const Own own(own_, &press);
        QCoreApplication::sendEvent(target, &press);
    }
    // Keys of a sheet leave the keyboard in it. Enter closes the cell's editor while the
    // window may still wait for the window manager to give it the keyboard (a box just
    // answered): the view does not take the focus back then, and once active the window would
    // give it to its first control, the comment line, where the next code typed would go.
    const bool ends =
        key.key == Qt::Key_Return || key.key == Qt::Key_Enter || key.key == Qt::Key_Escape;
    if (ends && key.forSheet && !key.sheet.isNull()) {
        QWidget* focus = owner_->focusWidget();
        if (focus == nullptr || !focus->isVisible())
            key.sheet->setFocus();
    }
    QWidget* now = QApplication::focusWidget();
    if (now == nullptr && reached.isNull())
        return;
    QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
    const Own own(own_, &release);
    QCoreApplication::sendEvent(now != nullptr ? now : reached.data(), &release);
}

void TypeAheadKeys::handOnQueued() {
    // A command lets the window repaint before its work: what was typed behind its dialog goes
    // on after that work, once the program is back in its event loop.
    if (!queued_.empty() && ShellUi::LettingMessagesRun()) {
        QMetaObject::invokeMethod(this, [this] { handOnQueued(); }, Qt::QueuedConnection);
        return;
    }
    // A key handed on moves the focus (the first key of a code opens the cell's editor), which
    // would hand on the next key before this one is in. A key that opens a modal dialog runs
    // the dialog's own event loop, a level deeper, where the keys after it go on to the dialog.
    const int level = QThread::currentThread()->loopLevel();
    if (handingOnLevel_ >= level)
        return;
    const int outer = std::exchange(handingOnLevel_, level);
    const struct Done {
        int& slot;
        int outer;
        ~Done() { slot = outer; }
    } done{handingOnLevel_, outer};
    // A key may close the window it reached (an Enter), or open one: the rest wait for the
    // window that has the keyboard next.
    while (!queued_.empty()) {
        // A box that came up for one of them holds the rest, which follow once it is answered.
        if (holding_)
            break;
        const Key key = queued_.front();
        if (key.forSheet && key.sheet.isNull()) {
            queued_.pop_front();
            const bool ends = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
            lost_ += ends ? QStringLiteral(" ") : key.text;
            continue;
        }
        QWidget* target = targetOf(key);
        if (target == nullptr)
            break;
        queued_.pop_front();
        deliver(key, target);
    }
}

void TypeAheadKeys::queue(const QKeyEvent* key) {
    if (!isModifier(key->key()))
        queued_.push_back({key->key(), key->modifiers(), key->text(), false, {}});
}

void TypeAheadKeys::windowShown(QWidget* window, bool spontaneous) {
    const bool unasked = kallow::PromptService::ShownUnasked(*window);
    // The window system's own show (a window restored) brings up nothing new.
    if (!spontaneous) {
        KeyHandOn::Shown(*window, kallow::DesignerInput::Unseen());
        if (unasked && window->windowModality() != Qt::NonModal)
            KeyHandOn::UnreadBoxComingUp();
    }
    if (blocked_ && window->windowModality() != Qt::NonModal)
        blocked_->ModalComingUp(window, unasked);
    // The keys still waiting were typed before this box was read: a question they bring once
    // it has gone waits to be read as well (the window behind keeps the keys themselves).
    if (unasked) {
        const auto unseen = [](auto& keys) {
            for (Key& key : keys)
                key.unseen = true;
        };
        unseen(queued_);
        unseen(early_);
        unseen(held_);
    }
    // Only a window the window manager gives the keyboard as it comes up: a dialog or a window
    // of its own, not a menu, tooltip, tool window or splash.
    const Qt::WindowType kind = window->windowType();
    if (kind == Qt::Dialog && window->windowModality() == Qt::NonModal && ownWindow(window)) {
        if (QWindow* handle = window->windowHandle())
            connect(handle, &QWindow::visibleChanged, this, &TypeAheadKeys::dialogWindowVisible,
                    Qt::UniqueConnection);
    }
    if ((kind != Qt::Dialog && kind != Qt::Window) || window == owner_->window() ||
        window->testAttribute(Qt::WA_ShowWithoutActivating))
        return;
    // Shown for the designer: while the program has the keyboard, or for a key handed on.
    const bool handingOn = handingOnLevel_ >= 0;
    if (QApplication::activeWindow() == nullptr && !handingOn)
        return;
    comingUp_ = window;
    comingUpWait_.start();
    // A key handed on opened it: the keys held after that key are its, as they would have
    // been with no box.
    if (handingOn) {
        boxKeysFollow_ = true;
        for (Key& key : queued_)
            key.forSheet = false;
    }
}

void TypeAheadKeys::stopWaitingForWindow() {
    comingUp_ = nullptr;
    comingUpWait_.stop();
    handOnQueued();
}

bool TypeAheadKeys::takesHeldKeys(const QWidget* dialog) const {
    return dialog != nullptr && dialog->isVisible() && kallow::TakesInput(dialog);
}

bool TypeAheadKeys::ownWindow(const QWidget* window) const {
    // A dialog made for no window (Start Levels) is the owner's when it came up over one of the
    // owner's windows, and so are the boxes it opens.
    return kallow::ShownFrom(window, owner_->window());
}

QWidget* TypeAheadKeys::ownOpenerOf(const QWidget* dialog) const {
    // A dialog made for no window (a file dialog asked for while no window of the program was
    // active) was opened from the program's main window as far as the keyboard goes.
    QWidget* opener = kallow::OpenerOf(dialog);
    if (opener == nullptr)
        return owner_->window();
    return ownWindow(opener) ? opener : nullptr;
}

QWidget* TypeAheadKeys::keyboardAfter(QWidget* opener) {
    // The window that opened it may be blocked by a modal dialog still up: that one has the
    // keyboard then.
    return kallow::TakesInput(opener) ? opener : QApplication::activeModalWidget();
}

void TypeAheadKeys::dialogClosed(QWidget* dialog) {
    QWidget* opener = ownOpenerOf(dialog);
    if (opener == nullptr)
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
    QWidget* next = keyboardAfter(opener);
    // At once: the window system would leave the keyboard nowhere until the window manager gives
    // it to a window behind, and keys typed in between would be lost.
    kallow::XKeyboardTo(next);
    keyboardTo_ = next;
    // The question over a file dialog and the file dialog itself close one after the other.
    closed_.erase(std::remove(closed_.begin(), closed_.end(), nullptr), closed_.end());
    if (closed_.size() == 4)
        closed_.erase(closed_.begin());
    closed_.emplace_back(dialog);
}

void TypeAheadKeys::dialogWindowVisible(bool visible) {
    // A modeless dialog with the keyboard (Find) hands it on before its window goes, as a modal
    // one does: unmapped with it, the X server would leave the keyboard on no window until the
    // window manager moves it on, and keys typed right behind the close would be lost.
    const auto* window = qobject_cast<const QWindow*>(sender());
    QWidget* dialog = window != nullptr ? QWidget::find(window->winId()) : nullptr;
    if (visible || dialog == nullptr || dialog->windowModality() != Qt::NonModal)
        return;
    if (QWidget* opener = ownOpenerOf(dialog))
        kallow::XKeyboardOnAsItGoes(dialog, keyboardAfter(opener));
}

void TypeAheadKeys::modalGoing(QWidget* unblocked) {
    // The dialog with the keyboard hands it on before its window goes, not once it has gone, and
    // no window manager gives it the keyboard back in between.
    kallow::XServerHold held;
    QWidget* going = kallow::DialogHandingKeyboardTo(unblocked, owner_->window());
    if (going == nullptr || going == owner_->window() || inBox(going))
        return;
    dialogClosed(going);
    handedOnEarly_ = going;
    held.UntilOffScreen(going);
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

}  // namespace orvdesk
