#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

namespace orvdesk {

// A key that reaches the program from anywhere on the desktop: a passive grab of the key on the
// X11 root window, so the X server hands it to this program whichever window has the focus. Other
// window systems (Wayland) give no program such a key; Register says so.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // Grabs `keys` (one key with its modifiers) in place of the key held so far. False, with why
    // in `why`, when the desktop offers no such key or another program holds it.
    bool Register(const QKeySequence& keys, QString* why);
    void Unregister();
    bool Registered() const { return keycode_ != 0; }

    // Asks the window manager to bring `window` forward as a click in the desktop's task bar
    // does: back from minimised as it was (a maximised window stays maximised), raised, with the
    // keyboard. `pressed` is the X server time of the key that asked for it (0 for none), by which
    // the window manager knows the designer did. False where no window manager takes such
    // requests (offscreen, Wayland, a bare X server).
    static bool BringForward(QWidget& window, std::uint32_t pressed);
    // The X server time of the last press; 0 before the first.
    std::uint32_t LastPress() const { return pressed_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  signals:
    void Activated();

  private:
    std::uint8_t keycode_ = 0;
    std::uint16_t modifiers_ = 0;
    std::uint32_t pressed_ = 0;  // X server time of the last press; 0 for none yet
};

}  // namespace orvdesk
