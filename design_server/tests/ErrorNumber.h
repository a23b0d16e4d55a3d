#pragma once

#include <cstdint>
#include <functional>

#include <automation/Error.h>

namespace brannoc::testing {

// Runs `call` and returns the number of the automation error it raised, or 0.
inline std::uint32_t errorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace brannoc::testing
