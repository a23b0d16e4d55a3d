// The type-ahead filter's hold while a box is due or up over the owner's sheet, and the hand-on
// of the keys held once it is answered.
#include "windows/frame/TypeAheadKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

#include <kallow/BoxTextCopy.h>
#include <kallow/WindowFamily.h>
#include <kallow/XKeyboard.h>

#include <utility>

#include "windows/frame/BlockedKeys.h"
#include "windows/frame/KeyHandOn.h"
#include "windows/frame/KeyRoute.h"
#include "windows/frame/TypeAheadKeyKinds.h"

namespace orvdesk {

using namespace typeahead;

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

void TypeAheadKeys::copyBox() {
    if (const auto* box = qobject_cast<const QMessageBox*>(box_.data()))
        kallow::CopyBoxText(*box);
}

void TypeAheadKeys::boxAnswered() {
    // Before the box's window leaves the screen: the window system would then put the keyboard
    // where no window of the program takes it until the window manager picks one, and keys typed
    // right behind the answer would be lost there.
    if (box_.isNull() || (!box_->isActiveWindow() && !kallow::XKeyboardIn(box_)))
        return;
    if (QWidget* next = keyboardAfterBox())
        kallow::XKeyboardTo(next);
}

void TypeAheadKeys::boxWindowVisible(bool visible) {
    // The window manager may give the box the keyboard back after it was answered, from a
    // request it had as the box came up: moved on again as the box leaves the screen.
    if (visible || box_.isNull() || box_->windowHandle() != sender())
        return;
    if (QWidget* next = keyboardAfterBox())
        kallow::XKeyboardOnAsItGoes(box_, next);
}

QWidget* TypeAheadKeys::keyboardAfterBox() const {
    QWidget* next = takesHeldKeys(forDialog_) ? forDialog_.data() : owner_->window();
    return kallow::TakesInput(next) ? next : nullptr;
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
        moment.copyKey = press.matches(QKeySequence::Copy);
        const KeyGoes goes = RouteKey(moment);
        if (goes == KeyGoes::CopiesBox) {
            copyBox();
        } else if (goes == KeyGoes::AnswersBox && KeyHandOn::Passes(key.unseen, box_)) {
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

}  // namespace orvdesk
