#pragma once

#include "Forms.h"

namespace orvdesk {

// The branch-window set of a program that has no branch sheets yet: nothing is ever open, so
// every command that would show a branch finds no window and every refresh has nothing to do.
class NullBranchWindows : public BranchWindows {
  public:
    void SetAppObject(AppClass*) override {}
    std::int32_t Count() const override { return 0; }
    BranchWindow* CurrentWindow() const override { return nullptr; }
    BranchWindow* Item(const BranchPtr&) const override { return nullptr; }
    bool Visible(const BranchPtr&) const override { return false; }
    void SetVisible(const BranchPtr&, bool) override {}
    void CloseAllBranches() override {}
    void RefreshAllBranches() override {}
    void ResizeAllBranches() override {}
    void RefreshDeviceLists(brannoc::orvdDeviceTypeEnum) override {}
    void RefreshPower() override {}
    void DisplayPowering() override {}
};

}  // namespace orvdesk
