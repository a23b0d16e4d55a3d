// The window manager's side of a box the designer did not ask for: when it got the keyboard and
// was put in front, from which its reading pause counts, and the window manager's close of it for
// a key typed before it was read.
#include "windows/frame/BlockedKeys.h"

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

namespace orvdesk {

namespace {

// The window system answers the request for the time a box got the keyboard at once; should it
// not, keys reach the box again after this long, measured between the keys as before.
constexpr std::int64_t kStampMilliseconds = 2000;
// A window manager makes a box that got the keyboard the active window within a moment; where
// none says so (none runs), keys typed this long after the box got the keyboard reach it. Both
// are the window system's times: a program held up by a busy machine reads keys typed before the
// box was in front late, and still drops them.
constexpr std::int32_t kActivationMilliseconds = 3000;

}  // namespace

void BlockedKeys::boxGotKeyboard(xcb_window_t window) {
    // The box has the keyboard: what is typed from here on reaches it, typed with it in front of
    // the designer.
    const QWidget* widget = QWidget::find(window);
    if (dropping_ && widget != nullptr && widget->isWindow() && widget->isModal() &&
        (unaskedBox_.isNull() || widget == unaskedBox_.data())) {
        dropping_ = false;
        untilPause_ = true;
        stampShown(window);
    }
}

bool BlockedKeys::shownStampCame(const xcb_property_notify_event_t& change) {
    if (shownAtom_ == XCB_NONE || change.atom != shownAtom_)
        return false;
    // The box had the keyboard by then: the pause it waits for counts from here, not from a key
    // typed before it existed; unless the window manager has said when it put the box in front,
    // which is the earlier word: a busy program asks for this time long after the box came, and
    // a designer who read the box meanwhile would find the answer taken for a key typed on.
    if (untilPause_ && !shownStamped_) {
        if (!activated_)
            lastTyped_ = change.time;
        shownStamped_ = true;
        shownAt_ = change.time;
    }
    return true;
}

void BlockedKeys::stampShown(xcb_window_t box) {
    // The window system stamps a change of a window's property with its clock, the clock the
    // keys are stamped with: an empty append to a property of the program's own asks for it.
    shownStamped_ = false;
    shownAt_.reset();
    stampAsked_.start();
    if (shownAtom_ == XCB_NONE) {
        static const char name[] = "_ORVANE_BOX_SHOWN";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom == nullptr)
            return;
        shownAtom_ = atom->atom;
        free(atom);
    }
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, box, shownAtom_, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection_);
}

void BlockedKeys::activeWindowChanged(xcb_timestamp_t time) {
    if ((!untilPause_ && !dropping_) || unaskedBox_.isNull() || unaskedBox_->internalWinId() == 0)
        return;
    xcb_get_property_reply_t* active = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, activeAtom_, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    if (active == nullptr)
        return;
    const bool box = xcb_get_property_value_length(active) == 4 &&
                     *static_cast<const xcb_window_t*>(xcb_get_property_value(active)) ==
                         static_cast<xcb_window_t>(unaskedBox_->internalWinId());
    free(active);
    if (!box || activated_)
        return;
    // In front of the designer from now: the pause counts from here, unless a key typed on
    // since, or the time it got the keyboard, is later still.
    activated_ = true;
    if (!lastTyped_ || std::int32_t(time - *lastTyped_) > 0)
        lastTyped_ = time;
}

bool BlockedKeys::inFrontAt(xcb_timestamp_t time) const {
    // Typed before the window manager put the box in front of the designer, or before the window
    // system told when it got the keyboard: typed on. The window manager's word comes ahead of
    // every key typed after it, so a key read before it was typed before it, however late the
    // program reads it.
    if (unaskedBox_.isNull())
        return shownStamped_ || stampAsked_.elapsed() >= kStampMilliseconds;
    return activated_ || (shownAt_ && std::int32_t(time - *shownAt_) >= kActivationMilliseconds);
}

bool BlockedKeys::closeTypedOn(xcb_window_t box, xcb_timestamp_t time) {
    if ((!dropping_ && !untilPause_) || unaskedBox_.isNull() || !unaskedBox_->isVisible() ||
        unaskedBox_->internalWinId() != box)
        return false;
    // A window manager that gives no time for its close leaves nothing to judge it by.
    if (time == XCB_CURRENT_TIME)
        return false;
    const bool afterPause = !lastTyped_ || std::int32_t(time - *lastTyped_) >= TypingPause();
    if (!lastTyped_ || std::int32_t(time - *lastTyped_) > 0)
        lastTyped_ = time;
    return dropping_ || !inFrontAt(time) || !afterPause;
}

}  // namespace orvdesk
