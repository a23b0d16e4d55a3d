#pragma once

// What the window manager says of a top-level window, read from the properties it keeps on the
// window (WM_STATE, _NET_WM_STATE, _NET_FRAME_EXTENTS) and on the root (_NET_ACTIVE_WINDOW),
// over the program's own X connection. Desktop tests wait on these rather than on Qt's idea of
// the window: Qt takes a request (maximise, move, activate) as done when it sends it, and a
// loaded machine's window manager may carry it out seconds later, or move the window once more
// when it frames it.

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QMessageBox>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Rectangles in test messages as "x,y wxh".
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace orvdesk::testing {

inline std::string describe(const QRect& rect) {
    std::ostringstream text;
    PrintTo(rect, &text);
    return text.str();
}

struct WindowManagerView {
    bool managed = false;    // WM_STATE is set: the window manager has taken the window on
    bool viewable = false;   // mapped, with its frame: on the screen unless covered
    bool iconic = false;     // minimised: WM_STATE Iconic or _NET_WM_STATE_HIDDEN
    bool maximised = false;  // both _NET_WM_STATE_MAXIMIZED_VERT and _HORZ
    bool active = false;     // the root's _NET_ACTIVE_WINDOW names it and it has the keyboard
    std::optional<QMargins> extents;  // _NET_FRAME_EXTENTS: none before it is framed
    QRect client;                     // the window itself on the screen, as the X server has it

    bool Framed() const { return managed && viewable && !iconic && extents.has_value(); }
    // The window manager may animate a window down to the task bar: it is gone once unmapped.
    bool Minimised() const { return managed && iconic && !viewable; }
    QRect Frame() const { return extents ? client.marginsAdded(*extents) : client; }

    std::string Describe() const {
        std::string text = !managed ? "not managed" : iconic ? "minimised" : "shown";
        if (managed && viewable == iconic)
            text += viewable ? " (still on the screen)" : " (not on the screen)";
        if (maximised)
            text += ", maximised";
        if (active)
            text += ", active";
        text += extents ? ", framed at " + describe(Frame()) : ", no frame";
        return text + ", window at " + describe(client);
    }
};

namespace wm {

inline xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

inline xcb_atom_t atom(const char* name) {
    static std::map<std::string, xcb_atom_t> known;
    const auto found = known.find(name);
    if (found != known.end())
        return found->second;
    xcb_connection_t* c = connection();
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    known.emplace(name, value);
    return value;
}

// The 32-bit values of a window's property; empty when it is not set.
inline std::vector<std::uint32_t> property(xcb_window_t window, const char* name) {
    xcb_connection_t* c = connection();
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

inline xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

}  // namespace wm

inline bool onX11() {
    return wm::connection() != nullptr;
}

inline WindowManagerView windowManagerView(const QWidget& widget) {
    WindowManagerView view;
    xcb_connection_t* c = wm::connection();
    if (c == nullptr || !widget.windowHandle())
        return view;
    const auto window = static_cast<xcb_window_t>(widget.winId());
    const std::vector<std::uint32_t> wmState = wm::property(window, "WM_STATE");
    view.managed = !wmState.empty() && wmState[0] != 0;  // 0: withdrawn
    view.iconic = !wmState.empty() && wmState[0] == 3;
    bool vertical = false;
    bool horizontal = false;
    for (const std::uint32_t state : wm::property(window, "_NET_WM_STATE")) {
        vertical = vertical || state == wm::atom("_NET_WM_STATE_MAXIMIZED_VERT");
        horizontal = horizontal || state == wm::atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        view.iconic = view.iconic || state == wm::atom("_NET_WM_STATE_HIDDEN");
    }
    view.maximised = vertical && horizontal;
    const std::vector<std::uint32_t> active = wm::property(wm::root(), "_NET_ACTIVE_WINDOW");
    const wm::Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    view.active = !active.empty() && active[0] == window && focus && focus->focus == window;
    // Left, right, top, bottom.
    if (const auto extents = wm::property(window, "_NET_FRAME_EXTENTS"); extents.size() == 4)
        view.extents = QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                static_cast<int>(extents[1]), static_cast<int>(extents[3]));
    const wm::Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr),
        &std::free);
    view.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const wm::Owned<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    const wm::Owned<xcb_translate_coordinates_reply_t> where(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, wm::root(), 0, 0),
                                        nullptr),
        &std::free);
    if (size && where)
        view.client = QRect(where->dst_x, where->dst_y, size->width, size->height);
    return view;
}

