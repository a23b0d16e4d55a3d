#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <xcb/xcb.h>

#include <deque>
#include <vector>

class QKeyEvent;
class QWidget;

namespace orvdesk {

// Keys the window system sends to a window that a modal dialog blocks were typed for the dialog:
// the window manager had not yet given it the keyboard. Qt drops them, and also those it had
// already read for the window when the dialog came up (a key that runs a command and the keys
// typed right after it are often read together). They are held instead, and once the dialog has
// the keyboard they are sent to it again through the window system, in the order typed, which
// makes Qt read them as keys of the dialog.
class BlockedKeys : public QAbstractNativeEventFilter {
  public:
    explicit BlockedKeys(xcb_connection_t* connection);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Qt has delivered `key`, read from the window system, to a window: a key press (or the
    // shortcut check that comes before it) or a release.
    void Delivered(const QKeyEvent& key);
    // A modal dialog is coming up: the keys Qt has read and not delivered yet will find their
    // window blocked.
    void ModalComingUp();
    // `window` has the keyboard: the keys held go to it.
    void KeyboardIn(QWidget* window);

  private:
    bool forBlockedWindow(const xcb_key_press_event_t& key) const;
    void send(xcb_key_press_event_t key, QWidget* window);

    xcb_connection_t* connection_;
    // Keys read from the window system that Qt has not been seen to deliver yet.
    std::deque<xcb_key_press_event_t> read_;
    // Keys waiting for a window with the keyboard.
    std::vector<xcb_key_press_event_t> held_;
    // Keys sent again and not yet back, and the window they went to: a key read meanwhile was
    // typed after them and follows them there.
    int sent_ = 0;
    QPointer<QWidget> sentTo_;
    // The window that got the keyboard last, to which Qt gives the keys it reads.
    xcb_window_t focus_ = XCB_NONE;
};

}  // namespace orvdesk
