/*
 * Spells a number given as text in English words, working on its digits throughout so that no
 * floating-point rounding enters. The text is trimmed, checked for shape and then for comma
 * placement, and stripped of commas and sign. The whole part is cut into two blocks of up to nine
 * digits, each worded in groups of three, and the fraction follows digit by digit. Text that
 * cannot be worded comes back as one of the message constants instead of raising an error.
 */
#include "NumberWords.h"

#include <array>
#include <cstdint>

#include "AsciiDigit.h"

namespace fennick {
namespace {

// 0 to 19, then the tens from twenty to ninety at index tens digit + 18.
constexpr std::array<const char*, 28> kWords{
    "Zero",     "One",     "Two",     "Three",     "Four",     "Five",     "Six",
    "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",   "Thirteen",
    "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty",
    "Thirty",   "Forty",   "Fifty",   "Sixty",     "Seventy",  "Eighty",   "Ninety"};

// An empty text passes, which lets ".5" through with its empty whole part.
bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!IsAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The readout's own texts count as numbers: a sign, digits with grouping commas, a point with
// more digits, and an exponent.
bool readsAsNumber(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point count together, so ".5" and "5." pass while "." and "-" do
    // not. Commas are let through here wherever they stand, so that a misplaced one is reported as
    // a comma error later.
    int digits = 0;
    while (i < t.size() && (IsAsciiDigit(t[i]) || t[i] == ',')) {
        digits += IsAsciiDigit(t[i]) ? 1 : 0;
        ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && (IsAsciiDigit(t[i]) || t[i] == ',')) {
            digits += IsAsciiDigit(t[i]) ? 1 : 0;
            ++i;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < t.size() && IsAsciiDigit(t[i])) {
            ++i;
        }
        if (i == start) {
            return false;
        }
    }
    return i == t.size();
}

// Needs digits only; an empty text gives 0. Callers pass at most nine digits, far within 64 bits.
std::int64_t valueOf(std::string_view digits) {
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// Expects 0 to 999 and gives an empty text for 0. Each word ends in a blank, so callers can append
// the scale name directly.
std::string NumberWords::HundredsTensUnits(int n) {
    std::string s;
    if (n > 99) {
        s = std::string(kWords[static_cast<std::size_t>(n / 100)]) + " Hundred ";
        n %= 100;
    }
    // 20 itself has its own entry and is left to the last step. 21 takes index 21 / 10 + 18 = 20,
    // "Twenty", and leaves 1 for "One".
    if (n > 20) {
        s += std::string(kWords[static_cast<std::size_t>(n / 10 + 18)]) + " ";
        n %= 10;
    }
    if (n > 0) {
        s += std::string(kWords[static_cast<std::size_t>(n)]) + " ";
    }
    return s;
}

std::string NumberWords::NumberToText(std::string_view value, int /*style*/) {
    const std::string_view t = trim(value);
    if (!readsAsNumber(t)) {
        return ImproperlyFormed;
    }
    const auto point = t.find('.');
    std::string whole(point == std::string_view::npos ? t : t.substr(0, point));
    const std::string fraction(point == std::string_view::npos ? std::string_view()
                                                               : t.substr(point + 1));
    if (fraction.find(',') != std::string::npos || t.find(",,") != std::string_view::npos ||
        t.find(",.") != std::string_view::npos || t.find(".,") != std::string_view::npos) {
        return ImproperCommas;
    }
    if (t.find(',') != std::string_view::npos) {
        // Every comma must stand a whole number of digit groups before the end of the whole part.
        int digitsAfter = 0;
        // "1234,567" passes with 3 digits after its comma, "12,34" fails with 2. Digits are
        // counted from the end and not per group, so "1,234567" passes as well.
        for (std::size_t i = whole.size(); i-- > 0;) {
            if (whole[i] == ',') {
                if (digitsAfter % 3 != 0) {
                    return ImproperCommas;
                }
            } else {
                ++digitsAfter;
            }
        }
        std::string kept;
        for (const char c : whole) {
            if (c != ',') {
                kept += c;
            }
        }
        whole = kept;
    }
    std::string sign;
    if (!whole.empty() && (whole[0] == '+' || whole[0] == '-')) {
        sign = whole[0] == '+' ? "Plus " : "Minus ";
        whole.erase(0, 1);
    }
    std::string high;
    std::string low = whole;
    // "1234567890123" splits into high "1234" and low "567890123". Nine digits a block keep every
    // group handed to HundredsTensUnits at 999 or less.
    if (whole.size() > 9) {
        high = whole.substr(0, whole.size() - 9);
        low = whole.substr(whole.size() - 9);
    }
    // The limit is 18 characters in the whole part, leading zeros included.
    if (high.size() > 9) {
        return TooLarge;
    }
    // After the shape test an exponent is what can still fail here: "1E+16" comes back as
    // ImproperlyFormed.
    if ((!high.empty() && !allDigits(high)) || !allDigits(low)) {
        return ImproperlyFormed;
    }

    std::string words;
    std::int64_t h = valueOf(high);  // in units of 10^9
    if (h >= 1000000) {
        words = HundredsTensUnits(static_cast<int>(h / 1000000)) + "Quadrillion ";
        h %= 1000000;
    }
    // With h = 1234 this adds "One Trillion " and leaves 234 for the billions.
    if (h > 999) {
        words += HundredsTensUnits(static_cast<int>(h / 1000)) + "Trillion ";
        h %= 1000;
    }
    if (h > 0) {
        words += HundredsTensUnits(static_cast<int>(h)) + "Billion ";
    }
    std::int64_t l = valueOf(low);
    // ".5" arrives with an empty whole part worth 0 and so reads "Zero Point Five".
    if (high.empty() && l == 0) {
        words = "Zero ";
    }
    if (l >= 1000000) {
        words += HundredsTensUnits(static_cast<int>(l / 1000000)) + "Million ";
        l %= 1000000;
    }
    if (l > 999) {
        words += HundredsTensUnits(static_cast<int>(l / 1000)) + "Thousand ";
        l %= 1000;
    }
    if (l > 0) {
        words += HundredsTensUnits(static_cast<int>(l));
    }
    // "5." has no fraction and gets no "Point". Trailing zeros are spoken, so "2.50" ends in
    // "Point Five Zero".
    if (!fraction.empty()) {
        if (!allDigits(fraction)) {
            return ImproperlyFormed;
        }
        words += "Point";
        for (const char c : fraction) {
            words += std::string(" ") + kWords[static_cast<std::size_t>(c - '0')];
        }
    }
    return sign + words;
}

}  // namespace fennick
