#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QPointer>

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "windows/frame/WindowManagerKeys.h"

class QKeyEvent;
class QWidget;

namespace orvdesk {

// Keys the window system sends to a window that a modal dialog blocks were typed for the dialog:
// the window manager had not yet given it the keyboard. Qt drops them, and also those it had
// already read for the window when the dialog came up (a key that runs a command and the keys
// typed right after it are often read together, and all that is typed while a long load holds
// the event loop). They are held instead, and once the dialog has the keyboard they are sent to
// it again through the window system, in the order typed, which makes Qt read them as keys of
// the dialog.
//
// Keys read for a menu (the one whose command opened the dialog) are the same: the menu has
// closed, no modal dialog blocks a menu, and Qt would hand them to the closed menu. Every key Qt
// had read when the dialog came up is held, whatever window Qt hands it to; Qt's own delivery of
// a held key to a window other than the dialog is its copy, which goes no further (Delivered
// says so), so that each key reaches the dialog once.
//
// Keys sent to a dialog's window after it has closed (typed right behind the Enter that closed
// it) find that window destroyed, and Qt drops them too: they go to the window with the
// keyboard, or wait for the next one to get it.
class BlockedKeys : public QAbstractNativeEventFilter {
  public:
    explicit BlockedKeys(xcb_connection_t* connection);
    ~BlockedKeys() override;

