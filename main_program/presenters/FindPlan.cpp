/*
 * Picks the row of a branch that a search lands on, and edits a key-in code at its first match.
 * FindRow walks the rows that RowsToExamine lists and returns the first one that Matches accepts.
 * Nothing is remembered between calls, so a search moves on only when the caller passes the new
 * current row.
 */
#include "FindPlan.h"

#include <algorithm>

#include "shell/ToolboxGroups.h"

namespace orvdesk::FindPlan {

std::vector<std::int32_t> RowsToExamine(std::int32_t count, std::int32_t current,
                                        std::int32_t direction) {
    std::vector<std::int32_t> rows;
    if (count <= 0)
        return rows;
    // The key-in row is a valid start: with 5 rows and current at 6, Up begins at row 5 and Down
    // has nothing to examine.
    current = std::clamp(current, 1, count + 1);
    if (direction == Up) {
        for (std::int32_t row = current - 1; row >= 1; --row)
            rows.push_back(row);
        return rows;
    }
    for (std::int32_t row = current + 1; row <= count; ++row)
        rows.push_back(row);
    // With 5 rows and current at 3 the order is 4, 5, 1, 2, 3. The minimum keeps the key-in row
    // itself out of the list.
    if (direction == All)
        for (std::int32_t row = 1; row <= std::min(current, count); ++row)
            rows.push_back(row);
    return rows;
}

int DeviceGroup(const brannoc::Device* device) {
    // The filters are the toolbox's rows.
    return device ? ToolboxGroups::RowOf(*device) : 0;
}

bool Matches(const brannoc::BranchItem& item, const std::string& text, const Filters& filters) {
    if (text.empty())
        return false;
    const int group = DeviceGroup(item.Device().get());
    // Group 0 must be ruled out first, since the filters are indexed from group - 1.
    if (group == 0 || filters[static_cast<std::size_t>(group - 1)] == 0)
        return false;
    return item.KeyinCode().find(text) != std::string::npos;
}

std::optional<std::int32_t> FindRow(const brannoc::Branch& branch, std::int32_t current,
                                    const std::string& text, std::int32_t direction,
                                    const Filters& filters) {
    for (const std::int32_t row : RowsToExamine(branch.ItemCount(), current, direction))
        if (Matches(*branch.Item(row), text, filters))
            return row;
    return std::nullopt;
}

std::optional<std::string> ReplaceFirst(const std::string& code, const std::string& text,
                                        const std::string& replacement) {
    const auto at = text.empty() ? std::string::npos : code.find(text);
    if (at == std::string::npos)
        return std::nullopt;
    return code.substr(0, at) + replacement + code.substr(at + text.size());
}

}  // namespace orvdesk::FindPlan
