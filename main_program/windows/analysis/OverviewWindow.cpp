#include "windows/analysis/OverviewWindow.h"

#include <algorithm>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/ProgramSection.h"
#include "shell/StepRunner.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

namespace {

// The overview takes no typed characters for the branch sheet and shows the tree menu.
const ToolWindowTraits kOverviewTraits{orvdAppWindowOverview,
                                       "frmOverview",
                                       "Overview",
                                       305,
                                       "",
                                       QSize(120, 133),
                                       std::array<double, 4>{0.0, 0.0, 0.2, 0.7},
                                       true,
                                       false,
                                       PopupMenuId::Tree};

}  // namespace

OverviewWindow::OverviewWindow(QWidget* parent)
    : ToolWindow<OverviewView>(kOverviewTraits, parent), overview_(new OverviewTree(this)) {
    overview_->onClick = [this](const BranchPtr& branch, int button, int shift, int, int) {
        Overview_Click(branch, button, shift);
    };
    overview_->onDblClick = [this](const BranchPtr& branch) { Overview_DblClick(branch); };
    layOut();
}

void OverviewWindow::loadContents(StepRunner& step) {
    step([this] {
        overview_->SetSwitch(1, true);
        overview_->SetSwitch(2, true);
    });
    step([this] {
        // Looked up at each use: the service form may end before this window does.
        overview_->SetPictures([this](const QString& key) {
            PopupMenuHolder* res = app() ? PopupMenuHolder::From(*app()) : nullptr;
            return res ? res->CadItemImages().Picture(key) : QPixmap();
        });
        // Read without storing: the preferences own the key and write it.
        overview_->SetIcons(
            app()->Settings().ReadNumber(kProgramSection, "Icons Overview", -1, false) != 0);
    });
    step([this] { overview_->SetSwitch(3, true); });
    step([this] { overview_->SetProject(app()->ActiveProject()); });
}

void OverviewWindow::unloadContents() {
    // Hidden, the tree need not follow the project; the next showing builds it afresh.
    overview_->SetProject(nullptr);
}

void OverviewWindow::layOut() {
    // One pixel narrower than the window, as the tree has always been.
    overview_->setGeometry(0, 0, std::max(0, width() - 1), height());
}

void OverviewWindow::resizeEvent(QResizeEvent* event) {
    ToolWindow<OverviewView>::resizeEvent(event);
    try {
        layOut();
    } catch (const automation::Error& error) {
        reportError(error, "Resize");
    }
}

void OverviewWindow::showEvent(QShowEvent* event) {
    ToolWindow<OverviewView>::showEvent(event);
    layOut();
}

void OverviewWindow::Overview_Click(const BranchPtr& branch, int button, int shift) {
    // A plain click only selects; Shift brings an open sheet forward. The right button's menu
    // is the frame's.
    if (!app() || !branch || button != 1 || (shift & 1) == 0)
        return;
    try {
        if (BranchWindow* window = app()->BranchWindows().Item(branch))
            window->SetFocus();
    } catch (const automation::Error& error) {
        reportError(error, "Overview_Click");
    }
}

void OverviewWindow::Overview_DblClick(const BranchPtr& branch) {
    if (!app() || !branch)
        return;
    try {
        app()->BranchWindows().SetVisible(branch, true);
    } catch (const automation::Error& error) {
        reportError(error, "Overview_DblClick");
    }
}

void OverviewWindow::SetIcons(bool show) {
    overview_->SetIcons(show);
}
BranchPtr OverviewWindow::SelectedBranch() const {
    return overview_->SelectedBranch();
}
void OverviewWindow::SetSelectedBranch(const BranchPtr& branch) {
    overview_->SetSelectedBranch(branch);
}
void OverviewWindow::Expand(std::int32_t mode) {
    overview_->Expand(mode);
}
void OverviewWindow::StartNameChange() {
    overview_->StartNameChange();
}

std::unique_ptr<OverviewView> NewQtOverviewView(QWidget* parent) {
    return std::make_unique<OverviewWindow>(parent);
}

}  // namespace orvdesk
