#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ItemValues.h"

namespace welmar {

// One node of a design project as the project view shows it: a branch, or an item of a branch.
// Branches fed by an item are that item's children.
struct ProjectNode {
    enum class Kind { Branch, Item };

    Kind kind = Kind::Branch;
    // Names the object within its source for as long as it is in the project.
    std::string id;
    // A branch's name (its key when it has none); an item's name (its key-in code when it has
    // none).
    std::string text;
    // An item's CAD symbol id; 0 when it has no device or its device no symbol.
    std::int32_t symbol = 0;
    // A branch with items, an item feeding branches.
    bool hasChildren = false;
};

// A design project read by the bridge, wherever it lives: in this process (a file the designer
// opened from the toolbar) or lent by the main program across the session bus. The bridge only
// reads it. Reads are made as the view needs them, so a large project opens at once.
class ProjectSource {
  public:
    virtual ~ProjectSource() = default;

    // The branches fed by no item, in the project's order.
    virtual std::vector<ProjectNode> Roots() = 0;
    // A branch's items in order, or the branches an item feeds.
    virtual std::vector<ProjectNode> Children(const ProjectNode& parent) = 0;
    // The nodes from a root branch down to the item with that id (the item last); empty when
    // the item is not in the project.
    virtual std::vector<ProjectNode> PathTo(const std::string& itemId) = 0;
    // The values of an item for the CAD commands; null when the item has gone.
    virtual std::shared_ptr<const ItemValues> Values(const std::string& itemId) = 0;

    // Set by the reader; raised when the project changed, so that what was read is read again.
    std::function<void()> Changed;
};

}  // namespace welmar
