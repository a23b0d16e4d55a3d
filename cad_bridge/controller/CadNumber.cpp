#include "CadNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace welmar::CadNumber {

std::string Format(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text(buffer);
    // printf follows the C locale, which the programs never change, but a "," must never reach
    // a CAD command line.
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    while (text.size() >= 2 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    if (text == "-0.0")
        text = "0.0";
    return text;
}

std::string Format(automation::Currency value) {
    return value.ToString('.');
}

std::string Shortest(double value) {
    if (!std::isfinite(value))
        return "0";
    char buffer[400];
    const auto general =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, general.ptr);
    if (text.find('e') != std::string::npos) {
        // Plain decimal notation only: the readers of these numbers know no exponent.
        const auto fixed =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        text.assign(buffer, fixed.ptr);
    }
    return text == "-0" ? "0" : text;
}

double Val(std::string_view text) {
    std::string number;
    std::size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    };
    const auto digits = [&] {
        for (skipBlanks(); at < text.size() && text[at] >= '0' && text[at] <= '9'; skipBlanks())
            number += text[at++];
    };
    skipBlanks();
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        if (text[at] == '-')
            number += '-';
        ++at;
    }
    digits();
    if (at < text.size() && text[at] == '.') {
        number += text[at++];
        digits();
    }
    double value = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.find_first_of("0123456789") == std::string::npos)
        return 0.0;
    if (at < text.size() &&
        (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        std::size_t after = at + 1;
        std::string exponent;
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
            ++after;
        if (after < text.size() && (text[after] == '+' || text[after] == '-')) {
            if (text[after] == '-')
                exponent += '-';
            ++after;
        }
        for (; after < text.size(); ++after) {
            if (text[after] >= '0' && text[after] <= '9')
                exponent += text[after];
            else if (text[after] != ' ' && text[after] != '\t')
                break;
        }
        int power = 0;
        if (std::from_chars(exponent.data(), exponent.data() + exponent.size(), power).ec ==
            std::errc())
            value *= std::pow(10.0, power);
    }
    return value;
}

}  // namespace welmar::CadNumber
