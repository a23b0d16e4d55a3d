#include "windows/frame/WindowManagerKeys.h"

#include <kallow/X11Calls.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace orvdesk {

namespace {

// A window manager answers within a moment, however busy; one that has not by then never will.
constexpr int kAnswerMilliseconds = 3000;

}  // namespace

WindowManagerKeys::WindowManagerKeys(xcb_connection_t* connection, xcb_window_t root,
                                     std::function<void(xcb_window_t, Keys)> answered)
    : connection_(connection), root_(root), answered_(std::move(answered)) {
    unanswered_.setSingleShot(true);
    unanswered_.setInterval(kAnswerMilliseconds);
    QObject::connect(&unanswered_, &QTimer::timeout, &unanswered_, [this] {
        asked_ = 0;
        giveBack();
    });
}

WindowManagerKeys::~WindowManagerKeys() {
    if (probe_ != XCB_NONE) {
        xcb_destroy_window(connection_, probe_);
        xcb_flush(connection_);
    }
}

void WindowManagerKeys::Grabbed(xcb_window_t box, bool ended) {
    // Once the key is let go only for a box whose keys wait already: a window manager that acts
    // on the release has it by then.
    if (ended && box != box_)
        return;
    if (box_ != XCB_NONE && box != box_)
        giveBack();
    if (!ask())
        return;
    box_ = box;
    unanswered_.start();
}

void WindowManagerKeys::OwnGrab() {
    // The answers asked for still come, and are counted as before.
    giveBack();
}

bool WindowManagerKeys::Waits(const xcb_key_press_event_t& key, xcb_window_t box) {
    if (box_ == XCB_NONE || box != box_)
        return false;
    keys_.push_back(key);
    return true;
}

WindowManagerKeys::Keys WindowManagerKeys::Closed(xcb_window_t box) {
    if (box_ == XCB_NONE || box != box_)
        return {};
    box_ = XCB_NONE;
    unanswered_.stop();
    return std::exchange(keys_, {});
}

bool WindowManagerKeys::Answer(const xcb_property_notify_event_t& change) {
    if (probe_ == XCB_NONE || change.window != probe_ || change.atom != extentsAtom_)
        return false;
    if (asked_ > 0 && --asked_ == 0)
        giveBack();
    return true;
}

bool WindowManagerKeys::ask() {
    if (requestAtom_ == XCB_NONE) {
        supportedAtom_ = kallow::x11::atomNamed(connection_, "_NET_SUPPORTED");
        requestAtom_ = kallow::x11::atomNamed(connection_, "_NET_REQUEST_FRAME_EXTENTS");
        extentsAtom_ = kallow::x11::atomNamed(connection_, "_NET_FRAME_EXTENTS");
        if (requestAtom_ == XCB_NONE)
            return false;
    }
    // The request is the one a window manager must answer, by setting the frame's extents on the
    // window asked about; one that does not say it does (or none running) is not asked.
    const std::vector<std::uint32_t> supported =
        kallow::x11::valuesOf(connection_, root_, supportedAtom_, XCB_ATOM_ATOM, 1024);
    if (std::find(supported.begin(), supported.end(), requestAtom_) == supported.end())
        return false;
    if (probe_ == XCB_NONE) {
        probe_ = xcb_generate_id(connection_);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe_, root_, -100, -100, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
    }
    // The window manager reads the window system's events in order: it gets to this request
    // after the key it took, which was sent to it before the box heard of the grab.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe_;
    request.type = requestAtom_;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection_);
    ++asked_;
    return true;
}

void WindowManagerKeys::giveBack() {
    const xcb_window_t box = std::exchange(box_, XCB_NONE);
    unanswered_.stop();
    Keys keys = std::exchange(keys_, {});
    if (box != XCB_NONE && !keys.empty())
        answered_(box, std::move(keys));
}

}  // namespace orvdesk
