// The main window's status bar: made at load, and what the controller shows in it while a
// project loads or saves.
#include <QCoreApplication>

#include "shell/AppClass.h"
#include "shell/Options.h"
#include "shell/StepRunner.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/QtMainWindow.h"

namespace orvdesk {

void QtMainWindow::setupStatusBar() {
    StepRunner step(
        [this](const automation::Error& error, const std::string& source) {
            return app_ ? app_->PromptError(error, source) : 0;
        },
        "Orvdesk.frmDesign.SetupStatusBar");
    step([this] {
        statusBar1_ = new DesignStatusBar(this);
        setStatusBar(statusBar1_);
        statusBar1_->SetShownByUser([this] { return !app_ || app_->Options().Statusbar(); });
        statusBar1_->SetInsertClicked([this] {
            if (!app_)
                return;
            StepRunner(
                [this](const automation::Error& error, const std::string& source) {
                    return app_->PromptError(error, source);
                },
                "Orvdesk.frmDesign.StatusBar")(
                [this] { app_->Options().SetInsertMode(!app_->Options().InsertMode()); });
        });
    });
}

void QtMainWindow::StatusText(const std::string& text) {
    statusBar1_->StatusText(text);
}

void QtMainWindow::StatusPercent(std::int32_t percent) {
    statusBar1_->StatusPercent(percent);
    paintDuringWork(false);
}

void QtMainWindow::StatusProgressVisible(bool visible) {
    statusBar1_->StatusProgressVisible(visible);
    paintDuringWork(true);
}

void QtMainWindow::paintDuringWork(bool force) {
    if (!isVisible())
        return;
    // A load or save runs on this thread and reports its progress from inside: without this
    // the panel would be set but never drawn. Layouts and paints are done here and now, and no
    // other event runs, so nothing can change the design under the work. The whole frame is
    // painted a few times a second at most; the bar at every step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (force || !lastWorkPaint_.isValid() || lastWorkPaint_.elapsed() >= 200) {
        lastWorkPaint_.start();
        repaint();
    } else {
        statusBar1_->repaint();
    }
}

void QtMainWindow::SetStatusBarVisible(bool visible) {
    statusBar1_->setVisible(visible);
    // The preference calls only this; the Options menu's check must follow it too.
    UpdateForOptions();
}

void QtMainWindow::InsertModeDisplay(bool insert) {
    statusBar1_->InsertModeDisplay(insert);
}

}  // namespace orvdesk
