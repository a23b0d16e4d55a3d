/*
 * Presents an in-process project as a tree in which branches and items alternate: a branch holds
 * items, and an item holds the branches it feeds. Nodes carry only keys, so each call looks its
 * object up again in the live project. Children goes down these links and PathTo climbs them from
 * an item to its root branch.
 */
#include "BrannocProjectSource.h"

#include <brannoc/Brannoc.h>

#include "BrannocItemValues.h"

namespace welmar {
namespace {

constexpr std::int32_t kOutputLegs = 8;

std::vector<std::shared_ptr<brannoc::Branch>> fedBranches(const brannoc::BranchItem& item) {
    std::vector<std::shared_ptr<brannoc::Branch>> fed;
    // Legs count from 1, and unconnected ones are skipped: with branches on legs 2 and 5 only, the
    // result has two entries, in leg order.
    for (std::int32_t leg = 1; leg <= kOutputLegs; ++leg) {
        if (const auto& branch = item.BranchTo(leg))
            fed.push_back(branch);
    }
    return fed;
}

ProjectNode branchNode(const brannoc::Branch& branch) {
    ProjectNode node;
    node.kind = ProjectNode::Kind::Branch;
    node.id = branch.Key();
    // An unnamed branch shows its key, so that its node is never blank for want of a name.
    node.text = branch.Name().empty() ? branch.Key() : branch.Name();
    node.hasChildren = branch.ItemCount() > 0;
    return node;
}

ProjectNode itemNode(const brannoc::BranchItem& item) {
    ProjectNode node;
    node.kind = ProjectNode::Kind::Item;
    node.id = item.Key();
    node.text = item.Name().empty() ? item.KeyinCode() : item.Name();
    // The symbol is set only when the item has a device and that device a CAD item; otherwise the
    // node keeps its default.
    if (const auto& device = item.Device(); device && device->CadItem())
        node.symbol = static_cast<std::int32_t>(device->CadItem()->Symbol());
    node.hasChildren = !fedBranches(item).empty();
    return node;
}

}  // namespace

BrannocProjectSource::BrannocProjectSource(std::shared_ptr<brannoc::Project> project)
    : project_(std::move(project)) {}

std::vector<ProjectNode> BrannocProjectSource::Roots() {
    std::vector<ProjectNode> roots;
    const auto branches = project_->Branches();
    for (std::int32_t i = 1; i <= branches->Count(); ++i) {
        const auto branch = branches->Item(i);
        // A branch fed by an item appears under that item, so only those without a parent item are
        // roots.
        if (!branch->ParentItem())
            roots.push_back(branchNode(*branch));
    }
    return roots;
}

std::vector<ProjectNode> BrannocProjectSource::Children(const ProjectNode& parent) {
    std::vector<ProjectNode> children;
    if (parent.kind == ProjectNode::Kind::Branch) {
        std::shared_ptr<brannoc::Branch> branch;
        try {
            branch = project_->Branches()->Item(std::string_view(parent.id));
        } catch (const std::exception&) {
            return children;  // removed since it was shown
        }
        for (std::int32_t i = 1; i <= branch->ItemCount(); ++i)
            children.push_back(itemNode(*branch->Item(i)));
    } else if (const auto item = Item(parent.id)) {
        for (const auto& branch : fedBranches(*item))
            children.push_back(branchNode(*branch));
    }
    return children;
}

std::vector<ProjectNode> BrannocProjectSource::PathTo(const std::string& itemId) {
    std::vector<ProjectNode> path;
    auto item = Item(itemId);
    // Climbs from the item, putting each node in front. For item C on branch B, fed by item A on
    // root branch R, the path grows from C to R, A, B, C. An unknown id gives an empty path.
    while (item) {
        path.insert(path.begin(), itemNode(*item));
        const auto branch = item->Branch();
        // Without a branch the chain cannot reach a root, so the partial path is dropped.
        if (!branch)
            return {};
        path.insert(path.begin(), branchNode(*branch));
        item = branch->ParentItem();
    }
    return path;
}

std::shared_ptr<const ItemValues> BrannocProjectSource::Values(const std::string& itemId) {
    auto item = Item(itemId);
    if (!item)
        return nullptr;
    return std::make_shared<BrannocItemValues>(std::move(item));
}

std::shared_ptr<brannoc::BranchItem> BrannocProjectSource::Item(const std::string& itemId) const {
    // The lookup throws for an absent key; callers here test for null instead.
    try {
        return project_->BranchItems()->Item(std::string_view(itemId));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<brannoc::Project> ModelOf(const std::shared_ptr<ProjectSource>& source) {
    const auto* own = dynamic_cast<const BrannocProjectSource*>(source.get());
    return own ? own->Model() : nullptr;
}

}  // namespace welmar
