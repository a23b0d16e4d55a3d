// Where a key goes, as one table: for each moment a key can be typed at, the place it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/frame/KeyRoute.h"

namespace orvdesk {
namespace {

// One row of the table: `when` names the moment in a failure's trace, `moment` is the input and
// `goes` the expected place.
struct Case {
    std::string when;
    KeyMoment moment;
    KeyGoes goes;
};

// The starting point of most rows: a key for the program's own window, with the other fields at
// their defaults.
KeyMoment ownWindow() {
    KeyMoment moment;
    moment.forOwnWindow = true;
    return moment;
}

// Takes the moment by value and returns the changed copy, so a shared one such as kUnderBox stays
// as it was. It can only turn a field on; a row that needs one off assigns it directly.
KeyMoment with(KeyMoment moment, bool KeyMoment::*field) {
    moment.*field = true;
    return moment;
}

// Sets several fields by peeling off one at a time: with(m, a, b) becomes with(with(m, a), b),
// which ends in the overload above.
template <typename... Fields>
KeyMoment with(KeyMoment moment, bool KeyMoment::*field, Fields... more) {
    return with(with(moment, field), more...);
}

// A box that is both up and shown. Rows for a box not yet shown set boxUp alone, and there neither
// Enter nor Ctrl+C acts on the box.
const KeyMoment kUnderBox = with(ownWindow(), &KeyMoment::boxUp, &KeyMoment::boxShown);

TEST(KeyRouteTest, EachMomentSendsTheKeyWhereTheRuleSays) {
    // fromWindowSystem is on by default, so the rows for keys the program sends itself have to
    // clear it by hand.
    KeyMoment programsOwn = kUnderBox;
    programsOwn.fromWindowSystem = false;
    KeyMoment otherWindowWhileDropping = with(KeyMoment{}, &KeyMoment::dropping);
    KeyMoment boxDueOtherWindow = with(KeyMoment{}, &KeyMoment::boxDue);
    KeyMoment sentByProgramWhileDue = with(ownWindow(), &KeyMoment::boxDue);
    sentByProgramWhileDue.fromWindowSystem = false;
    // Rows that set several fields fix which one wins. Keys already waiting come before an
    // answering Enter, so typing order is kept; a held code turns Enter into its last key but does
    // not stop Ctrl+C; a modal dialog ends the holding under a box; and dropping discards keys for
    // the program's own or a gone window, even with a box up. A change to the order of tests in
    // the routing shows up here.
    const std::vector<Case> cases = {
        {"nothing up", ownWindow(), KeyGoes::WhereSent},
        {"before the box, once it is due", with(ownWindow(), &KeyMoment::boxDue),
         KeyGoes::HeldForDueBox},
        {"before the box, for another program window", boxDueOtherWindow, KeyGoes::WhereSent},
        {"before the box, sent by the program", sentByProgramWhileDue, KeyGoes::WhereSent},
        {"before the box, under a modal dialog",
         with(ownWindow(), &KeyMoment::boxDue, &KeyMoment::modalUp), KeyGoes::WhereSent},
        {"under the box, a character", kUnderBox, KeyGoes::HeldUnderBox},
        {"under the box, Enter with no code held", with(kUnderBox, &KeyMoment::answerKey),
         KeyGoes::AnswersBox},
        {"under the box, Enter ending a code", with(kUnderBox, &KeyMoment::answerKey,
                                                    &KeyMoment::codeHeld),
         KeyGoes::HeldUnderBox},
        {"under the box, Enter before the box is shown",
         [] {
             KeyMoment m = with(ownWindow(), &KeyMoment::boxUp, &KeyMoment::answerKey);
             return m;
         }(),
         KeyGoes::HeldUnderBox},
        {"under the box, Ctrl+C", with(kUnderBox, &KeyMoment::copyKey), KeyGoes::CopiesBox},
        {"under the box, Ctrl+C with a code held",
         with(kUnderBox, &KeyMoment::copyKey, &KeyMoment::codeHeld), KeyGoes::CopiesBox},
        {"under the box, Ctrl+C before the box is shown",
         with(ownWindow(), &KeyMoment::boxUp, &KeyMoment::copyKey), KeyGoes::HeldUnderBox},
        {"under the box, after keys read while it was due",
         with(kUnderBox, &KeyMoment::earlyKeysWaiting, &KeyMoment::answerKey),
         KeyGoes::HeldForDueBox},
        {"under the box, sent by the program", programsOwn, KeyGoes::HeldUnderBox},
        {"under the box and a modal dialog over it", with(kUnderBox, &KeyMoment::modalUp),
         KeyGoes::WhereSent},
        {"a modal dialog over the box, sent to a dialog that closed",
         with(kUnderBox, &KeyMoment::modalUp, &KeyMoment::toClosedDialog),
         KeyGoes::ToKeyboardNext},
        {"after the box, sent to it", with(ownWindow(), &KeyMoment::toClosedBox),
         KeyGoes::AfterTheBox},
        {"after the box, the next box due", with(ownWindow(), &KeyMoment::toClosedBox,
                                                 &KeyMoment::boxDue),
         KeyGoes::HeldForDueBox},
        {"after a dialog closed, sent to it", with(ownWindow(), &KeyMoment::toClosedDialog),
         KeyGoes::ToKeyboardNext},
        {"as a dialog comes up, sent to the window behind",
         with(ownWindow(), &KeyMoment::behindWindowComingUp), KeyGoes::ToWindowComingUp},
        {"after a dialog closed as another comes up",
         with(ownWindow(), &KeyMoment::toClosedDialog, &KeyMoment::behindWindowComingUp),
         KeyGoes::ToKeyboardNext},
        {"a Quit ended the boxes", with(ownWindow(), &KeyMoment::dropping), KeyGoes::Nowhere},
        {"a Quit ended the boxes, sent to one that went",
         with(KeyMoment{}, &KeyMoment::dropping, &KeyMoment::forGoneWindow), KeyGoes::Nowhere},
        {"a Quit ended the boxes, another window of the program", otherWindowWhileDropping,
         KeyGoes::WhereSent},
        {"a Quit ended the boxes, under a box", with(kUnderBox, &KeyMoment::dropping),
         KeyGoes::Nowhere},
    };
    for (const Case& c : cases) {
        // Puts the row's description in the failure message, since the rows share one expectation
        // line.
        SCOPED_TRACE(c.when);
        EXPECT_EQ(RouteKey(c.moment), c.goes);
    }
}

// All four combinations are covered: the first argument alone decides for the dialog, and the
// second matters only when no dialog had the keyboard.
TEST(KeyRouteTest, TheKeyboardGoesBackToTheDialogOrSheetThatHadItAsTheBoxCameUp) {
    EXPECT_EQ(KeyboardAfter(true, true), KeyboardAfterBox::Dialog);
    EXPECT_EQ(KeyboardAfter(true, false), KeyboardAfterBox::Dialog);
    EXPECT_EQ(KeyboardAfter(false, true), KeyboardAfterBox::SheetThatHadIt);
    EXPECT_EQ(KeyboardAfter(false, false), KeyboardAfterBox::SheetInFront);
}

}  // namespace
}  // namespace orvdesk
