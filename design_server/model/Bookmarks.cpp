#include "Bookmarks.h"

#include <vector>

#include "BranchItem.h"
#include "orvdMarkEnum.h"

namespace brannoc {

Bookmarks::Bookmarks() : items_(automation::KeyCompare::Text, "Brannoc.Bookmarks") {}

void Bookmarks::Clear() {
    // Each unmarking removes the item from this very list, so walk a copy.
    const std::vector<ItemPtr> marked(items_.begin(), items_.end());
    for (const auto& item : marked) {
        item->SetMark(orvdMarkNone);
    }
}

void Bookmarks::AddMarked(const ItemPtr& item) {
    items_.Add(item, item->Key());
}

void Bookmarks::RemoveMarked(const BranchItem& item) {
    items_.Remove(item.Key());
}

void Bookmarks::ReleaseAll() {
    items_.Clear();
    project_.reset();
}

}  // namespace brannoc
