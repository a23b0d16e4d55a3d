#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "windows/frame/KeyRoute.h"
#include "windows/frame/TypedOnKeys.h"

class QKeyEvent;
class QWidget;

namespace orvdesk {

class BlockedKeys;

// Keys the designer types ahead of the window system: every one of them lands where it was typed
// for, in the order typed.
//
// A notice box that the program puts up over the sheet (the Powering finding after a code) is
// shown without modality in the window system, which would make Qt drop the keys that reach the
// window it blocks as the box comes up; this filter keeps its modality instead, for the windows
// behind it only. While the box is up it holds every key that types into a code, and Enter,
// Escape or Space that end or belong to a code held; only Enter, Escape or Space with no code
// held answer the box; Ctrl+C copies the box's text and is not held, so that no window behind
// the box gets it. Keys typed in one burst after what brings the box may be read before the box
// is shown: they are held for it just the same, as if it had come up at once. Mouse input
// to the windows behind it is refused as a modal box would. A modal dialog or box that comes up
// over it (a script's message, an auto-save failure) is left to the toolkit's own modality and
// answered first. A window of the owner's that the designer clicks while the box is up leaves
// the box in front. Once the box is gone the held keys go to the sheet as Qt key events, as if
// typed there; a menu shortcut among them runs its command. When a dialog of the owner's had the
// keyboard as the box came up (Find and Replace, opened just before it), they were typed for
// that dialog, which gets them and the keyboard back.
//
// A dialog or window that comes up while the designer works in the program (a command opened
// it) has the keyboard from that moment on. Keys the window system still sends to the window
// behind it, until the window manager has moved the keyboard, wait and go to the new window once
// it has the keyboard. For a modal dialog BlockedKeys alone sends them on: those that Qt would
// drop, as the dialog blocks their window, and those read for the menu whose command opened it,
// whose copy stops here. So do the keys handed on after a held shortcut whose command opened a
// window.
//
// When a dialog or box of the owner's closes, the keyboard goes back to the window that opened
// it, at once rather than when the window manager gets to it, and keys the window system sent to
// the closed window meanwhile follow it there: they never reach a window that a modal dialog
// blocks. A question answered by a click that the window manager held back took the keys typed
// after the click before the click itself: they go on to the window its answer leaves in front.
class TypeAheadKeys : public QObject {
  public:
    explicit TypeAheadKeys(QWidget* owner);
    ~TypeAheadKeys() override;

    // True while a key-in editor of the owner holds text not yet entered: a box waits for it
    // to be entered or left rather than come up over half a code.
    bool CodeHalfTyped() const;

    // A box is up: a second one waits for it rather than stack on it.
    bool BoxUp() const { return holding_; }

    // A box is to come up as soon as the program is back in its event loop: keys it reads for
    // the owner's windows before then were typed after what brought the box, and are held for
    // it as if it were up already.
    void BoxDue();
    // The box that was due does not come up now: the keys held for it go where they were typed.
    void BoxNotComing();
    // From now on the program's windows other than the box about to come up are held.
    void HoldWhileBoxIsUp();
    // Stops holding and sends the held keys, in the order typed, to the sheet that had the
    // keyboard when the box came up (`current`, the sheet in front now, when that one could not
    // be told); from a key that opens a window on, they go to that window. Returns what was
    // typed but could not be delivered because that sheet has closed meanwhile, in a form the
    // designer can read; empty when everything landed.
    QString HandOn(QWidget* current);
    // Stops holding and forgets the held keys: the window they were for is going.
    void Drop();
    // A script's Quit has ended the owner's boxes and is closing it: what is typed from now
    // until the next modal box (the question the close asks) has the keyboard was typed for the
    // boxes that went, and goes nowhere; the box takes only what is typed once it is in front.
    void DropUntilNextBoxIsShown();
    // The close was cancelled or asked nothing: keys go where they are typed again.
    void StopDropping();

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // Held under a box for that sheet: it goes there as if typed there. A key without one
        // goes where the keyboard is.
        bool forSheet = false;
        QPointer<QWidget> sheet;
        // Waited behind a box not asked for: typed before the designer had read it.
        bool unseen = false;
    };

