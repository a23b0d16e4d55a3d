#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zemtra/WholeFile.h>

namespace welmar {

// Reads a text file in the ANSI code page as UTF-8 lines, ended by CR LF, LF or CR. The result
// tells whether the file was read and, when not, why (missing, a folder, no permission); its
// bytes are not kept.
zemtra::WholeFile ReadAnsiLines(const std::string& path, std::vector<std::string>& lines);

// The loaders' error for a file that could not be read: 53 "File "<path>" not found." when it
// is missing, 75 naming the file and the problem otherwise.
[[noreturn]] void RaiseUnreadable(const zemtra::WholeFile& read, const std::string& path,
                                  const std::string& source);

// The loaders' error number for a file that breaks its format: "Invalid file format".
inline constexpr std::uint32_t kInvalidFormat = 0x800403E8;

// The text without the blanks before and after it (tabs and other spaces are kept).
std::string TrimBlanks(std::string_view text);

}  // namespace welmar
