#pragma once

#include <cstdint>

namespace orvdesk {

// The section of the settings store that holds the main program's own options and window places.
inline constexpr std::int32_t kProgramSection = 1;

}  // namespace orvdesk
