#pragma once

#include <string>
#include <string_view>

namespace zemtra {

// How a text file that people edit by hand was saved: editors on other systems write UTF-16 or
// put a byte-order mark before UTF-8. A file read in one of these is written back in the same.
enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string text;  // UTF-8, without the byte-order mark
};

// Decides by the byte-order mark, which the editors and exports that write UTF-16 put first;
// without one the bytes are taken unchanged. (Guessing UTF-16 from zero bytes would read a file
// one way and, once a write changed its length, the other.)
DecodedText DecodeText(std::string_view bytes);
// Bytes that are no UTF-8 (Latin-1 file names, ANSI text of older files) become U+FFFD, one for
// each ill-formed sequence, so a bad byte never takes the line end or the bytes of the next
// character with it.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// The character at text[at], moving `at` past it. An ill-formed sequence reads as U+FFFD and
// moves `at` only past the bytes that could have continued it (a lone lead byte, a sequence cut
// short), never past a byte that starts something else. Surrogate code points written as three
// bytes are taken as they are: a UTF-16 file's lone surrogate decodes to them, and a write must
// give it back unchanged.
char32_t NextUtf8(std::string_view text, std::size_t& at);

// Appends the character's UTF-8 bytes to `out` (inline: the decoders call it for every
// character).
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text with every ill-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace zemtra
