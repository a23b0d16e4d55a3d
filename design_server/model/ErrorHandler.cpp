/*
 * Turns caught exceptions into automation errors, writes them to a log and raises errors by
 * number. Each logging path first offers its entry to summarized(), which counts it instead of
 * letting it through while a SummaryScope lives; the outermost scope writes the counts when it
 * ends. Entries go to one of two logs: Raise uses the workspace's, the other helpers use the
 * handler's own. A log write that fails with an automation error is swallowed, so that the
 * caller's error survives.
 */
#include "ErrorHandler.h"

#include <array>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <quorva/QuorvaManager.h>

#include "Globals.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

struct NumberedMessage {
    std::uint32_t number;
    const char* text;
};

// The texts are part of the library's interface and stay as clients have always seen them.
constexpr std::array kMessages{
    NumberedMessage{orvdErrorGeneralFailure, "General failure"},
    NumberedMessage{orvdErrorScriptingObjectUnavailable,
                    "Scripting object is not available on system"},
    NumberedMessage{orvdErrorCouldNotCreateErrorLog, "Error log could not be created"},
    NumberedMessage{orvdErrorWriteErrorLogFailure, "Error log entry failed"},
    NumberedMessage{orvdErrorInvalidProject, "Invalid Project Index"},
    NumberedMessage{orvdErrorFileDoesNotExist, "File does not exist"},
    NumberedMessage{orvdErrorInvalidUseOfMethod, "Invalid use of method"},
    NumberedMessage{orvdErrorInvalidUseOfProperty, "Invalid use of property"},
    NumberedMessage{orvdErrorInvalidPropertyValue, "Invalid property value"},
    NumberedMessage{orvdErrorParameterOutOfBounds, "Parameter passed to method is out of bounds"},
    NumberedMessage{orvdErrorCreateDatabase, "Could not create the database"},
    NumberedMessage{orvdErrorWritingDatabase, "An error occured while writing to the database"},
    NumberedMessage{orvdErrorReadingDatabase, "An error occured while reading from the database"},
    NumberedMessage{orvdErrorLoadProject, "An error occured while attempting to load the project"},
    NumberedMessage{orvdErrorSaveProject, "An error occured while attempting to save the project"},
    NumberedMessage{orvdErrorOperationInvalidForDevice, "Operation invalid for this device"},
    NumberedMessage{orvdErrorDeviceNameZeroLength, "Device Name cannot be a zero-length string"},
    NumberedMessage{orvdErrorDeviceNameNumeric, "Device Name cannot be entirely numeric"},
    NumberedMessage{orvdErrorDeviceNameDuplicate, "Device Name must be unique"},
    NumberedMessage{orvdErrorDeviceKeyInNotUnique, "Key-in code must be unique among like devices"},
    NumberedMessage{orvdErrorCannotSetBranchToOfThruLeg,
                    "Cannot set the BranchTo property for the thru leg"},
    NumberedMessage{orvdErrorCannotSwapAmongSameLineage,
                    "Cannot swap members of the same lineage (circular reference)"},
};

// The handler's own log, opened on first use and kept for the life of the process. A log that
// cannot be opened leaves none, and entries go to standard error instead.
const quorva::QuorvaManager* handlerLog() {
    // A local static runs its initializer once, so an opening that fails with an automation error
    // is remembered as null and not tried again in this process.
    static const std::unique_ptr<quorva::QuorvaManager> log =
        []() -> std::unique_ptr<quorva::QuorvaManager> {
        try {
            return std::make_unique<quorva::QuorvaManager>();
        } catch (const automation::Error&) {
            return nullptr;
        }
    }();
    return log.get();
}

// The entries held back while a summary scope lives, in the order their kinds first came up.
struct Summary {
    struct Kind {
        std::uint32_t number;
        std::string source;
        std::string description;
        bool workspaceLog;  // the workspace's log rather than the handler's own
        std::size_t count;
    };
    // Number of scopes alive; at 0 entries go straight to a log.
    int depth = 0;
    std::vector<Kind> kinds;
    // Maps an entry's key to its position in kinds, so the two must be emptied together.
    std::unordered_map<std::string, std::size_t> index;
};

Summary& summary() {
    static Summary held;
    return held;
}

// True when the entry was held back for the summary.
bool summarized(std::uint32_t number, const std::string& source, const std::string& description,
                bool workspaceLog) {
    Summary& held = summary();
    if (held.depth == 0) {
        return false;
    }
    // The last part tells the two logs apart, so the same text bound for both is counted as two
    // kinds.
    std::string key = std::to_string(number) + '\n' + source + '\n' + description +
                      (workspaceLog ? "\nw" : "\nh");
    // kinds.size() is the position a new kind is about to take. For a known key emplace changes
    // nothing and found->second leads to the existing counter: a third equal entry raises count
    // from 2 to 3.
    const auto [found, added] = held.index.emplace(std::move(key), held.kinds.size());
    if (added) {
        held.kinds.push_back({number, source, description, workspaceLog, 1});
    } else {
        ++held.kinds[found->second].count;
    }
    return true;
}

