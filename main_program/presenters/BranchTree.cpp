/*
 * Mirrors a project's branches as a tree of nodes and reports each change of it to one listener.
 * Most change events end in refresh, which compares one node's children with the model and
 * detaches, reorders or inserts only what differs; a cleared, loaded or appended project goes
 * through rebuild instead. index_ leads from a branch to its node, so it must change in step with
 * the nodes. While loading_ is set, the handlers leave the tree alone, and the event that ends the
 * load rebuilds it.
 */
#include "presenters/BranchTree.h"

#include <algorithm>

namespace orvdesk {

BranchTree::BranchTree() = default;

// The project is given a bare pointer to this tree, so the tree must sign off before it goes.
BranchTree::~BranchTree() {
    if (project_)
        project_->Unadvise(this);
}

void BranchTree::SetProject(const std::shared_ptr<brannoc::Project>& project) {
    if (project_ != project) {
        if (project_)
            project_->Unadvise(this);
        project_ = project;
        if (project_)
            project_->Advise(this);
    }
    // The end of a load running in the former project would no longer be heard here, and a flag
    // left set would keep the handlers idle. Setting the same project again also rebuilds and
    // drops the marks.
    loading_ = false;
    rebuild(false);
}

const BranchTree::Node* BranchTree::NodeOf(const brannoc::Branch* branch) const {
    return find(branch);
}

BranchTree::Node* BranchTree::find(const brannoc::Branch* branch) const {
    const auto it = index_.find(branch);
    return it == index_.end() ? nullptr : it->second;
}

std::string BranchTree::PictureKey(const brannoc::Branch& branch) {
    const auto parent = branch.ParentItem();
    if (!parent)
        return "LISTIMAGE_Start";
    const auto& device = parent->Device();
    if (device && device->CadItem())
        return device->CadItem()->Name();
    return "LISTIMAGE_DC";
}

void BranchTree::Rename(const BranchPtr& branch, const std::string& name) {
    if (!branch || branch->Name() == name)
        return;
    branch->SetName(name);
}

bool BranchTree::Included(const brannoc::Branch& branch) const {
    return !excluded_.contains(&branch);
}

// A branch the tree does not show can be marked too: the listener then hears nothing, but
// onIncludeChange is still called.
void BranchTree::SetIncluded(const BranchPtr& branch, bool included) {
    if (!branch || Included(*branch) == included)
        return;
    if (included)
        excluded_.erase(branch.get());
    else
        excluded_.insert(branch.get());
    if (const Node* node = find(branch.get()))
        changed(*node);
    if (onIncludeChange)
        onIncludeChange(branch);
}

void BranchTree::rebuild(bool keepMarks) {
    if (listener_)
        listener_->BeginReset();
    top_.children.clear();
    // Clearing the children has destroyed the nodes, so these pointers are dead. They must go
    // before build runs, because it looks branches up here and would detach through them.
    index_.clear();
    if (!keepMarks)
        excluded_.clear();
    if (project_ && project_->Branches()) {
        for (const auto& root : project_->RootBranches()) {
            auto node = build(root);
            node->parent = &top_;
            node->row = static_cast<int>(top_.children.size());
            top_.children.push_back(std::move(node));
        }
    }
    if (listener_)
        listener_->EndReset();
}

std::unique_ptr<BranchTree::Node> BranchTree::build(const BranchPtr& branch) {
    auto node = std::make_unique<Node>();
    node->branch = branch;
    // Entered before the children are built, so that the index covers the whole subtree once build
    // returns. The caller sets the parent and row of the returned node.
    index_[branch.get()] = node.get();
    for (const auto& child : childBranches(*node)) {
        // A branch shown elsewhere moves here.
        if (Node* old = find(child.get()))
            detach(*old);
        auto sub = build(child);
        sub->parent = node.get();
        sub->row = static_cast<int>(node->children.size());
        node->children.push_back(std::move(sub));
    }
    return node;
}

std::vector<BranchTree::BranchPtr> BranchTree::childBranches(const Node& node) const {
    std::vector<BranchPtr> list;
    // Only the top node has no branch; its children are the project's roots.
    if (!node.branch) {
        if (project_ && project_->Branches())
            for (const auto& root : project_->RootBranches())
                list.push_back(root);
        return list;
    }
    for (const auto& item : *node.branch) {
        // A kept item has no device, yet feeds the branches its file hung from it.
        const int legs = std::min<int>(item->NumberOfOutputs(), brannoc::Device::kMaxOutputs);
        // Legs count from 1 and those without a branch are skipped, so a row is not a leg number:
        // an item feeding on legs 1 and 3 gives two neighbouring children.
        for (int leg = 1; leg <= legs; ++leg)
            if (const auto& child = item->BranchTo(leg))
                list.push_back(child);
    }
    return list;
}

void BranchTree::detach(Node& node) {
    Node* parent = node.parent;
    // The top node, and a node whose build has not yet returned, have no parent to be taken from.
    if (!parent)
        return;
    const int row = node.row;
    if (listener_)
        listener_->BeginRemove(*parent, row);
    // The erase below destroys the node with its whole subtree, so the index entries go first.
    // After it `node` is dead, which is why parent and row were copied.
    unindex(node);
    parent->children.erase(parent->children.begin() + row);
    // Later siblings move up: when row 1 of four goes, rows 2 and 3 become 1 and 2.
    for (int r = row; r < static_cast<int>(parent->children.size()); ++r)
        parent->children[static_cast<std::size_t>(r)]->row = r;
    if (listener_)
        listener_->EndRemove();
}

void BranchTree::unindex(const Node& node) {
    const auto it = index_.find(node.branch.get());
    // build overwrites the entry of a branch, so one that already points to another node is left
    // in place.
    if (it != index_.end() && it->second == &node)
        index_.erase(it);
    for (const auto& child : node.children)
        unindex(*child);
}

// Brings one node's children in line with the model in three steps. With A, B, C shown and C, A, D
// wanted, B is detached, A and C change places, and D is inserted at row 2. The order matters: the
// sort relies on unwanted children being gone, and the insertion on the rest being sorted.
void BranchTree::refresh(Node& node) {
    const std::vector<BranchPtr> wanted = childBranches(node);
    std::unordered_set<const brannoc::Branch*> wantedSet;
    wantedSet.reserve(wanted.size());
    for (const auto& branch : wanted)
        wantedSet.insert(branch.get());

    // 1. Children that no longer hang here go, with everything below them.
    for (int r = static_cast<int>(node.children.size()) - 1; r >= 0; --r)
        if (!wantedSet.contains(node.children[static_cast<std::size_t>(r)]->branch.get()))
            detach(*node.children[static_cast<std::size_t>(r)]);

    // 2. Those that stay take the order the model gives them, keeping their nodes (and so what
    // the view has expanded below them).
    std::unordered_map<const brannoc::Branch*, int> order;
    for (int i = 0; i < static_cast<int>(wanted.size()); ++i)
        order.emplace(wanted[static_cast<std::size_t>(i)].get(), i);
    // `at` finds every child, since step 1 left only wanted ones.
    const auto before = [&order](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
        return order.at(a->branch.get()) < order.at(b->branch.get());
    };
    // Children already in order cause no reorder call to the listener.
    if (!std::is_sorted(node.children.begin(), node.children.end(), before)) {
        if (listener_)
            listener_->BeginReorder(node);
        std::stable_sort(node.children.begin(), node.children.end(), before);
        for (int r = 0; r < static_cast<int>(node.children.size()); ++r)
            node.children[static_cast<std::size_t>(r)]->row = r;
        if (listener_)
            listener_->EndReorder();
    }

    // 3. New children come in at their places.
    for (int i = 0; i < static_cast<int>(wanted.size()); ++i) {
        const BranchPtr& branch = wanted[static_cast<std::size_t>(i)];
        // The rows before i are already right, so a mismatch here means that the wanted branch is
        // missing at this place.
        if (i < static_cast<int>(node.children.size()) &&
            node.children[static_cast<std::size_t>(i)]->branch == branch)
            continue;
        if (Node* old = find(branch.get()))
            detach(*old);
        // Built before BeginInsert because build may detach branches shown elsewhere, and those
        // removals must not fall between the begin and end of this insertion.
        auto sub = build(branch);
        sub->parent = &node;
        if (listener_)
            listener_->BeginInsert(node, i);
        node.children.insert(node.children.begin() + i, std::move(sub));
        for (int r = i; r < static_cast<int>(node.children.size()); ++r)
            node.children[static_cast<std::size_t>(r)]->row = r;
        if (listener_)
            listener_->EndInsert();
    }

    // A changed device changes the pictures of the branches it feeds.
    for (const auto& child : node.children)
        changed(*child);
}

void BranchTree::changed(const Node& node) {
    if (listener_)
        listener_->NodeChanged(node);
}

void BranchTree::refreshParentOf(const BranchPtr& branch) {
    if (const auto parent = branch->ParentItem()) {
        // If the parent branch is not shown, nothing is done; building that branch later picks up
        // its children.
        if (Node* node = find(parent->Branch().get()))
            refresh(*node);
    } else {
        refresh(top_);
    }
}

void BranchTree::refreshBranch(const BranchPtr& branch) {
    if (loading_ || !branch)
        return;
    if (Node* node = find(branch.get()))
        refresh(*node);
}

void BranchTree::BranchAdd(const BranchPtr& branch) {
    if (!loading_ && branch)
        refreshParentOf(branch);
}

void BranchTree::BranchRemove(const BranchPtr& branch) {
    if (!branch)
        return;
    // Marks are keyed by address, so this one goes even during a load: a later branch at the same
    // address would otherwise start excluded.
    excluded_.erase(branch.get());
    if (loading_)
        return;
    if (Node* node = find(branch.get()))
        detach(*node);
}

void BranchTree::BranchParentChange(const BranchPtr& branch) {
    if (loading_ || !branch)
        return;
    // The node still hangs from its old parent, which is refreshed first and may destroy it. The
    // call below then asks the model for the new parent.
    if (Node* node = find(branch.get()))
        refresh(*node->parent);
    refreshParentOf(branch);
}

void BranchTree::BranchSwap(const BranchPtr& branch1, const BranchPtr& branch2) {
    if (loading_)
        return;
    // Swapping two roots may change nothing but their order, which only a refresh of the top node
    // picks up.
    refresh(top_);
    for (const auto& branch : {branch1, branch2})
        if (branch && find(branch.get()))
            refreshParentOf(branch);
}

void BranchTree::BranchNameChange(const BranchPtr& branch) {
    if (loading_ || !branch)
        return;
    if (const Node* node = find(branch.get()))
        changed(*node);
}

namespace {
// An item that feeds no branch on any leg changes nothing below its branch: adding it, or giving
// it another device, needs no walk over a branch that may hold thousands of items.
bool feedsNoBranch(const brannoc::Branch& branch, std::int32_t index) {
    // An index outside the branch counts as feeding, so the caller does the full refresh rather
    // than miss a change.
    if (index < 1 || index > branch.ItemCount())
        return false;
    const auto item = branch.Item(index);
    for (std::int32_t leg = 1; leg <= 8; ++leg)
        if (item->BranchTo(leg))
            return false;
    return true;
}
}  // namespace

void BranchTree::ItemAdd(const BranchPtr& branch, std::int32_t index) {
    // The null test comes first because feedsNoBranch takes a reference; refreshBranch itself
    // ignores a null branch.
    if (!branch || !feedsNoBranch(*branch, index))
        refreshBranch(branch);
}
void BranchTree::ItemAutoAdd(const BranchPtr& branch, std::int32_t index) {
    if (!branch || !feedsNoBranch(*branch, index))
        refreshBranch(branch);
}
// What the removed item fed is not asked here, so the whole branch is compared, as it is for
// moves, swaps and leg changes below.
void BranchTree::ItemAutoRemove(const BranchPtr& branch, std::int32_t) {
    refreshBranch(branch);
}
void BranchTree::ItemChange(const BranchPtr& branch, std::int32_t index) {
    if (!branch || !feedsNoBranch(*branch, index))
        refreshBranch(branch);
}
void BranchTree::ItemMove(const BranchPtr& branch, std::int32_t, std::int32_t) {
    refreshBranch(branch);
}
void BranchTree::ItemRemove(const BranchPtr& branch, std::int32_t) {
    refreshBranch(branch);
}
void BranchTree::ItemSwap(const BranchPtr& branch, std::int32_t, std::int32_t) {
    refreshBranch(branch);
}
void BranchTree::ItemThruLegChange(const BranchPtr& branch, std::int32_t) {
    refreshBranch(branch);
}

void BranchTree::ProjectClear() {
    // During a load the old nodes stay up, holding their branches alive, until the load's end
    // rebuilds.
    if (!loading_)
        rebuild(false);
}

void BranchTree::ProjectPreLoad(const std::string&) {
    loading_ = true;
}

void BranchTree::ProjectLoad(const std::string&) {
    loading_ = false;
    // Marks are dropped, so every loaded branch starts included.
    rebuild(false);
}

void BranchTree::ProjectAppend(const std::string&) {
    // The branches already shown keep their marks.
    loading_ = false;
    rebuild(true);
}

void BranchTree::ProjectLoadAbort() {
    loading_ = false;
    // The rebuild catches up on events skipped since ProjectPreLoad; marks are kept, less those
    // BranchRemove took out meanwhile.
    rebuild(true);
}

}  // namespace orvdesk
