#pragma once

// Program-wide helpers of the main program: the error log every window reports to, branch keys
// and the screen measures the controller records once.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <automation/Error.h>

namespace quorva {
class QuorvaManager;
}
namespace brannoc {
class Branch;
class Project;
}  // namespace brannoc

namespace orvdesk::MainProgram {

// The process-wide error log; start-up installs it before anything else runs. Without one,
// entries go to the default log file.
void SetErrorLog(std::shared_ptr<const quorva::QuorvaManager> log);
std::shared_ptr<const quorva::QuorvaManager> ErrorLog();

// The error being handled as an automation error: automation errors as they are, the standard
// library's as their nearest runtime error (out of memory 7, file access 75, anything else
// 0x80004005 with its text) and an unknown throw as the crash code 0x800403E7, so every trap
// reports alike. Call it inside a catch block.
automation::Error CurrentError();
automation::Error ToError(std::exception_ptr error);

// Writes the error, the thread id and `source` to the log.
void LogError(const automation::Error& error, const std::string& source);
// Logs like LogError, then raises the same number and description again with `source` and
// " (Passed)" as its source.
[[noreturn]] void PassUpError(const automation::Error& error, const std::string& source);
void LogEvent(std::int32_t number, const std::string& source, const std::string& text);

// Runs `body` and returns its result; a failure is logged and raised again under `source`, the
// way commands that callers report through the error prompt trap their errors.
template <typename Body>
auto OrPassUp(const std::string& source, Body&& body) {
    try {
        return body();
    } catch (...) {
        PassUpError(CurrentError(), source);
    }
}

// "BR" and the number in ten digits: BR0000000012.
std::string MakeBranchKey(std::int32_t n);
// The number after the first two characters of a key; 0 when there is none.
std::int32_t BranchKeyNumber(const std::string& key);
// Whether `branch` is one of the project's branches: a deleted branch, or one of a design that
// a load or a new project replaced, is not, though a window or list may still hold it.
bool InDesign(const brannoc::Project* project, const brannoc::Branch* branch);
// What a window says instead of opening a branch that is no longer in the design.
std::string BranchGoneText(const brannoc::Branch& branch);

// The screen's twips per pixel, recorded by the controller when it is made.
extern float TwipsPerPixelX;
extern float TwipsPerPixelY;
// The user's decimal separator, found once at the program's start and again when the
// preferences are made.
extern std::string DecimalSeparator;
// The decimal separator of the user's locale; the point when that locale is not installed.
std::string UserDecimalSeparator();

}  // namespace orvdesk::MainProgram
