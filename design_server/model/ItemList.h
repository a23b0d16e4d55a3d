#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace brannoc {

class BranchItem;

// The items of one branch in signal order, reached by 1-based position. Each item knows its
// own place in the list, so an item's index needs no search and no key: a branch keeps one
// pointer per item and nothing else. Errors are the platform's 9 for a position out of range.
class ItemList {
  public:
    using ItemPtr = std::shared_ptr<BranchItem>;

    explicit ItemList(const char* source) : source_(source) {}

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    const ItemPtr& Item(std::int32_t index) const {
        if (index < 1 || static_cast<std::size_t>(index) > items_.size()) {
            outOfRange();
        }
        return items_[static_cast<std::size_t>(index - 1)];
    }
    // For positions the caller has already checked (the level walk's own loop).
    const ItemPtr& At(std::int32_t index) const {
        return items_[static_cast<std::size_t>(index - 1)];
    }
    // 1-based position of `item`, 0 when the list does not hold it.
    std::int32_t IndexOf(const BranchItem& item) const;

    void Add(ItemPtr item);
    // Before position `before`, which must be one of the list.
    void AddBefore(ItemPtr item, std::int32_t before);
    void Remove(std::int32_t index);
    void Clear() { items_.clear(); }

    // Positions are checked against the live size, so members appended while iterating are
    // visited and removing members while iterating is safe.
    class const_iterator {
      public:
        using value_type = ItemPtr;
        using difference_type = std::ptrdiff_t;
        using reference = const ItemPtr&;
        using pointer = const ItemPtr*;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        const_iterator(const ItemList* owner, std::size_t slot) : owner_(owner), slot_(slot) {}
        reference operator*() const { return owner_->items_[slot_]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            ++slot_;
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
        bool atEnd() const { return owner_ == nullptr || slot_ >= owner_->items_.size(); }
        const ItemList* owner_ = nullptr;
        std::size_t slot_ = 0;
    };

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(); }

  private:
    [[noreturn]] void outOfRange() const;
    // Tells the items from `first` on where they now stand.
    void renumberFrom(std::size_t first);

    std::vector<ItemPtr> items_;
    const char* source_;
};

}  // namespace brannoc
