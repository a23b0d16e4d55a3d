#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace welmar {

// One entry of the CAD menu tree; the root is the popup itself. Sub-entries are kept in order
// and, when they have a key, found by it regardless of letter case.
class MenuItem {
  public:
    MenuItem() = default;
    MenuItem(std::string key, std::string caption)
        : key_(std::move(key)), caption_(std::move(caption)) {}

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    bool HasSubs() const { return hasSubs_; }
    std::int32_t HelpID() const { return helpId_; }
    void SetHelpID(std::int32_t id) { helpId_ = id; }
    const std::string& HelpString() const { return helpString_; }
    void SetHelpString(std::string text) { helpString_ = std::move(text); }
    const std::string& Key() const { return key_; }
    void SetKey(std::string key) { key_ = std::move(key); }
    // -1 for an entry with sub-entries, 0 for a separator and before insertion.
    std::int32_t MenuID() const { return menuId_; }
    void SetMenuID(std::int32_t id) { menuId_ = id; }

    // Appends a new entry. A key already in this list is logged and the entry, not appended, is
    // still returned, so the caller's build goes on.
    std::shared_ptr<MenuItem> AddSub(const std::string& key, const std::string& caption);
    // By 1-based position; null outside the list.
    std::shared_ptr<MenuItem> SubMenu(std::int32_t index) const;
    std::shared_ptr<MenuItem> SubMenu(const std::string& key) const;
    std::int32_t SubCount() const { return static_cast<std::int32_t>(subs_.size()); }
    void RemoveSub(std::int32_t index);
    void RemoveSub(const std::string& key);
    const std::vector<std::shared_ptr<MenuItem>>& Subs() const { return subs_; }
    void ClearSubMenu() {
        subs_.clear();
        hasSubs_ = false;
    }

  private:
    std::string key_;
    std::string caption_;
    std::string helpString_;
    std::int32_t helpId_ = 0;
    std::int32_t menuId_ = 0;
    bool hasSubs_ = false;
    std::vector<std::shared_ptr<MenuItem>> subs_;
};

}  // namespace welmar
