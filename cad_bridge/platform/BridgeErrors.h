#pragma once

// The CAD bridge's error reporting: every trap logs to the suite's shared error log under its
// procedure's source; procedures that must not hide a failure pass it up.

#include <memory>
#include <string>

#include <automation/Error.h>

namespace quorva {
class QuorvaManager;
}

namespace welmar::CadBridge {

// The log the bridge writes to; without one installed, the suite's default log file.
void SetErrorLog(std::shared_ptr<const quorva::QuorvaManager> log);

// The error being handled, as an automation error (call inside a catch block): other exceptions
// become the nearest runtime error, so every trap reports alike.
automation::Error CurrentError();

// Logs the error being handled under `source`. A log that cannot be written is passed over: the
// handler must go on with its next step.
void LogError(const std::string& source);
void LogError(const automation::Error& error, const std::string& source);
// Logs like LogError, then raises the same number and description again with `source` and
// " (Passed)" as its source.
[[noreturn]] void PassUpError(const std::string& source);

// Runs one step of a procedure that goes on whatever the step does: a failure is logged under
// `source` and the next step runs.
template <typename Body>
void Logged(const std::string& source, Body&& body) {
    try {
        body();
    } catch (...) {
        LogError(source);
    }
}

// Runs a step whose failure is of no interest to anyone (a window that has gone, say).
template <typename Body>
void Quietly(Body&& body) {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace welmar::CadBridge
