#include "Currency.h"

#include <cmath>
#include <cstdlib>

#include "Error.h"

namespace automation {
namespace {

constexpr const char* kSource = "Currency";

[[noreturn]] void overflow() {
    platform_error::Raise(platform_error::Overflow, kSource);
}

}  // namespace

Currency Currency::FromDouble(double value) {
    // nearbyint follows the default rounding mode, round-half-to-even.
    const double scaled = std::nearbyint(value * Scale);
    // 2^63 is exactly representable; anything at or beyond it (and NaN) does not fit.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) {
        overflow();
    }
    return FromRaw(static_cast<std::int64_t>(scaled));
}

Currency Currency::FromInteger(std::int64_t whole) {
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(whole, Scale, &raw)) {
        overflow();
    }
    return FromRaw(raw);
}

std::string Currency::ToString(char decimalMark) const {
    const bool negative = raw_ < 0;
    // Work in unsigned so that the most negative value has a magnitude too.
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(raw_)
                                             : static_cast<std::uint64_t>(raw_);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / Scale);
    std::uint64_t fraction = magnitude % Scale;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        text += decimalMark;
        text += digits;
    }
    return text;
}

void Currency::Overflow() {
    overflow();
}

}  // namespace automation
