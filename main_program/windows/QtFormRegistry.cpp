#include "QtFormRegistry.h"

#include <QApplication>

#include "QtBranchWindows.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmSettings.h"
#include "frmDAGetOptions.h"
#include "frmDAImport.h"
#include "frmDesign.h"
#include "frmError.h"
#include "frmPrint.h"
#include "frmRes.h"
#include "frmStartup.h"
#include "frmTip.h"
// Editing dialogs
#include "frmBookmarks.h"
#include "frmCADItemEditor.h"
#include "frmEditComment.h"
#include "frmModCoupler.h"
#include "frmStartLevel.h"

namespace orvdesk {

std::unique_ptr<MainWindow> QtFormRegistry::NewMainWindow() {
    return std::make_unique<frmDesign>();
}

std::unique_ptr<PrintPreview> QtFormRegistry::NewPrintForm() {
    return NewQtPrintForm();
}

std::unique_ptr<ResService> QtFormRegistry::NewResForm() {
    return NewQtResService();
}

std::unique_ptr<BranchWindows> QtFormRegistry::NewBranchWindows() {
    return NewQtBranchWindows();
}

std::unique_ptr<ErrorForm> QtFormRegistry::NewErrorForm() {
    // Centred on the window the failure happened in.
    return std::make_unique<frmError>(QApplication::activeWindow());
}

std::unique_ptr<StartupForm> QtFormRegistry::NewStartupForm() {
    return NewQtStartupForm();
}

std::unique_ptr<ModalForm> QtFormRegistry::NewTipForm() {
    return NewQtTipForm();
}

std::unique_ptr<DAGetOptionsForm> QtFormRegistry::NewDAGetOptionsForm() {
    return NewQtDAGetOptionsForm();
}

std::unique_ptr<DAImportForm> QtFormRegistry::NewDAImportForm() {
    return NewQtDAImportForm();
}

std::unique_ptr<SettingsDialog> QtFormRegistry::NewSettingsForm() {
    return dialogs::NewQtSettingsDialog();
}

std::unique_ptr<OptionsDialog> QtFormRegistry::NewOptionsForm() {
    return dialogs::NewQtOptionsDialog();
}

// --- Editing dialogs ----------------------------------------------------------------------------

std::unique_ptr<EditCommentForm> QtFormRegistry::NewEditCommentForm() {
    return NewQtEditCommentForm();
}

std::unique_ptr<ModalForm> QtFormRegistry::NewBookmarksForm() {
    return NewQtBookmarksForm();
}

std::unique_ptr<ModalForm> QtFormRegistry::NewCADItemEditorForm() {
    return NewQtCADItemEditorForm();
}

std::unique_ptr<ModifyBranchesDialog> QtFormRegistry::NewModifyBranchesForm() {
    return NewQtModifyBranchesForm();
}

std::unique_ptr<StartLevelDialog> QtFormRegistry::NewStartLevelForm() {
    return NewQtStartLevelForm();
}

}  // namespace orvdesk
