/*
 * Converts between Windows-1252 and UTF-8, and decides which of the two an unmarked text is in.
 * Both directions share one table for the bytes 0x80 to 0x9F; the other bytes equal their code
 * points. OlderProgramText lets ProvenUtf8 judge the whole text first and converts it only when
 * that finds no proof.
 */
#include "AnsiText.h"

#include <array>

#include "TextEncoding.h"

namespace zemtra {
namespace {

// Code points of the bytes 0x80 to 0x9F, the only range where Windows-1252 departs from
// ISO 8859-1. Its five unassigned bytes map to the control characters of the same value, as
// Windows itself converts them.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char toAnsi(char32_t code) {
    // Code points 0x80 to 0x9F must go through the table: U+0081 is found at index 1 and gives
    // 0x81, while U+0080 is not in it and gives "?", since byte 0x80 belongs to the euro sign.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string AnsiToUtf8(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) {
        const char32_t code = (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte;
        AppendUtf8(text, code);
    }
    return text;
}

std::string AnsiToUtf8(std::string_view bytes) {
    return AnsiToUtf8(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Utf8ToAnsi(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    // NextUtf8 moves `at` itself, by at least one byte, so the loop needs no step of its own.
    for (std::size_t at = 0; at < text.size();)
        bytes += toAnsi(NextUtf8(text, at));
    return bytes;
}

bool ProvenUtf8(std::string_view stored, std::size_t fieldCharacters) {
    // With the default npos this starts false, and only the bytes can then give proof.
    bool proven = stored.size() > fieldCharacters;
    std::size_t previousLength = 0;
    for (std::size_t at = 0; at < stored.size();) {
        const std::size_t from = at;
        const char32_t c = NextUtf8(stored, at);
        const std::size_t length = at - from;
        if (c >= 0x80) {
            // An ill-formed sequence reads as U+FFFD, which no designer types either.
            if (length == 1 || c <= 0x9F || c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF))
                return false;
            for (std::size_t i = from; i < at; ++i) {
                const auto byte = static_cast<unsigned char>(stored[i]);
                proven = proven || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
                         byte == 0x9D;
            }
            // An ASCII character between two three-byte ones resets the run, because
            // previousLength is then 1.
            proven = proven || length == 4 || (length == 3 && previousLength == 3);
        }
        previousLength = length;
    }
    return proven;
}

std::string OlderProgramText(std::string_view stored, std::size_t fieldCharacters) {
    return ProvenUtf8(stored, fieldCharacters) ? std::string(stored) : AnsiToUtf8(stored);
}

}  // namespace zemtra
