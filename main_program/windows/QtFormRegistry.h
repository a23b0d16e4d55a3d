#pragma once

#include "shell/Forms.h"

namespace orvdesk {

// Makes the program's Qt windows for the shell. Windows not built yet come back null, which the
// shell reports as unavailable.
class QtFormRegistry : public FormRegistry {
  public:
    std::unique_ptr<MainWindow> NewMainWindow() override;
    std::unique_ptr<BranchWindows> NewBranchWindows() override;
    std::unique_ptr<ResService> NewResForm() override;
    std::unique_ptr<PrintPreview> NewPrintForm() override;
    std::unique_ptr<ErrorForm> NewErrorForm() override;
    std::unique_ptr<StartupForm> NewStartupForm() override;
    std::unique_ptr<ModalForm> NewTipForm() override;
    std::unique_ptr<DAGetOptionsForm> NewDAGetOptionsForm() override;
    std::unique_ptr<DAImportForm> NewDAImportForm() override;
    std::unique_ptr<EditCommentForm> NewEditCommentForm() override;
    std::unique_ptr<ModalForm> NewBookmarksForm() override;
    std::unique_ptr<ModalForm> NewCADItemEditorForm() override;
    std::unique_ptr<ModifyBranchesDialog> NewModifyBranchesForm() override;
    std::unique_ptr<SettingsDialog> NewSettingsForm() override;
    std::unique_ptr<OptionsDialog> NewOptionsForm() override;
    // Editing dialogs
    std::unique_ptr<StartLevelDialog> NewStartLevelForm() override;
};

}  // namespace orvdesk
