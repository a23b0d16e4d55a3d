#include "windows/frame/TypeAheadKeys.h"

#include "windows/frame/BlockedKeys.h"
#include "windows/frame/KeyRoute.h"
#include "windows/shared/QtShellUi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <kallow/MenuShortcuts.h>
#include <kallow/PromptService.h>
#include <kallow/WindowFamily.h>
#include <kallow/XKeyboard.h>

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

// Plain Enter, Escape or Space: the keys that answer a box when no code is held.
bool answersABox(int key, Qt::KeyboardModifiers modifiers) {
    return (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
            key == Qt::Key_Space);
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

void TypeAheadKeys::BoxDue() {
    if (!holding_)
        due_ = true;
}

void TypeAheadKeys::BoxNotComing() {
    if (!std::exchange(due_, false))
        return;
    for (Key& key : early_)
        queued_.push_back(std::move(key));
    early_.clear();
    handOnQueued();
}

void TypeAheadKeys::HoldWhileBoxIsUp() {
    // The keys read while it was due are held once the box is up, ahead of any typed later.
    due_ = false;
    holding_ = true;
    codeHeld_ = false;
    boxKeysFollow_ = false;
    held_.clear();
    box_ = nullptr;
    for_ = sheetOf(owner_->focusWidget());
    forKnown_ = !for_.isNull();
    // A dialog of the owner's that had the keyboard as the box came up over it (Find and
    // Replace, opened by a shortcut typed right after the code that brought the box): what is
    // typed under the box was typed for that dialog, not for the sheet behind it.
    // A box or dialog over it closed just now and the window system has not yet told Qt which
    // window has the keyboard: that is the window the keyboard was given to then, or the window
    // coming up for a key.
    QWidget* active = QApplication::activeWindow();
    if (active == nullptr || !active->isVisible())
        active = !comingUp_.isNull() ? comingUp_.data() : keyboardTo_.data();
    forDialog_ = active != nullptr && active != owner_->window() && active->isVisible() &&
                         active->windowType() == Qt::Dialog && ownWindow(active) &&
                         kallow::TakesInput(active)
                     ? active
                     : nullptr;
}

void TypeAheadKeys::Drop() {
    due_ = false;
    early_.clear();
    holding_ = false;
    codeHeld_ = false;
    held_.clear();
}

QString TypeAheadKeys::HandOn(QWidget* current) {
    holding_ = false;
    codeHeld_ = false;
    const KeyboardAfterBox to = KeyboardAfter(takesHeldKeys(forDialog_), forKnown_);
    // With the keyboard elsewhere when the box came up (a tool window, which hands its keys to
    // the sheet in front), the keys of a sheet go to the sheet in front.
    if (!forKnown_)
        for_ = current;
    // Answered before the keys read while it was due were held (a click): they follow the
    // others as typed under it.
    for (Key& key : std::exchange(early_, {}))
        held_.push_back(std::move(key));
    if (to == KeyboardAfterBox::Dialog) {
        // The dialog gets the keyboard back before the window manager picks a window for it,
        // and the keys wait until it has it.
        forDialog_->raise();
        forDialog_->activateWindow();
        kallow::XKeyboardTo(forDialog_);
        if (!forDialog_->isActiveWindow()) {
            comingUp_ = forDialog_.data();
            comingUpWait_.start();
        }
    }
    for (Key& key : held_) {
        key.forSheet = to != KeyboardAfterBox::Dialog;
        key.sheet = for_;
        queued_.push_back(key);
    }
    held_.clear();
    handOnQueued();
    return std::exchange(lost_, {}).simplified();
}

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
    if (!queued_.empty() && QtShellUi::InputWaits()) {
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

void TypeAheadKeys::windowShown(QWidget* window) {
    if (blocked_ && window->windowModality() != Qt::NonModal)
        blocked_->ModalComingUp(window->property(kallow::PromptService::kUnasked).toBool());
    // Only a window the window manager gives the keyboard as it comes up: a dialog or a window
    // of its own, not a menu, tooltip, tool window or splash.
    const Qt::WindowType kind = window->windowType();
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

void TypeAheadKeys::keepBoxInFront(QWidget* window) {
    // A click on a window of the owner's behind the box (a dialog the window manager raises
    // above it) leaves the box in front, as a modal box stays: what is typed goes on reaching
    // the box the designer sees, not a window that looks as if it had the keyboard.
    if (!behindTheBox() || box_.isNull() || !box_->isVisible() || window == box_.data() ||
        !window->isWindow() || !ownWindow(window))
        return;
    const QPointer<QWidget> box = box_;
    QMetaObject::invokeMethod(
        this,
        [box] {
            if (box.isNull() || !box->isVisible() || box->isActiveWindow())
                return;
            box->raise();
            box->activateWindow();
            kallow::XKeyboardTo(box);
        },
        Qt::QueuedConnection);
}

bool TypeAheadKeys::ownWindow(const QWidget* window) const {
    // A dialog made for no window (Start Levels) is the owner's when it came up over one of the
    // owner's windows, and so are the boxes it opens.
    return kallow::ShownFrom(window, owner_->window());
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

void TypeAheadKeys::modalGoing(QWidget* unblocked) {
    // The dialog with the keyboard hands it on before its window goes, not once it has gone.
    QWidget* going = kallow::DialogHandingKeyboardTo(unblocked, owner_->window());
    if (going == nullptr || going == owner_->window() || inBox(going))
        return;
    dialogClosed(going);
    handedOnEarly_ = going;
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

void TypeAheadKeys::boxAnswered() {
    // Before the box's window leaves the screen: the window system would then put the keyboard
    // where no window of the program takes it until the window manager picks one, and keys typed
    // right behind the answer would be lost there.
    if (box_.isNull() || (!box_->isActiveWindow() && !kallow::XKeyboardIn(box_)))
        return;
    QWidget* next = takesHeldKeys(forDialog_) ? forDialog_.data() : owner_->window();
    if (kallow::TakesInput(next))
        kallow::XKeyboardTo(next);
}

void TypeAheadKeys::holdKey(const QKeyEvent* key) {
    const int k = key->key();
    const bool ends = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape;
    held_.push_back({k, key->modifiers(), key->text(), false, {}});
    if (ends || k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Up || k == Qt::Key_Down)
        codeHeld_ = false;
    else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        codeHeld_ = true;
}

void TypeAheadKeys::holdEarlyKeys() {
    // Once the box's own event loop runs: a key that answers it at once would otherwise end the
    // box before the loop that waits for its answer has started.
    while (holding_ && !early_.empty()) {
        const Key key = early_.front();
        early_.erase(early_.begin());
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        KeyMoment moment;
        moment.boxUp = true;
        moment.boxShown = !box_.isNull();
        moment.codeHeld = codeHeld_;
        moment.answerKey = answersABox(key.key, key.modifiers);
        if (RouteKey(moment) == KeyGoes::AnswersBox) {
            answerBox();
            answerReleases_.insert(key.key);
        } else {
            holdKey(&press);
        }
    }
}

bool TypeAheadKeys::behindTheBox() const {
    // A modal dialog that came up over the box takes input as the toolkit decides; the box's
    // hold resumes once it has gone.
    return holding_ && QApplication::activeModalWidget() == nullptr;
}

void TypeAheadKeys::DropUntilNextBoxIsShown() {
    dropping_ = true;
    queued_.clear();
    comingUp_ = nullptr;
    comingUpWait_.stop();
    if (blocked_)
        blocked_->DropUntilNextBoxIsShown();
}

void TypeAheadKeys::StopDropping() {
    dropping_ = false;
    if (blocked_)
        blocked_->StopDropping();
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
    if (type == QEvent::Show) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isWindow())
            return false;
        if (widget->property(kallow::PromptService::kEmulatedModal).toBool()) {
            if (holding_) {
                box_ = widget;
                if (auto* box = qobject_cast<QMessageBox*>(widget))
                    connect(box, &QMessageBox::buttonClicked, this, [this] { boxAnswered(); });
                if (!early_.empty())
                    QMetaObject::invokeMethod(
                        this, [this] { holdEarlyKeys(); }, Qt::QueuedConnection);
            }
        } else {
            windowShown(widget);
        }
        return false;
    }
    if (isMouse(type)) {
        if (behindTheBox() && !box_.isNull() && watched->isWidgetType() && !inBox(watched))
            return true;
        // A click in another window: the designer has stopped waiting for the one coming up.
        if (type == QEvent::MouseButtonPress && !comingUp_.isNull() && watched->isWidgetType() &&
            !kallow::OpenedFrom(static_cast<QWidget*>(watched)->window(), comingUp_))
            stopWaitingForWindow();
        return false;
    }
    if (type == QEvent::Close) {
        // The window manager's close of a window behind the box waits for the box, as it would
        // behind a modal one; the program's own closes (a Quit) go ahead.
        if (!behindTheBox() || box_.isNull() || !event->spontaneous() || inBox(watched))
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
            if (goes == KeyGoes::AnswersBox) {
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
    moment.boxShown = !box_.isNull();
    return RouteKey(moment);
}

}  // namespace orvdesk
