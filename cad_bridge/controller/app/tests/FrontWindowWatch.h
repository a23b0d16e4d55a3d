#pragma once

// The test's own view of its X server, for tests that type into another program with xdotool at
// a moment set by what the window manager does: which window it puts in front and when, by the
// window system's clock that stamps the keys too.

#include <QElapsedTimer>
#include <QString>

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace welmar::test {

class FrontWindowWatch {
  public:
    struct InFront {
        xcb_window_t window;
        // When the window manager put it in front.
        std::uint32_t since;
    };

    // Hears of every window put in front from now on.
    FrontWindowWatch() : x_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
        if (xcb_connection_has_error(x_.get()))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_.get())).data->root;
        active_ = atom("_NET_ACTIVE_WINDOW");
        name_ = atom("_NET_WM_NAME");
        clock_ = atom("_ORVANE_TEST_CLOCK");
        extents_ = atom("_NET_FRAME_EXTENTS");
        request_ = atom("_NET_REQUEST_FRAME_EXTENTS");
        const std::uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x_.get(), root_, XCB_CW_EVENT_MASK, &rootMask);
        // A window of the test's own, never shown: the window system stamps a change of its
        // property with the time, and the window manager answers a question about its frame.
        own_ = xcb_generate_id(x_.get());
        const std::uint32_t ownMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(x_.get(), XCB_COPY_FROM_PARENT, own_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &ownMask);
        xcb_flush(x_.get());
    }
    FrontWindowWatch(const FrontWindowWatch&) = delete;
    FrontWindowWatch& operator=(const FrontWindowWatch&) = delete;

    // The window titled `title` once the window manager has put it in front.
    std::optional<InFront> Awaited(const QString& title, int milliseconds = 60000) {
        std::optional<InFront> found;
        waitFor(
            [&](const xcb_generic_event_t& event) {
                const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY || change.window != root_ ||
                    change.atom != active_)
                    return false;
                const xcb_window_t window = activeWindow();
                if (window == XCB_NONE || titleOf(window) != title)
                    return false;
                found = InFront{window, change.time};
                return true;
            },
            milliseconds);
        return found;
    }

    // The window system's time now.
    std::optional<std::uint32_t> Now() {
        xcb_change_property(x_.get(), XCB_PROP_MODE_APPEND, own_, clock_, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(x_.get());
        std::optional<std::uint32_t> now;
        waitFor(
            [&](const xcb_generic_event_t& event) {
                const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY || change.window != own_ ||
                    change.atom != clock_)
                    return false;
                now = change.time;
                return true;
            },
            60000);
        return now;
    }

    // Whether the window manager has acted on every key typed so far: it deals with what comes to
    // it in turn, and answers a question about a frame asked after them.
    bool ManagerCaughtUp() {
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = own_;
        ask.type = request_;
        xcb_delete_property(x_.get(), own_, extents_);
        xcb_send_event(x_.get(), 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ask));
        xcb_flush(x_.get());
        return waitFor(
            [&](const xcb_generic_event_t& event) {
                const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return (event.response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                       change.window == own_ && change.atom == extents_ &&
                       change.state == XCB_PROPERTY_NEW_VALUE;
            },
            60000);
    }

    // Whether `window` is on the screen.
    bool Viewable(xcb_window_t window) {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(x_.get(), xcb_get_window_attributes(x_.get(), window),
                                            nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

  private:
    xcb_atom_t atom(const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(x_.get(), xcb_intern_atom(x_.get(), 0, std::strlen(name), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    QString property(xcb_window_t window, xcb_atom_t name) {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                x_.get(),
                xcb_get_property(x_.get(), 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                nullptr),
            &std::free);
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    xcb_window_t activeWindow() {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                x_.get(), xcb_get_property(x_.get(), 0, root_, active_, XCB_ATOM_WINDOW, 0, 1),
                nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return XCB_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    }

    QString titleOf(xcb_window_t window) {
        const QString title = property(window, name_);
        return title.isEmpty() ? property(window, XCB_ATOM_WM_NAME) : title;
    }

    // Reads the events in turn until `heard` takes one, for at most `milliseconds`.
    bool waitFor(const std::function<bool(const xcb_generic_event_t&)>& heard, int milliseconds) {
        if (xcb_connection_has_error(x_.get()))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < milliseconds) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x_.get())) {
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event,
                                                                                       &std::free);
                if (heard(*event))
                    return true;
            }
            pollfd wait{xcb_get_file_descriptor(x_.get()), POLLIN, 0};
            ::poll(&wait, 1, 200);
        }
        return false;
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t own_ = XCB_NONE;
    xcb_atom_t active_ = XCB_ATOM_NONE;
    xcb_atom_t name_ = XCB_ATOM_NONE;
    xcb_atom_t clock_ = XCB_ATOM_NONE;
    xcb_atom_t extents_ = XCB_ATOM_NONE;
    xcb_atom_t request_ = XCB_ATOM_NONE;
};

}  // namespace welmar::test
