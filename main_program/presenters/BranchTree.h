#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// The plant as the network overview shows it: the root branches in the order of the branch
// collection, and under each branch the branches fed by its items' legs, item by item and leg by
// leg, as Branch::DownstreamBranches walks them.
//
// The tree follows the project's change events by itself; since New, Open and Append refill the
// one project object in place, it is handed its project once. A change touches only the branches
// it concerns, so that an edit in a large plant costs the length of one branch, not the plant.
//
// It also keeps the marks of the branches that the print preview includes in its report.
class BranchTree : private brannoc::ProjectEvents {
  public:
    using BranchPtr = std::shared_ptr<brannoc::Branch>;

    struct Node {
        BranchPtr branch;  // none for the invisible top node
        Node* parent = nullptr;
        int row = 0;  // position among the parent's children
        std::vector<std::unique_ptr<Node>> children;
    };

    // What a view needs to follow the tree: each change comes in a begin and an end call, the
    // tree changed in between. Rows are 0-based positions among the parent's children.
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void BeginInsert(const Node& parent, int row) = 0;
        virtual void EndInsert() = 0;
        virtual void BeginRemove(const Node& parent, int row) = 0;
        virtual void EndRemove() = 0;
        // The children of `parent` keep their nodes but change places.
        virtual void BeginReorder(const Node& parent) = 0;
        virtual void EndReorder() = 0;
        // Name or picture of the branch changed.
        virtual void NodeChanged(const Node& node) = 0;
        virtual void BeginReset() = 0;
        virtual void EndReset() = 0;
    };

    BranchTree();
    ~BranchTree() override;
    BranchTree(const BranchTree&) = delete;
    BranchTree& operator=(const BranchTree&) = delete;

    const std::shared_ptr<brannoc::Project>& Project() const { return project_; }
    // Builds the tree of `project` and follows its changes from now on; none empties it.
    void SetProject(const std::shared_ptr<brannoc::Project>& project);
    void SetListener(Listener* listener) { listener_ = listener; }

    const Node& Top() const { return top_; }
    // The node showing `branch`; none when the tree does not show it.
    const Node* NodeOf(const brannoc::Branch* branch) const;
    // How many branches the tree shows.
    std::size_t Size() const { return index_.size(); }

    // The key of the picture beside a branch in the CAD-item pictures: the symbol of the device
    // that feeds it, the start mark for a root.
    static std::string PictureKey(const brannoc::Branch& branch);

    // Renames a branch; the same name changes nothing.
    static void Rename(const BranchPtr& branch, const std::string& name);

    // The print preview's include marks; every branch starts included.
    bool Included(const brannoc::Branch& branch) const;
    // Raises `onIncludeChange` when the mark changes.
    void SetIncluded(const BranchPtr& branch, bool included);
    std::function<void(const BranchPtr&)> onIncludeChange;

  private:
    void rebuild(bool keepMarks);
    void refresh(Node& node);
    void refreshParentOf(const BranchPtr& branch);
    std::vector<BranchPtr> childBranches(const Node& node) const;
    std::unique_ptr<Node> build(const BranchPtr& branch);
    void detach(Node& node);
    void unindex(const Node& node);
    Node* find(const brannoc::Branch* branch) const;
    void changed(const Node& node);

    void BranchAdd(const BranchPtr& branch) override;
    void BranchRemove(const BranchPtr& branch) override;
    void BranchParentChange(const BranchPtr& branch) override;
    void BranchSwap(const BranchPtr& branch1, const BranchPtr& branch2) override;
    void BranchNameChange(const BranchPtr& branch) override;
    void ItemAdd(const BranchPtr& branch, std::int32_t index) override;
    void ItemAutoAdd(const BranchPtr& branch, std::int32_t index) override;
    void ItemAutoRemove(const BranchPtr& branch, std::int32_t index) override;
    void ItemChange(const BranchPtr& branch, std::int32_t index) override;
    void ItemMove(const BranchPtr& branch, std::int32_t fromIndex, std::int32_t toIndex) override;
    void ItemRemove(const BranchPtr& branch, std::int32_t index) override;
    void ItemSwap(const BranchPtr& branch, std::int32_t index1, std::int32_t index2) override;
    void ItemThruLegChange(const BranchPtr& branch, std::int32_t index) override;
    void ProjectClear() override;
    void ProjectAppend(const std::string& file) override;
    void ProjectLoad(const std::string& file) override;
    void ProjectLoadAbort() override;
    void ProjectPreLoad(const std::string& file) override;
    void refreshBranch(const BranchPtr& branch);

    std::shared_ptr<brannoc::Project> project_;
    Listener* listener_ = nullptr;
    Node top_;
    std::unordered_map<const brannoc::Branch*, Node*> index_;
    // Only the exceptions to "included" are kept, so new branches need no entry.
    std::unordered_set<const brannoc::Branch*> excluded_;
    // A load announces its branches one by one; the tree is built once at its end.
    bool loading_ = false;
};

}  // namespace orvdesk