    // A pause in the typing of kallow::ReadingPause() tells that the designer stopped to look at
    // the screen: a question the designer did not ask for takes keys from then on. Measured
    // between the times the keys were typed, which a busy program does not stretch.
    static std::int32_t TypingPause();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Qt delivers `key`, read from the window system, to `window`: a key press (or the shortcut
    // check that comes before it) or a release. True when it is a copy of a key held and sent
    // again, which must go no further.
    bool Delivered(const QKeyEvent& key, const QObject* window);
    // A modal dialog (`window`) is coming up: the keys Qt has read and not delivered yet will
    // find their window blocked. A box the designer did not ask for (`unasked`) takes none of
    // them, nor any typed until it has been in front of the designer for a moment, as the box
    // that comes up after DropUntilNextBoxIsShown; nor is it closed by the window manager for a
    // key typed meanwhile (Alt+F4 typed for the window it came up over).
    void ModalComingUp(QWidget* window, bool unasked = false);
    // `window` has the keyboard: the keys held go to it.
    void KeyboardIn(QWidget* window);
    // The modal box that comes up next takes no key typed before it was in front of the
    // designer: from then until it has the keyboard, keys are dropped rather than held for it.
    // Nor does it take keys typed on without a pause once it has the keyboard, the pause
    // measured from when it had it: the designer had not raised it and was typing for the
    // window it came up over.
    void DropUntilNextBoxIsShown();
    void StopDropping();
    // Qt has dealt with the window manager's close of `window`: one that stays (it asks first, or
    // a box in front of it keeps it) takes the keys typed behind the close, as typed.
    void CloseDealtWith(QWidget* window);
    // `key`, read by Qt for `window`, a box not asked for, was typed for the window behind it:
    // it goes there once the box has gone, after the keys typed before it.
    void Behind(const QKeyEvent& key, const QWidget* window);
    // `box`, a modal question, was answered by a click whose press came at `pressed` (the window
    // system's time): the keys it took that were typed after the press were typed for the window
    // the answer leaves in front, which gets them once it has the keyboard.
    void AnsweredByClick(const QWidget* box, std::uint32_t pressed);

  private:
    QWidget* receiver(const xcb_key_press_event_t& key) const;
    bool forBlockedWindow(const xcb_key_press_event_t& key) const;
    bool forGoneWindow(const xcb_key_press_event_t& key);
    void remember(const xcb_key_press_event_t& key);
    void hold(const xcb_key_press_event_t& key);
    void send(xcb_key_press_event_t key, QWidget* window);
    void keepBehind(const xcb_key_press_event_t& key);
    bool sentOnTaken(const xcb_key_press_event_t& key);
    bool sentBehindBox(const xcb_key_press_event_t& key) const;

    xcb_connection_t* connection_;
    // Keys read from the window system, or sent again and back, that Qt has not been seen to
    // deliver yet.
    std::deque<xcb_key_press_event_t> read_;
    // The key whose shortcut check Qt delivered last: its press, which comes next, is the same
    // key read once. Whether it was a copy.
    struct Checked {
        xcb_keycode_t code;
        xcb_timestamp_t time;
        bool copy;
    };
    std::optional<Checked> checked_;
    // Keys waiting for a window with the keyboard, since when the first of them waits, and when
    // the last of them was typed.
    std::vector<xcb_key_press_event_t> held_;
    QElapsedTimer heldSince_;
    xcb_timestamp_t lastHeld_ = 0;
    // Keys sent again that Qt has not delivered yet.
    std::deque<xcb_key_press_event_t> resent_;
    // Keys sent again and not yet back, and the window they went to: a key read meanwhile was
    // typed after them and follows them there.
    int sent_ = 0;
    QPointer<QWidget> sentTo_;
    // The next modal box takes no earlier key; one is coming up and has not the keyboard yet.
    bool dropForNextBox_ = false;
    bool dropping_ = false;
    // The box has the keyboard; keys are dropped until one comes after a pause in the typing.
    bool untilPause_ = false;
    // When the last key was typed, by the window system's clock; none before the first. The box
    // that takes keys only after a pause counts as typed when it got the keyboard, once the
    // window system has told that time (shownStamped_); until then no key reaches it.
    std::optional<xcb_timestamp_t> lastTyped_;
    bool shownStamped_ = false;
    std::optional<xcb_timestamp_t> shownAt_;
    QElapsedTimer stampAsked_;
    xcb_atom_t shownAtom_ = XCB_NONE;
    // The window that got the keyboard last, to which Qt gives the keys it reads.
    xcb_window_t focus_ = XCB_NONE;
    // The box that takes keys only once it is in front, and whether the window manager has made
    // it the active window yet: the pause it waits for counts from then, which on a busy desktop
    // may be well after it got the keyboard. Until then it takes no key typed within a while of
    // getting the keyboard, by the window system's clock.
    QPointer<QWidget> unaskedBox_;
    bool activated_ = false;
    xcb_atom_t activeAtom_ = XCB_NONE;
    xcb_window_t root_ = XCB_NONE;
    // The window manager's side of the box not asked for (BlockedKeysUnaskedBox.cpp): it got
    // the keyboard, and the window system's time of that came (true when `change` is that word).
    void boxGotKeyboard(xcb_window_t window);
    bool shownStampCame(const xcb_property_notify_event_t& change);
    void stampShown(xcb_window_t box);
    void activeWindowChanged(xcb_timestamp_t time);
    // Whether the box taking keys only once it is in front was in front at `time`.
    bool inFrontAt(xcb_timestamp_t time) const;
    // Whether the window manager's close of `box` at `time` is one of the keys typed on before
    // the box was read, judged as they are.
    bool closeTypedOn(xcb_window_t box, xcb_timestamp_t time);
    // Keys a box or a window of its own took, by its window, and the window manager's close
    // message. Those typed after `time`, or in its millisecond too, go to the window behind.
    void noteBoxKey(const xcb_key_press_event_t& key);
    void closedByWindowManager(xcb_window_t box, xcb_timestamp_t time);
    bool holdBoxKeysAfter(xcb_window_t box, xcb_timestamp_t time, bool sameMillisecond = false);
    void keyboardBehind(xcb_window_t closing, xcb_timestamp_t time);
    std::deque<xcb_key_press_event_t> boxKeys_;
    // Keys typed after a key the window manager took from a box, until it has acted on it; and
    // the box it is closing, whose keys from then on are the window's behind it.
    std::unique_ptr<WindowManagerKeys> managerKeys_;
    void managerAnswered(xcb_window_t box, WindowManagerKeys::Keys keys);
    void grabbed(const xcb_focus_in_event_t& focus);
    bool madeHere(xcb_window_t window) const;
    xcb_window_t closing_ = XCB_NONE;
    xcb_atom_t protocolsAtom_ = XCB_NONE;
    xcb_atom_t deleteAtom_ = XCB_NONE;
    // Keys typed for the window behind a box not asked for: before it was in front, or typed on
    // without a pause after it came. None for the boxes a Quit ended.
    std::vector<xcb_key_press_event_t> behind_;
    bool behindGoesNowhere_ = false;
};

}  // namespace orvdesk
