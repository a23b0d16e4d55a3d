#pragma once

class QWidget;

namespace orvdesk {

// The one door every key the program holds and hands on itself passes on its way to a window:
// BlockedKeys asks it before it sends a key on through the window system and again as the key
// comes back to be read, TypeAheadKeys before it gives a held key to a widget or lets it answer
// a box. A path that hands keys on does so through those two, and so through here.
//
// Keys typed before a box the designer had not read are for the window they were typed for:
// they go there, and on into a window they open themselves or the command they began shows (the
// file dialog of a Ctrl+O typed ahead takes the name typed behind it, also once the designer has
// answered No to the save question it raised). None of them answers a question, asked or not,
// and none goes into the Save As that the designer's answer brings instead (Yes at that
// question): a name to save under was never among them. Nor do they reach the window once the
// answer has put another design in it (a recovered one): a Ctrl+S typed for an empty design
// would save the other over its file. Such keys go nowhere. Every other key passes.
class KeyHandOn {
  public:
    // A box the designer had not read is coming up: what is typed until it is read was typed for
    // the windows on the screen before it.
    static void UnreadBoxComingUp();
    // `window` comes up; `byUnseenKeys` when keys typed before an unread box brought it.
    static void Shown(QWidget& window, bool byUnseenKeys);
    // The answer to the unread box last come up put another design in `window` (Yes at the
    // recovery question): the keys typed before that box was read were for the design it showed
    // then, and go nowhere.
    static void DesignReplaced(QWidget& window);
    // Whether a key handed on may go to `to`; `unseen` when it was typed before a box the
    // designer had not read.
    static bool Passes(bool unseen, const QWidget* to);
};

}  // namespace orvdesk
