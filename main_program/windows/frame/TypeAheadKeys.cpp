#include "windows/frame/TypeAheadKeys.h"

#include "windows/frame/BlockedKeys.h"
#include "windows/frame/KeyHandOn.h"
#include "windows/frame/KeyRoute.h"
#include "windows/frame/TypeAheadKeyKinds.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <kallow/DesignerInput.h>
#include <kallow/PromptService.h>
#include <kallow/WindowFamily.h>

#include <cstdint>

namespace orvdesk {

using namespace typeahead;

TypeAheadKeys::TypeAheadKeys(QWidget* owner) : QObject(owner), owner_(owner) {
    QCoreApplication::instance()->installEventFilter(this);
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr) {
        blocked_ = std::make_unique<BlockedKeys>(x11->connection());
        QCoreApplication::instance()->installNativeEventFilter(blocked_.get());
    }
    // A window the window manager has not given the keyboard by then will not get it: the keys
    // typed for it go where the keyboard is.
    comingUpWait_.setSingleShot(true);
    comingUpWait_.setInterval(3000);
    connect(&comingUpWait_, &QTimer::timeout, this, [this] { stopWaitingForWindow(); });
}

TypeAheadKeys::~TypeAheadKeys() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
        if (blocked_)
            application->removeNativeEventFilter(blocked_.get());
    }
}

bool TypeAheadKeys::CodeHalfTyped() const {
    auto* editor = qobject_cast<QLineEdit*>(owner_->focusWidget());
    return editor != nullptr && editor->isVisible() && !editor->text().isEmpty() &&
           sheetOf(editor) != nullptr;
}

