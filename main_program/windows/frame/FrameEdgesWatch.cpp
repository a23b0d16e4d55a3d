#include "windows/frame/FrameEdgesWatch.h"

#include <QCoreApplication>
#include <QTimer>

#include <kallow/X11Calls.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvdesk {

namespace x11 = kallow::x11;

FrameEdgesWatch::FrameEdgesWatch(QWidget* window, std::function<void(const QMargins&)> changed)
    : window_(window), changed_(std::move(changed)) {
    xcb_connection_t* x = x11::connection();
    if (x == nullptr)
        return;  // no X server: no window manager to frame the window
    edgesAtom_ = x11::atomNamed(x, "_NET_FRAME_EXTENTS");
    stateAtom_ = x11::atomNamed(x, "_NET_WM_STATE");
    for (const char* name : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                             "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"})
        notNormal_.push_back(x11::atomNamed(x, name));
    if (edgesAtom_ == XCB_ATOM_NONE || stateAtom_ == XCB_ATOM_NONE)
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
}

FrameEdgesWatch::~FrameEdgesWatch() {
    if (installed_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

FrameEdgesWatch::Frame FrameEdgesWatch::read() const {
    xcb_connection_t* x = x11::connection();
    const auto window = static_cast<xcb_window_t>(window_->winId());
    Frame frame;
    // The edges of a maximised or full-screen frame are not those the window is placed with;
    // the state is read with them, as the window manager has it now.
    const std::vector<std::uint32_t> states =
        x11::valuesOf(x, window, stateAtom_, XCB_ATOM_ATOM, 32);
    frame.normal = std::none_of(states.begin(), states.end(), [this](std::uint32_t state) {
        return std::find(notNormal_.begin(), notNormal_.end(), state) != notNormal_.end();
    });
    const std::vector<std::uint32_t> edges =
        x11::valuesOf(x, window, edgesAtom_, XCB_ATOM_CARDINAL, 4);
    // Left, right, top and bottom, as the window manager orders them.
    if (edges.size() == 4)
        frame.edges = QMargins(static_cast<int>(edges[0]), static_cast<int>(edges[2]),
                               static_cast<int>(edges[1]), static_cast<int>(edges[3]));
    return frame;
}

bool FrameEdgesWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || window_.isNull())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // Only while the widget is a window of its own: asking a child widget for its window id
    // would give it one, a window inside its parent's that no longer draws what it shows.
    if ((property->atom != edgesAtom_ && property->atom != stateAtom_) || !window_->isWindow() ||
        !window_->testAttribute(Qt::WA_WState_Created) ||
        property->window != static_cast<xcb_window_t>(window_->internalWinId()))
        return false;
    const Frame frame = read();
    if (!frame.normal) {
        if (frame.edges)
            notNormalEdges_ = frame.edges;
        return false;
    }
    const std::optional<QMargins> edges = frame.edges;
    // A window manager may take the maximised state off before it gives the frame its normal
    // edges: those read as the state turns normal may still be the maximised frame's, and the
    // normal ones come with a change of the edges of their own.
    if (!edges || edges == edges_ || (property->atom == stateAtom_ && edges == notNormalEdges_))
        return false;
    edges_ = edges;
    // Qt reads the new edges as it handles the event itself; the call back comes after.
    QTimer::singleShot(0, window_.data(), [this, edges = *edges] { changed_(edges); });
    return false;
}

}  // namespace orvdesk
