/*
 * Converts between the numbers people type, the four-decimal Currency values and the text shown.
 * Reading comes in a lenient form, which takes what it can from the start of the text, and a
 * strict one, which refuses text it cannot hold exactly. Both overloads of FormatNumber scale the
 * value to a whole number and leave the layout to one helper. Typed and shown numbers follow the
 * decimal separator held by MainProgram.
 */
#include "NumberText.h"

#include <cctype>
#include <cmath>

#include <storage/SingleColumn.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/TypedNumber.h>
#include <zemtra/ZemtraUtil.h>

#include "shell/MainProgram.h"

namespace orvdesk::dialogs {

// Takes the first point or comma as the decimal mark and stops at a second one: "1.234,5" gives
// 1.234, "12 dB" gives 12. Text without a digit, such as "-", gives 0.
double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        number += text[i++];
    bool mark = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
            digits = true;
        } else if ((c == '.' || c == ',') && !mark) {
            number += '.';
            mark = true;
        } else {
            break;
        }
    }
    // strtod would read "54.7" as 54 under German: Qt's start sets the C library's locale.
    return digits ? zemtra::PlainNumber::ReadLeading(number).value : 0.0;
}

// The empty check comes first because front() on an empty string is undefined.
char DecimalMark() {
    return MainProgram::DecimalSeparator.empty() ? '.' : MainProgram::DecimalSeparator.front();
}

std::optional<automation::Currency> TypedCurrency(std::string_view text, double minimum,
                                                  double maximum) {
    const auto value = zemtra::TypedNumber::Read(text, DecimalMark(), minimum, maximum);
    if (!value)
        return std::nullopt;
    // The plain text converts without passing through floating point: "41.5" is 41.5 exactly.
    const automation::Currency held =
        zemtra::ZemtraUtil::ToCurrency(*zemtra::TypedNumber::Plain(text, DecimalMark()));
    // A fifth decimal would be rounded away, and a different number stored than was typed.
    if (held.ToDouble() != *value)
        return std::nullopt;
    return held;
}

// True only for text that reads as a number and changes when held to four decimals: "1.23456"
// does, "1.50000" does not. Text that is no number gives false.
bool BeyondFourDecimals(std::string_view text) {
    const auto plain = zemtra::TypedNumber::Plain(text, DecimalMark());
    const auto value = zemtra::TypedNumber::Read(text, DecimalMark(), -1e15, 1e15);
    return plain && value && zemtra::ZemtraUtil::ToCurrency(*plain).ToDouble() != *value;
}

// Nothing returned means the level is kept as it is. Otherwise the text has no subject, so the
// caller must put one in front.
std::optional<std::string> NotKeptExactly(automation::Currency level) {
    if (brannoc::SingleColumnHolds(level))
        return std::nullopt;
    // Neighbouring singles lie less than a thousandth apart below 10000, so either search ends
    // within ten steps.
    auto below = automation::Currency::FromRaw(level.Raw() - 1);
    while (!brannoc::SingleColumnHolds(below))
        below = automation::Currency::FromRaw(below.Raw() - 1);
    auto above = automation::Currency::FromRaw(level.Raw() + 1);
    while (!brannoc::SingleColumnHolds(above))
        above = automation::Currency::FromRaw(above.Raw() + 1);
    const auto shown = [](automation::Currency value) { return FormatNumber(value, 0, 4); };
    return "cannot be kept exactly: the design file would keep " + shown(level) + " as " +
           shown(brannoc::SingleColumnValue(level)) + ". The nearest levels it keeps are " +
           shown(below) + " and " + shown(above);
}

std::optional<std::string> LevelRefusal(automation::Currency level) {
    // The range is checked first, which also keeps the searches in NotKeptExactly short, since
    // singles lie further apart as numbers grow.
    const auto limit = automation::Currency::FromDouble(kLevelLimit);
    if (level > limit || level < -limit)
        return "must be one number from " + FormatNumber(-kLevelLimit, 0, 4) + " to " +
               FormatNumber(kLevelLimit, 0, 4);
    return NotKeptExactly(level);
}

std::optional<long long> TypedWhole(std::string_view text, long long minimum, long long maximum) {
    return zemtra::TypedNumber::ReadWhole(text, DecimalMark(), minimum, maximum);
}

std::string GroupingNote(std::string_view text) {
    return zemtra::TypedNumber::GroupingNote(text);
}

namespace {

// Ten-thousandths (or finer) as text: `scaled` holds the value times 10^places.
std::string formatScaled(std::int64_t scaled, int places, int minDecimals) {
    const bool negative = scaled < 0;
    // Negating as unsigned also works for the lowest 64-bit value, which has no positive
    // counterpart.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string digits = std::to_string(magnitude);
    // Zeros in front guarantee a digit before the mark: -5 with four places becomes "00005", then
    // "-0.0005".
    if (static_cast<int>(digits.size()) <= places)
        digits.insert(0, static_cast<std::size_t>(places + 1) - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(places));
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(places));
    // Trailing zeros go until `minDecimals` remain. With 0 the fraction can vanish, and the
    // separator with it.
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0')
        fraction.pop_back();
    std::string text = (negative && magnitude != 0) ? "-" + whole : whole;
    if (!fraction.empty())
        text += MainProgram::DecimalSeparator.empty() ? "." : MainProgram::DecimalSeparator;
    return text + fraction;
}

std::int64_t power10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

}  // namespace

// Halves round away from zero: 1.25 with one decimal scales to 12.5, then 13, and shows "1.3". The
// scaled value must fit in 64 bits.
std::string FormatNumber(double value, int minDecimals, int maxDecimals) {
    const double scaled = std::round(value * static_cast<double>(power10(maxDecimals)));
    return formatScaled(static_cast<std::int64_t>(scaled), maxDecimals, minDecimals);
}

// `maxDecimals` must lie between 0 and 4, as the raw value has just four decimals to drop from.
std::string FormatNumber(automation::Currency value, int minDecimals, int maxDecimals) {
    // Round the ten-thousandths half away from zero to the places shown.
    const std::int64_t drop = power10(4 - maxDecimals);
    const std::int64_t raw = value.Raw();
    const std::int64_t half = drop / 2;
    // Division cuts toward zero, so the half is added or subtracted by sign. For 1.2350 at two
    // decimals, (12350 + 50) / 100 is 124, shown as "1.24"; -1.2350 gives -124.
    std::int64_t scaled = drop == 1 ? raw : (raw >= 0 ? (raw + half) / drop : (raw - half) / drop);
    return formatScaled(scaled, maxDecimals, minDecimals);
}

}  // namespace orvdesk::dialogs
