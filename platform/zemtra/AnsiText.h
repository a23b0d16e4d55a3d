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

}  // namespace zemtra
