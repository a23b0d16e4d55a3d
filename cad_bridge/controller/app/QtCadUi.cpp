/*
 * Puts the controller's requests on the screen through Qt. Messages and questions go to the
 * current prompt service, while option forms are built on the stack and shown modally. The window
 * picker is the exception: it is shown without waiting, so this object keeps a pointer to it and
 * remembers which controller it serves. The platform passed in is held by reference and must
 * outlive this object.
 */
#include "QtCadUi.h"

#include <QApplication>
#include <QDialog>

#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <kallow/WindowBoxes.h>

#include "controller/qt/AddTargetWindowDialog.h"
#include "controller/qt/MapOptionsDialog.h"
#include "drivers/NewDriver.h"
#include "drivers/RegisteredDWGPath.h"
#include "drivers/qt/CadInterfaceSelectionDialog.h"
#include "drivers/qt/PromptTell.h"
#include "toolbar/MenuToolbarPalette.h"
#include "toolbar/QtToolbarWindow.h"

namespace welmar {
namespace {

kallow::MessageIcon messageIcon(CadUi::Icon icon) {
    switch (icon) {
        case CadUi::Icon::Exclamation:
            return kallow::MessageIcon::Warning;
        case CadUi::Icon::Critical:
            return kallow::MessageIcon::Critical;
        case CadUi::Icon::Information:
            return kallow::MessageIcon::Information;
        default:
            return kallow::MessageIcon::None;
    }
}

}  // namespace

QtCadUi::QtCadUi(Platform& platform) : platform_(platform) {
    driverServices_.platform = &platform_;
    driverServices_.tell = TellThroughPrompts();
}

QtCadUi::~QtCadUi() {
    // Qt keeps override cursors on an application-wide stack, so a wait cursor left there would
    // outlast this object.
    if (busy_)
        QApplication::restoreOverrideCursor();
    // The QPointer is null once the dialog has been destroyed elsewhere, and deleting null does
    // nothing.
    delete spy_.data();
}

void QtCadUi::SetBusy(bool busy) {
    // Each override pushes onto Qt's cursor stack, so only a change of state may pass. Two calls
    // with true push once, and a single call with false then restores the cursor; calls are not
    // counted.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtCadUi::Tell(const std::string& title, const std::string& text, Icon icon) {
    kallow::PromptService::Current().Message(nullptr, QString::fromStdString(title),
                                             QString::fromStdString(text),
                                             kallow::MessageButtons::Ok, messageIcon(icon));
}

bool QtCadUi::AskRetry(const std::string& title, const std::string& text) {
    return kallow::PromptService::Current().Message(
               nullptr, QString::fromStdString(title), QString::fromStdString(text),
               kallow::MessageButtons::RetryCancel,
               kallow::MessageIcon::None) == kallow::MessageAnswer::Retry;
}

void QtCadUi::ShowSelectInterface(CadOptions& options) {
    CadInterfaceSelectionDialog form(
        options,
        [this](std::int32_t cadInterface) { return NewDriver(cadInterface, driverServices_); },
        [this] { return CadBridge::RegisteredDWGPath(platform_); });
    form.ShowModal();
}

void QtCadUi::ShowSetOptions(CadOptions& options) {
    MapOptionsDialog form(options);
    form.ShowModal();
}

void QtCadUi::ShowAbout(const std::string& title, int major, int minor, int revision) {
    kallow::KallowAbout about;
    about.Title = QString::fromStdString(title);
    about.Major = major;
    about.Minor = minor;
    about.Revision = revision;
    about.Show();
}

std::string QtCadUi::OpenDesignFile(WindowHandle) {
    // The CAD window belongs to another program: the dialog cannot be its child, so it stands
    // on its own above the desktop.
    kallow::KallowDialog dialog;
    dialog.Filter = QStringLiteral("Orvane Design database (*.dsgn)|*.dsgn|All Files (*.*)|*.*");
    dialog.FileName.clear();
    dialog.Flags = 0x81004;
    dialog.OpenDialog();
    return dialog.FileName.toStdString();
}

void QtCadUi::ShowWindowSpy(WindowSpyHost& cad) {
    // One picker exists at a time: a new request destroys the one that is up, even if it serves
    // another controller.
    delete spy_.data();
    spy_ = new AddTargetWindowDialog(platform_, cad);
    spyHost_ = &cad;
    spy_->show();
}

void QtCadUi::CloseWindowSpy(WindowSpyHost& cad) {
    // A controller that ends closes only the picker opened for it; a picker since reopened for
    // another controller stays. The host pointer is only compared here, never followed.
    if (spyHost_ == &cad) {
        delete spy_.data();
        spyHost_ = nullptr;
    }
}

void QtCadUi::EndBoxes() {
    // The controller's boxes stand over no window of the program (the CAD window is another
    // program's), and a box is modal to the whole program: every box up is the work of a
    // controller, and the one that ends waits on every loop above its own.
    for (const QPointer<QDialog>& box : kallow::BoxesOf(nullptr)) {
        // Rejecting one box can destroy another in the list, so each pointer is checked again at
        // its turn.
        if (!box.isNull())
            box->reject();
    }
}

// The caller owns the toolbar, which uses this object's platform and gets a palette of its own.
std::unique_ptr<ToolbarWindow> QtCadUi::NewToolbar() {
    return std::make_unique<QtToolbarWindow>(platform_, std::make_unique<MenuToolbarPalette>());
}

}  // namespace welmar
