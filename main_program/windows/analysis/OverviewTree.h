#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QTreeView>

#include "presenters/BranchTree.h"
#include "windows/analysis/BranchTreeModel.h"

namespace orvdesk {

// The network overview control: the project's branches as a tree that follows the project by
// itself. The overview window and the print preview each show one; the preview turns on the
// include marks of its report.
class OverviewTree : public QTreeView {
  public:
    using BranchPtr = BranchTree::BranchPtr;

    explicit OverviewTree(QWidget* parent = nullptr);
    ~OverviewTree() override;

    const std::shared_ptr<brannoc::Project>& Project() const { return tree_.Project(); }
    void SetProject(const std::shared_ptr<brannoc::Project>& project);

    bool Icons() const { return model_->ShowsPictures(); }
    void SetIcons(bool show) { model_->SetShowsPictures(show); }
    // Where the CAD-item pictures come from, by symbol name.
    void SetPictures(BranchTreeModel::Pictures pictures) {
        model_->SetPictures(std::move(pictures));
    }
    // Three further switches that its users set; they change nothing here.
    bool Switch(int which) const { return switches_.at(static_cast<std::size_t>(which - 1)); }
    void SetSwitch(int which, bool on) { switches_.at(static_cast<std::size_t>(which - 1)) = on; }

    BranchPtr SelectedBranch() const;
    // None clears the selection.
    void SetSelectedBranch(const BranchPtr& branch);
    // 0 and 1 expand or collapse the selected branch, 2 expands all below it, 3 the whole tree;
    // 6 collapses the whole tree. Any other mode does nothing.
    void Expand(std::int32_t mode);
    // Opens the name of the selected branch for editing in place.
    void StartNameChange();

    // The print preview's include marks, shown as check boxes while IncludeMode is on.
    bool IncludeMode() const { return model_->Checkable(); }
    void SetIncludeMode(bool on) { model_->SetCheckable(on); }
    bool Included(const BranchPtr& branch) const { return branch && tree_.Included(*branch); }
    void SetIncluded(const BranchPtr& branch, bool included) {
        tree_.SetIncluded(branch, included);
    }

    // Events: a click (button 1 left, 2 right; shift 1 with Shift held; X and Y in pixels of the
    // control, the branch none off the rows), a double click on a branch, a changed mark.
    std::function<void(const BranchPtr&, int button, int shift, int x, int y)> onClick;
    std::function<void(const BranchPtr&)> onDblClick;
    std::function<void(const BranchPtr&)> onIncludeChange;

    BranchTree& Tree() { return tree_; }
    BranchTreeModel& Model() { return *model_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    BranchTree tree_;
    BranchTreeModel* model_;
    std::array<bool, 3> switches_{};
};

}  // namespace orvdesk
