/*
 * Keeps the items in a vector and writes each one's zero-based slot into the item itself, while
 * callers use 1-based positions. Adding at the end numbers just the new item. Inserting or
 * removing renumbers from the changed slot on, so its cost grows with the items that follow.
 */
#include "ItemList.h"

#include <automation/Error.h>

#include "BranchItem.h"

namespace brannoc {

void ItemList::outOfRange() const {
    automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange, source_);
}

// A removed item keeps its old slot number, so the slot counts only if this very object stands
// there.
std::int32_t ItemList::IndexOf(const BranchItem& item) const {
    const std::int32_t slot = item.ListSlot();
    return slot >= 0 && static_cast<std::size_t>(slot) < items_.size() &&
                   items_[static_cast<std::size_t>(slot)].get() == &item
               ? slot + 1
               : 0;
}

void ItemList::Add(ItemPtr item) {
    item->SetListSlot(static_cast<std::int32_t>(items_.size()));
    items_.push_back(std::move(item));
}

void ItemList::AddBefore(ItemPtr item, std::int32_t before) {
    const auto slot = static_cast<std::size_t>(before - 1);
    Item(before);  // checks the position
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(slot), std::move(item));
    renumberFrom(slot);
}

void ItemList::Remove(std::int32_t index) {
    Item(index);
    const auto slot = static_cast<std::size_t>(index - 1);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(slot));
    renumberFrom(slot);
}

void ItemList::renumberFrom(std::size_t first) {
    for (std::size_t slot = first; slot < items_.size(); ++slot) {
        items_[slot]->SetListSlot(static_cast<std::int32_t>(slot));
    }
}

}  // namespace brannoc
