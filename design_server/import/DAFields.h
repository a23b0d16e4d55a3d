#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <automation/Currency.h>

#include "daLevel.h"

namespace brannoc {

// Field readers shared by the readers of the other vendor's binary spec and project files. Every
// read is checked against the data: a field that does not lie wholly inside it raises
// 0x800403E8, because those files come from outside and may be short or damaged.
using DABuffer = std::vector<std::uint8_t>;
using DABytes = std::span<const std::uint8_t>;

// Raises 0x800403E8 "File does not exist." when Path names no file, and 0x800403E9 with the
// kind's name when the first character of its extension is not Kind.
void CheckDAFile(const std::string& Path, const std::string& Kind, const std::string& KindName);
// The whole file; an empty, missing or unreadable file raises.
DABuffer ReadDAFile(const std::string& Path);
// The text of the bytes Start to Start + Last, ended by the first control byte, trimmed of blanks.
std::string ReadDAText(DABytes Buffer, std::int32_t Start, std::int32_t Last);
// The little-endian signed 32-bit integer at Offset divided by Divisor, to four decimals.
automation::Currency ReadDAScaled(DABytes Buffer, std::int32_t Offset, std::int32_t Divisor);
// The divisor of most scaled fields: the files keep their levels, voltages and settings in
// millionths.
inline constexpr std::int32_t kDAMillionths = 1000000;
// The frequencies a spec set gives its levels at.
inline constexpr std::int16_t kDASpecFrequencies = 4;
// Four scaled integers (divisor 1,000,000) at Offset, Offset + 4, Offset + 8 and Offset + 12.
daLevel ReadDALevels(DABytes Buffer, std::int32_t Offset);
// The key-in code the import gives the active of a slot 1 to 50 of an actives file.
std::int16_t DAActiveKeyCode(std::int32_t Slot);

// One record (line) of a clip file split at every comma, the format having no quoting, with its
// texts decoded into UTF-8; a carriage return that ends the line is dropped.
std::vector<std::string> SplitDARecord(std::string line);

// The unsigned byte at Offset.
std::uint8_t ReadDAByte(DABytes Buffer, std::int32_t Offset);
// The text after the last point of the path's file name; empty when there is none.
std::string DAExtension(const std::string& Path);
// The name of a spec set or project: the file name without its last point and extension,
// followed by the extension without its first character (NORTH.1A gives NORTHA), because the
// files of one set differ only in that character.
std::string DASetName(const std::string& Path);

}  // namespace brannoc
