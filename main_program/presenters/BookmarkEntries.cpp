/*
 * Turns a project's bookmarked items into the sorted lines of a list. BookmarkEntries drops the
 * items that lead nowhere, has BookmarkText write each line, and then sorts by that text alone.
 */
#include "BookmarkEntries.h"

#include <algorithm>

#include "shell/MainProgram.h"

namespace orvdesk {

std::string BookmarkText(const std::string& branchName, std::int32_t itemIndex,
                         const std::string& itemName) {
    std::string index = std::to_string(itemIndex);
    // Index 12 becomes "  12", so in an order that ranks a blank below a digit, 2 comes before 12.
    // From 1000 on nothing is padded.
    if (index.size() < 4)
        index.insert(0, 4 - index.size(), ' ');
    return branchName + "  #" + index + " " + itemName;
}

std::vector<BookmarkEntry> BookmarkEntries(const brannoc::Project& project,
                                           const BookmarkOrder& before) {
    std::vector<BookmarkEntry> entries;
    for (const auto& item : *project.Bookmarks()) {
        const auto branch = item->Branch();
        // A marked item stays in the list after its branch was deleted or emptied: nothing of
        // it is left to jump to.
        if (!branch || item->ItemIndex() == 0 || !MainProgram::InDesign(&project, branch.get()))
            continue;
        BookmarkEntry entry;
        entry.key = item->Key();
        entry.text = BookmarkText(branch->Name(), item->ItemIndex(), item->Name());
        if (item->Device() && item->Device()->CadItem())
            entry.cadItem = item->Device()->CadItem()->Name();
        entries.push_back(std::move(entry));
    }
    // Entries with equal text stay in the order of the project's collection.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const BookmarkEntry& a, const BookmarkEntry& b) {
                         return before(a.text, b.text);
                     });
    return entries;
}

// With 5 left, removing entry 3 selects 3 and removing entry 6 selects 5; with none left the
// result is 0.
std::int32_t SelectionAfterRemove(std::int32_t removed, std::int32_t remaining) {
    return std::min(removed, remaining) > 0 ? std::min(removed, remaining) : 0;
}

}  // namespace orvdesk
