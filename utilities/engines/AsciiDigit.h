#pragma once

namespace fennick {

// A digit of a number in a file or a typed text, ASCII only: the C library's isdigit would
// follow the locale and needs an unsigned value.
inline bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace fennick
