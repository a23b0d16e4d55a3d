/*
 * Turns the exception being handled into an automation error, writes it to one process-wide log
 * that is created at first use, and can raise it again for the caller.
 */
#include "BridgeErrors.h"

#include <filesystem>
#include <new>
#include <stdexcept>

#include <quorva/QuorvaManager.h>

namespace welmar::CadBridge {
namespace {

std::shared_ptr<const quorva::QuorvaManager>& errorLog() {
    static std::shared_ptr<const quorva::QuorvaManager> log;
    return log;
}

// A library failure that names no number of its own.
constexpr std::uint32_t kUnspecified = 0x80004005;

}  // namespace

void SetErrorLog(std::shared_ptr<const quorva::QuorvaManager> log) {
    errorLog() = std::move(log);
}

automation::Error CurrentError() {
    try {
        // Rethrowing with nothing in flight ends the program through std::terminate, so a catch
        // block must be active here.
        throw;
    } catch (const automation::Error& e) {
        return e;
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, whose handler would otherwise take it and lose
        // the number 7.
        return automation::Error(7, "Welmar", "Out of memory");
    } catch (const std::filesystem::filesystem_error& e) {
        return automation::Error(automation::platform_error::PathFileAccess, "Welmar", e.what());
    } catch (const std::exception& e) {
        return automation::Error(kUnspecified, "Welmar", e.what());
    } catch (...) {
        return automation::Error(kUnspecified, "Welmar", "Unknown exception");
    }
}

void LogError(const automation::Error& error, const std::string& source) {
    try {
        if (!errorLog())
            errorLog() = std::make_shared<const quorva::QuorvaManager>();
        errorLog()->LogError(error, quorva::CurrentThreadId(), source);
    } catch (...) {
    }
}

void LogError(const std::string& source) {
    LogError(CurrentError(), source);
}

void PassUpError(const std::string& source) {
    // Captured once, so that the log entry and the raised error carry the same number and
    // description.
    const automation::Error error = CurrentError();
    LogError(error, source);
    throw automation::Error(error.Number(), source + " (Passed)", error.Description());
}

}  // namespace welmar::CadBridge
