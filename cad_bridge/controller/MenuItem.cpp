/*
 * Adds, finds and removes the sub-entries of one menu entry, by position or by key. Searches cover
 * the direct sub-entries, not the levels below them. An empty key matches nothing, so entries
 * without one can repeat and are reached by position.
 */
#include "MenuItem.h"

#include <algorithm>

#include <automation/Error.h>
#include <automation/TextCompare.h>

#include "platform/BridgeErrors.h"

namespace welmar {

std::shared_ptr<MenuItem> MenuItem::AddSub(const std::string& key, const std::string& caption) {
    // Set even when the key is then refused, and not reset by RemoveSub, so it can be true over an
    // empty list.
    hasSubs_ = true;
    auto entry = std::make_shared<MenuItem>(key, caption);
    if (!key.empty() && SubMenu(key)) {
        CadBridge::LogError(automation::Error(457, "Welmar.MenuItem.AddSub",
                                              "This key is already associated with an element of "
                                              "this collection"),
                            "Welmar.MenuItem.AddSub");
        return entry;
    }
    subs_.push_back(entry);
    return entry;
}

std::shared_ptr<MenuItem> MenuItem::SubMenu(std::int32_t index) const {
    if (index < 1 || index > SubCount())
        return nullptr;
    return subs_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<MenuItem> MenuItem::SubMenu(const std::string& key) const {
    const auto found = std::find_if(subs_.begin(), subs_.end(), [&](const auto& sub) {
        return !sub->Key().empty() && automation::EqualsNoCase(sub->Key(), key);
    });
    return found == subs_.end() ? nullptr : *found;
}

void MenuItem::RemoveSub(std::int32_t index) {
    if (index >= 1 && index <= SubCount())
        subs_.erase(subs_.begin() + (index - 1));
}

void MenuItem::RemoveSub(const std::string& key) {
    // Takes out every match, since SetKey can give two entries the same key unchecked.
    std::erase_if(subs_, [&](const auto& sub) {
        return !sub->Key().empty() && automation::EqualsNoCase(sub->Key(), key);
    });
}

}  // namespace welmar
