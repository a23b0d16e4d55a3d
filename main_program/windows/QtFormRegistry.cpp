#include "QtFormRegistry.h"

#include <QApplication>

#include "frmDesign.h"
#include "frmError.h"

namespace orvdesk {

namespace {

// No branch sheet opens until the branch windows exist.
class EmptyBranchWindows : public BranchWindows {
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

}  // namespace

std::unique_ptr<MainWindow> QtFormRegistry::NewMainWindow() {
    return std::make_unique<frmDesign>();
}

std::unique_ptr<BranchWindows> QtFormRegistry::NewBranchWindows() {
    return std::make_unique<EmptyBranchWindows>();
}

std::unique_ptr<ErrorForm> QtFormRegistry::NewErrorForm() {
    // Centred on the window the failure happened in.
    return std::make_unique<frmError>(QApplication::activeWindow());
}

}  // namespace orvdesk