// Writing to the log must never cost the caller the error it is handling, so a failed write is
// reported on standard error and otherwise ignored.
void logOrReport(const automation::Error& error, const std::string& source) {
    if (summarized(error.Number(), source, error.Description(), false)) {
        return;
    }
    try {
        if (const auto* log = handlerLog()) {
            log->LogError(error, quorva::CurrentThreadId(), source);
            return;
        }
    } catch (const automation::Error&) {
    }
    std::cerr << "Brannoc: " << source << ": " << error.Description() << " (" << std::hex
              << error.Number() << std::dec << ")\n";
}

}  // namespace

std::string ErrorHandler::DescribeErr(std::uint32_t number) {
    for (const auto& message : kMessages) {
        if (message.number == number) {
            return message.text;
        }
    }
    return {};
}

automation::Error ErrorHandler::CurrentError() {
    // Rethrowing the active exception lets the handlers below sort it by type. With no exception
    // active, a bare throw ends the process through std::terminate.
    try {
        throw;
    } catch (const automation::Error& error) {
        return error;
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and give
        // it the general number.
        return automation::Error(7, "Brannoc", "Out of memory");
    } catch (const std::exception& other) {
        return automation::Error(orvdErrorGeneralFailure, "Brannoc", other.what());
    } catch (...) {
        return automation::Error(orvdErrorGeneralFailure, "Brannoc",
                                 DescribeErr(orvdErrorGeneralFailure));
    }
}

void ErrorHandler::LogError(const std::string& source) {
    logOrReport(CurrentError(), source);
}

void ErrorHandler::PassUpError(const std::string& source) {
    // Taken before logging, so that the log and the new error share one number and description.
    // Only the source differs: passed up by Brannoc.Branch.Recalc, it is logged under that name
    // and raised as Brannoc.Branch.Recalc (Passed).
    const automation::Error error = CurrentError();
    logOrReport(error, source);
    throw automation::Error(error.Number(), source + " (Passed)", error.Description());
}

void ErrorHandler::WriteError(std::uint32_t number, const std::string& source,
                              const std::string& description) {
    if (summarized(number, source, description, false)) {
        return;
    }
    // Unlike in logOrReport, a missing or failing log drops the event without a line on standard
    // error.
    try {
        if (const auto* log = handlerLog()) {
            log->LogEvent(number, source, description, quorva::CurrentThreadId());
        }
    } catch (const automation::Error&) {
    }
}

void ErrorHandler::Raise(std::uint32_t number, const std::string& source, bool log) {
    std::string message = DescribeErr(number);
    if (log && !summarized(number, source, message, true)) {
        try {
            if (const auto errorLog = Globals::ErrorLog()) {
                errorLog->LogEvent(number, source, message, quorva::CurrentThreadId());
            }
        } catch (const automation::Error&) {
        }
    }
    // Raised while another failure is handled, the error keeps that failure inside it, so that
    // a caller can tell the user why (a full disk behind "error while saving").
    if (std::current_exception()) {
        // A log failure caught above is finished by now, so what gets nested is the failure the
        // caller was handling.
        std::throw_with_nested(automation::Error(number, source, std::move(message)));
    }
    throw automation::Error(number, source, std::move(message));
}

ErrorHandler::SummaryScope::SummaryScope() {
    ++summary().depth;
}

ErrorHandler::SummaryScope::~SummaryScope() {
    Summary& held = summary();
    // With two nested scopes the inner end brings depth from 2 to 1 and writes nothing; the outer
    // end reaches 0 and writes.
    if (--held.depth > 0) {
        return;
    }
    // The list is emptied before anything is written. Depth is 0 here, so an entry made during the
    // writing is no longer held back.
    std::vector<Summary::Kind> kinds;
    kinds.swap(held.kinds);
    held.index.clear();
    for (const auto& kind : kinds) {
        // Three equal entries with the text Overflow become Overflow (3 times); a single one keeps
        // its text.
        const std::string description =
            kind.count > 1 ? kind.description + " (" + std::to_string(kind.count) + " times)"
                           : kind.description;
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // process; a failed entry is dropped and the next is tried.
        try {
            const auto log = kind.workspaceLog ? Globals::ErrorLog() : nullptr;
            if (const auto* target = kind.workspaceLog ? log.get() : handlerLog()) {
                target->LogEvent(kind.number, kind.source, description, quorva::CurrentThreadId());
            }
        } catch (...) {
        }
    }
}

}  // namespace brannoc
