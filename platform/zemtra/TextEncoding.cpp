/*
 * Turns file bytes into UTF-8 and back, with the byte order mark deciding the encoding. DecodeText
 * reports the encoding it found, so a caller can pass it to EncodeText and keep the file's form.
 * All UTF-8 reading here goes through decodeUtf8: NextUtf8 and ValidUtf8 turn its failures into
 * U+FFFD, whereas DecodeText copies UTF-8 input without checking it.
 */
#include "TextEncoding.h"

namespace zemtra {
namespace {

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    // An odd byte at the end is dropped, as `unit` always reads two.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate joins the next unit only if that is a low one: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = U+1F600. Otherwise the next unit is read as a character of its
        // own.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string utf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    const auto put = [&](char16_t u) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextUtf8(text, i);
        // The reverse split: U+1F600 less 0x10000 is 0xF600, whose upper bits give D83D and whose
        // lower ten give DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (c >> 10)));
            put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            put(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace

namespace {

// Decodes the character at text[at] into `c` and moves past it; false for an ill-formed
// sequence, which is passed over up to the first byte that cannot continue it (its "maximal
// subpart"), so that byte starts the next character.
bool decodeUtf8(std::string_view text, std::size_t& at, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads without a bounds check, so `at` must be inside the text; moving on at once means that
    // even a bad byte makes progress and callers' loops end.
    const unsigned char lead = byte(at++);
    c = lead;
    if (lead < 0x80) {
        return true;
    }
    // The length of the sequence, and the range its second byte must lie in: narrower than the
    // usual continuation range where that keeps out overlong forms and numbers past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms, so they fall through to the failure below, as do
    // stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    // Keeps the lead byte's payload: the mask is 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        // Tested before the byte is taken, so E2 82 41 fails with `at` on 41, and the "A" is kept.
        if (at >= text.size() || byte(at) < low || byte(at) > high) {
            return false;
        }
        c = (c << 6) | (byte(at++) & 0x3F);
        // The narrower range holds for the second byte only.
        low = 0x80;
        high = 0xBF;
    }
    return true;
}

}  // namespace

char32_t NextUtf8(std::string_view text, std::size_t& at) {
    char32_t c = 0;
    return decodeUtf8(text, at, c) ? c : 0xFFFD;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        char32_t c = 0;
        if (decodeUtf8(text, at, c)) {
            // Well-formed characters are copied byte for byte instead of being encoded again.
            out.append(text.substr(start, at - start));
        } else {
            AppendUtf8(out, 0xFFFD);
        }
    }
    return out;
}

DecodedText DecodeText(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    DecodedText decoded;
    if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        decoded.encoding = TextEncoding::Utf16Le;
        decoded.text = utf16ToUtf8(bytes.substr(2), false);
    } else if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        decoded.encoding = TextEncoding::Utf16Be;
        decoded.text = utf16ToUtf8(bytes.substr(2), true);
    } else if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        decoded.encoding = TextEncoding::Utf8Bom;
        decoded.text = std::string(bytes.substr(3));
    } else {
        // Without a mark the encoding keeps the default of DecodedText.
        decoded.text = std::string(bytes);
    }
    return decoded;
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            break;
        case TextEncoding::Utf8Bom:
            // The mark that DecodeText strips is put back here, so text passed in should not carry
            // one already.
            return "\xEF\xBB\xBF" + std::string(utf8);
        case TextEncoding::Utf16Le:
            return "\xFF\xFE" + utf8ToUtf16(utf8, false);
        case TextEncoding::Utf16Be:
            return "\xFE\xFF" + utf8ToUtf16(utf8, true);
    }
    return std::string(utf8);
}

}  // namespace zemtra
