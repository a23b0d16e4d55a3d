#pragma once

#include <cstdint>
#include <memory>

#include <automation/Collection.h>

namespace brannoc {

class BranchItem;
class Project;

// The marked items of the project, in the order in which they were marked. Kept by the items'
// mark setter; an item removed from its branch stays listed until it is unmarked.
class Bookmarks {
  public:
    using ItemPtr = std::shared_ptr<BranchItem>;

    Bookmarks();

    // Unmarks every listed item through its public mark setter (one ItemMarkChange each).
    void Clear();
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.Count()); }
    // A position outside 1..Count fails with the collection's error 9.
    ItemPtr Item(std::int32_t index) const { return items_.Item(index); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    // Library-internal, for the item's mark setter.
    void AddMarked(const ItemPtr& item);
    void RemoveMarked(const BranchItem& item);
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }
    void ReleaseAll();

  private:
    automation::Collection<ItemPtr> items_;
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
