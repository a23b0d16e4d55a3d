#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <vector>

class QWidget;

namespace orvdesk {

// Keys the designer types ahead of a box: a run of codes typed in one go must reach the sheet,
// not a box that came up between two of them. Installed on the application, it tells how long
// the keyboard has been quiet, so that a box can wait for a pause; and while a box is up it
// holds the keys the box was not shown for (those typed into the window behind it before the
// box had the keyboard, which the box blocks, and those that reach the box before anyone could
// have read it), to hand them to the sheet in the order typed once the box has closed.
class TypeAheadKeys : public QObject, public QAbstractNativeEventFilter {
  public:
    // A box is read in no less time than this.
    static constexpr std::chrono::milliseconds kUnread{400};

    explicit TypeAheadKeys(QWidget* owner);
    ~TypeAheadKeys() override;

    // How long ago a key was last pressed anywhere in the program; a long time when never.
    std::chrono::milliseconds SinceLastKey() const;

    // From now on keys that are not for the box about to come up are held.
    void HoldWhileBoxIsUp();
    // Stops holding and sends the held keys, in the order typed, to what has the keyboard in
    // the owner (`fallback` when nothing there has).
    void HandOn(QWidget* fallback);
    // Stops holding and forgets the held keys: the window they were for is going.
    void Drop();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    // A key as the X server sent it.
    using XKey = std::array<char, 32>;

    QWidget* owner_;
    QElapsedTimer lastKey_;
    bool holding_ = false;
    QElapsedTimer boxUp_;
    // On X the keys are held before Qt reads them, and go back through the server after the
    // box; elsewhere Qt's own key events are held.
    std::vector<XKey> heldX_;
    std::vector<Key> held_;
};

}  // namespace orvdesk
