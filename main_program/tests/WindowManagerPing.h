#pragma once

// Whether a program watched from outside its process has read its window system's events so far,
// for tests that type into it with xdotool.

#include <QElapsedTimer>
#include <QString>

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvdesk::testing {

// Waits until the program owning `window` (xdotool's number) has read every X event sent to it so
// far, the keys typed included: the window manager's ping, which the toolkit answers in the order
// the events came.
inline bool handledSoFar(const QString& window, int milliseconds = 60000) {
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(x.get()))
        return false;
    const auto atom = [&](const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 0, std::strlen(name), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
    // The answer goes to the root window, to those who listen there.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.get(), root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t ping = atom("_NET_WM_PING");
    const xcb_window_t target = window.toUInt();
    xcb_client_message_event_t asked{};
    asked.response_type = XCB_CLIENT_MESSAGE;
    asked.format = 32;
    asked.window = target;
    asked.type = protocols;
    asked.data.data32[0] = ping;
    asked.data.data32[1] = XCB_CURRENT_TIME;
    asked.data.data32[2] = target;
    xcb_send_event(x.get(), 0, target, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&asked));
    xcb_flush(x.get());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.get())) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event,
                                                                                   &std::free);
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE && answer->type == protocols &&
                answer->data.data32[0] == ping && answer->data.data32[2] == target)
                return true;
        }
        pollfd wait{xcb_get_file_descriptor(x.get()), POLLIN, 0};
        ::poll(&wait, 1, 200);
    }
    return false;
}

}  // namespace orvdesk::testing
