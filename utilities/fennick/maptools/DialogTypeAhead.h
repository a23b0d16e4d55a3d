#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <deque>

class QWidget;

namespace fennick {

// Keys typed while the keyboard passes between `window` and the dialogs opened from it reach
// the window in front, in the order typed, as if the window system had passed the keyboard on
// the moment a dialog came or went. Two moments lose keys otherwise, the more the busier the
// machine: a dialog that has just closed (its Enter taken) is still sent the keys typed before
// the window system learnt of it, and Qt drops keys for a closed window; a dialog that has just
// come up (the Save As of a Ctrl+S) blocks the window behind it, which is still sent the keys
// typed before the dialog had the keyboard, and Qt drops keys for a blocked window before any
// of its filters sees them.
//
// So the keys for these windows are looked at as they come off the X connection. One that
// follows a key Qt has not acted on yet (which may close or open a dialog), or that is sent to
// a window that can no longer take it, is held; once the program has caught up, the held keys
// are sent again, in order, to the window in front, when it has the keyboard. Qt then takes
// them as if typed there: a menu shortcut among them runs its command, a name goes into the
// dialog's field.
//
// A dialog that closes gives the keyboard back to the window that opened it at once (to the
// dialog still up over that window, if one is), rather than whenever the window manager gets
// to it; its list of completions, which would go on holding the keyboard, closes with it.
class DialogTypeAhead : public QObject, public QAbstractNativeEventFilter {
  public:
    explicit DialogTypeAhead(QWidget* window);
    ~DialogTypeAhead() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // An X key event as it came, whole.
    using RawKey = std::array<char, 32>;

    bool ofTheWindow(unsigned xWindow) const;
    static bool lostAt(unsigned xWindow);
    bool onItsWay() const;
    void hold(const void* key, bool sentBefore);
    void settleLater();
    void caughtUp();
    void dialogClosed(QWidget* dialog);
    void modalGoing(QWidget* unblocked);

    QPointer<QWidget> window_;
    // Keys held, in the order typed.
    std::deque<RawKey> held_;
    // A key sent again has not come back yet: a key typed meanwhile follows it. A key sent to a
    // window that went meanwhile never comes back, so this lapses.
    bool onItsWay_ = false;
    QElapsedTimer sentAt_;
    // A key was let through that Qt has not acted on yet: what it does is not known.
    bool unsettled_ = false;
    bool settling_ = false;
    // Held keys wait for the window in front to take input.
    QTimer retry_;
    // The modal dialog that gave the keyboard on as it started to go, whose closing is done.
    QPointer<QWidget> handedOnEarly_;
};

}  // namespace fennick
