#include "XKeyboard.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace kallow {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

}  // namespace

bool XKeyboardIn(const QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || window == nullptr || window->internalWinId() == 0)
        return false;
    const auto top = static_cast<xcb_window_t>(window->internalWinId());
    const Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    // None and PointerRoot are no window of the program's.
    xcb_window_t at = focus && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? focus->focus
                                                                           : xcb_window_t{XCB_NONE};
    while (at != XCB_NONE) {
        if (at == top)
            return true;
        const Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr), &std::free);
        if (!tree || tree->parent == tree->root)
            return false;
        at = tree->parent;
    }
    return false;
}

void XKeyboardTo(QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || window == nullptr || !window->isVisible() || window->isMinimized() ||
        window->internalWinId() == 0)
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT,
                        static_cast<xcb_window_t>(window->internalWinId()), XCB_CURRENT_TIME);
    xcb_flush(c);
}

}  // namespace kallow
