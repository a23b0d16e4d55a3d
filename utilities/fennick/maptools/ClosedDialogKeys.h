#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QKeyEvent;
class QWidget;

namespace fennick {

// Keys the window system still sends to a dialog of `frame`'s after it has closed: the prompts
// keep a closed file dialog hidden for a while, and until the window manager moves the keyboard
// on, keys typed right after the list shows reach that hidden dialog, where Qt would drop them.
// They belong to the frame: a menu shortcut among them runs its command there, and a key typed
// while a dialog of the frame is up (the Save As that the shortcut opened) goes to that dialog.
// Closing a dialog also hands the keyboard back to the frame at once.
class ClosedDialogKeys : public QObject {
  public:
    explicit ClosedDialogKeys(QWidget* frame);
    ~ClosedDialogKeys() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool closedDialogOfFrame(QObject* watched) const;
    void handOn(const QKeyEvent& key);

    QPointer<QWidget> frame_;
    // The dialogs of the frame's that have closed and are still about: only those were given
    // keys by the window system meant for the frame.
    std::vector<QPointer<QWidget>> closed_;
};

}  // namespace fennick
