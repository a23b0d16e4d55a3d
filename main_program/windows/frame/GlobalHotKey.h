#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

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

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  signals:
    void Activated();

  private:
    std::uint8_t keycode_ = 0;
    std::uint16_t modifiers_ = 0;
};

}  // namespace orvdesk