// Whether the X server has the keyboard focus in `window` (on it or on a window of its own
// inside it), whatever Qt has heard of it yet.
inline bool xFocusIn(const QWidget* window) {
    xcb_connection_t* c = wm::connection();
    if (window == nullptr || c == nullptr)
        return false;
    const auto top = static_cast<xcb_window_t>(window->window()->winId());
    const wm::Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    xcb_window_t at = focus ? focus->focus : xcb_window_t{XCB_NONE};
    while (at != XCB_NONE && at != wm::root()) {
        if (at == top)
            return true;
        const wm::Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr), &std::free);
        at = tree ? tree->parent : xcb_window_t{XCB_NONE};
    }
    return false;
}

// Whether keys typed now reach `window`: Qt has it as the active window and the X server has
// the keyboard focus in it (on it or on a window of its own inside it). Qt may take a window as
// active a moment before the X server moves the focus, and keys typed in between go where the
// focus still is.
inline bool hasKeyboard(const QWidget* window) {
    return window != nullptr && window->isActiveWindow() && xFocusIn(window);
}

// Where the keyboard is, for a failure message: the window Qt has as active and the one of the
// program's windows the X server has the focus in, each by class and name (a message box by the
// start of its text), so that a window that never got the keyboard back tells which of the two
// did not follow.
inline std::string keyboardWhere() {
    const auto name = [](const QWidget* window) {
        if (window == nullptr)
            return std::string("none");
        const auto* box = qobject_cast<const QMessageBox*>(window);
        return std::string(window->metaObject()->className()) + " \"" +
               (box != nullptr ? box->text().left(40) : window->objectName()).toStdString() + "\"";
    };
    std::string x = "unknown";
    if (xcb_connection_t* c = wm::connection()) {
        const wm::Owned<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
        xcb_window_t at = focus ? focus->focus : xcb_window_t{XCB_NONE};
        constexpr xcb_window_t pointerRoot = 1;  // keys go to the window under the pointer
        x = at == XCB_NONE      ? "none"
            : at == pointerRoot ? "the window under the pointer"
            : at == wm::root()  ? "the root window"
                                : "another program's window";
        if (at == pointerRoot)
            at = XCB_NONE;
        while (at != XCB_NONE && at != wm::root()) {
            if (const QWidget* ours = QWidget::find(at)) {
                x = name(ours->window());
                break;
            }
            const wm::Owned<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr), &std::free);
            at = tree ? tree->parent : xcb_window_t{XCB_NONE};
        }
    }
    return "Qt's active window: " + name(QApplication::activeWindow()) + ", X focus: " + x;
}

// Waits until the window manager shows `widget` as `wanted` says and Qt has caught up with it
// (the window and its frame where the X server has them; QWindow reads the frame's edges anew
// when the window manager changes them, QWidget only at the window's next move). The bound is only
// there so that a window manager that never does it ends the test: a loaded machine's slowness
// costs time, not a failure. The failure names the window manager's view, so a window that never
// got its frame reads as that, not as a wrong place.
inline ::testing::AssertionResult waitForWindowManager(
    const QWidget& widget, const std::function<bool(const WindowManagerView&)>& wanted,
    const std::string& what, int milliseconds = 60000) {
    WindowManagerView view;
    const bool done = QTest::qWaitFor(
        [&] {
            view = windowManagerView(widget);
            const QWindow* handle = widget.windowHandle();
            return wanted(view) && view.Framed() && handle && handle->geometry() == view.client &&
                   handle->frameGeometry() == view.Frame();
        },
        milliseconds);
    if (done)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the window manager did not " << what << " within " << milliseconds / 1000
           << " s: it has the window " << view.Describe() << "; Qt has it framed at "
           << describe(widget.windowHandle() ? widget.windowHandle()->frameGeometry() : QRect())
           << ", window at " << describe(widget.geometry());
}

}  // namespace orvdesk::testing
