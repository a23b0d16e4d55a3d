#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// The entries of the bookmarks dialog: one per marked item across all branches.
struct BookmarkEntry {
    std::string key;      // the item's key
    std::string text;     // "Trunk  #   2 Tap"
    std::string cadItem;  // the picture's key: the name of the device's CAD symbol
};

// Branch name, two blanks, "#", the item index right-aligned in four places (a longer number
// takes more), a blank and the item name.
std::string BookmarkText(const std::string& branchName, std::int32_t itemIndex,
                         const std::string& itemName);
// Whether one entry's text sorts before another's.
using BookmarkOrder = std::function<bool(const std::string& a, const std::string& b)>;
// The project's bookmarks as the list shows them: ascending by text in `before`'s order (the
// window's is the designer's language's, without regard to case), so entries group by branch and
// run by item index within one.
std::vector<BookmarkEntry> BookmarkEntries(const brannoc::Project& project,
                                           const BookmarkOrder& before);
// The 1-based entry to select after the entry at `removed` went from a list that now holds
// `remaining`: the one that moved up into its place, else the new last one; 0 for none.
std::int32_t SelectionAfterRemove(std::int32_t removed, std::int32_t remaining);

}  // namespace orvdesk
