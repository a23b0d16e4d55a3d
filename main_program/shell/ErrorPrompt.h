#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <automation/Error.h>

#include "ShellUi.h"

namespace orvdesk {

class AppClass;

// The answers of the traffic-light prompt. 0 means the prompt itself failed.
enum PromptAnswer : std::int32_t {
    kPromptFailed = 0,
    kPromptRetry = 1,
    kPromptIgnore = 2,
    kPromptAbort = 3,
    kPromptSave = 4,
    kPromptEnd = 5,
    kPromptHelp = 6,
};

// The traffic-light prompt behind AppClass::PromptError: logs the error and, when the designer
// wants to see errors or it is a crash, asks what to do.
std::int32_t PromptErrorDialog(AppClass& app, const automation::Error& error,
                               const std::string& source);

// A failure the designer must hear of whatever the preference, already logged by the caller:
// with "Traffic Lights" on (or for a crash) the traffic-light dialog asks what to do, as for
// any error; otherwise a plain box with `title` and `icon` says it. The answer, Ignore after
// the plain box.
std::int32_t TellError(AppClass& app, const automation::Error& error, const std::string& source,
                       const std::string& title, ShellUi::Icon icon);

// "#-2147220505: Access Violation." as the dialog shows an error.
std::string ErrorPromptText(const automation::Error& error);

// What End does: leave the process at once, without a save question or any clean-up. Tests put
// in their own.
using EndProcess = std::function<void()>;
void SetEndProcess(EndProcess end);

}  // namespace orvdesk
