#include "windows/frame/BlockedKeys.h"

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QWidget>

#include <kallow/WindowFamily.h>

#include <algorithm>
#include <utility>

namespace orvdesk {

namespace {

// Keys read but not seen delivered are forgotten after this many: the window system's own
// bookkeeping of a key that Qt consumed without an event (an input method's) must not grow.
constexpr std::size_t kReadKept = 64;
// Held keys that no window has taken by then are dropped, as Qt would have dropped them.
constexpr xcb_timestamp_t kHeldMilliseconds = 5000;

bool isKey(const xcb_generic_event_t& event) {
    const std::uint8_t kind = event.response_type & 0x7f;
    return kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE;
}

}  // namespace

BlockedKeys::BlockedKeys(xcb_connection_t* connection) : connection_(connection) {}

bool BlockedKeys::forBlockedWindow(const xcb_key_press_event_t& key) const {
    if (QApplication::activeModalWidget() == nullptr)
        return false;
    // Qt gives a key to the window that got the keyboard last, whichever window the window
    // system sent it to.
    QWidget* widget = QWidget::find(focus_ != XCB_NONE ? focus_ : key.event);
    if (widget == nullptr)
        return false;
    // No modal dialog blocks a menu, a list of completions or a tooltip.
    QWidget* window = widget->window();
    switch (window->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
            return false;
        default:
            return !kallow::TakesInput(window);
    }
}

bool BlockedKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_FOCUS_IN) {
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        if (focus->detail != XCB_NOTIFY_DETAIL_POINTER)
            focus_ = focus->event;
        return false;
    }
    if (!isKey(*event))
        return false;
    const auto& key = *static_cast<const xcb_key_press_event_t*>(message);
    // One sent again, on its way to Qt.
    if ((event->response_type & 0x80) != 0) {
        sent_ = std::max(0, sent_ - 1);
        return false;
    }
    if (sent_ > 0 && !sentTo_.isNull() && sentTo_->isVisible()) {
        send(key, sentTo_);
        return true;
    }
    sent_ = 0;
    if (!held_.empty() && key.time - held_.front().time > kHeldMilliseconds)
        held_.clear();
    if (!held_.empty() && !forBlockedWindow(key)) {
        // The dialog went without its window being told it has the keyboard (the window behind
        // had it all along): the keys held go there now, and this one after them.
        if (QWidget* widget = QWidget::find(focus_ != XCB_NONE ? focus_ : key.event);
            widget != nullptr && widget->window()->isVisible()) {
            KeyboardIn(widget->window());
            send(key, widget->window());
            return true;
        }
    }
    if (!held_.empty() || forBlockedWindow(key)) {
        held_.push_back(key);
        return true;
    }
    read_.push_back(key);
    if (read_.size() > kReadKept)
        read_.pop_front();
    return false;
}

void BlockedKeys::Delivered(const QKeyEvent& key) {
    const bool press = key.type() != QEvent::KeyRelease;
    const auto at = std::find_if(read_.begin(), read_.end(), [&](const xcb_key_press_event_t& e) {
        return e.detail == key.nativeScanCode() && e.time == key.timestamp() &&
               ((e.response_type & 0x7f) == XCB_KEY_PRESS) == press;
    });
    if (at != read_.end())
        read_.erase(read_.begin(), at + 1);
}

void BlockedKeys::ModalComingUp() {
    held_.insert(held_.end(), read_.begin(), read_.end());
    read_.clear();
}

void BlockedKeys::KeyboardIn(QWidget* window) {
    if (held_.empty() || window->internalWinId() == 0)
        return;
    for (const xcb_key_press_event_t& key : std::exchange(held_, {}))
        send(key, window);
}

void BlockedKeys::send(xcb_key_press_event_t key, QWidget* window) {
    key.event = static_cast<xcb_window_t>(window->internalWinId());
    key.child = XCB_NONE;
    // With no event mask the window system sends it to the program that made the window.
    xcb_send_event(connection_, 0, key.event, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&key));
    xcb_flush(connection_);
    ++sent_;
    sentTo_ = window;
}

}  // namespace orvdesk
