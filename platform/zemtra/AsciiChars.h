#pragma once

namespace zemtra::ascii {

// Character tests on the bytes of UTF-8 text: only ASCII counts, whatever the C locale says, and
// no byte needs a cast to unsigned char first as <cctype>'s tests do.
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace zemtra::ascii
