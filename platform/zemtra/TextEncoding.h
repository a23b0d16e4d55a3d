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
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

}  // namespace zemtra
