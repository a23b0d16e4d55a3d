#include "NumberFormat.h"

#include <cmath>
#include <cstdio>

#include <zemtra/ZemtraUtil.h>

namespace fennick {
namespace {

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
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*E", maxDecimals, value);
    std::string text = buffer;
    const auto e = text.find('E');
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

std::string stripBlanksAndGroups(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (c != ' ' && c != ',' && c != '\t') {
            kept += c;
        }
    }
    return kept;
}

bool isStartedNumber(const std::string& text) {
    return text.empty() || text == "-" || text == "." || text == "-." || text == "+" ||
           text == "+.";
}

}  // namespace

std::string NumberFormat::GeneralForm(double value) {
    if (value == 0) {
        value = 0;  // a negated zero still reads "0"
    }
    return zemtra::ZemtraUtil::ToText(value);
}

std::string NumberFormat::SignedBlankForm(double value) {
    return (value < 0 ? "" : " ") + GeneralForm(value);
}

std::string NumberFormat::NumToFixLenString(double value, int width) {
    const double upper = std::pow(10.0, width);
    const double lower = std::pow(10.0, 1 - width);
    const bool exponent = value <= -upper || value >= upper ||
                          (value > -1 && value < 0 && value > -lower) ||
                          (value > 0 && value < 1 && value < lower);
    if (exponent) {
        return exponentForm(value, width);
    }
    const std::string general = GeneralForm(value);
    const auto point = general.find('.');
    const int position = point == std::string::npos ? 0 : static_cast<int>(point) + 1;
    const int decimals = (position > 0 && position < width) ? width - position + 1 : 0;

    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
    std::string text = buffer;
    const auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
    return (value < 0 && !zero ? "-" : "") + groupThousands(whole) + "." + fraction;
}

std::string NumberFormat::Fixed(double value, int decimals, int minWholeDigits) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%0*.*f", minWholeDigits + 1 + decimals, decimals,
                  std::fabs(value));
    std::string text = buffer;
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + text;
}

double NumberFormat::ReadDouble(std::string_view text) {
    const std::string kept = stripBlanksAndGroups(text);
    if (isStartedNumber(kept)) {
        return 0;
    }
    return zemtra::ZemtraUtil::ToDouble(kept);
}

float NumberFormat::ReadSingle(std::string_view text) {
    const std::string kept = stripBlanksAndGroups(text);
    if (isStartedNumber(kept)) {
        return 0;
    }
    return zemtra::ZemtraUtil::ToSingle(kept);
}

}  // namespace fennick
