/*
 * Translates between the integers automation clients use and the prompt service's enums: a style
 * is split into independent hex digits on the way in, and the answer becomes a number on the way
 * out. Nothing is kept between calls.
 */
#include "AlertStyle.h"

namespace orvdesk {

// Style 292 is 0x124: 4 gives Yes/No, 0x20 the question icon and 0x100 the second button as
// default.
AlertStyle DecodeAlertStyle(std::int32_t style) {
    using kallow::MessageButtons;
    using kallow::MessageIcon;
    AlertStyle decoded;
    // Unknown bits (modality, help button, foreground) change nothing here.
    switch (style & 0x0F) {
        case 1:
            decoded.buttons = MessageButtons::OkCancel;
            break;
        case 2:
            decoded.buttons = MessageButtons::AbortRetryIgnore;
            break;
        case 3:
            decoded.buttons = MessageButtons::YesNoCancel;
            break;
        case 4:
            decoded.buttons = MessageButtons::YesNo;
            break;
        case 5:
            decoded.buttons = MessageButtons::RetryCancel;
            break;
        default:
            decoded.buttons = MessageButtons::Ok;
            break;
    }
    // Tested on the decoded buttons, so an unknown low digit such as 9, which fell back to OK,
    // stays closable.
    decoded.closable = decoded.buttons != MessageButtons::YesNo &&
                       decoded.buttons != MessageButtons::AbortRetryIgnore;
    // The digit is compared whole, not bit by bit: 80 (16 + 64) matches no case and shows no icon.
    switch (style & 0xF0) {
        case 16:
            decoded.icon = MessageIcon::Critical;
            break;
        case 32:
            decoded.icon = MessageIcon::Question;
            break;
        case 48:
            decoded.icon = MessageIcon::Warning;
            break;
        case 64:
            decoded.icon = MessageIcon::Information;
            break;
        default:
            decoded.icon = MessageIcon::None;
            break;
    }
    switch (style & 0xF00) {
        case 256:
            decoded.defaultButton = kallow::MessageDefault::Second;
            break;
        case 512:
            decoded.defaultButton = kallow::MessageDefault::Third;
            break;
        default:
            decoded.defaultButton = kallow::MessageDefault::First;
            break;
    }
    return decoded;
}

std::int32_t AlertAnswerCode(kallow::MessageAnswer answer) {
    switch (answer) {
        case kallow::MessageAnswer::Ok:
            return 1;
        case kallow::MessageAnswer::Cancel:
            return 2;
        case kallow::MessageAnswer::Abort:
            return 3;
        case kallow::MessageAnswer::Retry:
            return 4;
        case kallow::MessageAnswer::Ignore:
            return 5;
        case kallow::MessageAnswer::Yes:
            return 6;
        case kallow::MessageAnswer::No:
            return 7;
    }
    // Reached only by a value outside the cases above, which then counts as Cancel.
    return 2;
}

QString VersionText(int major, int minor, int revision) {
    // Each arg fills the lowest marker left, so the call order sets the part order. Nothing is
    // padded: revision 45 ends in 0.45.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(major)
        .arg(minor)
        .arg(revision / 100)
        .arg(revision % 100);
}

}  // namespace orvdesk
