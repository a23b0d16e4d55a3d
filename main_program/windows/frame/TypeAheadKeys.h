#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <vector>

class QWidget;

namespace orvdesk {

// Keys the designer types ahead of a box: a run of codes typed in one go must reach the sheet,
// not a box that came up between two of them. Installed on the application, it tells how long
// the keyboard has been quiet, so that a box can wait for a pause; and while a box is up it
// holds the keys that reach the box before anyone could have read it, to hand them to the sheet
// in the order typed once the box has closed.
class TypeAheadKeys : public QObject {
  public:
    // A box is read in no less time than this.
    static constexpr std::chrono::milliseconds kUnread{400};

    explicit TypeAheadKeys(QWidget* owner);
    ~TypeAheadKeys() override;

    // How long ago a key was last pressed anywhere in the program; a long time when never.
    std::chrono::milliseconds SinceLastKey() const;

    // From now on keys that reach the box about to come up too early for it are held.
    void HoldWhileBoxIsUp();
    // Stops holding and sends the held keys, one by one, to what has the keyboard in the owner
    // (`fallback` when nothing there has).
    void HandOn(QWidget* fallback);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };

    QWidget* owner_;
    QElapsedTimer lastKey_;
    bool holding_ = false;
    QElapsedTimer boxUp_;
    std::vector<Key> held_;
};

}  // namespace orvdesk
