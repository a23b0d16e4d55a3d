#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <automation/Currency.h>
#include <brannoc/Brannoc.h>

namespace orvdesk {

// The start levels of a root branch as the start-levels dialog presets and reads them.
namespace StartLevels {

using Levels = std::array<automation::Currency, 5>;

// The source list: "Current Settings", "Project Defaults", then the catalogue's actives.
std::vector<std::string> Sources(const brannoc::Project& project);
// The levels of source `index` of that list; for an active, those of output `leg` (1-based),
// 0 at a frequency where the device does not amplify.
Levels FromSource(const brannoc::Branch& branch, std::size_t index, std::int32_t leg);
// The number of outputs of source `index`; 0 for the first two.
std::int32_t LegCount(const brannoc::Project& project, std::size_t index);

// The five typed levels, or the message naming the first frequency whose box does not hold a
// number: nothing may be stored then.
std::variant<Levels, std::string> Read(const brannoc::Project& project,
                                       const std::array<std::string, 5>& texts);

}  // namespace StartLevels

}  // namespace orvdesk
