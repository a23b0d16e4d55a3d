#include "windows/frame/KeyRoute.h"

namespace orvdesk {

KeyGoes RouteKey(const KeyMoment& moment) {
    // Another window of the program, not opened from the owner, takes its own keys.
    if (moment.dropping && moment.fromWindowSystem &&
        (moment.forOwnWindow || moment.forGoneWindow))
        return KeyGoes::Nowhere;
    // A modal dialog over the box takes its keys as the toolkit gives them; the box's hold
    // resumes once it has gone.
    const bool underBox = moment.boxUp && !moment.modalUp;
    if (moment.fromWindowSystem && moment.forOwnWindow && !moment.modalUp &&
        ((moment.boxDue && !moment.boxUp) || (underBox && moment.earlyKeysWaiting)))
        return KeyGoes::HeldForDueBox;
    if (underBox) {
        if (moment.copyKey && moment.boxShown)
            return KeyGoes::CopiesBox;
        if (moment.answerKey && !moment.codeHeld && moment.boxShown)
            return KeyGoes::AnswersBox;
        return KeyGoes::HeldUnderBox;
    }
    if (moment.toClosedBox && !moment.boxUp)
        return KeyGoes::AfterTheBox;
    if (moment.toClosedDialog)
        return KeyGoes::ToKeyboardNext;
    if (moment.behindWindowComingUp)
        return KeyGoes::ToWindowComingUp;
    return KeyGoes::WhereSent;
}

KeyboardAfterBox KeyboardAfter(bool dialogHadIt, bool sheetHadIt) {
    if (dialogHadIt)
        return KeyboardAfterBox::Dialog;
    return sheetHadIt ? KeyboardAfterBox::SheetThatHadIt : KeyboardAfterBox::SheetInFront;
}

}  // namespace orvdesk
