#pragma once

#include <memory>

#include "shell/Forms.h"
#include "windows/analysis/OverviewTree.h"
#include "windows/analysis/ToolWindowFrame.h"

namespace orvdesk {

// The network overview window: the plant's branches as a tree, from which the designer opens
// branch sheets and, through its menu, creates, renames, duplicates and deletes branches.
class OverviewWindow : public ToolWindow<OverviewView> {
  public:
    explicit OverviewWindow(QWidget* parent = nullptr);

    void SetIcons(bool show) override;
    BranchPtr SelectedBranch() const override;
    void SetSelectedBranch(const BranchPtr& branch) override;
    void Expand(std::int32_t mode) override;
    void StartNameChange() override;

    OverviewTree& Overview() { return *overview_; }

    // The control's events as the window handles them.
    void Overview_Click(const BranchPtr& branch, int button, int shift);
    void Overview_DblClick(const BranchPtr& branch);

  protected:
    void loadContents(StepRunner& step) override;
    void unloadContents() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void layOut();

    OverviewTree* overview_;
};

std::unique_ptr<OverviewView> NewQtOverviewView(QWidget* parent = nullptr);

}  // namespace orvdesk
