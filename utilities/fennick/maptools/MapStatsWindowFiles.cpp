// The Map Stats window's File commands: opening, compiling, totalling, saving and printing the
// statistics of map files. What they read and write is the engines' (MapStatFile, MapStatList,
// TotalsCompiler, ListPageModel); here they meet the windows, dialogs and prompts.
#include "MapStatsWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidgetItem>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <string>

#include <automation/Error.h>
#include <engines/MapStatFile.h>
#include <engines/MapStatList.h>
#include <engines/TextAttributes.h>
#include <engines/TextFileWriter.h>
#include <engines/TitleBlock.h>
#include <kallow/KallowDialog.h>
#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "BOMSupport.h"
#include "CompileTotalsDialog.h"
#include "FormSupport.h"
#include "ListPrintJob.h"
#include "StatsWindow.h"
#include "TextAttributesDialog.h"
#include "TitleBlockSettingsDialog.h"
#include "TitleBlockUpdateDialog.h"
#include "UtilitiesServer.h"
#include "cad/AcadWindows.h"
#include "windows/CellCopyGrid.h"
#include "windows/ReportPrinter.h"

namespace fennick {
namespace {

using bom::dataFolder;
using bom::kHelpStatus;
using bom::kSource;
using bom::message;
using bom::step;

// Widens a list's name column to its longest name in the list's font, as far as the window
// leaves room beside the longest count; a column the user made wider stays as it is.
void widenNameColumn(QTableWidget& grid, const std::vector<MapStatListRow>& rows,
                     const QFont& names, const QFont& counts) {
    // Each column is measured in its own font, since the name and count fonts are set separately
    // and the same text can differ in width between them. With no rows both widths stay 0 and only
    // the margin counts.
    const QFontMetrics nameMetrics(names);
    const QFontMetrics countMetrics(counts);
    int widestName = 0;
    int widestCount = 0;
    for (const MapStatListRow& row : rows) {
        widestName =
            std::max(widestName, nameMetrics.horizontalAdvance(QString::fromStdString(row.name)));
        widestCount =
            std::max(widestCount, countMetrics.horizontalAdvance(QString::number(row.count)));
    }
    // The cell's own margins on either side of the text.
    const int margin =
        2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 8;
    // The smaller of two widths wins: what the longest name needs, and what is left beside the
    // widest count. With a margin of 14, a viewport of 400 and a widest count of 30, a name of 180
    // gives min(194, 356) = 194, while a name of 500 gives min(514, 356) = 356.
    const int wanted =
        std::min(widestName + margin, grid.viewport()->width() - widestCount - margin);
    // The column is widened here and not narrowed. In a very narrow window the wanted width can
    // fall below zero, and this test then leaves the column as it is.
    if (grid.columnWidth(0) < wanted) {
        grid.setColumnWidth(0, wanted);
    }
}

}  // namespace

// Rebuilds the whole list from the record held in memory; the file is not read again. It can
// therefore run whenever the zero option or the text attributes change, and it needs the slot's
// record to be in place first.
void MapStatsWindow::Regen(int slot) {
    try {
        // Qt keeps override cursors on a stack, so this call needs exactly one restore on each way
        // out: one at the normal end and one in the handler.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const MapStatRecord& record = Record(slot);
        setStatus(QString::fromStdString(record.compiled));
        StatsWindow* window = StatWindow(slot);
        // A record without entries, or a slot without a window, changes the status text only;
        // whatever the grid held stays.
        if (record.EntryCount() > 0 && window != nullptr) {
            // The Zero entry's check mark is read at the time of the rebuild, so toggling it takes
            // effect on a list at its next Regen.
            const std::vector<MapStatListRow> rows =
                MapStatList::Build(record, mnuEditZero_->isChecked());
            const FontSetting& first = TextAttributes::Current().Font(0);
            const FontSetting& second = TextAttributes::Current().Font(1);
            const QFont font1 = TextAttributesDialog::ToQFont(first);
            const QFont font2 = TextAttributesDialog::ToQFont(second);
            const QColor colour1 = TextAttributesDialog::ToQColor(first);
            const QColor colour2 = TextAttributesDialog::ToQColor(second);
            CellCopyGrid& grid = window->Grid();
            // Painting is held back while the cells are replaced, so the user does not see a
            // half-filled list. It must be switched on again on every way out, or the grid would
            // stay frozen.
            grid.setUpdatesEnabled(false);
            // This deletes the old cell items but keeps the headers; setting the row count then
            // adds or drops rows to match the new list.
            grid.clearContents();
            grid.setRowCount(static_cast<int>(rows.size()));
            for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
                const MapStatListRow& row = rows[static_cast<std::size_t>(r)];
                auto* name = new QTableWidgetItem(QString::fromStdString(row.name));
                name->setFont(font1);
                name->setForeground(colour1);
                auto* count = new QTableWidgetItem(QString::number(row.count));
                count->setFont(font2);
                count->setForeground(colour2);
                // The grid takes ownership of both items here, and deletes them when they are
                // replaced or cleared.
                grid.setItem(r, 0, name);
                grid.setItem(r, 1, count);
            }
            // Row heights depend on the fonts just given to the items, so this has to follow the
            // filling loop.
            grid.resizeRowsToContents();
            widenNameColumn(grid, rows, font1, font2);
            grid.setUpdatesEnabled(true);
        }
        QApplication::restoreOverrideCursor();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        // The failure may have come after painting was held back. Switching it on again does no
        // harm if it was already on.
        if (StatsWindow* window = StatWindow(slot)) {
            window->Grid().setUpdatesEnabled(true);
        }
        // This has to be called inside the handler, while the exception is still the current one,
        // so that the error can be passed on to the caller.
        UtilitiesServer::PassUpError(std::string(kSource) + "Regen");
    }
}

