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

// Decides by the byte-order mark; without one, a first character with a zero high byte (an
// ASCII letter saved as UTF-16 without a mark) reads as UTF-16 little-endian, anything else as
// UTF-8 bytes unchanged.
DecodedText DecodeText(std::string_view bytes);
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

}  // namespace zemtra
