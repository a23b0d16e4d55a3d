#pragma once

#include <cstdint>

namespace kallow {

// Whether what the program does now is its direct answer to the designer's last key or click: a
// box or dialog shown then was asked for, and the keys typed after that key are the box's. Any
// other box (one shown at start-up, from a timer, from a script's call, after a load or a save
// the designer waited for) was not, and the keys typed for something else must not answer it.
//
// The designer's input opens the answer: a key (its shortcut check, which runs a menu command,
// and its press), a mouse button, or the window manager's close of a window (Alt+F4, the title
// bar's button), as it reaches the program from the window system. Calls the answer queues for
// once the program is back in its loop are part of it. The answer ends once an event loop (the
// program's own, or a dialog's opened meanwhile) has handed those on, or hands on something that
// is not part of it: a socket's event (a script's call on the bus) or a call queued before the
// answer began; and it ends once the program makes the designer wait (Work). A moment's loop the
// answer runs itself (letting a window repaint where a dialog was) ends it only for that moment. A
// box answered by the designer's key or click returns to its caller inside a new answer, so that
// the dialog its answer opens (the file dialog after No at the save question) is asked for too.
class DesignerInput {
  public:
    static bool Answering();

    // The program starts work the designer waits for: what it shows after that was not asked
    // by the key that started it, which the designer may have typed on past.
    static void Work();

    // The designer's input that reaches the program other than from the window system: keys
    // typed ahead under a box that the program hands on itself, late, or a test's stand-in for a
    // click. What it brings is as asked as if it had come at once; unless the keys were typed
    // before a box not asked for was read (`unseen`, as HandedOnUnseen below).
    class Handling {
      public:
        explicit Handling(bool unseen = false);
        ~Handling();
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

      private:
        bool before_;
        bool unseenBefore_;
    };

    // Keys the designer typed before a box not asked for was read, held behind it and handed on
    // to the window behind once it has gone: the window they were typed for takes them as typed,
    // and what they open (the file dialog of a Ctrl+O) takes the rest of them. But a box they
    // bring asks something the designer typed them without seeing, which would have them throw
    // work away (the "n" of a name answering No to saving): such a box is read before it is
    // answered, as any box not asked for. Each key is told by the window system's time and its
    // scan code, as it comes again.
    static void HandedOnUnseen(std::uint64_t timestamp, std::uint32_t scanCode);
    // Whether the key typed at `timestamp` with `scanCode` is one of those.
    static bool TypedUnseen(std::uint64_t timestamp, std::uint32_t scanCode);
    // Whether the answer now running is to keys HandedOnUnseen.
    static bool Unseen();

    // The designer's key or click answered a box or dialog, whose caller goes on now: what it
    // shows next is the answer to that key.
    static void Answered();

    // A moment's loop the answer runs (letting a window repaint before the work goes on): what
    // it hands on is judged on its own, and the answer goes on once it is over, so that the
    // dialog the work shows first (an import's options after Open's file dialog) is asked for.
    class Moment {
      public:
        Moment();
        ~Moment();
        Moment(const Moment&) = delete;
        Moment& operator=(const Moment&) = delete;

      private:
        bool answering_;
        bool unseen_;
    };
};

}  // namespace kallow
