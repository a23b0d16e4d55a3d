#include "RecycleBin.h"

namespace orvdesk {

void RecycleBin::Push(const std::string& strCode) {
    items_.push_back({std::string(), strCode});
    if (items_.size() > kCapacity)
        items_.pop_front();
}

std::string RecycleBin::Pull() {
    if (items_.empty())
        return {};
    std::string code = std::move(items_.back().code);
    items_.pop_back();
    return code;
}

std::string RecycleBin::PasteData() const {
    return items_.empty() ? std::string() : items_.back().code;
}

}  // namespace orvdesk
