#pragma once

#include <string>
#include <string_view>

namespace brannoc {

// Whether two file names (UTF-8) name the same file on Windows, where letter case does not count
// for any letter: the older programs' projects name "C:\PLÄNE\GERÄT.SPE" for "Gerät.spe".
bool SameNameOnWindows(std::string_view a, std::string_view b);
// The name with every letter folded to one case.
std::u32string FoldedName(std::string_view utf8);

}  // namespace brannoc
