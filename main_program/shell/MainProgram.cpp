/*
 * Holds the state the shell shares, namely screen scale, decimal separator and error log, and
 * gives exceptions of different types one form. ToError maps a caught exception to an
 * automation::Error, which LogError writes to the shared log and PassUpError writes and throws
 * again. The remaining helpers convert branch keys and tell whether a branch still belongs to a
 * design.
 */
#include "MainProgram.h"

#include <cstdio>
#include <filesystem>
#include <locale>
#include <new>
#include <stdexcept>

#include <brannoc/Brannoc.h>
#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraUtil.h>

namespace orvdesk::MainProgram {

// A twip is 1/1440 inch, so 15 twips to a pixel means 96 pixels to the inch.
float TwipsPerPixelX = 15.0f;
float TwipsPerPixelY = 15.0f;
std::string DecimalSeparator = ".";

std::string UserDecimalSeparator() {
    try {
        return std::string(1, std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point());
    } catch (const std::runtime_error&) {
        // The locale constructor throws when the environment names a locale the system lacks.
        return ".";
    }
}

namespace {
std::shared_ptr<const quorva::QuorvaManager>& log() {
    static std::shared_ptr<const quorva::QuorvaManager> instance;
    return instance;
}
// The number an unknown throw carries when it reaches a trap: nothing but a fault throws one.
constexpr std::uint32_t kCrashCode = 0x800403E7;
// A library failure that names no number of its own.
constexpr std::uint32_t kUnspecified = 0x80004005;
}  // namespace

void SetErrorLog(std::shared_ptr<const quorva::QuorvaManager> manager) {
    log() = std::move(manager);
}

std::shared_ptr<const quorva::QuorvaManager> ErrorLog() {
    // The log is made on first use, so errors can be logged before SetErrorLog is called; setting
    // null brings back a fresh default here.
    if (!log())
        log() = std::make_shared<const quorva::QuorvaManager>();
    return log();
}

// The order of the handlers matters: bad_alloc and filesystem_error derive from std::exception and
// would lose their own numbers below it. The pointer must not be null.
automation::Error ToError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const automation::Error& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return automation::Error(7, "Orvdesk", "Out of memory");
    } catch (const std::filesystem::filesystem_error& e) {
        // A file that cannot be written or read is an ordinary failure, not a fault.
        return automation::Error(automation::platform_error::PathFileAccess, "Orvdesk", e.what());
    } catch (const std::exception& e) {
        return automation::Error(kUnspecified, "Orvdesk", e.what());
    } catch (...) {
        return automation::Error(kCrashCode, "Orvdesk", "Unknown exception");
    }
}

// Call it only while an exception is being handled, as in a catch block; elsewhere there is no
// current exception to rethrow.
automation::Error CurrentError() {
    return ToError(std::current_exception());
}

void LogError(const automation::Error& error, const std::string& source) {
    ErrorLog()->LogError(error, quorva::CurrentThreadId(), source);
}

// Never returns. Number and description survive, while the source is replaced, so "A.B" goes on as
// "A.B (Passed)".
void PassUpError(const automation::Error& error, const std::string& source) {
    LogError(error, source);
    throw automation::Error(error.Number(), source + " (Passed)", error.Description());
}

void LogEvent(std::int32_t number, const std::string& source, const std::string& text) {
    ErrorLog()->LogEvent(static_cast<std::uint32_t>(number), source, text,
                         quorva::CurrentThreadId());
}

// Pads with zeros to ten digits: 42 gives "BR0000000042".
std::string MakeBranchKey(std::int32_t n) {
    char text[24];
    std::snprintf(text, sizeof text, "BR%010d", n);
    return text;
}

bool InDesign(const brannoc::Project* project, const brannoc::Branch* branch) {
    if (!project || !branch || !project->Branches())
        return false;
    // By identity: a later design may hand the same key to a branch of its own.
    const auto* found = project->Branches()->BranchCollection().Find(branch->Key());
    return found && found->get() == branch;
}

std::string BranchGoneText(const brannoc::Branch& branch) {
    return "The branch \"" + branch.Name() +
           "\" is no longer in the design: it was deleted, or the design was replaced.";
}

// Skips the first two characters without checking them, so "BR0000000042" gives 42. Zero also
// stands for a key that is too short or not a number.
std::int32_t BranchKeyNumber(const std::string& key) {
    if (key.size() <= 2)
        return 0;
    try {
        return zemtra::ZemtraUtil::ToLong(key.substr(2));
    } catch (const automation::Error&) {
        return 0;
    }
}

}  // namespace orvdesk::MainProgram
