#include "UnaskedBoxGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "PromptService.h"
#include "ReadingPause.h"
#include "X11Calls.h"

namespace kallow {

namespace {

QWidget* windowOf(QObject* watched) {
    if (watched->isWidgetType())
        return static_cast<QWidget*>(watched)->window();
    if (auto* window = qobject_cast<QWindow*>(watched))
        return QWidget::find(window->winId());
    return nullptr;
}

bool unaskedBox(const QWidget* window) {
    return window != nullptr && window->isModal() &&
           window->property(PromptService::kUnasked).toBool();
}

// Whether the window system's time `later` is at least `milliseconds` after `earlier`; its clock
// wraps after 49 days.
bool atLeastAfter(std::uint64_t later, std::uint32_t earlier, int milliseconds) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - earlier) >= milliseconds;
}

}  // namespace

UnaskedBoxGuard::UnaskedBoxGuard() {
    QCoreApplication::instance()->installEventFilter(this);
    xcb_connection_t* x = x11::connection();
    if (x == nullptr)
        return;
    activeAtom_ = x11::atomNamed(x, "_NET_ACTIVE_WINDOW");
    stampAtom_ = x11::atomNamed(x, "_ORVANE_BOX_IN_FRONT");
    protocolsAtom_ = x11::atomNamed(x, "WM_PROTOCOLS");
    deleteAtom_ = x11::atomNamed(x, "WM_DELETE_WINDOW");
    root_ = x11::rootWindow(x);
    // The window manager names the active window on the root: the program hears of its changes
    // along with whatever else of the root it listens to.
    const x11::Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, root_), nullptr),
        &std::free);
    if (attributes) {
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

UnaskedBoxGuard::~UnaskedBoxGuard() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
        application->removeEventFilter(this);
    }
}

std::optional<std::uint32_t> UnaskedBoxGuard::InFrontSince(const QWidget* box) const {
    if (box == nullptr || box != box_.data())
        return std::nullopt;
    return inFront_;
}

void UnaskedBoxGuard::cameInFront(std::uint32_t time) {
    // The earliest word counts: the box was in front from then on.
    if (!inFront_ || static_cast<std::int32_t>(time - *inFront_) < 0)
        inFront_ = time;
}

void UnaskedBoxGuard::askTime(const QWidget& box) {
    // The window system stamps a change of a window's property with the clock the keys are
    // stamped with: an empty append to a property of the program's own asks it for the time the
    // box has the keyboard by, in case no window manager says when it made the box active.
    xcb_connection_t* x = x11::connection();
    if (x == nullptr || stampAtom_ == XCB_ATOM_NONE || box.internalWinId() == 0)
        return;
    xcb_change_property(x, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(box.internalWinId()),
                        stampAtom_, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(x);
}

bool UnaskedBoxGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || deleteAtom_ == XCB_ATOM_NONE ||
            client->type != protocolsAtom_ || client->data.data32[0] != deleteAtom_)
            return false;
        // The window manager closes the box for a key it took (Alt+F4), at the time it was typed.
        const xcb_timestamp_t time = client->data.data32[1];
        if (time == XCB_CURRENT_TIME)
            return false;
        const QWidget* window = QWidget::find(client->window);
        if (!unaskedBox(window))
            return false;
        typed(time);
        return !takes(window, time, true);
    }
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    const auto box =
        box_.isNull() ? xcb_window_t{XCB_NONE} : static_cast<xcb_window_t>(box_->internalWinId());
    if (change->atom == stampAtom_ && stampAtom_ != XCB_ATOM_NONE) {
        if (box != XCB_NONE && change->window == box)
            cameInFront(change->time);
        return true;
    }
    if (change->atom != activeAtom_ || activeAtom_ == XCB_ATOM_NONE || change->window != root_)
        return false;
    const auto active = x11::valuesOf(x11::connection(), root_, activeAtom_, XCB_ATOM_WINDOW, 1);
    activeWindow_ = active.empty() ? XCB_NONE : active.front();
    activeSince_ = change->time;
    if (box != XCB_NONE && activeWindow_ == box)
        cameInFront(change->time);
    return false;
}

bool UnaskedBoxGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && unaskedBox(window) && window != box_.data()) {
            box_ = window;
            inFront_.reset();
            inFrontHere_.start();
            read_ = false;
            if (activeWindow_ != XCB_NONE && activeWindow_ == window->internalWinId())
                cameInFront(activeSince_);
            askTime(*window);
        }
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
        return false;
    if (!event->spontaneous())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key's shortcut check and its press come with one time.
    if (type != QEvent::KeyRelease)
        typed(key->timestamp());
    if (takes(windowOf(watched), key->timestamp(), type != QEvent::KeyRelease))
        return false;
    event->accept();
    return true;
}

void UnaskedBoxGuard::typed(std::uint64_t time) {
    // Once for a key's shortcut check and its press; a close the window manager sends for a key
    // it took comes after those typed behind that key.
    if (typed_ && !atLeastAfter(time, static_cast<std::uint32_t>(*typed_), 1))
        return;
    typedBefore_ = typed_;
    typed_ = time;
}

bool UnaskedBoxGuard::takes(const QWidget* window, std::uint64_t time, bool press) {
    if (!unaskedBox(window) || read_)
        return true;
    // Typed before the box was in front of the designer, within the pause after it came, or on
    // without a pause: whenever the program reads it.
    const bool inFrontAWhile =
        window == box_.data() &&
        (x11::connection() != nullptr ? inFront_ && atLeastAfter(time, *inFront_, ReadingPause())
                                      : inFrontHere_.elapsed() >= ReadingPause());
    const std::optional<std::uint64_t> before = typed_ == time ? typedBefore_ : typed_;
    const bool afterPause =
        !before || atLeastAfter(time, static_cast<std::uint32_t>(*before), ReadingPause());
    if (press && inFrontAWhile && afterPause) {
        read_ = true;
        return true;
    }
    return false;
}

}  // namespace kallow
