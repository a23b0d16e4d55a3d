#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zemtra {

// Files shared with the older Windows programs (the other vendor's designs, the CAD bridge's
// command and statistics files) are in the Windows ANSI code page of Western Europe
// (Windows-1252); our programs keep UTF-8.
std::string AnsiToUtf8(std::span<const std::uint8_t> bytes);
std::string AnsiToUtf8(std::string_view bytes);

// A character the code page cannot hold becomes "?", as Windows writes it; malformed UTF-8
// bytes do too, so the output is always one byte per character.
std::string Utf8ToAnsi(std::string_view text);

// Whether a text reads as UTF-8 that someone typed: every sequence well formed, and no
// character that no keyboard gives (a surrogate, a control character of 0x80 to 0x9F, U+FFFD).
// Windows-1252 bytes beyond ASCII rarely do: "Straße" written so breaks off after "Stra".
bool IsTypedUtf8(std::string_view text);

// A file that an older Windows program (Windows-1252) or a program of ours (UTF-8) may have
// written, decided over the whole of it, since one program wrote all of it: UTF-8 when every
// byte reads as typed UTF-8 and one at least is beyond ASCII, else Windows-1252. A text decided
// one character at a time would read a file's "Ãœ" as "Ü" and its "ß" as Windows-1252.
bool WrittenInUtf8(std::string_view bytes);
std::string FileTextToUtf8(std::string_view bytes);

}  // namespace zemtra
