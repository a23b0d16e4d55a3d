#include "ZemtraUtil.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include <automation/Error.h>

#include "AsciiChars.h"
#include "PlainNumber.h"

namespace zemtra {
namespace {

using automation::Currency;
namespace platform_error = automation::platform_error;

constexpr const char* kSource = "ZemtraUtil";

[[noreturn]] void typeMismatch() {
    platform_error::Raise(platform_error::TypeMismatch, kSource);
}
[[noreturn]] void overflow() {
    platform_error::Raise(platform_error::Overflow, kSource);
}

// A number as written: sign, the digits before and after the decimal mark, and an exponent.
struct DecimalText {
    bool negative = false;
    std::string whole;
    std::string fraction;
    // Holds only the written exponent; the place of the point is implied by the length of whole.
    // "12.5e3" is whole "12", fraction "5", exponent 3.
    long exponent = 0;
};

// Reads left to right with i as the cursor, and any character left over at the end is a mismatch.
// There is no digit grouping: "1,234" reads as 1.234, and "1,234.5" fails at the second mark.
DecimalText parseDecimal(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // Empty or blank text must stop here, because text[0] is read below without a size check.
    if (first == std::string_view::npos) {
        typeMismatch();
    }
    text = text.substr(first, last - first + 1);

    DecimalText number;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') {
        number.negative = text[i] == '-';
        ++i;
    }
    while (i < text.size() && ascii::IsDigit(text[i])) {
        number.whole += text[i++];
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        while (i < text.size() && ascii::IsDigit(text[i])) {
            number.fraction += text[i++];
        }
    }
    // One side of the mark is enough: "5." and ".5" pass, while "-" and "." fail.
    if (number.whole.empty() && number.fraction.empty()) {
        typeMismatch();
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const char* begin = text.data() + i;
        if (i < text.size() && text[i] == '+') {
            ++begin;  // from_chars takes no plus sign
        }
        const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), number.exponent);
        if (ec != std::errc() || begin == end) {
            typeMismatch();
        }
        i = static_cast<std::size_t>(end - text.data());
    }
    if (i != text.size()) {
        typeMismatch();
    }
    return number;
}

// Where the first significant digit stands relative to the point (1 for "5", -2 for "0.005");
// 0 for a number that is zero.
long decimalMagnitude(const DecimalText& number) {
    // Leading zeros do not count: "0012e3" has two significant whole digits and exponent 3, so the
    // result is 5.
    const auto firstWhole = number.whole.find_first_not_of('0');
    if (firstWhole != std::string::npos) {
        return static_cast<long>(number.whole.size() - firstWhole) + number.exponent;
    }
    const auto firstFraction = number.fraction.find_first_not_of('0');
    if (firstFraction == std::string::npos) {
        return 0;
    }
    return -static_cast<long>(firstFraction) + number.exponent;
}

double toDouble(const DecimalText& number) {
    // Rebuilt with a point, since from_chars knows no decimal comma. The sign is left out and
    // applied to the result.
    std::string normalized = (number.whole.empty() ? "0" : number.whole) + "." + number.fraction +
                             "e" + std::to_string(number.exponent);
    double value = 0;
    const auto [end, ec] =
        std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large overflows; too small is simply zero.
        if (decimalMagnitude(number) > 0) {
            overflow();
        }
        return 0;
    }
    return number.negative ? -value : value;
}

template <typename Int>
Int roundToWhole(double value) {
    const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
    // Written as a negated range test so that NaN, which fails every comparison, overflows too.
    // For 16 bits, 32767.4 rounds to 32767 and passes, while 32767.5 rounds to 32768 and
    // overflows.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Int>::max()))) {
        overflow();
    }
    return static_cast<Int>(rounded);
}

// Currency keeps whole ten-thousandths, so whole numbers round exactly through their raw value.
template <typename Int>
Int roundToWhole(Currency value) {
    const std::int64_t raw = value.Raw();
    // Division truncates toward zero and the remainder takes the sign of raw, hence the mirrored
    // branches below. For -3.5, raw is -35000, whole -3 and rest -5000; -3 is odd, so the result
    // is -4. For -2.5, whole is already even and stays -2.
    std::int64_t whole = raw / Currency::Scale;
    const std::int64_t rest = raw % Currency::Scale;
    const std::int64_t half = Currency::Scale / 2;
    if (rest > half || (rest == half && whole % 2 != 0)) {
        ++whole;
    } else if (rest < -half || (rest == -half && whole % 2 != 0)) {
        --whole;
    }
    if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max()) {
        overflow();
    }
    return static_cast<Int>(whole);
}

