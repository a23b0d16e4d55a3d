#pragma once

#include <exception>
#include <functional>
#include <string>

#include <automation/Error.h>

namespace brannoc::testing {

// Runs `call` and returns the words of the failure that started it all, the innermost of the
// nested ones, or `success` when nothing failed.
inline std::string innermostFailureOf(const std::function<void()>& call,
                                      const std::string& success) {
    try {
        call();
        return success;
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        for (;;) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::nested_exception& nested) {
                if (nested.nested_ptr()) {
                    failure = nested.nested_ptr();
                    continue;
                }
            } catch (...) {
            }
            break;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const automation::Error& error) {
            return error.Description();
        } catch (...) {
        }
        return "unknown failure";
    }
}

}  // namespace brannoc::testing
