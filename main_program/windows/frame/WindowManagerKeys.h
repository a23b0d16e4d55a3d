#pragma once

#include <QTimer>

#include <xcb/xcb.h>

#include <functional>
#include <vector>

namespace orvdesk {

// A key the window manager takes from a box (Alt+F4, its close) never reaches the program: the
// window system hands it to the window manager, which acts on it when it gets to it. On a busy
// desktop the keys typed right behind it reach the box first, and would answer it (an Enter) or
// be dropped there, although they were typed for the window the close goes back to; and once the
// box has gone by such a key, the close itself never comes.
//
// The window system tells the box when the window manager takes a key from it (the keyboard
// leaves it for the key's grab). From then the keys read for the box wait, until the window
// manager has answered a request sent after the key, which it handles after it: by then it has
// closed the box, if that was what the key asked for, and the keys that waited were typed for the
// window behind it; else they go to the box as typed.
class WindowManagerKeys {
  public:
    using Keys = std::vector<xcb_key_press_event_t>;
    // `answered` gets the keys that waited for `box` once the window manager has acted on the key
    // it took without closing the box, or has not answered within a while.
    WindowManagerKeys(xcb_connection_t* connection, xcb_window_t root,
                      std::function<void(xcb_window_t box, Keys keys)> answered);
    ~WindowManagerKeys();
    WindowManagerKeys(const WindowManagerKeys&) = delete;
    WindowManagerKeys& operator=(const WindowManagerKeys&) = delete;

    // The keyboard left `box`, a box with the keyboard, for the window manager's grab of a key
    // (`ended` false), or came back to it once the key was let go (`ended` true).
    void Grabbed(xcb_window_t box, bool ended);
    // The grab the keyboard left the box for was the program's own: the keys that waited go on.
    void OwnGrab();
    // True when the window manager took a key from `box` and has not acted on it yet.
    bool TookKeyFrom(xcb_window_t box) const { return box_ != XCB_NONE && box == box_; }
    // True when `key`, read for `box`, waits for the window manager.
    bool Waits(const xcb_key_press_event_t& key, xcb_window_t box);
    // The window manager closes `box`: the keys that waited, which were typed after the close.
    Keys Closed(xcb_window_t box);
    // True when `change` is the window manager's answer, which this takes.
    bool Answer(const xcb_property_notify_event_t& change);

  private:
    bool ask();
    void giveBack();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::function<void(xcb_window_t, Keys)> answered_;
    xcb_atom_t supportedAtom_ = XCB_NONE;
    xcb_atom_t requestAtom_ = XCB_NONE;
    xcb_atom_t extentsAtom_ = XCB_NONE;
    // A window of the program's own, never shown, whose frame the window manager is asked about:
    // it answers by setting a property of it.
    xcb_window_t probe_ = XCB_NONE;
    // The box whose keys wait, none while none does, the keys, and the answers still to come.
    xcb_window_t box_ = XCB_NONE;
    Keys keys_;
    int asked_ = 0;
    // A window manager that does not answer leaves the keys to the box after a while.
    QTimer unanswered_;
};

}  // namespace orvdesk
