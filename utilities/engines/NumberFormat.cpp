#include "NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <stdexcept>

#include <automation/Error.h>
#include <zemtra/AsciiChars.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/ZemtraUtil.h>

namespace fennick {
namespace {

constexpr int kSignificantDigits = 15;
constexpr const char* kShownSource = "Fennicks.NumberFormat.ReadShown";

struct Separators {
    char decimal = '.';
    char group = ',';
};

Separators& separators() {
    static Separators current;
    return current;
}

std::string groupThousands(const std::string& digits) {
    std::string grouped;
    const std::size_t count = digits.size();
    for (std::size_t i = 0; i < count; ++i) {
        grouped += digits[i];
        const std::size_t left = count - i - 1;
        if (left > 0 && left % 3 == 0) {
            grouped += ',';
        }
    }
    return grouped;
}

std::string exponentForm(double value, int width) {
    // "0.0" followed by width - 7 optional digits: at least one and at most width - 6 decimals.
    const int maxDecimals = width - 6;
    const std::string text = zemtra::PlainNumber::Scientific(value, maxDecimals);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);  // sign and at least two digits
    while (mantissa.size() > 1 && mantissa.back() == '0' && mantissa[mantissa.size() - 2] != '.') {
        mantissa.pop_back();
    }
    const char sign = exponent[0];
    std::string digits = exponent.substr(1);
    while (digits.size() > 1 && digits[0] == '0') {
        digits.erase(0, 1);
    }
    return mantissa + "E" + sign + digits;
}

// Kept texts may carry "," as a group separator (the display form read back), never as a mark.
std::string stripBlanksAndGroups(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != ',') {
            kept += c;
        }
    }
    return kept;
}

// The length of the blank that starts a text, 0 for none: a blank or tab (the group separator of
// locales that group with a space), the no-break spaces other programs group digits with, or the
// locale's own group separator where it is neither mark.
std::size_t blankAt(std::string_view text) {
    for (const std::string_view space : {"\xC2\xA0", "\xE2\x80\xAF"}) {  // U+00A0, U+202F
        if (text.starts_with(space)) {
            return space.size();
        }
    }
    const char c = text.front();
    const char group = separators().group;
    return c == ' ' || c == '\t' || (c == group && group != '.' && group != ',') ? 1 : 0;
}

// The length of the blank that ends a text, as blankAt reads blanks; 0 for none.
std::size_t blankEnding(std::string_view text) {
    for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n) {
        if (blankAt(text.substr(text.size() - n)) == n) {
            return n;
        }
    }
    return 0;
}

// The length of what may stand around a pasted number, 0 for none: a blank, or the line break
// that ends a spreadsheet cell copied.
std::size_t edgeBlankAt(std::string_view text) {
    return text.front() == '\r' || text.front() == '\n' ? 1 : blankAt(text);
}

std::size_t edgeBlankEnding(std::string_view text) {
    if (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        return 1;
    }
    return blankEnding(text);
}

bool isStartedKeptNumber(const std::string& text) {
    return text.empty() || text == "-" || text == "." || text == "-." || text == "+" ||
           text == "+.";
}

double readKept(const std::string& text) {
    return isStartedKeptNumber(text) ? 0 : zemtra::ZemtraUtil::ToDouble(text);
}

}  // namespace

