#include "DxfText.h"

#include <zemtra/AnsiText.h>
#include <zemtra/TextEncoding.h>

#include <optional>

namespace welmar::cadhost {

namespace {

constexpr std::string_view kEscape = "\\U+";
constexpr std::size_t kEscapeLength = 7;  // "\U+" and four hex digits

std::optional<char32_t> escapeAt(std::string_view text, std::size_t at) {
    if (text.substr(at, kEscape.size()) != kEscape || text.size() - at < kEscapeLength)
        return std::nullopt;
    char32_t unit = 0;
    for (std::size_t i = at + kEscape.size(); i < at + kEscapeLength; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return unit;
}

void appendEscape(std::string& out, char32_t unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += kEscape;
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether a control character goes into the file as its own byte: every one but those that end
// a line (or, for NUL, the text as a reader takes it), and a tab at either end of the text, which
// readers take for a blank around the value. Written as it is, it takes no more room than it did
// in the file it was read from.
bool writtenAsItIs(char32_t c, bool atAnEnd) {
    return c != 0 && c != '\n' && c != '\r' && !(c == '\t' && atAnEnd);
}

}  // namespace

std::string EncodeDxfText(std::string_view utf8, bool endTabsAsTheyAre) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const char32_t c = zemtra::NextUtf8(utf8, at);
        if (c == '\\' && escapeAt(utf8, start)) {
            appendEscape(out, c);
        } else if (c < 0x20) {
            if (writtenAsItIs(c, !endTabsAsTheyAre && (start == 0 || at == utf8.size())))
                out += static_cast<char>(c);
            else
                appendEscape(out, c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c > 0xFFFF) {
            appendEscape(out, 0xD800 + ((c - 0x10000) >> 10));
            appendEscape(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            std::string one;
            zemtra::AppendUtf8(one, c);
            const std::string ansi = zemtra::Utf8ToAnsi(one);
            if (ansi == "?")
                appendEscape(out, c);
            else
                out += ansi;
        }
    }
    return out;
}

std::string DecodeDxfText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t plain = 0;  // the start of the bytes not yet decoded
    for (std::size_t at = 0; at < bytes.size();) {
        const std::optional<char32_t> unit = escapeAt(bytes, at);
        if (!unit) {
            ++at;
            continue;
        }
        out += zemtra::AnsiToUtf8(bytes.substr(plain, at - plain));
        at += kEscapeLength;
        char32_t c = *unit;
        if (isHighSurrogate(c)) {
            if (const auto low = escapeAt(bytes, at); low && isLowSurrogate(*low)) {
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                at += kEscapeLength;
            }
        }
        // A lone surrogate stays as it came, as the suite's UTF-16 reading keeps one.
        zemtra::AppendUtf8(out, c);
        plain = at;
    }
    out += zemtra::AnsiToUtf8(bytes.substr(plain));
    return out;
}

}  // namespace welmar::cadhost
