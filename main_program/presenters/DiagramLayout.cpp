/*
 * Walks the branch tree from each root and gives every branch it reaches one row, numbered in the
 * order of the visit. That number is also the row's index in the result, and place passes it down
 * so that each child can name its parent.
 */
#include "presenters/DiagramLayout.h"

#include <algorithm>

namespace orvdesk {

namespace {

void place(const std::shared_ptr<brannoc::Branch>& branch, int x, int parent, int feedX,
           std::vector<DiagramRow>& rows) {
    // Kept as an index because the recursive calls append to the vector, which may move its
    // elements.
    const int self = static_cast<int>(rows.size());
    DiagramRow row;
    row.branch = branch;
    row.x = x;
    row.y = self;
    row.parent = parent;
    row.feedX = feedX;
    row.symbols.reserve(static_cast<std::size_t>(branch->ItemCount()));
    for (const auto& item : *branch) {
        const auto& device = item->Device();
        row.symbols.push_back(device && device->CadItem() ? device->CadItem()->Name()
                                                          : std::string());
    }
    rows.push_back(std::move(row));
    // With x at 0 and items 1 and 3 both feeding, item 3's sub-branch is placed first, at cell 3,
    // then item 1's at cell 1.
    for (int index = branch->ItemCount(); index >= 1; --index) {
        const auto item = branch->Item(index);
        const int itemX = x + index - 1;
        for (int leg = std::min<int>(item->NumberOfOutputs(), brannoc::Device::kMaxOutputs);
             leg >= 1; --leg)
            if (const auto& child = item->BranchTo(leg))
                place(child, itemX + 1, self, itemX, rows);
    }
}

}  // namespace

std::vector<DiagramRow> LayOutDiagram(const brannoc::Project& project) {
    std::vector<DiagramRow> rows;
    if (!project.Branches())
        return rows;
    rows.reserve(static_cast<std::size_t>(project.Branches()->Count()));
    for (const auto& root : project.RootBranches())
        place(root, 0, -1, 0, rows);
    return rows;
}

}  // namespace orvdesk
