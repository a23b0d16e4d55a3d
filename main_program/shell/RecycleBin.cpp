/*
 * Works the bin as a bounded stack: pushes and reads happen at the back, and the oldest entry
 * leaves at the front.
 */
#include "RecycleBin.h"

namespace orvdesk {

void RecycleBin::Push(const std::string& strCode, const std::optional<std::string>& keptDeviceName,
                      const std::optional<brannoc::BranchItem::KeptValues>& keptValues) {
    items_.push_back({std::string(), strCode, keptDeviceName, keptValues});
    // One push adds one entry, so a single pop is enough: the 26th push drops the first.
    if (items_.size() > kCapacity)
        items_.pop_front();
}

std::string RecycleBin::Pull() {
    if (items_.empty())
        return {};
    // The kept name and values go with the entry, so a caller that needs them reads them before
    // pulling.
    std::string code = std::move(items_.back().code);
    items_.pop_back();
    return code;
}

std::string RecycleBin::PasteData() const {
    return items_.empty() ? std::string() : items_.back().code;
}

std::optional<std::string> RecycleBin::PasteKeptDeviceName() const {
    return items_.empty() ? std::nullopt : items_.back().keptDeviceName;
}

std::optional<brannoc::BranchItem::KeptValues> RecycleBin::PasteKeptValues() const {
    return items_.empty() ? std::nullopt : items_.back().keptValues;
}

}  // namespace orvdesk
