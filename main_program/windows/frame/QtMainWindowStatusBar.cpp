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
    // Raised for every item of a load: most calls change nothing and must cost nothing.
    if (statusBar1_->StatusPercent(percent))
        progressUnpainted_ = true;
    // The end of a run is shown as soon as it is reached.
    if (progressUnpainted_)
        paintProgressDuringWork(percent >= 100);
}

void QtMainWindow::StatusProgressVisible(bool visible) {
    statusBar1_->StatusProgressVisible(visible);
    if (!visible) {
        // The event loop that the finished work gives back paints the rest.
        progressUnpainted_ = false;
        return;
    }
    paintProgressDuringWork(true);
    // The first percentage of a run is shown at once.
    lastWorkPaint_.invalidate();
}

void QtMainWindow::paintProgressDuringWork(bool now) {
    // A load or save runs on this thread and reports its progress from inside: without this
    // the panel would be set but never drawn. Only the status bar is laid out and painted: the
    // rest of the frame shows a design that is half loaded or half written, and its windows
    // rebuild once the work is done. Each paint waits for the X server, so the bar goes to the
    // screen when its percentage changed and a few times a second at most.
    constexpr qint64 kPaintInterval = 200;
    if (!isVisible())
        return;
    if (!now && lastWorkPaint_.isValid() && lastWorkPaint_.elapsed() < kPaintInterval)
        return;
    lastWorkPaint_.start();
    progressUnpainted_ = false;
    QCoreApplication::sendPostedEvents(statusBar1_, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    statusBar1_->repaint();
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
