/*
 * Turns typed text into a number in two steps: a strict scan rewrites it with a point as decimal
 * mark, then std::from_chars, which ignores the locale, converts that form and the caller's bounds
 * are checked. The whole-number reader builds on the same path and adds a test for fractions. A
 * separate check recognises grouped thousands, so that a refusal can explain itself; it takes no
 * part in reading. Nothing is kept between calls.
 */
#include "TypedNumber.h"

#include <charconv>
#include <cmath>

#include "AsciiChars.h"

namespace zemtra {

std::optional<std::string> TypedNumber::Plain(std::string_view text, char decimalMark) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && ascii::IsBlank(text[first]))
        ++first;
    while (last > first && ascii::IsBlank(text[last - 1]))
        --last;
    text = text.substr(first, last - first);

    std::string plain;
    std::size_t i = 0;
    // A plus is accepted but not copied, because std::from_chars takes no leading plus.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    bool digits = false;
    while (i < text.size() && ascii::IsDigit(text[i])) {
        plain += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == decimalMark) {
        plain += '.';
        ++i;
        while (i < text.size() && ascii::IsDigit(text[i])) {
            plain += text[i++];
            digits = true;
        }
    }
    // Digits on one side of the mark are enough: with a comma as mark, "5," becomes "5." and ",5"
    // becomes ".5", while "-" or "," alone is refused.
    if (!digits)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            if (text[i] == '-')
                plain += '-';
            ++i;
        }
        const std::size_t exponent = i;
        while (i < text.size() && ascii::IsDigit(text[i]))
            plain += text[i++];
        if (i == exponent)
            return std::nullopt;
    }
    // Whatever stopped the scan early is refused here: "1.234,5" with a comma as mark halts at the
    // point, with i at 1 of 7.
    if (i != text.size())
        return std::nullopt;
    return plain;
}

std::optional<double> TypedNumber::Read(std::string_view text, char decimalMark, double minimum,
                                        double maximum) {
    const auto plain = Plain(text, decimalMark);
    if (!plain)
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(plain->data(), plain->data() + plain->size(), value);
    // Out of range is either beyond every box's range or so small that it is zero.
    if (ec == std::errc::result_out_of_range) {
        // The exponent's sign tells the two cases apart: "1e400" is refused, "1e-400" becomes
        // zero. Plain writes the exponent as a lower-case "e" with at least one digit after it, so
        // e + 1 is a valid index.
        const auto e = plain->find('e');
        if (e == std::string::npos || (*plain)[e + 1] != '-')
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || end != plain->data() + plain->size()) {
        return std::nullopt;
    }
    // Both bounds are inclusive, and a value that became zero above must lie within them too.
    if (!std::isfinite(value) || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

std::optional<long long> TypedNumber::ReadWhole(std::string_view text, char decimalMark,
                                                long long minimum, long long maximum) {
    const auto value =
        Read(text, decimalMark, static_cast<double>(minimum), static_cast<double>(maximum));
    // The value is tested, not the spelling, so "2.0" and "1e3" pass as 2 and 1000.
    if (!value || std::trunc(*value) != *value)
        return std::nullopt;
    return static_cast<long long>(*value);
}

namespace {

// One to three digits, then groups of exactly three after `group`, then at most one `mark` with
// the digits after it: "1.234.567,89" with "." and ",".
bool groupedWith(std::string_view text, std::string_view group, char mark) {
    std::size_t i = 0;
    while (i < text.size() && ascii::IsDigit(text[i]))
        ++i;
    if (i == 0 || i > 3)
        return false;
    int groups = 0;
    while (text.substr(i).starts_with(group)) {
        std::size_t digits = 0;
        for (i += group.size(); i < text.size() && ascii::IsDigit(text[i]); ++i)
            ++digits;
        // This keeps decimals from passing as groups: "1,5" has one digit after the comma,
        // "1.2345" four after the point.
        if (digits != 3)
            return false;
        ++groups;
    }
    // Without a separator, "123" is just a number.
    if (groups == 0)
        return false;
    if (i < text.size() && text[i] == mark) {
        for (++i; i < text.size() && ascii::IsDigit(text[i]);)
            ++i;
    }
    return i == text.size();
}

}  // namespace

bool TypedNumber::Grouped(std::string_view text) {
    while (!text.empty() && ascii::IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && ascii::IsBlank(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    // French and other locales group with a no-break space, Qt's French form with the narrow one,
    // and a designer types either with the space bar.
    for (const std::string_view blank : {"\u00A0", "\u202F", " "})
        if (groupedWith(text, blank, ',') || groupedWith(text, blank, '.'))
            return true;
    // "1.234" matches here even where the point is the decimal mark and Read accepts it, so the
    // answer only means something once a text has been refused.
    return groupedWith(text, ".", ',') || groupedWith(text, ",", '.');
}

std::string TypedNumber::GroupingNote(std::string_view text) {
    return Grouped(text) ? " Grouping marks are not read: type the number without them." : "";
}

}  // namespace zemtra
