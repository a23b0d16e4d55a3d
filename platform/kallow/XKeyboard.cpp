/*
 * Reads and sets the keyboard focus by direct X requests, so the answers come from the server and
 * not from Qt's idea of the active window. XKeyboardIn is the test the hand-over functions rest
 * on: they act only while the window that is going still holds the focus. Native windows are
 * looked up with internalWinId(), which gives 0 for a widget without one instead of creating it.
 */
#include "XKeyboard.h"

#include "WindowFamily.h"
#include "X11Calls.h"
#include "XServerHold.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace kallow {

bool XKeyboardIn(const QWidget* window) {
    xcb_connection_t* c = x11::connection();
    if (c == nullptr || window == nullptr || window->internalWinId() == 0)
        return false;
    const auto top = static_cast<xcb_window_t>(window->internalWinId());
    const x11::Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    // None and PointerRoot are no window of the program's.
    xcb_window_t at = focus && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? focus->focus
                                                                           : xcb_window_t{XCB_NONE};
    // Climbs one parent per round trip: with the focus on a child of `top`, the first turn misses
    // and the second matches.
    while (at != XCB_NONE) {
        if (at == top)
            return true;
        const x11::Owned<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr), &std::free);
        // No reply means the window has gone meanwhile; a parent equal to the root means a
        // top-level window other than `top`.
        if (!tree || tree->parent == tree->root)
            return false;
        at = tree->parent;
    }
    return false;
}

void XKeyboardTo(QWidget* window) {
    xcb_connection_t* c = x11::connection();
    if (c == nullptr || window == nullptr || !window->isVisible() || window->isMinimized() ||
        window->internalWinId() == 0)
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT,
                        static_cast<xcb_window_t>(window->internalWinId()), XCB_CURRENT_TIME);
    xcb_flush(c);
}

void XKeyboardOnAsItGoes(QWidget* going, QWidget* next) {
    if (going == nullptr || next == nullptr || next == going || !next->isVisible() ||
        next->isMinimized() || next->internalWinId() == 0)
        return;
    // The hold comes before the question, so no other client can move the focus between the answer
    // and the move; the early return releases it.
    XServerHold held;
    if (!XKeyboardIn(going))
        return;
    XKeyboardTo(next);
    // Passes the hold on, since it would otherwise end with this function, before the window is
    // off the screen.
    held.UntilOffScreen(going);
}

void XKeyboardToldToQt(QWidget* window) {
    xcb_connection_t* c = x11::connection();
    if (c == nullptr || window == nullptr || window->internalWinId() == 0)
        return;
    xcb_focus_in_event_t in{};
    in.response_type = XCB_FOCUS_IN;
    in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    in.event = static_cast<xcb_window_t>(window->internalWinId());
    in.mode = XCB_NOTIFY_MODE_NORMAL;
    // With no event mask the X server sends it to the program that made the window.
    xcb_send_event(c, 0, in.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&in));
    xcb_flush(c);
}

QWidget* DialogHandingKeyboardTo(const QWidget* unblocked, const QWidget* openerOfOrphans) {
    // The dialog going is hidden and still shown: Qt unblocks the windows behind it between the
    // two.
    QWidget* going = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isHidden() && top->isVisible() && top->isModal()) {
            going = top;
            break;
        }
    }
    // The cast also turns away a null `going`, when no dialog is on its way out.
    if (qobject_cast<QDialog*>(going) == nullptr || !XKeyboardIn(going))
        return nullptr;
    const QWidget* opener = OpenerOf(going);
    return (opener != nullptr ? opener : openerOfOrphans) == unblocked ? going : nullptr;
}

}  // namespace kallow
