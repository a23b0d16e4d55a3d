#pragma once

#include <QAbstractNativeEventFilter>
#include <QSet>

namespace orvdesk {

// A window of the program whose X window another client destroyed (a tool that closes windows
// by destroying them, a window manager's forced close) is closed as the window manager's close
// closes it: hidden, and made anew when it is shown again. Left alone, the toolkit still takes
// it for shown: showing it again shows nothing, and it keeps the program running after the main
// window has gone. The X server's complaints about requests for the window that has gone,
// which the toolkit makes as it lets the window go, are the expected answer and are dropped.
// A window that refuses the close and stays shown (the main window whose save question was
// answered Cancel) is shown again at once in a new X window.
class LostWindows : public QAbstractNativeEventFilter {
  public:
    // Watches every top-level window of the program from now on, while it lives.
    LostWindows();
    ~LostWindows() override;
    LostWindows(const LostWindows&) = delete;
    LostWindows& operator=(const LostWindows&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void lost(unsigned window);

    // The X windows lost so far.
    QSet<unsigned> lost_;
};

}  // namespace orvdesk
