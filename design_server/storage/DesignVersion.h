#pragma once

#include <cstdint>
#include <string_view>

namespace brannoc::DesignVersion {

// The version a design file declares in its Design record when it has no DesignVersion column.
inline constexpr const char* kUnversioned = "2.05.0201";

// The number of a version text: major, minor as two digits and revision as four, read as one
// number ("2.05.0201" and "2.5.201" give 2050201). The pre-release texts "2.4 beta n" count only
// their last character: 2040000 + n. A text with fewer than two points fails with error 9, a
// number too large for 32 bits with error 6.
std::int32_t Number(std::string_view text);

}  // namespace brannoc::DesignVersion
