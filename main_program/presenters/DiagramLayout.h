#pragma once

#include <memory>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// Where the diagram draws each branch, in cells of a grid: a branch is one row of its items'
// symbols, and every sub-branch starts one cell to the right of the item that feeds it, on a row
// of its own below. A branch's later items place their sub-branches first, nearest to it, so the
// line that comes down from an earlier item passes to the left of every row it crosses: no line
// runs through a symbol and no two rows share a line.
struct DiagramRow {
    std::shared_ptr<brannoc::Branch> branch;
    int x = 0;  // cell of the first item
    int y = 0;  // row
    // The feeding row (-1 for a root) and the cell of the feeding item in it.
    int parent = -1;
    int feedX = 0;
    // The CAD symbol of each item's device, "" where it has none.
    std::vector<std::string> symbols;
};

std::vector<DiagramRow> LayOutDiagram(const brannoc::Project& project);

}  // namespace orvdesk