float toSingle(double value) {
    // Infinity is caught here as well; NaN compares false and passes through as a float NaN.
    if (std::abs(value) > FLT_MAX) {
        overflow();
    }
    return static_cast<float>(value);
}

}  // namespace

std::int32_t ZemtraUtil::ToLong(std::string_view text) {
    // A double holds every 32-bit integer exactly, so the detour through floating point loses no
    // whole digits.
    return roundToWhole<std::int32_t>(toDouble(parseDecimal(text)));
}
std::int32_t ZemtraUtil::ToLong(double value) {
    return roundToWhole<std::int32_t>(value);
}
std::int32_t ZemtraUtil::ToLong(Currency value) {
    return roundToWhole<std::int32_t>(value);
}

std::int16_t ZemtraUtil::ToInteger(std::string_view text) {
    return roundToWhole<std::int16_t>(toDouble(parseDecimal(text)));
}
std::int16_t ZemtraUtil::ToInteger(double value) {
    return roundToWhole<std::int16_t>(value);
}
std::int16_t ZemtraUtil::ToInteger(Currency value) {
    return roundToWhole<std::int16_t>(value);
}

float ZemtraUtil::ToSingle(std::string_view text) {
    return toSingle(toDouble(parseDecimal(text)));
}
float ZemtraUtil::ToSingle(double value) {
    return toSingle(value);
}
float ZemtraUtil::ToSingle(Currency value) {
    // Needs no range check: 64-bit ten-thousandths end near 9.2e14, far inside the range of a
    // float.
    return static_cast<float>(value.ToDouble());
}

double ZemtraUtil::ToDouble(std::string_view text) {
    return toDouble(parseDecimal(text));
}

Currency ZemtraUtil::ToCurrency(std::string_view text) {
    const DecimalText number = parseDecimal(text);
    const long magnitude = decimalMagnitude(number);
    // A coarse limit that keeps a large exponent from driving the digit loop below; the exact
    // limit is found by the overflow checks inside that loop.
    if (magnitude > 19) {
        overflow();
    }
    // Needs its own test because a magnitude of 0 also belongs to values such as 0.5. It also
    // keeps "0e1000000" out of the loop.
    const bool zero = (number.whole + number.fraction).find_first_not_of('0') == std::string::npos;
    if (zero || magnitude < -4) {
        return Currency();  // below half of the smallest step, whatever the digits
    }
    // Digits of the value times 10^4: everything up to the fourth place after the point is kept,
    // the digits beyond it only decide the rounding.
    const std::string digits = number.whole + number.fraction;
    // Counts the digits that go into raw. "12.34567" gives 2 + 0 + 4 = 6, so raw becomes 123456
    // and the rest "7" rounds it up to 123457, which is 12.3457.
    const long point = static_cast<long>(number.whole.size()) + number.exponent + 4;
    std::int64_t raw = 0;
    for (long i = 0; i < point; ++i) {
        // Places past the written digits count as zeros: "5" has point 5 and yields 50000.
        const int digit = i < static_cast<long>(digits.size()) ? digits[i] - '0' : 0;
        if (__builtin_mul_overflow(raw, 10, &raw) || __builtin_add_overflow(raw, digit, &raw)) {
            overflow();
        }
    }
    const std::size_t restBegin = point < 0 ? 0 : static_cast<std::size_t>(point);
    const std::string rest = std::string(point < 0 ? static_cast<std::size_t>(-point) : 0, '0') +
                             (restBegin < digits.size() ? digits.substr(restBegin) : std::string());
    if (!rest.empty()) {
        // A tie needs a 5 followed by nothing but zeros, and then goes to the even raw value:
        // "0.00015" has raw 1 and becomes 0.0002, "0.00025" has raw 2 and stays 0.0002.
        const bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) !=
                                                                       std::string::npos);
        const bool exactlyHalf = rest[0] == '5' && !aboveHalf;
        if (aboveHalf || (exactlyHalf && raw % 2 != 0)) {
            ++raw;
        }
    }
    return Currency::FromRaw(number.negative ? -raw : raw);
}

Currency ZemtraUtil::ToCurrency(double value) {
    return Currency::FromDouble(value);
}

std::string ZemtraUtil::ToText(double value) {
    // Files and settings take this text, so it keeps the point under a comma-decimal locale.
    std::string text = PlainNumber::General(value, 15);
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        } else if (c == 'n' || c == 'i' || c == 'f' || c == 'a') {
            c = static_cast<char>(c - 'a' + 'A');  // "NAN", "INF" as printf's %G writes them
        }
    }
    return text;
}

}  // namespace zemtra
