#pragma once

#include <string>
#include <string_view>

namespace automation {

// The one folding rule for keys and names that are matched regardless of letter case.
std::string FoldCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace automation
