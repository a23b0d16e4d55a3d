#include "QtFormRegistry.h"

#include <QApplication>

#include "frmDesign.h"
#include "frmError.h"
#include "frmRes.h"
#include "shell/NullBranchWindows.h"

namespace orvdesk {

std::unique_ptr<MainWindow> QtFormRegistry::NewMainWindow() {
    return std::make_unique<frmDesign>();
}

std::unique_ptr<ResService> QtFormRegistry::NewResForm() {
    return NewQtResService();
}

std::unique_ptr<BranchWindows> QtFormRegistry::NewBranchWindows() {
    return std::make_unique<NullBranchWindows>();
}

std::unique_ptr<ErrorForm> QtFormRegistry::NewErrorForm() {
    // Centred on the window the failure happened in.
    return std::make_unique<frmError>(QApplication::activeWindow());
}

}  // namespace orvdesk