bool TypeAheadKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event == own_)
        return false;
    const QEvent::Type type = event->type();
    if (dropping_ && type == QEvent::Expose && !watched->isWidgetType()) {
        // A modal box is on the screen: it blocks the windows behind it, and the window
        // system's keys held for it until it has the keyboard are dropped there.
        const auto* window = qobject_cast<const QWindow*>(watched);
        const QWidget* widget = window != nullptr ? QWidget::find(window->winId()) : nullptr;
        if (widget != nullptr && widget->isWindow() && widget->isModal() && widget->isVisible())
            dropping_ = false;
    }
    if (type == QEvent::FocusOut &&
        TypedOnKeys::KeepsCode(watched, *static_cast<QFocusEvent*>(event)))
        return true;
    const bool isKey =
        type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    // A key typed for the boxes a Quit ended goes nowhere, before anything else looks at it.
    if (isKey && dropping_ && route(watched, static_cast<QKeyEvent*>(event)) == KeyGoes::Nowhere) {
        event->accept();
        return true;
    }
    // Qt hands a key read from the window system to its window first, then to the widget. A
    // key held for a modal dialog and sent to it again goes there once: its copy stops here.
    if (blocked_ && isKey && event->spontaneous() && !watched->isWidgetType() &&
        blocked_->Delivered(*static_cast<QKeyEvent*>(event), watched)) {
        event->accept();
        return true;
    }
    // A box the designer did not ask for takes no key of a word typed on for something else.
    if (isKey && event->spontaneous() &&
        typedOn_.Dropped(watched, *static_cast<QKeyEvent*>(event))) {
        // Typed for the window behind the box, which gets it once the box has gone.
        if (blocked_ && type == QEvent::KeyPress && !watched->isWidgetType()) {
            const auto* window = qobject_cast<const QWindow*>(watched);
            blocked_->Behind(*static_cast<QKeyEvent*>(event),
                             window != nullptr ? QWidget::find(window->winId()) : nullptr);
        }
        event->accept();
        return true;
    }
    if (type == QEvent::Show) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isWindow())
            return false;
        if (widget->property(kallow::PromptService::kEmulatedModal).toBool()) {
            if (holding_) {
                box_ = widget;
                if (auto* box = qobject_cast<QMessageBox*>(widget))
                    connect(box, &QMessageBox::buttonClicked, this, [this] { boxAnswered(); });
                if (QWindow* window = widget->windowHandle())
                    connect(window, &QWindow::visibleChanged, this,
                            &TypeAheadKeys::boxWindowVisible, Qt::UniqueConnection);
                if (!early_.empty())
                    QMetaObject::invokeMethod(
                        this, [this] { holdEarlyKeys(); }, Qt::QueuedConnection);
            }
        } else {
            windowShown(widget, event->spontaneous());
        }
        return false;
    }
    if (isMouse(type)) {
        noteClick(watched, event);
        if (behindTheBox() && !box_.isNull() && watched->isWidgetType() && !inBox(watched))
            return true;
        // A click in another window: the designer has stopped waiting for the one coming up.
        if (type == QEvent::MouseButtonPress && !comingUp_.isNull() && watched->isWidgetType() &&
            !kallow::OpenedFrom(static_cast<QWidget*>(watched)->window(), comingUp_))
            stopWaitingForWindow();
        return false;
    }
    if (type == QEvent::Close) {
        // What became of the window manager's close is known once Qt has delivered it.
        if (auto* window = qobject_cast<QWindow*>(watched);
            blocked_ && window != nullptr && event->spontaneous()) {
            QMetaObject::invokeMethod(
                this,
                [this, widget = QPointer<QWidget>(QWidget::find(window->winId()))] {
                    if (!widget.isNull())
                        blocked_->CloseDealtWith(widget);
                },
                Qt::QueuedConnection);
        }
        // The window manager's close of a window behind the box waits for the box, as it would
        // behind a modal one; the program's own closes (a Quit) go ahead. Its close of the box
        // itself comes to the box's native window first, and answers the box as Escape does:
        // the keyboard moves on first, as for a key that answers it, since a box closed with no
        // button clicked tells no one.
        if (holding_ && !box_.isNull() && event->spontaneous() && watched == box_->windowHandle())
            boxAnswered();
        if (!behindTheBox() || box_.isNull() || !event->spontaneous() || inBox(watched) ||
            watched == box_->windowHandle())
            return false;
        event->ignore();
        return true;
    }
    if (type == QEvent::WindowUnblocked) {
        if (auto* window = qobject_cast<QWidget*>(watched); window != nullptr && window->isWindow())
            modalGoing(window);
        return false;
    }
    if (type == QEvent::Hide) {
        // Answered by the click being dealt with.
        if (releasing_ && watched == clicked_.data() && blocked_) {
            releasing_ = false;
            blocked_->AnsweredByClick(clicked_, static_cast<std::uint32_t>(pressedAt_));
        }
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow() && !event->spontaneous() && !inBox(dialog) &&
            dialog != owner_->window()) {
            if (handedOnEarly_ == dialog)
                handedOnEarly_ = nullptr;
            else
                dialogClosed(dialog);
        }
        // Gone before it had the keyboard: what was typed for it follows the keyboard.
        if (watched == comingUp_.data() && !event->spontaneous())
            stopWaitingForWindow();
        return false;
    }
    if (type == QEvent::WindowActivate && watched->isWidgetType()) {
        keyboardTo_ = nullptr;
        keepBoxInFront(static_cast<QWidget*>(watched));
    }
    if (type == QEvent::FocusIn || (type == QEvent::WindowActivate && watched->isWidgetType() &&
                                    static_cast<QWidget*>(watched)->isWindow())) {
        // The window coming up has the keyboard: keys reach it from here on.
        if (!comingUp_.isNull() && comingUp_->isActiveWindow()) {
            comingUp_ = nullptr;
            comingUpWait_.stop();
        }
        // Once Qt is done moving the keyboard, not from inside: a key handed on may open a box,
        // and windows deleted while the box is up (a file dialog that had the keyboard) would
        // still be in Qt's hands when the box returns.
        if (!queued_.empty())
            QMetaObject::invokeMethod(this, [this] { handOnQueued(); }, Qt::QueuedConnection);
        QWidget* now = QApplication::focusWidget();
        QWidget* in = now != nullptr ? now->window() : QApplication::activeWindow();
        if (blocked_ && in != nullptr && in->isActiveWindow() && kallow::TakesInput(in))
            blocked_->KeyboardIn(in);
        return false;
    }
    if (!isKey)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const KeyGoes goes = route(watched, key);
    switch (goes) {
        case KeyGoes::Nowhere:
            event->accept();
            return true;
        case KeyGoes::HeldForDueBox:
            if (type == QEvent::ShortcutOverride)
                event->accept();
            else if (type == QEvent::KeyPress && !isModifier(key->key()))
                early_.push_back({key->key(), key->modifiers(), key->text(), false, {}});
            return true;
        case KeyGoes::CopiesBox:
            // Whichever window the window system sent it to; its release goes nowhere either.
            if (type == QEvent::KeyPress)
                copyBox();
            event->accept();
            return true;
        case KeyGoes::HeldUnderBox:
        case KeyGoes::AnswersBox:
            // No shortcut of a window behind the box runs while it is up: the key is held
            // instead, and its release with it.
            if (type == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (type == QEvent::KeyRelease || isModifier(key->key()))
                return true;
            if (goes == KeyGoes::AnswersBox &&
                KeyHandOn::Passes(kallow::DesignerInput::TypedUnseen(key->timestamp(),
                                                                     key->nativeScanCode()),
                                  box_)) {
                // Whether the box or the window behind it has the keyboard yet, the key
                // answers it.
                answerBox();
                answerReleases_.insert(key->key());
                return true;
            }
            holdKey(key);
            return true;
        default:
            break;
    }
    if (type == QEvent::KeyRelease && !key->isAutoRepeat() && answerReleases_.erase(key->key()) > 0)
        return true;
    switch (goes) {
        case KeyGoes::AfterTheBox:
            // Sent to the box before it went: typed for the sheet, or, once a key handed on
            // from the box has opened a window, for that window.
            if (type == QEvent::KeyPress && !isModifier(key->key())) {
                QWidget* sheet = !for_.isNull() ? for_.data() : sheetOf(owner_->focusWidget());
                const bool forSheet =
                    sheet != nullptr && !boxKeysFollow_ && !takesHeldKeys(forDialog_);
                queued_.push_back({key->key(), key->modifiers(), key->text(), forSheet, sheet});
                handOnQueued();
            }
            return true;
        case KeyGoes::ToKeyboardNext:
            // Typed after the key that closed a dialog, before the window system moved the
            // keyboard on: for the window that has it next, which may not have it yet.
            if (type == QEvent::KeyPress)
                queue(key);
            handOnQueued();
            return true;
        case KeyGoes::ToWindowComingUp:
            // Only its shortcut check and the press reach the window behind; neither does
            // anything there.
            if (type == QEvent::ShortcutOverride)
                key->accept();
            else if (type == QEvent::KeyPress)
                queue(key);
            return true;
        default:
            if (!queued_.empty())
                handOnQueued();
            return false;
    }
}