// Returns the slot on success and a negative value when nothing was opened. It fills the slot's
// record and window but leaves slotInUse_ and openWindowCount_ alone; mnuFileOpenClick sets those
// once it sees a result of 0 or more. The openTotals_ flag decides whether the path is the totals
// file or one the user picks.
int MapStatsWindow::OpenStat(int slot) {
    std::filesystem::path path;
    QString title;
    if (openTotals_) {
        // Where the compile writes them; totals an older installation compiled into the data
        // folder are still found there. The process's current folder is nobody's business here.
        path = CompileTotalsDialog::TotalsFile();
        // The older place is taken only when the usual one has no file. If neither has one, the
        // path stays at the usual place and the next check offers to compile.
        if (!std::filesystem::exists(path) &&
            std::filesystem::exists(dataFolder() / MapStatFile::TotalsName)) {
            path = dataFolder() / MapStatFile::TotalsName;
        }
        // The last four characters are cut off before the title is shown, so this text gives a
        // window called "TOTALS".
        title = "TOTALS.xxx";
        if (!std::filesystem::exists(path)) {
            const auto answer = kallow::PromptService::Current().Message(
                this, "Open Totals", "No totals file found.  Compile totals now?",
                kallow::MessageButtons::OkCancel, kallow::MessageIcon::Question);
            if (answer != kallow::MessageAnswer::Ok) {
                return kNothingRead;
            }
            // A successful compile comes back into this method through mnuCompileClick,
            // mnuTotalsClick and mnuFileOpenClick, and that inner call does the opening and the
            // counting. The negative result below keeps the outer call from counting the window
            // again.
            mnuCompileClick();
            // A successful compile has opened the totals already, through Open Totals; reading
            // them again here would set the window up twice.
            return kNothingRead;
        }
    } else {
        // The same dialog serves the save and print commands, so the name and folder they left
        // behind, such as "BOM.TXT", are cleared before use.
        kallow::KallowDialog& open = dialog();
        open.FileName.clear();
        open.InitialDir.clear();
        // The CAD bridge writes map statistics to the "BOM" folder of the per-user folder.
        const std::filesystem::path maps =
            std::filesystem::path(zemtra::ZemtraSettings::UserFolder()) / "BOM";
        if (std::filesystem::is_directory(maps)) {
            open.InitialDir = QString::fromStdString(maps.string());
        } else if (std::filesystem::is_directory(dataFolder())) {
            open.InitialDir = QString::fromStdString(dataFolder().string());
        }
        // As the CAD bridge writes them; a name typed without it finds the file whatever the
        // case of its extension.
        open.DefaultExt = "bom";
        open.Filter = "Map Stat Files (*.bom)|*.bom";
        open.Flags = 0x280004;
        // With this set, cancelling arrives as an Error numbered kCancelError. The handler below
        // passes over that number in silence and shows a message for other errors; both end with
        // nothing read.
        open.CancelRaisesError = true;
        try {
            open.OpenDialog();
        } catch (const automation::Error& error) {
            if (error.Number() != kallow::KallowDialog::kCancelError) {
                message(this, kCaption,
                        QString("Error #%1:%2 error occurred during file open.")
                            .arg(error.SignedNumber())
                            .arg(QString::fromStdString(error.Description())),
                        kallow::MessageIcon::Warning);
            }
            return kNothingRead;
        }
        if (open.FileName.isEmpty()) {
            return kNothingRead;
        }
        path = open.FileName.toStdString();
        title = QFileInfo(open.FileName).fileName();
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    MapStatRecord record;
    try {
        record = MapStatFile::Read(path, std::string(kSource) + "OpenStat");
    } catch (const automation::Error& error) {
        // The wait cursor is taken off before any message appears and before the error leaves this
        // method, since no later line would remove it on these paths.
        QApplication::restoreOverrideCursor();
        // A failure on the totals file goes up to mnuFileOpenClick, which logs it and tells the
        // user. A file the user picked is reported right here instead, and the result is
        // kNotMapStat.
        if (openTotals_) {
            try {
                throw;
            } catch (...) {
                UtilitiesServer::PassUpError(std::string(kSource) + "OpenStat");
            }
        }
        // A file that cannot be read is no map statistics file to the user either.
        const QString text = error.Number() == MapStatFile::ErrNotValid
                                 ? QString::fromStdString(error.Description())
                                 : QString(MapStatFile::NotValid);
        message(this, kCaption, text, kallow::MessageIcon::Warning);
        return kNotMapStat;
    }
    // Only a file read whole replaces what the slot held.
    mapStat_.at(static_cast<std::size_t>(slot)) = std::move(record);

    // This is a reference into the array, so a window created below is stored in its slot. The
    // QPointer turns null by itself when the window is deleted, which is how a slot comes to need
    // a new one.
    auto& window = statWindows_.at(static_cast<std::size_t>(slot));
    if (window.isNull()) {
        // The window has to be added to the area before it is placed, because placeNewChild counts
        // the area's windows and takes this one off the total.
        window = new StatsWindow(*this, chartStyle_);
        area_->addSubWindow(window);
        placeNewChild(window);
    }
    // Drops a dot and a three-letter extension: "floor2.bom" has 10 characters, so the first 6
    // remain and the title is "floor2".
    if (title.size() >= 4) {
        window->setWindowTitle(title.left(title.size() - 4));
    }
    window->show();
    area_->setActiveSubWindow(window);
    QApplication::restoreOverrideCursor();
    // Values skipped while reading: the rest is shown, and the user learns which lines count as 0.
    const std::vector<std::string>& notes = mapStat_.at(static_cast<std::size_t>(slot)).notes;
    // Notes do not make the opening fail. The window is already shown and the slot is returned as
    // usual after the message.
    if (!notes.empty()) {
        QString text = QString::fromStdString(path) + ":";
        for (const std::string& note : notes) {
            text += "\n" + QString::fromStdString(note);
        }
        message(this, kCaption, text, kallow::MessageIcon::Warning);
    }
    return slot;
}

void MapStatsWindow::placeNewChild(QMdiSubWindow* window) {
    // Room for the eight view buttons and a useful part of the list, cascaded below the windows
    // already open and always wholly inside the frame: left to itself, the area would put a
    // window that fits nowhere beside the others past the frame's edge.
    const QRect room = area_->viewport()->rect();
    // Two thirds of the room, but at least 460 wide and at most the room itself: 900 gives 600,
    // 600 gives 460 instead of 400, and 400 gives 400. The height follows the same rule with 320
    // as its lower bound.
    const int width = std::min(std::max(460, room.width() * 2 / 3), room.width());
    const int height = std::min(std::max(320, room.height() * 2 / 3), room.height());
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    const auto cascade = [step](int before, int span) {
        // Back to the top left once the cascade reaches the far edge.
        return span > 0 ? (before * step) % (span + 1) : 0;
    };
    // The window itself is already in the list, hence the minus one; the first window gets 0 and
    // sits at the top left. With a title bar of 30 and 200 pixels to spare, the seventh window
    // moves by 180, while the eighth would need 210 and wraps to 210 % 201 = 9.
    const int before = static_cast<int>(area_->subWindowList().size()) - 1;
    window->setGeometry(cascade(before, room.width() - width),
                        cascade(before, room.height() - height), width, height);
}

// Serves both Open and Open Totals, told apart by openTotals_. Slot 0 is kept for the totals, and
// files take slots 1 to 10.
void MapStatsWindow::mnuFileOpenClick() {
    try {
        int slot = 0;
        if (!openTotals_) {
            // The lowest free slot is taken: with 1, 2 and 4 in use, the search stops at 3.
            slot = 1;
            while (slot <= 10 && slotInUse_[static_cast<std::size_t>(slot)]) {
                ++slot;
            }
            if (slot > 10) {
                openTotals_ = false;
                return;  // every slot is taken; the command is disabled then
            }
        }
        const int r = OpenStat(slot);
        // A negative result means the opening was cancelled, refused or already done by a compile,
        // so no slot is marked and no count changes.
        if (r >= 0) {
            StatsWindow* window = StatWindow(r);
            if (r == 0) {
                mnuTotals_->setEnabled(false);
            }
            slotInUse_[static_cast<std::size_t>(r)] = true;
            ++openWindowCount_;
            // The window carries its slot number from here on; PrintModel, for one, uses it to get
            // from the active window to its record.
            window->SetSlot(r);
            MapStatRecord& record = mapStat_[static_cast<std::size_t>(r)];
            // OpenStat has just put a newly read record in the slot, so the zero option and the
            // view are set on it afresh.
            record.showZeros = mnuEditZero_->isChecked();
            record.view = ViewAll;
            setStatus(QString::fromStdString(record.compiled));
            window->PressButton(ViewAll);
            // Only the step from no window to one switches the list commands on; later windows
            // find them enabled.
            if (openWindowCount_ == 1) {
                setListCommands(true);
            }
            if (openWindowCount_ > 9) {
                setOpenEnabled(false);
            }
            Regen(r);
        }
    } catch (...) {
        // The read failed: nothing was opened, and the user hears why.
        const std::string why = DescribeFailure(std::current_exception());
        UtilitiesServer::LogError(std::string(kSource) + "mnuFileOpen_Click");
        message(this, kCaption, QString::fromStdString(why), kallow::MessageIcon::Warning);
    }
    // The flag holds for a single opening. Cleared here after success, cancelling or failure, it
    // cannot make the next File Open go for the totals.
    openTotals_ = false;
}

void MapStatsWindow::mnuTotalsClick() {
    step("mnuTotals_Click", [this] {
        // The compile command comes here directly, so the totals window may still be open with the
        // old figures. It is closed first, and the new totals are then opened like any other file.
        if (slotInUse_[0] && statWindows_[0]) {
            statWindows_[0]->close();
        }
        // The flag is the only thing that tells mnuFileOpenClick and OpenStat to go for the
        // totals, so it has to be set just before the call.
        openTotals_ = true;
        mnuFileOpenClick();
    });
}

void MapStatsWindow::mnuCompileClick() {
    step("mnuCompile_Click", [this] {
        compileCancelled_ = false;
        // A dialog the user cancelled is kept and used again. After an accepted compile it is
        // deleted, the QPointer turns null, and the next call builds a new one.
        if (total_.isNull()) {
            total_ = new CompileTotalsDialog(this);
        }
        const int result = kallow::PromptService::Current().RunDialog(*total_);
        compileCancelled_ = result != QDialog::Accepted;
        if (result == QDialog::Accepted) {
            // The list is read afresh the next time.
            delete total_;
        }
        // Only an accepted dialog leads on to opening the totals; after a cancel, any totals
        // window already open is left as it was.
        if (!compileCancelled_) {
            mnuTotalsClick();
        }
    });
}

void MapStatsWindow::mnuFileCloseClick() {
    step("mnuFileClose_Click", [this] {
        if (QMdiSubWindow* active = ActiveStats()) {
            active->close();
        }
    });
}

void MapStatsWindow::mnuFileSaveClick() {
    // Declared outside the try block so that the error message can name the file. It stays empty
    // if the failure comes before the dialog has returned a name.
    QString chosen;
    try {
        kallow::KallowDialog& save = dialog();
        save.FileName = "BOM.TXT";
        save.InitialDir = MapFolders::SaveFolder();
        save.DefaultExt = "TXT";
        save.Filter = "Text Files (*.txt)|*.txt";
        save.Flags = 2623494;
        save.CancelRaisesError = true;
        save.SaveDialog();
        chosen = save.FileName;
        // Set only after the dialog has closed, so the user does not pick a file under a wait
        // cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const StatsWindow* window = ActiveStats();
        TextFileWriter out(chosen.toStdString(), std::string(kSource) + "mnuFileSave_Click");
        const CellCopyGrid& grid = window->Grid();
        // Writes the rows as the grid shows them, name and count parted by a tab, so the current
        // view and order go into the file. A cell without an item gives an empty text, and the tab
        // is still written.
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QTableWidgetItem* name = grid.item(r, 0);
            const QTableWidgetItem* count = grid.item(r, 1);
            out.Line(
                ((name ? name->text() : QString()) + '\t' + (count ? count->text() : QString()))
                    .toStdString());
        }
        // Commit follows the last line, so an error thrown while writing skips it and goes to the
        // handler.
        out.Commit();
        QApplication::restoreOverrideCursor();
    } catch (const automation::Error& error) {
        // The error may come from the dialog, before the wait cursor was set, or from the writing,
        // after it. The check tells the two apart.
        if (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
        if (error.Number() == kallow::KallowDialog::kCancelError) {
            return;
        }
        UtilitiesServer::LogError(std::string(kSource) + "mnuFileSave_Click");
        // The system's words first, then why, so that the user knows where to save instead.
        message(this, kCaption,
                "Error saving " + chosen + ".\n" + QString::fromStdString(error.Description()),
                kallow::MessageIcon::Information);
    }
}

void MapStatsWindow::mnuFileDelimClick() {
    try {
        kallow::KallowDialog& save = dialog();
        save.FileName = "BOM.DEL";
        save.InitialDir = MapFolders::SaveFolder();
        save.DefaultExt = "DEL";
        save.Filter = "Deliminated files (*.del)|*.del";
        save.Flags = 526342;
        save.CancelRaisesError = true;
        save.SaveDialog();
        // Unlike the text file, which copies the grid, the delimited file is built from the record
        // of the active slot together with the zero option.
        const int slot = activeSlot();
        MapStatList::WriteDelimited(Record(slot), mnuEditZero_->isChecked(),
                                    save.FileName.toStdString(),
                                    std::string(kSource) + "mnuFileDelim_Click");
    } catch (const automation::Error& error) {
        if (error.Number() == kallow::KallowDialog::kCancelError) {
            return;
        }
        UtilitiesServer::LogError(std::string(kSource) + "mnuFileDelim_Click");
        message(this, kCaption, QString::fromStdString(error.Description()),
                kallow::MessageIcon::Warning);
    }
}

void MapStatsWindow::mnuFilePrintSetupClick() {
    try {
        kallow::KallowDialog& setup = dialog();
        setup.Flags = 64;
        setup.CancelRaisesError = true;
        setup.PrinterDialog();
    } catch (const automation::Error& error) {
        if (error.Number() == kallow::KallowDialog::kCancelError) {
            return;
        }
        QApplication::beep();
        // A number that is not negative gets a space before it and a negative one does not, as its
        // sign already parts it from the word: 5 reads "Error 5:" and -5 reads "Error-5:".
        message(this, kCaption,
                QString("Error%1:%2")
                    .arg(error.SignedNumber() >= 0 ? " " + QString::number(error.SignedNumber())
                                                   : QString::number(error.SignedNumber()))
                    .arg(QString::fromStdString(error.Description())),
                kallow::MessageIcon::Warning);
    }
}

// Takes a copy of the active window's list as text, read from the grid, so the page shows the same
// rows in the same order as the screen.
ListPageModel MapStatsWindow::PrintModel() const {
    const StatsWindow* window = ActiveStats();
    ListPageModel model;
    model.jobName = kCaption;
    // Without an active window the model has its job name but neither header nor rows.
    if (window == nullptr) {
        return model;
    }
    // The third line joins the window title and the record's compiled text with a space; the empty
    // fourth one sets the header off from the rows.
    model.header = {
        "Orvane Map Stat File",
        "Printed: " + ReportPrinter::PrintedAt(QDateTime::currentDateTime()),
        (window->windowTitle() + " ").toStdString() + Record(window->Slot()).compiled,
        "",
    };
    const CellCopyGrid& grid = window->Grid();
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QTableWidgetItem* name = grid.item(r, 0);
        const QTableWidgetItem* count = grid.item(r, 1);
        model.rows.push_back({(name ? name->text() : QString()).toStdString(),
                              (count ? count->text() : QString()).toStdString()});
    }
    return model;
}

