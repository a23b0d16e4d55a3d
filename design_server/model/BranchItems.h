#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <iterator>
#include <vector>

#include "ItemKeyTable.h"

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
    ItemPtr Item(std::string_view key) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(live_); }

    // Registration order. Positions are checked against the live size, so items registered
    // while iterating are visited and removing items while iterating is safe.
    class const_iterator {
      public:
        using value_type = ItemPtr;
        using difference_type = std::ptrdiff_t;
        using reference = const ItemPtr&;
        using pointer = const ItemPtr*;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        const_iterator(const BranchItems* owner, std::size_t slot) : owner_(owner), slot_(slot) {
            skipHoles();
        }
        reference operator*() const { return owner_->slots_[slot_]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            ++slot_;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int) {
            auto copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(const const_iterator& other) const {
            return atEnd() ? other.atEnd() : (!other.atEnd() && slot_ == other.slot_);
        }

      private:
        bool atEnd() const { return owner_ == nullptr || slot_ >= owner_->slots_.size(); }
        void skipHoles() {
            while (!atEnd() && !owner_->slots_[slot_]) {
                ++slot_;
            }
        }
        const BranchItems* owner_ = nullptr;
        std::size_t slot_ = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(); }
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    // Library-internal.
    std::int32_t NextItemNumber() const { return nextItemNumber_; }
    // The next key; every call advances the counter, whether or not the key is used.
    std::string NextItemKey();
    // Hands back the key the last NextItemKey gave, for an item that was never listed; any
    // other key changes nothing.
    void ReturnItemKey(std::string_view key);
    void SetNextItemNumber(std::string_view key);
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }
    // The item under a key, or nothing: for lookups where absence is not an error.
    const ItemPtr* Find(std::string_view key) const;
    // A key that is already listed fails with error 457 and changes nothing. An item without a
    // key is listed but cannot be found.
    void Register(const ItemPtr& item);
    // Room for `count` more items, as a load knows how many are coming.
    void Reserve(std::int32_t count);
    void Remove(std::string_view key);
    // Drops every item's links and the list; the project's end.
    void ReleaseAll();

  private:
    // Removal leaves a hole, closed when holes outnumber the items, so that removing a whole
    // subtree of a large plant stays linear.
    void compact();

    std::vector<ItemPtr> slots_;
    std::size_t live_ = 0;
    ItemKeyTable keys_;
    std::int32_t nextItemNumber_ = 1;
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
