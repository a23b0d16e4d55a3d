#pragma once

namespace orvdesk {

// Where a key goes: the one rule for every key the designer types into the program's windows,
// whatever is coming up or going at that moment. TypeAheadKeys describes each key Qt is about to
// deliver to the functions below and does what they answer. BlockedKeys works a step earlier, on
// the window system's keys before Qt reads them, and applies the one part of the rule that Qt
// would otherwise break there: a key sent to a window a modal dialog blocks is the dialog's
// (written below); it asks nothing of these functions.
//
// A key is typed for the window the designer has in front of them as they type it, which is not
// always the window the window system sends it to: a window comes up or goes a moment before
// the window manager has moved the keyboard, and a box may be due and not yet on the screen.
//
// Typed before a box (the refused code, the Powering finding): from the moment the box is due,
// keys read for the owner's windows are held as if it were up already.
// Typed under a box: held. Enter, Escape or Space with no code held answers the box; with a
// code held they end it and are held too. Ctrl+C copies the box's text and goes no further: no
// window behind the box ever gets it. No shortcut of a window behind the box runs, no click
// reaches one, and a window manager's close of one waits for the box.
// The box goes: as it is answered, before its window leaves the screen, the keyboard moves to
// the window that takes the keys held, so that none typed right behind the answer is lost in
// between. The keys held go, in the order typed, to the window that had the keyboard as the
// box came up: the dialog of the owner's (Find and Replace) that had it, or was getting it as a
// box or dialog over it closed; else the sheet that had it, else the sheet in front. A shortcut
// among them runs its command; from a key that opens a window on, they go to that window. The
// keyboard is then left where the last of them left it, which for keys of a sheet is always
// inside that sheet (its key-in row after a code entered), never on another control of the main
// window.
// Typed after a box, sent to it by the window system before the keyboard moved: as if typed
// under it.
// Typed after the click that answers a modal question, and taken by the question before the
// click reached it (a window manager looks at each click before passing it on, while keys go
// straight on): for the window the answer leaves in front, as if typed after it.
// A dialog or window comes up (a command opened it): it has the keyboard from that moment, and
// keys the window system still sends to the window behind it wait for it. A modal one blocks the
// window behind it in Qt, which would drop them: BlockedKeys sends them to the dialog again.
// A dialog or box of the owner's closes: the keyboard goes back to the window that opened it at
// once (to the modal dialog still up when that one is blocked), and keys sent to the closed
// window follow it there.
// A key the window manager takes from a box (Alt+F4) is acted on when the window manager gets to
// it, and the keys typed after it may reach the box first: they wait until it has. Those it
// closed the box for go to the window the box goes back to, as if typed after the box had gone;
// the others to the box.
// A save or a load holds the event loop: keys typed meanwhile are read afterwards and go by the
// same rule, as of the moment they were typed; a dialog the work opens takes those typed after
// the key that opened it.
// A script's Quit ends the boxes: keys typed until the question the close asks is in front of
// the designer were typed for the boxes that went, and go nowhere.
// A box the designer did not raise (that question, a journal put aside as a design opens) is read
// before it is answered: the keys the window system sends until it is on the screen go nowhere,
// keys already on their way to another window wait for the window with the keyboard after it,
// and it takes a key only after a pause in the typing, counted from when it got the keyboard
// rather than from a key typed before it existed. A code half typed into a sheet stays in its
// cell's editor while such a box or dialog has the keyboard, and the keys typed on for it join
// it once the box has gone. The keys typed before such a box was read answer no question, and go
// only into the windows they were typed for or their command shows, never into the Save As the
// designer's answer brought instead: KeyHandOn judges every key handed on.
// A click on the main window's empty background keeps the keyboard in the sheet in front.
//
// Each rule is scoped to the owner's windows: a window of the program that the owner did not
// open takes its own keys as the toolkit delivers them.

// What is known of a key Qt is about to deliver to one of the program's windows.
struct KeyMoment {
    // Read from the window system, not sent by the program itself.
    bool fromWindowSystem = true;
    // A script's Quit ended the boxes and the next one is not on the screen yet.
    bool dropping = false;
    // Sent to one of the owner's windows.
    bool forOwnWindow = false;
    // Sent to a window that is no longer on the screen, or that Qt no longer knows.
    bool forGoneWindow = false;
    // A modal dialog of the toolkit is up: it takes input as the toolkit decides.
    bool modalUp = false;
    // A box is due and not up yet.
    bool boxDue = false;
    // A box is up and holds the keys of the windows behind it.
    bool boxUp = false;
    // Keys read while the box was due are not yet held: later ones queue behind them.
    bool earlyKeysWaiting = false;
    // Sent to the box after it had closed.
    bool toClosedBox = false;
    // Sent to a dialog of the owner's after it had closed.
    bool toClosedDialog = false;
    // Sent to a window other than the one coming up, which has not the keyboard yet.
    bool behindWindowComingUp = false;
    // A code is being typed under the box.
    bool codeHeld = false;
    // Plain Enter, Escape or Space.
    bool answerKey = false;
    // The copy key (Ctrl+C).
    bool copyKey = false;
    // The box is on the screen, so that a key can answer it.
    bool boxShown = false;
};

enum class KeyGoes {
    // Qt delivers it where the window system sent it.
    WhereSent,
    // Typed for boxes that went: dropped.
    Nowhere,
    // Read before the box was up: held for it, ahead of what is typed under it.
    HeldForDueBox,
    // Under the box: held for the window that had the keyboard as it came up.
    HeldUnderBox,
    // Answers the box.
    AnswersBox,
    // Copies the box's text, and goes nowhere else.
    CopiesBox,
    // Reached the box after it closed: goes where the keys held under it went.
    AfterTheBox,
    // Reached a closed dialog: goes to the window that has the keyboard next.
    ToKeyboardNext,
    // Reached the window behind one coming up: waits for that one.
    ToWindowComingUp,
};

KeyGoes RouteKey(const KeyMoment& moment);

// Where the keyboard goes once a box is answered: keys held under it follow.
enum class KeyboardAfterBox {
    // The dialog of the owner's that had it, or was getting it, as the box came up.
    Dialog,
    // The sheet that had it.
    SheetThatHadIt,
    // The sheet in front now.
    SheetInFront,
};

KeyboardAfterBox KeyboardAfter(bool dialogHadIt, bool sheetHadIt);

}  // namespace orvdesk
