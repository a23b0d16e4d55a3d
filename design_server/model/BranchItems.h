#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <automation/Collection.h>

namespace brannoc {

class BranchItem;
class Project;

// The project-wide index of every item of every branch, by item key, in registration order. It
// also hands out the item keys ("IT" and ten digits).
class BranchItems {
  public:
    using ItemPtr = std::shared_ptr<BranchItem>;

    BranchItems();
    ~BranchItems();
    BranchItems(const BranchItems&) = delete;
    BranchItems& operator=(const BranchItems&) = delete;

    // An unknown key fails with the collection's error 5.
    ItemPtr Item(std::string_view key) const { return items_.Item(key); }
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.Count()); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    // Library-internal.
    std::int32_t NextItemNumber() const { return nextItemNumber_; }
    // The next key; every call advances the counter, whether or not the key is used.
    std::string NextItemKey();
    void SetNextItemNumber(std::string_view key);
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }
    // A key that is already listed fails with error 457 and changes nothing.
    void Register(const ItemPtr& item);
    // Room for `count` more items, as a load knows how many are coming.
    void Reserve(std::int32_t count) {
        items_.Reserve(static_cast<std::size_t>(items_.Count()) + static_cast<std::size_t>(count));
    }
    void Remove(std::string_view key);
    // Drops every item's links and the list; the project's end.
    void ReleaseAll();

  private:
    automation::Collection<ItemPtr> items_;
    std::int32_t nextItemNumber_ = 1;
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
