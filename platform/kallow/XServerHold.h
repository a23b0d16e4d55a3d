#pragma once

class QWidget;

namespace kallow {

// Holds the X server's other clients, the window manager among them, off while the program moves
// the keyboard from a window it is taking off the screen. A window manager may give that window
// the keyboard after the program has moved it on (a request it had from when the window came up,
// carried out late on a busy desktop); unmapped with the keyboard, the X server leaves it on no
// window until the window manager moves it on, by way of a window of its own, and keys typed
// meanwhile are lost. Taken before the program asks where the keyboard is, so that the answer
// stands until the window is off the screen. Holds nest; nothing off X.
class XServerHold {
  public:
    XServerHold();
    // Lets go, unless the hold was passed on to a window going.
    ~XServerHold();
    XServerHold(const XServerHold&) = delete;
    XServerHold& operator=(const XServerHold&) = delete;

    // Keeps the hold until `going` is off the screen: Qt sends its window a Hide right after it
    // has asked the X server to unmap it. Should none come, the event loop's next pass lets go, so
    // that no other program waits on this one's work.
    void UntilOffScreen(QWidget* going);

  private:
    bool held_ = false;
};

}  // namespace kallow
