#pragma once

#include <zemtra/TextEncoding.h>

#include <string>

namespace welmar::cadhost {

// Typed characters arrive as code points; the model keeps UTF-8 text.
using zemtra::AppendUtf8;

// Removes the last character, however many bytes it takes.
inline void PopUtf8(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            return;
    }
}

}  // namespace welmar::cadhost

namespace welmar::cadhost {

// Command words, options and variable names are ASCII; they are shown and stored in capitals.
inline std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace welmar::cadhost
