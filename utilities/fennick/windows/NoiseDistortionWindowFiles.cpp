// The noise and distortion calculator's File commands: new, open and save of a distortions
// file, and the printed report. The files and the report are DistortionFile's and
// DistortionReport's; here they meet the dialogs and the prompts.
#include "NoiseDistortionWindow.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <automation/Error.h>
#include <engines/DistortionFile.h>
#include <engines/DistortionReport.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>

#include "ReportPrinter.h"
#include "SNDCalcSupport.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

using sndcalc::BusyPointer;
using sndcalc::source;

// Dialog flags of the three file commands, as the common dialog component reads them.
constexpr std::int32_t kOpenFlags = 0x80804;
constexpr std::int32_t kSaveFlags = 0x280802;
constexpr std::int32_t kPrintFlags = 0x10000C;

}  // namespace

// Replaces the budget without asking; mnuFile_Click puts the question about unsaved changes first.
void NoiseDistortionWindow::DistNew() {
    try {
        calc_.DistNew();
        SNDFile_->setText(SNDCalculator::UntitledFile);
        refillFields();
        // Cleared after the refill, so that filling the fields cannot leave a new budget marked as
        // changed.
        calc_.SetDirty(false);
        distUpdate("DistNew");
    } catch (...) {
        UtilitiesServer::LogError(source("DistNew"));
    }
}

// Works in three stages: choose the file, read it, show it. A failure in either of the first two
// returns before any field is touched.
void NoiseDistortionWindow::DistOpen() {
    kallow::KallowDialog& files = dialog();
    files.Filter = DistortionFile::Filter;
    files.CancelRaisesError = true;
    files.Flags = kOpenFlags;
    files.FileName = QString::fromStdString(calc_.FileName());
    try {
        files.OpenDialog();
    } catch (const automation::Error& error) {
        // With CancelRaisesError set, cancelling arrives as an error as well. It is told apart by
        // its number and ends the command silently.
        if (error.Number() != kallow::KallowDialog::kCancelError) {
            const auto number = static_cast<std::int32_t>(error.Number());
            // The extra blank stands where a minus sign would: 5 gives "Error # 5:" and -5 gives
            // "Error #-5:".
            kallow::PromptService::Current().Message(
                this, "Open Error",
                QString("Error #%1%2:%3 occurred during file open operation.")
                    .arg(number >= 0 ? " " : "")
                    .arg(number)
                    .arg(QString::fromStdString(error.Description())),
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
        }
        return;
    }
    BusyPointer busy(this);
    try {
        // The whole file is read and checked before anything is taken from it.
        DistortionFile::Open(files.FileName.toStdString(), calc_);
    } catch (const automation::Error& error) {
        // Only automation errors get a message here; other exceptions pass to the caller, and
        // mnuFile_Click logs them.
        try {
            throw;
        } catch (...) {
            UtilitiesServer::LogError(source("DistOpen"));
        }
        // The normal pointer must be back before the message waits for the user. DistSave and
        // DistReport do the same.
        busy.Restore();
        kallow::PromptService::Current().Message(
            this, "Open Error", QString::fromStdString(error.Description()),
            kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
        return;
    }
    try {
        // The name comes from the dialog, which still holds the file just chosen.
        SNDFile_->setText(GetName());
        {
            // The factor in use is the file's; showing it is no edit.
            const QSignalBlocker quiet(CSOLogNum_);
            CSOLogNum_->setText(sndcalc::factorInFull(calc_.CSOLog()));
        }
        refillFields();
        distUpdate("DistOpen");
        // Cleared last, since the refill and the recomputation above run through code that may
        // mark the data as changed.
        calc_.SetDirty(false);
    } catch (...) {
        UtilitiesServer::LogError(source("DistOpen"));
    }
}

bool NoiseDistortionWindow::DistSave() {
    kallow::KallowDialog& files = dialog();
    files.Filter = DistortionFile::Filter;
    files.CancelRaisesError = true;
    files.FileName = QString::fromStdString(calc_.FileName());
    files.Flags = kSaveFlags;
    try {
        files.SaveDialog();
    } catch (const automation::Error& error) {
        if (error.Number() != kallow::KallowDialog::kCancelError) {
            try {
                throw;
            } catch (...) {
                UtilitiesServer::LogError(source("DistSave"));
            }
        }
        // Cancelled or failed, nothing was written. When saveChangesFirst made the call, this
        // false stops New or Open and keeps the data.
        return false;
    }
    BusyPointer busy(this);
    try {
        SNDFile_->setText(GetName());
        DistortionFile::Save(files.FileName.toStdString(), calc_);
        return true;
    } catch (...) {
        UtilitiesServer::LogError(source("DistSave"));
        busy.Restore();
        // Stands for exceptions that carry no description of their own; an automation error
        // replaces it below.
        QString description = "The distortions file cannot be written.";
        try {
            // Throws the exception being handled once more, only to sort it by type. It has
            // already been logged, so the inner handlers just pick the text.
            throw;
        } catch (const automation::Error& error) {
            description = QString::fromStdString(error.Description());
        } catch (...) {
        }
        kallow::PromptService::Current().Message(this, "Error During Save", description,
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
        return false;
    }
}

// An error is not settled here but passed to the caller, so DistOpen and DistSave log it under
// their own names.
QString NoiseDistortionWindow::GetName() {
    try {
        return QString::fromStdString(DistortionFile::GetName(dialog().FileName.toStdString()));
    } catch (...) {
        UtilitiesServer::PassUpError(source("GetName"));
    }
}

// The dialog's choice reaches DistReport through the shared dialog object, whose Printer() is read
// there.
void NoiseDistortionWindow::DistPrint() {
    try {
        kallow::KallowDialog& printer = dialog();
        printer.Flags = kPrintFlags;
        printer.CancelRaisesError = true;
        printer.PrinterDialog();
    } catch (...) {
        return;  // a cancelled or failed printer dialog prints nothing and says nothing
    }
    // Stands outside the try, so the silent handler above covers the dialog alone and not the
    // printing.
    DistReport();
}

void NoiseDistortionWindow::DistReport() {
    BusyPointer busy(this);
    try {
        // The whole report is composed before the printer is used, so a failure in composing it
        // prints nothing.
        const ReportDocument report = DistortionReport::Compose(
            calc_, ReportPrinter::PrintedAt(QDateTime::currentDateTime()));
        ReportPrinter::Print(report, dialog().Printer());
    } catch (const automation::Error& error) {
        busy.Restore();
        // The number is judged as a signed value: one of 0x80000000 or above turns negative, and
        // like 0 it ends the report without a message.
        if (static_cast<std::int32_t>(error.Number()) > 0) {
            kallow::PromptService::Current().Message(
                this, "Printing Error", QString::fromStdString(error.Description()),
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
        }
    }
}

}  // namespace fennick
