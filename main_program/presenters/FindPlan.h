#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// The search of the Find and Replace dialog over one branch, without the widgets.
namespace FindPlan {

enum Direction : std::int32_t { All = 0, Down = 1, Up = 2 };

// Check-box values (1 checked) of the device groups 1 to 7: active, cable, coupler, tap of other
// port counts, 4-port tap, 8-port tap, power supply.
using Filters = std::array<std::int32_t, 7>;

// The rows examined, in order, from row `current` of `count` (count + 1 on the key-in row): All
// looks below, then once from the top, so every row is examined once and the current row last.
std::vector<std::int32_t> RowsToExamine(std::int32_t count, std::int32_t current,
                                        std::int32_t direction);
// The filter group 1 to 7 of a device; 0 for a device of no group (or none), which no filter
// lets through.
int DeviceGroup(const brannoc::Device* device);
// The item's key-in code holds `text` (case-sensitive, anywhere) and its group is checked.
bool Matches(const brannoc::BranchItem& item, const std::string& text, const Filters& filters);
// The first matching row after `current` in `direction`; none when no row matches.
std::optional<std::int32_t> FindRow(const brannoc::Branch& branch, std::int32_t current,
                                    const std::string& text, std::int32_t direction,
                                    const Filters& filters);
// The code with its first occurrence of `text` replaced; none when it does not occur.
std::optional<std::string> ReplaceFirst(const std::string& code, const std::string& text,
                                        const std::string& replacement);

}  // namespace FindPlan

}  // namespace orvdesk