bool NumberFormat::FollowLocale(const std::string& name) {
    try {
        const std::locale locale(name);  // holds the facet
        const auto& punct = std::use_facet<std::numpunct<char>>(locale);
        char group = punct.thousands_sep();
        const char decimal = punct.decimal_point();
        // A locale whose group separator is not one plain character (a narrow no-break space,
        // none at all) groups with a blank, which every reader skips.
        if (group == decimal || static_cast<unsigned char>(group) < 0x20 ||
            static_cast<unsigned char>(group) > 0x7E) {
            group = decimal == ',' ? ' ' : ',';
        }
        UseSeparators(decimal, group);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

void NumberFormat::UseSeparators(char decimal, char group) {
    separators() = Separators{decimal, group};
}

char NumberFormat::DecimalSeparator() {
    return separators().decimal;
}

char NumberFormat::GroupSeparator() {
    return separators().group;
}

std::string NumberFormat::GeneralForm(double value) {
    if (value == 0) {
        value = 0;  // a negated zero still reads "0"
    }
    return zemtra::ZemtraUtil::ToText(value);
}

std::string NumberFormat::SignedBlankForm(double value) {
    return (value < 0 ? "" : " ") + GeneralForm(value);
}

std::string NumberFormat::DecimalForm(double value) {
    const std::string general = GeneralForm(value);
    const auto e = general.find('E');
    if (e == std::string::npos) {
        return general;
    }
    std::string mantissa = general.substr(0, e);
    const bool negative = mantissa[0] == '-';
    if (negative) {
        mantissa.erase(0, 1);
    }
    const auto point = mantissa.find('.');
    std::string digits = mantissa;
    if (point != std::string::npos) {
        digits.erase(point, 1);
    }
    // How many of the digits stand before the decimal point once the exponent is applied.
    const long before = static_cast<long>(point == std::string::npos ? mantissa.size() : point) +
                        std::stol(general.substr(e + 1));
    const long count = static_cast<long>(digits.size());
    std::string text;
    if (before <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-before), '0') + digits;
    } else if (before >= count) {
        text = digits + std::string(static_cast<std::size_t>(before - count), '0');
    } else {
        text = digits.substr(0, static_cast<std::size_t>(before)) + "." +
               digits.substr(static_cast<std::size_t>(before));
    }
    return (negative ? "-" : "") + text;
}

std::string NumberFormat::KeptFixed(double value, int decimals) {
    std::string text = zemtra::PlainNumber::Fixed(std::fabs(value), decimals);
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + text;
}

std::string NumberFormat::NumToFixLenString(double value, int width) {
    const double upper = std::pow(10.0, width);
    const double lower = std::pow(10.0, 1 - width);
    const bool exponent = value <= -upper || value >= upper ||
                          (value > -1 && value < 0 && value > -lower) ||
                          (value > 0 && value < 1 && value < lower);
    if (exponent) {
        return Shown(exponentForm(value, width));
    }
    const std::string general = GeneralForm(value);
    const auto point = general.find('.');
    int position = point == std::string::npos ? 0 : static_cast<int>(point) + 1;
    // The general form writes magnitudes below 1E-4 in exponent form ("5E-05"), which has no
    // point; written out they read "0.00005", with the point after the leading zero. Without
    // this, such values would get no decimals and show as "0.".
    if (general.find("E-") != std::string::npos) {
        position = value < 0 ? 3 : 2;
    }
    int decimals = (position > 0 && position < width) ? width - position + 1 : 0;
    // A double carries 15 reliable significant digits; more decimals would show the binary
    // rest of a typed number ("98.6" as "98.59999999999999").
    if (decimals > 0 && value != 0) {
        const std::string scientific =
            zemtra::PlainNumber::Scientific(value, kSignificantDigits - 1);
        const int magnitude = std::stoi(scientific.substr(scientific.find('e') + 1));
        decimals = std::min(decimals, std::max(0, kSignificantDigits - 1 - magnitude));
    }

    const std::string text = zemtra::PlainNumber::Fixed(std::fabs(value), decimals);
    const auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
    return Shown((value < 0 && !zero ? "-" : "") + groupThousands(whole) + "." + fraction);
}

std::string NumberFormat::Fixed(double value, int decimals, int minWholeDigits) {
    std::string text = KeptFixed(std::fabs(value), decimals);
    const auto point = text.find('.');
    const int wholeDigits = static_cast<int>(point == std::string::npos ? text.size() : point);
    if (wholeDigits < minWholeDigits) {
        text.insert(0, static_cast<std::size_t>(minWholeDigits - wholeDigits), '0');
    }
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    return Shown((value < 0 && !zero ? "-" : "") + text);
}

