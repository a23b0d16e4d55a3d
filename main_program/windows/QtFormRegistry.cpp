/*
 * Supplies the program's windows and dialogs in their Qt form, so that callers hold them only
 * through the interface types named in the return values. Two methods construct the Qt class
 * directly, while the others forward to a NewQt function that does the building. Nothing is cached
 * here and the methods don't depend on each other, so they can be called in any order, and
 * ownership passes to the caller with the returned pointer.
 */
#include "windows/QtFormRegistry.h"

#include <QApplication>

#include "dialogs/QtOptionsDialog.h"
#include "dialogs/QtSettingsDialog.h"
#include "windows/frame/DAImportDialog.h"
#include "windows/frame/DAImportedDataWindow.h"
#include "windows/frame/ErrorDialog.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/StartupOptionsDialog.h"
#include "windows/frame/TipOfTheDayDialog.h"
#include "windows/report/QtPrintPreview.h"
#include "windows/shared/PopupMenuHolder.h"
#include "windows/sheets/QtBranchWindows.h"
// Editing dialogs
#include "windows/sheets/BookmarksDialog.h"
#include "windows/sheets/CadItemEditorDialog.h"
#include "windows/sheets/CommentsDialog.h"
#include "windows/sheets/QtModifyBranchesDialog.h"
#include "windows/sheets/QtStartLevelDialog.h"

namespace orvdesk {

// The pointer converts from QtMainWindow to MainWindow, and the default deleter then destroys the
// object through that base, which therefore needs a virtual destructor.
std::unique_ptr<MainWindow> QtFormRegistry::NewMainWindow() {
    return std::make_unique<QtMainWindow>();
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

// activeWindow() returns null when no window of the application has focus, for example on a
// failure before the first one is shown, so ErrorDialog has to accept a null argument.
std::unique_ptr<ErrorForm> QtFormRegistry::NewErrorForm() {
    // Centred on the window the failure happened in.
    return std::make_unique<ErrorDialog>(QApplication::activeWindow());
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

// Returned as a plain ModalForm, like the tip and CAD item forms, so callers can use nothing
// beyond that shared interface.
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
