#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brannoc {

// The other vendor's program wrote its texts in the Windows ANSI code page of Western Europe
// (Windows-1252); the model keeps UTF-8.
std::string AnsiToUtf8(std::span<const std::uint8_t> bytes);
std::string AnsiToUtf8(std::string_view bytes);

}  // namespace brannoc
