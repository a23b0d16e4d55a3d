#pragma once

namespace brannoc {

// The digits and blanks of key-in codes, formulas and the design files, ASCII only: the C
// library's classification would follow the locale, and its functions need unsigned values.
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A blank between the fields of a text: a space or a tab.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace brannoc
