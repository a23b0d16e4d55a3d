#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <set>
#include <vector>

class QKeyEvent;
class QWidget;

namespace orvdesk {

// Keys the designer types through a notice box that the program puts up over the sheet (the
// Powering finding after a code): every one of them lands where it was typed for. The box is
// shown without modality in the window system, which would make Qt drop the keys that reach the
// window it blocks as the box comes up; this filter keeps its modality instead, for the windows
// behind it only. While the box is up it holds every key that types into a code, and Enter,
// Escape or Space that end or belong to a code held; only Enter, Escape or Space with no code
// held answer the box. Mouse input to the windows behind it is refused as a modal box would. A
// modal dialog or box that comes up over it (a script's message, an auto-save failure) is left
// to the toolkit's own modality and answered first. Once the box is gone the held keys go to
// the sheet as Qt key events, in the order typed; a menu shortcut among them runs its command.
//
// When a dialog or box of the owner's closes, the keyboard goes back to the window that opened
// it, at once rather than when the window manager gets to it, and keys the window system sent to
// the closed window meanwhile follow it there: they never reach a window that a modal dialog
// blocks.
class TypeAheadKeys : public QObject {
  public:
    explicit TypeAheadKeys(QWidget* owner);
    ~TypeAheadKeys() override;

    // True while a key-in editor of the owner holds text not yet entered: a box waits for it
    // to be entered or left rather than come up over half a code.
    bool CodeHalfTyped() const;

    // A box is up: a second one waits for it rather than stack on it.
    bool BoxUp() const { return holding_; }

    // From now on the program's windows other than the box about to come up are held.
    void HoldWhileBoxIsUp();
    // Stops holding and sends the held keys, in the order typed, to the sheet that had the
    // keyboard when the box came up (`current`, the sheet in front now, when that one could not
    // be told). Returns what was typed but could not be delivered because that sheet has closed
    // meanwhile, in a form the designer can read; empty when everything landed.
    QString HandOn(QWidget* current);
    // Stops holding and forgets the held keys: the window they were for is going.
    void Drop();

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };

    bool holdKey(QKeyEvent* key);
    void answerBox();
    bool inBox(QObject* watched) const;
    bool behindTheBox() const;
    bool landsInClosedWindow(QObject* watched) const;
    bool ownWindow(const QWidget* window) const;
    void dialogClosed(QWidget* dialog);
    void handOnStrays();
    void keyboardTo(QWidget* window);
    void deliver(const Key& key, QWidget* sheet);

    QWidget* owner_;
    bool holding_ = false;
    // The box while it is up, and after it has closed until Qt deletes it: keys the window
    // system had sent it before it went still arrive there.
    QPointer<QWidget> box_;
    // The sheet that had the keyboard when the box came up, and whether one had.
    QPointer<QWidget> for_;
    bool forKnown_ = false;
    // A code is held part typed: Enter, Escape and Space are its, not the box's.
    bool codeHeld_ = false;
    std::vector<Key> held_;
    // Keys that reached a window after it closed, for the widget the keyboard goes to next.
    std::vector<Key> strays_;
    bool handingOn_ = false;
    // The dialogs closed last with the keyboard, which the window system may still send keys
    // typed after them.
    std::vector<QPointer<QWidget>> closed_;
    // Keys that answered the box, whose release is the box's too.
    std::set<int> answerReleases_;
};

}  // namespace orvdesk