    // Where `key`, about to reach `watched`, goes now.
    KeyGoes route(QObject* watched, const QKeyEvent* key) const;
    void holdKey(const QKeyEvent* key);
    void holdEarlyKeys();
    void answerBox();
    // Ctrl+C under the box: its text, as a box with the keyboard copies it.
    void copyBox();
    void boxAnswered();
    void boxWindowVisible(bool visible);
    QWidget* keyboardAfterBox() const;
    bool inBox(QObject* watched) const;
    bool behindTheBox() const;
    bool landsInClosedWindow(QObject* watched) const;
    bool ownWindow(const QWidget* window) const;
    bool takesHeldKeys(const QWidget* dialog) const;
    void keepBoxInFront(QWidget* window);
    void dialogClosed(QWidget* dialog);
    void dialogWindowVisible(bool visible);
    QWidget* ownOpenerOf(const QWidget* dialog) const;
    static QWidget* keyboardAfter(QWidget* opener);
    void modalGoing(QWidget* unblocked);
    void windowShown(QWidget* window, bool spontaneous);
    void noteClick(QObject* watched, const QEvent* event);
    void stopWaitingForWindow();
    void queue(const QKeyEvent* key);
    void handOnQueued();
    QWidget* targetOf(const Key& key);
    void deliver(const Key& key, QWidget* target);

    QWidget* owner_;
    bool holding_ = false;
    // The box while it is up, and after it has closed until Qt deletes it: keys the window
    // system had sent it before it went still arrive there.
    QPointer<QWidget> box_;
    // The sheet that had the keyboard when the box came up, and whether one had.
    QPointer<QWidget> for_;
    bool forKnown_ = false;
    // The dialog of the owner's that had the keyboard when the box came up: the keys held are
    // its, and it gets the keyboard back once the box is answered.
    QPointer<QWidget> forDialog_;
    // A box is due and not up yet; the keys read meanwhile, in the order typed, which once the
    // box is up are held as keys typed under it.
    bool due_ = false;
    std::vector<Key> early_;
    // A code is held part typed: Enter, Escape and Space are its, not the box's.
    bool codeHeld_ = false;
    std::vector<Key> held_;
    // A key handed on after the last box opened a window: keys the window system sent to that
    // box follow the keyboard too, rather than go to its sheet.
    bool boxKeysFollow_ = false;
    // Keys on their way, in the order typed: held keys handed on, keys that reached a window
    // after it closed, keys typed for a window still coming up.
    std::deque<Key> queued_;
    // The event loop level the queued keys are being delivered at, -1 when they are not.
    int handingOnLevel_ = -1;
    // The key event this filter is sending itself, which it lets through.
    const QEvent* own_ = nullptr;
    // What the keys handed on from the box could not reach, for HandOn to tell.
    QString lost_;
    // A window shown for a key or a click, until the window manager has given it the keyboard;
    // given up on after a while, or once the designer clicks another window.
    QPointer<QWidget> comingUp_;
    QTimer comingUpWait_;
    // The dialogs closed last with the keyboard, which the window system may still send keys
    // typed after them.
    std::vector<QPointer<QWidget>> closed_;
    // The window given the keyboard as a dialog closed, until Qt hears that a window has it.
    QPointer<QWidget> keyboardTo_;
    // The modal dialog that handed the keyboard on as it started to go, whose closing is done.
    QPointer<QWidget> handedOnEarly_;
    // Keys typed are dropped until a modal box of the program is on the screen; the window
    // system's keys then until it has the keyboard.
    bool dropping_ = false;
    // A modal question the designer is clicking, from the press on it until the release has
    // been dealt with, and when the press came by the window system's clock.
    QPointer<QWidget> clicked_;
    unsigned long pressedAt_ = 0;
    bool releasing_ = false;
    // Keys that answered the box, whose release is the box's too.
    std::set<int> answerReleases_;
    // The keys of a word typed on into a box the designer did not ask for.
    TypedOnKeys typedOn_;
    // Keys the window system sent to a window a modal dialog blocks, for the dialog; none
    // without an X server.
    std::unique_ptr<BlockedKeys> blocked_;
};

}  // namespace orvdesk
