#include "CadNumber.h"

#include <cmath>

#include <zemtra/PlainNumber.h>

namespace welmar::CadNumber {

std::string Format(double value) {
    // Written with a point whatever the C library's locale: the programs' start sets it from the
    // environment, and a "," would part the coordinates of a point on the CAD command line.
    std::string text = zemtra::PlainNumber::Fixed(value, 4);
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
    std::string text = zemtra::PlainNumber::General(value, 15);
    if (text.find('e') != std::string::npos) {
        // Plain decimal notation only: the readers of these numbers know no exponent. The same
        // fifteen significant digits, as decimals after the point, less the zeros at the end.
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        text = zemtra::PlainNumber::Fixed(value, magnitude < 14 ? 14 - magnitude : 0);
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}

double Val(std::string_view text) {
    // The number is gathered without the blanks the old programs pass over, its exponent after
    // an "e", and then read in that plain form.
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
        // An exponent without digits is no exponent.
        if (exponent.find_first_of("0123456789") != std::string::npos)
            number += "e" + exponent;
    }
    return zemtra::PlainNumber::ReadLeading(number).value;
}

}  // namespace welmar::CadNumber
