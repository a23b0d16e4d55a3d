/*
 * Turns a dotted version text into a single integer that can be compared as a plain number. The
 * pieces between the points are reduced to their leading digits, padded to fixed widths and
 * joined, and the joined text goes through the same digit reader, which also guards the 32-bit
 * range.
 */
#include "DesignVersion.h"

#include <cstdio>
#include <limits>
#include <string>

#include <automation/Error.h>

#include <model/AsciiClass.h>

namespace brannoc::DesignVersion {
namespace {

constexpr const char* kDBVersionSource = "Brannoc.DesignDB.DBVersion";

// The value of the leading digits of a text, blanks skipped; 0 when there are none.
std::int64_t leadingDigits(std::string_view text) {
    std::int64_t value = 0;
    for (const char c : text) {
        if (IsBlank(c)) {
            continue;
        }
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // Tested after each digit, so the 64-bit value stays far below its own limit however long
        // the text is, and Number can narrow the result without loss.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            automation::platform_error::Raise(automation::platform_error::Overflow,
                                              kDBVersionSource);
        }
    }
    return value;
}

// The width is a minimum: 5 at width 2 gives "05", but 123 stays "123".
std::string padded(std::int64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    return text;
}

}  // namespace

std::int32_t Number(std::string_view text) {
    std::string joined;
    if (text.substr(0, 8) == "2.4 beta") {
        joined = "2" + std::string("04") + "000" + std::string(text.substr(text.size() - 1));
    } else {
        const auto first = text.find('.');
        const auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
        if (second == std::string_view::npos) {
            automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                              kDBVersionSource);
        }
        // Only the pieces up to a third point count, as the file's own texts have three parts.
        const auto third = text.find('.', second + 1);
        // In "2.05.0201" the points are at 1 and 4, so minor is "05", revision runs to the end and
        // the joined text is "2050201".
        const std::string_view minor = text.substr(first + 1, second - first - 1);
        const std::string_view revision =
            text.substr(second + 1, third == std::string_view::npos ? third : third - second - 1);
        joined = std::string(text.substr(0, first)) + padded(leadingDigits(minor), 2) +
                 padded(leadingDigits(revision), 4);
    }
    return static_cast<std::int32_t>(leadingDigits(joined));
}

}  // namespace brannoc::DesignVersion