std::string NumberFormat::Shown(std::string_view keptText) {
    std::string text(keptText);
    for (char& c : text) {
        if (c == '.') {
            c = separators().decimal;
        } else if (c == ',') {
            c = separators().group;
        }
    }
    return text;
}

std::string NumberFormat::Kept(std::string_view shownText) {
    std::string text(shownText);
    for (char& c : text) {
        if (c == separators().decimal) {
            c = '.';
        } else if (c == separators().group) {
            c = ',';
        }
    }
    return text;
}

double NumberFormat::ReadDouble(std::string_view text) {
    return readKept(stripBlanksAndGroups(text));
}

float NumberFormat::ReadSingle(std::string_view text) {
    const std::string kept = stripBlanksAndGroups(text);
    return isStartedKeptNumber(kept) ? 0 : zemtra::ZemtraUtil::ToSingle(kept);
}

double NumberFormat::ReadShown(std::string_view text) {
    const char mark = separators().decimal;
    const char group = separators().group;
    // A locale that groups with a blank is written with any blank there.
    const auto blankGroup = [group](std::string_view rest) -> std::size_t {
        return group == ' ' && !rest.empty() ? blankAt(rest) : 0;
    };
    // Blanks and line breaks around the number.
    for (std::size_t n; !text.empty() && (n = edgeBlankAt(text)) > 0;) {
        text.remove_prefix(n);
    }
    for (std::size_t n; (n = edgeBlankEnding(text)) > 0;) {
        text.remove_suffix(n);
    }
    std::string kept;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        kept += text[i++];
    }
    // Digits since the last group separator; a separator needs 1 to 3 before the first and
    // exactly 3 between two, and 3 after the last.
    std::size_t run = 0;
    bool grouped = false;
    bool digits = false;
    while (i < text.size()) {
        const std::size_t separator =
            text[i] == group && group != ' ' ? 1 : blankGroup(text.substr(i));
        if (zemtra::ascii::IsDigit(text[i])) {
            kept += text[i++];
            ++run;
            digits = true;
        } else if (separator > 0) {
            if (run == 0 || run > 3 || (grouped && run != 3)) {
                automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                                  kShownSource);
            }
            grouped = true;
            run = 0;
            i += separator;
        } else {
            break;
        }
    }
    if (grouped && run != 3) {
        automation::platform_error::Raise(automation::platform_error::TypeMismatch, kShownSource);
    }
    if (i < text.size() && text[i] == mark) {
        kept += '.';
        for (++i; i < text.size() && zemtra::ascii::IsDigit(text[i]); ++i) {
            kept += text[i];
            digits = true;
        }
    }
    // Only an exponent may follow, the plain reader's to take or refuse: the plain reader takes
    // either mark, and the other convention's mark is no part of the locale's numbers.
    if (!digits || (i < text.size() && text[i] != 'e' && text[i] != 'E')) {
        automation::platform_error::Raise(automation::platform_error::TypeMismatch, kShownSource);
    }
    kept += text.substr(i);
    return zemtra::ZemtraUtil::ToDouble(kept);
}

double NumberFormat::ReadEitherMark(std::string_view text) {
    std::string compact;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t blank = blankAt(text.substr(i));
        if (blank == 0) {
            compact += text[i];
        }
        i += std::max<std::size_t>(blank, 1);
    }
    const auto points = std::count(compact.begin(), compact.end(), '.');
    const auto commas = std::count(compact.begin(), compact.end(), ',');
    char mark = 0;
    char group = 0;
    if (points > 0 && commas > 0) {
        mark = compact.find_last_of(".,") == compact.rfind('.') ? '.' : ',';
        group = mark == '.' ? ',' : '.';
    } else if (points == 1 || commas == 1) {
        mark = points == 1 ? '.' : ',';
    } else if (points > 1 || commas > 1) {
        group = points > 1 ? '.' : ',';
    }
    std::string kept;
    for (const char c : compact) {
        if (mark != 0 && c == mark) {
            kept += '.';
        } else if (group == 0 || c != group) {
            kept += c;
        }
    }
    return readKept(kept);
}

}  // namespace fennick
