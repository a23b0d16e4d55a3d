#pragma once

#include <array>

#include <automation/Currency.h>

namespace brannoc {

// One level or loss of the other vendor's files at its four frequencies, always in the order
// forward high, forward low, return high, return low. Copied whole, never shared.
struct daLevel {
    std::array<automation::Currency, 4> daLevels{};

    bool operator==(const daLevel&) const = default;
};

}  // namespace brannoc
