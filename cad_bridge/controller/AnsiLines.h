#pragma once

#include <string>
#include <vector>

namespace welmar {

// Reads a text file in the ANSI code page as UTF-8 lines, ended by CR LF, LF or CR. False when
// the file cannot be opened.
bool ReadAnsiLines(const std::string& path, std::vector<std::string>& lines);

}  // namespace welmar
