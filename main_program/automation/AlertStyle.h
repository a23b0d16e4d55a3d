#pragma once

#include <cstdint>

#include <kallow/PromptService.h>

namespace orvdesk {

// The standard message-box style code that automation clients pass: buttons in the low bits
// (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel), the icon
// 16 critical, 32 question, 48 exclamation, 64 information, and the default button 256 (second)
// or 512 (third).
struct AlertStyle {
    kallow::MessageButtons buttons = kallow::MessageButtons::Ok;
    kallow::MessageIcon icon = kallow::MessageIcon::None;
    kallow::MessageDefault defaultButton = kallow::MessageDefault::First;
    // Whether Escape and the window's close answer the box: only a set with a way out (Cancel,
    // or OK alone) has one. Yes/No and Abort/Retry/Ignore ask for one of their buttons.
    bool closable = true;
};

AlertStyle DecodeAlertStyle(std::int32_t style);
// The code of the button that closed the box: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes,
// 7 No.
std::int32_t AlertAnswerCode(kallow::MessageAnswer answer);

// The version text clients see: major.minor.(revision / 100).(revision % 100), so revision 207
// of 2.5 reads 2.5.2.7.
QString VersionText(int major, int minor, int revision);

}  // namespace orvdesk