void TypeAheadKeys::noteClick(QObject* watched, const QEvent* event) {
    const QEvent::Type type = event->type();
    if (!blocked_ || !event->spontaneous() || !watched->isWidgetType() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease))
        return;
    auto* box = qobject_cast<QMessageBox*>(static_cast<QWidget*>(watched)->window());
    if (box == nullptr || !box->isModal() || inBox(box))
        return;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        clicked_ = box;
        pressedAt_ = mouse->timestamp();
        return;
    }
    if (box != clicked_.data())
        return;
    // The box hides, if the click answers it, while Qt delivers the release.
    releasing_ = true;
    QMetaObject::invokeMethod(this, [this] { releasing_ = false; }, Qt::QueuedConnection);
}

KeyGoes TypeAheadKeys::route(QObject* watched, const QKeyEvent* key) const {
    const QWidget* at = nullptr;
    if (watched->isWidgetType())
        at = static_cast<QWidget*>(watched)->window();
    else if (const auto* window = qobject_cast<const QWindow*>(watched))
        at = QWidget::find(window->winId());
    KeyMoment moment;
    moment.fromWindowSystem = key->spontaneous();
    moment.dropping = dropping_;
    moment.forOwnWindow = at != nullptr && ownWindow(at->window());
    moment.forGoneWindow = at == nullptr || !at->isVisible();
    moment.modalUp = QApplication::activeModalWidget() != nullptr;
    moment.boxDue = due_;
    moment.boxUp = holding_;
    moment.earlyKeysWaiting = !early_.empty();
    moment.toClosedBox = inBox(watched) && box_->isHidden();
    moment.toClosedDialog = landsInClosedWindow(watched);
    // The window system sends keys to the window behind one coming up until the window manager
    // has moved the keyboard: they were typed for the new window.
    moment.behindWindowComingUp = watched->isWidgetType() && !comingUp_.isNull() &&
                                  !kallow::OpenedFrom(at, comingUp_);
    moment.codeHeld = codeHeld_;
    moment.answerKey = answersABox(key->key(), key->modifiers());
    moment.copyKey = key->matches(QKeySequence::Copy);
    moment.boxShown = !box_.isNull();
    return RouteKey(moment);
}

}  // namespace orvdesk
