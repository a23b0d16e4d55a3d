#pragma once

#include <cstdint>
#include <string>

#include <automation/Error.h>

namespace brannoc {

// Raises the library's errors, logs trapped ones and passes them on with the passing procedure's
// source. The Log* and PassUp* helpers take the error being handled from the active exception,
// so they are called from inside a catch block:
//
//     try { ... } catch (...) { ErrorHandler::PassUpError("Brannoc.Branch.Recalc"); }
class ErrorHandler {
  public:
    // The fixed message of a library number, empty for any other number.
    static std::string DescribeErr(std::uint32_t number);

    // Logs the error being handled under `source`; raises nothing.
    static void LogError(const std::string& source);
    // Logs the error being handled, then raises it again with `source` + " (Passed)".
    [[noreturn]] static void PassUpError(const std::string& source);
    // Writes an event to the log; raises nothing.
    static void WriteError(std::uint32_t number, const std::string& source,
                           const std::string& description);
    // Raises a library number with its message; with `log` set the workspace's log gets an event.
    [[noreturn]] static void Raise(std::uint32_t number, const std::string& source,
                                   bool log = true);

    // The error being handled, whatever was thrown: library and platform errors as they are,
    // anything else as a general failure carrying its text.
    static automation::Error CurrentError();

    // While one lives, every entry goes to the log once per kind (source, number, text), with
    // how often it came up, when the outermost scope ends: a damaged file read value by value
    // must not flood the log that every program shares.
    class SummaryScope {
      public:
        SummaryScope();
        ~SummaryScope();
        SummaryScope(const SummaryScope&) = delete;
        SummaryScope& operator=(const SummaryScope&) = delete;
    };
};

}  // namespace brannoc