void MapStatsWindow::mnuFilePrintClick() {
    try {
        kallow::KallowDialog& printer = dialog();
        printer.Flags = 1048588;
        printer.CancelRaisesError = true;
        printer.PrinterDialog();
        // Cleared once the printer dialog is accepted, so that a cancel from an earlier print does
        // not carry over into this one.
        printCancelled_ = false;
        StatsWindow* window = ActiveStats();
        if (window == nullptr) {
            return;
        }
        // The name column's width on screen is turned from pixels into twips: 200 pixels at 15
        // twips each make 3000. The failure callback holds a plain pointer to the dialog's
        // printer, so the dialog has to outlive the print job.
        PrintListInBox(this, printer.Printer(), PrintModel(),
                       window->Grid().columnWidth(0) * UtilitiesServer::Instance().ScreenTwipsX(),
                       "Sending " + window->windowTitle() + " to printer...", printCancelled_,
                       [this, target = &printer.Printer()] {
                           message(this, kCaption,
                                   "Print error.\n\n" + kallow::PrintFailure(*target),
                                   kallow::MessageIcon::Information);
                       });
    } catch (const automation::Error& error) {
        if (error.Number() == kallow::KallowDialog::kCancelError) {
            return;
        }
        // The details go to the log only; the user gets a fixed text, unlike the save commands,
        // which show the error's description.
        UtilitiesServer::LogError(std::string(kSource) + "mnuFilePrint_Click");
        message(this, kCaption, "Printing error.", kallow::MessageIcon::Warning);
    }
}

}  // namespace fennick
