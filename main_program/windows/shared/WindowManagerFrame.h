#pragma once

#include <QMargins>
#include <QWidget>

#include <kallow/X11Calls.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvdesk {

// The frame the window manager has drawn around `window`, in its own word
// (`_NET_FRAME_EXTENTS`); none before it has framed the window, or where there is no X server to
// ask. What Qt reports as a window's frame may still be a guess of its own for a while after the
// window is shown on a busy desktop: no frame, a frame as small as a pixel, or one half way.
inline std::optional<QMargins> WindowManagerFrame(const QWidget& window) {
    xcb_connection_t* x = kallow::x11::connection();
    // Asked only of a window that has an X window already: asking for its id would make one.
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    if (x == nullptr || id == XCB_NONE)
        return std::nullopt;
    const std::vector<std::uint32_t> edges = kallow::x11::valuesOf(
        x, id, kallow::x11::atomNamed(x, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (edges.size() != 4)
        return std::nullopt;
    // Left, right, top and bottom, as the window manager orders them.
    return QMargins(static_cast<int>(edges[0]), static_cast<int>(edges[2]),
                    static_cast<int>(edges[1]), static_cast<int>(edges[3]));
}

}  // namespace orvdesk
