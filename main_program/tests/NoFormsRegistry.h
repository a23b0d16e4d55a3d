#pragma once

// A registry in which no window exists: the shell then reports every command that needs one as
// unavailable. Tests override the makers of the few windows they stand in for.

#include <memory>

#include "shell/Forms.h"

namespace orvdesk::testing {

class NoFormsRegistry : public FormRegistry {
  public:
    std::unique_ptr<MainWindow> NewMainWindow() override { return nullptr; }
    std::unique_ptr<BranchWindows> NewBranchWindows() override { return nullptr; }
    std::unique_ptr<ResService> NewResForm() override { return nullptr; }
    std::unique_ptr<PrintPreview> NewPrintForm() override { return nullptr; }
    std::unique_ptr<ErrorForm> NewErrorForm() override { return nullptr; }
    std::unique_ptr<StartupForm> NewStartupForm() override { return nullptr; }
    std::unique_ptr<ModalForm> NewTipForm() override { return nullptr; }
    std::unique_ptr<DAGetOptionsForm> NewDAGetOptionsForm() override { return nullptr; }
    std::unique_ptr<DAImportForm> NewDAImportForm() override { return nullptr; }
    std::unique_ptr<EditCommentForm> NewEditCommentForm() override { return nullptr; }
    std::unique_ptr<ModalForm> NewBookmarksForm() override { return nullptr; }
    std::unique_ptr<ModalForm> NewCADItemEditorForm() override { return nullptr; }
    std::unique_ptr<ModifyBranchesDialog> NewModifyBranchesForm() override { return nullptr; }
    std::unique_ptr<SettingsDialog> NewSettingsForm() override { return nullptr; }
    std::unique_ptr<OptionsDialog> NewOptionsForm() override { return nullptr; }
};

}  // namespace orvdesk::testing
