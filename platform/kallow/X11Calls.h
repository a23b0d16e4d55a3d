#pragma once
// The few X server requests the programs make themselves, beside Qt, to talk to the X server and
// the window manager: the program's X connection, atoms, and 32-bit window properties.

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kallow::x11 {

// An xcb reply, which the caller frees.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Null where the program does not run on an X server.
inline xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

inline xcb_window_t rootWindow(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : XCB_NONE;
}

// XCB_ATOM_NONE where the server has no such atom and `onlyIfExists` says not to make it.
inline xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name,
                            bool onlyIfExists = false) {
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, onlyIfExists ? 1 : 0,
                                              static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of `property` on `window`, at most `count`.
inline std::vector<std::uint32_t> valuesOf(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t property, xcb_atom_t type,
                                           std::uint32_t count) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return {values, values + length};
}

}  // namespace kallow::x11
