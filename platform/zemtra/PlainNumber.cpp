/*
 * Writes and reads numbers through to_chars and from_chars, which ignore the locale. The writers
 * with a precision share one helper, and the two shortest forms call to_chars without one. Read
 * trims the text and hands it to ReadLeading, then accepts the result only if it used up every
 * character.
 */
#include "PlainNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "AsciiChars.h"

namespace zemtra {
namespace {

// to_chars with a format and precision writes exactly what printf writes in the "C" locale.
std::string write(double value, std::chars_format format, int precision) {
    char buffer[400];  // "%.17f" of the largest double needs 327 characters
    // A negative precision counts as 0.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, format, precision < 0 ? 0 : precision);
    // Text that does not fit gives an empty string: 1e308 in fixed form with 100 decimals needs
    // 410 characters.
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether a number that from_chars found out of range was too large (rather than too small):
// where its first significant digit stands relative to the point, after the exponent.
bool aboveRange(std::string_view number) {
    // Counts as if the number were written 0.ddd times a power of ten: "123.4" gives 3, and
    // "0.00123" gives -2, one less for each zero between the point and the first significant
    // digit.
    long long magnitude = 0;
    bool significant = false;
    bool point = false;
    std::size_t i = 0;
    for (; i < number.size() && (ascii::IsDigit(number[i]) || number[i] == '.'); ++i) {
        if (number[i] == '.') {
            point = true;
        } else if (!significant && number[i] != '0') {
            significant = true;
            magnitude = point ? magnitude : 1;
        } else if (significant && !point) {
            ++magnitude;
        } else if (!significant && point) {
            --magnitude;
        }
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size() && ascii::IsDigit(number[i]); ++i) {
            // Stops taking digits once the exponent has reached a thousand million, so a long run
            // of them cannot overflow; the loop still passes over the rest.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (number[i] - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    // "1e400" gives 1 + 400, too large; "1e-400" gives 1 - 400, too small; "0.001e400" gives -2 +
    // 400, too large.
    return magnitude + exponent > 0;
}

}  // namespace

std::string PlainNumber::Fixed(double value, int decimals) {
    return write(value, std::chars_format::fixed, decimals);
}

std::string PlainNumber::Scientific(double value, int decimals) {
    return write(value, std::chars_format::scientific, decimals);
}

std::string PlainNumber::General(double value, int significantDigits) {
    return write(value, std::chars_format::general, significantDigits);
}

std::string PlainNumber::Shortest(double value) {
    char buffer[64];
    // Without a precision to_chars picks the fewest digits that read back exactly.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string PlainNumber::ShortestSingle(float value) {
    char buffer[64];
    // The float must reach to_chars unwidened, since the overload for double would write the
    // digits of the widened value.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

PlainNumber::Leading PlainNumber::ReadLeading(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // from_chars takes a minus of its own but no plus; after the sign a number must follow.
    if (at == text.size() || text[at] == '+' || text[at] == '-')
        return {};
    const char* begin = text.data() + at;
    double value = 0;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec == std::errc::invalid_argument)
        return {};
    // from_chars leaves `value` untouched here but still sets `end` behind the number, so
    // aboveRange sees just the matched characters and the length below stays right.
    if (ec == std::errc::result_out_of_range) {
        value = aboveRange({begin, static_cast<std::size_t>(end - begin)})
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    }
    // Counted from the start of the text, so blanks and sign are included: "  -2.5mm" gives -2.5
    // and length 6.
    return {negative ? -value : value, static_cast<std::size_t>(end - text.data())};
}

std::optional<double> PlainNumber::Read(std::string_view text) {
    std::size_t last = text.size();
    while (last > 0 && isSpace(text[last - 1]))
        --last;
    std::size_t first = 0;
    while (first < last && isSpace(text[first]))
        ++first;
    const std::string_view number = text.substr(first, last - first);
    const Leading leading = ReadLeading(number);
    // "12 3" stops at length 2 of 4 and gives nothing; a blank text is empty after trimming and
    // has length 0.
    if (leading.length == 0 || leading.length != number.size())
        return std::nullopt;
    return leading.value;
}

}  // namespace zemtra
