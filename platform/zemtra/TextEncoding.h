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

// The text with every ill-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace zemtra
