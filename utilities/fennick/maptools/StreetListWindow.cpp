/*
 * Shows a list of streets with their maps in a two-column grid and runs the commands that compile,
 * search, copy, save and print it. The list lives in StreetListState, so it is separate from the
 * window. loadCache fills it from a file, showList copies it into the grid, and UpdateTextAtts
 * then sets fonts, row height and the name column's width. Finding, printing and the text save
 * read the grid, while the delimited save and the cache read the shared list, so showList has to
 * follow a change of that list. Closing deletes the open dialogs first and then calls StoreWork,
 * which writes the settings and the cache. The flags compiled_, cacheRead_, compiledHere_ and
 * keepCacheFile_ decide whether a compile asks about saving and whether the cache may be written.
 */
#include "StreetListWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidgetItem>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

#include <automation/Error.h>
#include <engines/StreetList.h>
#include <engines/StreetListFiles.h>
#include <engines/TextAttributes.h>
#include <engines/TextFileWriter.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "CompileStreetsDialog.h"
#include "DialogTypeAhead.h"
#include "FindStreetDialog.h"
#include "FormSupport.h"
#include "ListPrintJob.h"
#include "TextAttributesDialog.h"
#include "UtilitiesServer.h"
#include "windows/CellCopyGrid.h"
#include "windows/ReportPrinter.h"

namespace fennick {
namespace {

// Ends in a dot because procedure names are appended directly, giving for example
// "Fennicks.frmStreetList.mnuFileSave_Click" in the error log.
constexpr const char* kStreetListSource = "Fennicks.frmStreetList.";
constexpr const char* kStreetListHelpStatus = "Press [F1] for Help.";

// Binds this window's source prefix to LoggedStep, so that a handler gives just its procedure name
// and its work.
void streetListStep(const char* procedure, const std::function<void()>& work) {
    LoggedStep(kStreetListSource, procedure, work);
}

// Goes through the current PromptService, as the window's dialogs do. The answer matters where
// more than the Ok button is offered, as in mnuFileCompileClick.
kallow::MessageAnswer streetListMessage(
    QWidget* owner, const QString& title, const QString& text, kallow::MessageIcon icon,
    kallow::MessageButtons buttons = kallow::MessageButtons::Ok) {
    return kallow::PromptService::Current().Message(owner, title, text, buttons, icon);
}

// Gives a reference to the shared list, not a copy: assigning through it, as loadCache does,
// replaces the list for everything else that reads StreetListState.
std::vector<Street>& streets() {
    return StreetListState::Current().streets;
}

// A cell without an item reads as empty text, so the callers that walk the grid need no null check
// of their own.
QString cellText(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item != nullptr ? item->text() : QString();
}

// The Cancel of a file or printer dialog, which every command takes as a silent end.
bool cancelled(const automation::Error& error) {
    return error.Number() == kallow::KallowDialog::kCancelError;
}

}  // namespace

// The order matters: load reaches into the menu actions, toolbar buttons, message label and grid,
// so all of them have to exist before it runs.
StreetListWindow::StreetListWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmStreetList");
    buildMenus();
    buildToolbar();
    message_ = new QLabel(this);
    message_->setObjectName("StatusBarMessage");
    statusBar()->addWidget(message_, 1);
    // Each name gives both the object name and the text: "Caps" becomes the panel "StatusBarCaps"
    // showing "CAPS".
    for (const char* state : {"Caps", "Num", "Ins"}) {
        auto* panel = new QLabel(QString(state).toUpper(), this);
        panel->setObjectName(QString("StatusBar%1").arg(state));
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumWidth(20);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(panel);
    }
    buildGrid();
    // Keys typed with the one that opens a dialog (Compile, Save Delimited) are for that dialog.
    new DialogTypeAhead(this);
    load();
}

// Defined here and not in the header, where KallowDialog is just declared: the unique_ptr needs
// the complete type to delete it.
StreetListWindow::~StreetListWindow() = default;

void StreetListWindow::load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    streetListStep("Form_Load", [this] {
        setWindowTitle(kCaption);
        setMinimumSize(250, 150);
        compiled_ = false;
        // StoreWork writes -1 for a shown toolbar and 0 for a hidden one. Reading treats every
        // value other than 0 as shown.
        toolbarVisible_ = settings_.ReadNumber(kSection, "Toolbars", -1, true) != 0;
        toolbar1_->setVisible(toolbarVisible_);
        // The commands that need a list start disabled; loadCache or a finished compile enables
        // them.
        setListCommands(false);
        message_->setText(kStreetListHelpStatus);
    });
    // The fonts have to be loaded before loadCache, because showList applies them to the rows it
    // creates.
    streetListStep("Form_Load", [this] { TextAttributes::Current().Load(settings_, kSection); });
    loadCache();
    if (ssList_->rowCount() == 0) {
        // Rows to come and the name column take the list's fonts even before there is a list.
        UpdateTextAtts();
    }
    // Runs after the fonts have set the column width and row height it measures, and before the
    // stored position is restored, so that a stored placement replaces this computed one.
    streetListStep("Form_Load", [this] { openAtListSize(); });
    streetListStep("Form_Load", [this] {
        zemtra::ZemtraWidgets::RestoreFormPosition(settings_, kSection, this);
    });
    QApplication::restoreOverrideCursor();
}

void StreetListWindow::openAtListSize() {
    // The designed 7680 x 4365 twips show a handful of rows: a window whose placement was never
    // stored opens with room for the name column, the maps beside it and twenty rows in the
    // list's fonts (UpdateTextAtts has sized both), centred on the screen and never larger.
    const UtilitiesServer& server = UtilitiesServer::Instance();
    // Font 1 belongs to the maps column and font 0 to the names, whose column width already
    // reflects its font.
    const QFontMetrics maps(TextAttributesDialog::ToQFont(TextAttributes::Current().Font(1)));
    const int row = ssList_->verticalHeader()->defaultSectionSize();
    const int frame = 2 * ssList_->frameWidth();
    // Width is the name column, fifty average characters of maps, the scroll bar and the frame.
    // With a 175 pixel name column, 7 pixel characters, a 17 pixel bar and a 1 pixel frame on each
    // side that is 175 + 350 + 17 + 2 = 544.
    QSize wanted(ssList_->columnWidth(0) + maps.averageCharWidth() * kMapsColumnChars +
                     ssList_->verticalScrollBar()->sizeHint().width() + frame,
                 menuBar()->sizeHint().height() + toolbar1_->sizeHint().height() +
                     ssList_->horizontalHeader()->sizeHint().height() + 20 * row + frame +
                     statusBar()->sizeHint().height());
    // Takes the larger value in each direction. At 15 twips to the pixel the designed size is 512
    // x 291, so a wanted 544 x 250 becomes 544 x 291.
    wanted = wanted.expandedTo(QSize(7680 / server.ScreenTwipsX(), 4365 / server.ScreenTwipsY()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        resize(wanted);
        return;
    }
    const QRect room = screen->availableGeometry();
    // At most nine tenths of the free screen area: 1920 x 1040 allows 1728 x 936. The cap comes
    // after the designed minimum and so wins over it on a small screen.
    resize(wanted.boundedTo(room.size() * 9 / 10));
    // rect() starts at 0,0, so its centre is half the window's size; subtracting it from the
    // screen's centre gives the top left corner. It has to follow resize to use the new size.
    move(room.center() - rect().center());
}

std::filesystem::path StreetListWindow::cacheFile() {
    // Beside the street exports, which the CAD bridge writes into the user's folder: the data
    // folder of an installation is not the user's to write.
    return MapFolders::User(StreetList::SourceFolderName) / StreetList::CacheFileName;
}

std::filesystem::path StreetListWindow::legacyCacheFile() {
    return std::filesystem::path(zemtra::ZemtraSettings::ProgramFolder()) /
           StreetList::SourceFolderName / StreetList::CacheFileName;
}

// Tries the user's file, then the older location. A successful read replaces the shared list,
// fills the grid and enables the commands; a failed one leaves all three alone and protects the
// file from the next close.
void StreetListWindow::loadCache() {
    std::error_code ignored;
    std::filesystem::path cache = cacheFile();
    // The error_code overload reports failure as false and does not throw, so a path that cannot
    // be examined counts as having no cache.
    if (!std::filesystem::is_regular_file(cache, ignored)) {
        // A list kept by an older installation is read from the data folder once; the next
        // close writes it into the user's folder, which is read from then on.
        cache = legacyCacheFile();
        if (!std::filesystem::is_regular_file(cache, ignored)) {
            // The grid stays empty and the list in memory keeps what it held.
            return;
        }
    }
    try {
        // Read whole and checked before anything is taken: a damaged file gives nothing.
        streets() = StreetListFiles::ReadCache(cache);
        cacheRead_ = true;
        showList();
        setListCommands(true);
    } catch (const automation::Error& error) {
        // Makes StoreWork skip the cache, which would otherwise overwrite the unreadable file on
        // closing. An accepted compile clears it.
        keepCacheFile_ = true;
        UtilitiesServer::LogError(std::string(kStreetListSource) + "Form_Load");
        // The window loads inside a client's Show: the call is answered first and the user told
        // once the window is up, so that no call waits on the user and none is served half-way.
        const QString text = QString::fromStdString(error.Description()) +
                             " It is kept as it is until a new list is compiled.";
        // The text is captured by value because the error is gone when the timer fires. Naming
        // this window as the context drops the call if the window is destroyed first.
        QTimer::singleShot(0, this, [this, text] {
            streetListMessage(this, kCaption, text, kallow::MessageIcon::Warning);
            // Nothing after the answer: a Hide served while the box was up may have closed the
            // window and the box with it.
        });
    }
}

// Rebuilds the grid from the shared list, row r showing entry r. The table owns the items it is
// given, and clearContents deletes those of the previous list. Painting is held back until all
// cells are set, and UpdateTextAtts comes last because new items carry default fonts and colours.
void StreetListWindow::showList() {
    const std::vector<Street>& list = streets();
    ssList_->setUpdatesEnabled(false);
    ssList_->clearContents();
    ssList_->setRowCount(static_cast<int>(list.size()));
    for (int r = 0; r < static_cast<int>(list.size()); ++r) {
        const Street& street = list[static_cast<std::size_t>(r)];
        ssList_->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(street.name)));
        ssList_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(street.maps)));
    }
    ssList_->setUpdatesEnabled(true);
    UpdateTextAtts();
}

// Needs the fonts loaded, but no rows: with an empty grid it still sets the row height and name
// column that openAtListSize relies on.
void StreetListWindow::UpdateTextAtts() {
    streetListStep("UpdateTextAtts", [this] {
        const FontSetting& first = TextAttributes::Current().Font(0);
        const FontSetting& second = TextAttributes::Current().Font(1);
        const QFont font1 = TextAttributesDialog::ToQFont(first);
        const QFont font2 = TextAttributesDialog::ToQFont(second);
        const QColor colour1 = TextAttributesDialog::ToQColor(first);
        const QColor colour2 = TextAttributesDialog::ToQColor(second);
        ssList_->setUpdatesEnabled(false);
        for (int r = 0; r < ssList_->rowCount(); ++r) {
            if (QTableWidgetItem* name = ssList_->item(r, 0)) {
                name->setFont(font1);
                name->setForeground(colour1);
            }
            if (QTableWidgetItem* maps = ssList_->item(r, 1)) {
                maps->setFont(font2);
                maps->setForeground(colour2);
            }
        }
        // One height for every row, from the larger font: measuring 15000 rows one by one
        // would cost more than the list itself.
        const int height = std::max(QFontMetrics(font1).height(), QFontMetrics(font2).height()) + 4;
        // Lowered first, so that the header's own minimum does not limit the height set next.
        ssList_->verticalHeader()->setMinimumSectionSize(1);
        ssList_->verticalHeader()->setDefaultSectionSize(height);
        // The name column's width counts characters of the names' own font: a larger font
        // widens it rather than cutting the names.
        const int names = QFontMetrics(font1).averageCharWidth() * kNameColumnChars;
        if (ssList_->columnWidth(0) < names) {
            ssList_->setColumnWidth(0, names);
        }
        ssList_->setUpdatesEnabled(true);
    });
}

QString StreetListWindow::StatusText() const {
    return message_->text();
}

// Switches everything that needs a list. Compile is left out, since it is the way to a first list.
void StreetListWindow::setListCommands(bool enabled) {
    for (QAction* action : {mnuFilePrint_, mnuFileSave_, mnuFileDelim_, mnuEditCopy_, mnuEditFind_,
                            mnuFindNext_, mnuSettingsFont_, mnuWindowToolbar_}) {
        // The entries too, so that their keys follow their menus.
        action->setEnabled(enabled);
    }
    mnuEdit_->menuAction()->setEnabled(enabled);
    mnuSettings_->menuAction()->setEnabled(enabled);
    // The array is indexed by toolbar position from 1, so slot 0 holds no button and must not be
    // touched here.
    for (int position : {2, 3, 5, 6}) {
        toolButton_[static_cast<std::size_t>(position)]->setEnabled(enabled);
    }
}

void StreetListWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // ActivationChange also arrives when the window loses activation, hence the isActiveWindow
    // test. A window activated while minimized is restored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isMinimized()) {
        streetListStep("Form_Activate", [this] { showNormal(); });
    }
}

void StreetListWindow::closeEvent(QCloseEvent* event) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The QPointers are null for dialogs that are not open, and deleting null does nothing.
    // Deleting an open one sets its pointer to null, which showCompile and mnuEditFindClick check
    // after their dialogs return.
    streetListStep("Form_QueryUnload", [this] {
        delete compile_;
        delete find_;
        delete textAtt_;
    });
    StoreWork();
    QApplication::restoreOverrideCursor();
    event->accept();
}

// Settings and cache are separate steps, and an early return in the second leaves just the cache
// unwritten.
void StreetListWindow::StoreWork() {
    streetListStep("Form_QueryUnload", [this] {
        settings_.WriteNumber(kSection, "Toolbars", toolbarVisible_ ? -1 : 0, true);
        TextAttributes::Current().Save(settings_, kSection);
        zemtra::ZemtraWidgets::SaveFormPosition(settings_, kSection, this);
    });
    streetListStep("Form_QueryUnload", [this] {
        if (keepCacheFile_) {
            return;
        }
        const std::filesystem::path cache = cacheFile();
        std::error_code ignored;
        // If the folder is missing, it is created when a cache was read, a compile was accepted or
        // the list has entries. A cache read from the older location therefore gets its new folder
        // here.
        if (!std::filesystem::is_directory(cache.parent_path(), ignored)) {
            // A first start with nothing compiled and nothing read leaves no folder behind.
            if (!cacheRead_ && !compiledHere_ && streets().empty()) {
                return;
            }
            std::filesystem::create_directories(cache.parent_path());
        }
        // Written beside and renamed: a failed write keeps the previous list.
        StreetListFiles::WriteCache(cache, streets());
    });
}

// One dialog serves the file, printer and help commands. Values set for one command can still be
// there for the next, so the file and printer commands set the Flags they need before running it.
kallow::KallowDialog& StreetListWindow::dialog() {
    return OwnedDialog(dialog_, this);
}

void StreetListWindow::ssListColWidthChange(int column, int, int width) {
    streetListStep("ssList_ColWidthChange", [this, column, width] {
        // Measured in the grid's own font, not the names' font: at 6 pixels a character the least
        // is 30, so dragging to 12 gives 30. If the correction is reported back here, 30 is not
        // below 30 and nothing more happens.
        const int least = ssList_->fontMetrics().averageCharWidth() * kLeastNameColumnChars;
        if (column == 0 && width < least) {
            ssList_->setColumnWidth(0, least);
        }
    });
}

void StreetListWindow::mnuFileExitClick() {
    streetListStep("mnuFileExit_Click", [this] { close(); });
}

// Asks about saving when a compile in this window has read a file; a list that came from the cache
// is replaced without asking. Yes saves and continues to the compile from mnuFileSaveClick, No
// compiles at once, and any other answer stops.
void StreetListWindow::mnuFileCompileClick() {
    streetListStep("mnuFileCompile_Click", [this] {
        if (compiled_) {
            const auto answer = streetListMessage(this, "Save", "Save the current street list?",
                                                  kallow::MessageIcon::Question,
                                                  kallow::MessageButtons::YesNoCancel);
            if (answer == kallow::MessageAnswer::Yes) {
                compileAfterSave_ = true;
                mnuFileSaveClick();
                return;
            }
            if (answer != kallow::MessageAnswer::No) {
                return;
            }
        }
        showCompile();
    });
}

void StreetListWindow::showCompile() {
    delete compile_;
    compile_ = new CompileStreetsDialog(this);
    // Over the middle of the list, whatever the window manager would choose for a fixed dialog.
    compile_->move(geometry().center() - compile_->rect().center());
    const int result = kallow::PromptService::Current().RunDialog(*compile_);
    // The window may be closed while the dialog runs, which deletes it and clears compile_, so the
    // pointer is tested before it is used.
    if (result == QDialog::Accepted && compile_ != nullptr) {
        // Once true it stays true for later compiles, even if one of them reads no file.
        compiled_ = compiled_ || compile_->ReadAFile();
        compiledHere_ = true;
        // A new list replaces whatever the cache held, damaged or not.
        keepCacheFile_ = false;
        showList();
        setListCommands(true);
    }
    delete compile_;
}

void StreetListWindow::mnuFileSaveClick() {
    // Read and cleared before anything can fail, so that a cancelled or failed save does not start
    // a compile after some later, ordinary save.
    const bool thenCompile = compileAfterSave_;
    compileAfterSave_ = false;
    try {
        kallow::KallowDialog& save = dialog();
        save.FileName = "Strtlist.txt";
        save.InitialDir = MapFolders::SaveFolder();
        save.DefaultExt = "TXT";
        save.Filter = "Text Files (*.txt)|*.txt";
        save.Flags = 0x280806;
        // Turns Cancel into an automation::Error, so that it leaves through the catch below and
        // skips the writing.
        save.CancelRaisesError = true;
        save.RunDialog(kallow::KallowDialog::kSave);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The grid's own text: its cells, tab between the columns.
        TextFileWriter out(save.FileName.toStdString(),
                           std::string(kStreetListSource) + "mnuFileSave_Click");
        for (int r = 0; r < ssList_->rowCount(); ++r) {
            out.Line((cellText(*ssList_, r, 0) + '\t' + cellText(*ssList_, r, 1)).toStdString());
        }
        // Reached after the last row has been written; an error while writing a line leaves
        // without committing.
        out.Commit();
        QApplication::restoreOverrideCursor();
    } catch (const automation::Error& error) {
        // A cancelled dialog raises its error before the wait cursor is set, so there may be no
        // cursor to restore.
        if (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
        if (!cancelled(error)) {
            UtilitiesServer::LogError(std::string(kStreetListSource) + "mnuFileSave_Click");
            streetListMessage(this, kCaption, QString::fromStdString(error.Description()),
                              kallow::MessageIcon::Warning);
        }
        // Leaves before the compile below: a list that was not saved is not replaced.
        return;
    }
    if (thenCompile) {
        streetListStep("mnuFileSave_Click", [this] { showCompile(); });
    }
}

void StreetListWindow::mnuFileDelimClick() {
    try {
        kallow::KallowDialog& save = dialog();
        save.FileName = "Strtlist.del";
        save.InitialDir = MapFolders::SaveFolder();
        save.DefaultExt = "DEL";
        save.Filter = "Deliminated files (*.del)|*.del";
        save.Flags = 0x280806;
        save.CancelRaisesError = true;
        save.RunDialog(kallow::KallowDialog::kSave);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Writes the shared list and not the grid's text, unlike mnuFileSaveClick.
        StreetListFiles::WriteDelimited(save.FileName.toStdString(), streets());
        QApplication::restoreOverrideCursor();
    } catch (const automation::Error& error) {
        if (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
        if (!cancelled(error)) {
            streetListMessage(this, kCaption, QString::fromStdString(error.Description()),
                              kallow::MessageIcon::Warning);
        }
    }
}

void StreetListWindow::mnuFilePrintSetupClick() {
    try {
        kallow::KallowDialog& setup = dialog();
        setup.Flags = 0x40;
        setup.CancelRaisesError = true;
        setup.RunDialog(kallow::KallowDialog::kPrinter);
    } catch (const automation::Error& error) {
        if (!cancelled(error)) {
            streetListMessage(this, kCaption,
                              QString("Error%1:%2")
                                  .arg(error.SignedNumber())
                                  .arg(QString::fromStdString(error.Description())),
                              kallow::MessageIcon::Warning);
        }
    }
}

// Takes the rows in grid order, with an empty third header line after the title and the time of
// printing.
ListPageModel StreetListWindow::PrintModel() const {
    ListPageModel model;
    model.jobName = kCaption;
    model.header = {
        "Orvane Street List",
        "Printed: " + ReportPrinter::PrintedAt(QDateTime::currentDateTime()),
        "",
    };
    for (int r = 0; r < ssList_->rowCount(); ++r) {
        model.rows.push_back(
            {cellText(*ssList_, r, 0).toStdString(), cellText(*ssList_, r, 1).toStdString()});
    }
    return model;
}

void StreetListWindow::mnuFilePrintClick() {
    try {
        kallow::KallowDialog& printer = dialog();
        printer.Flags = 0x10000C;
        printer.CancelRaisesError = true;
        printer.PrinterDialog();
        printer.Printer().setCopyCount(printer.Copies);
        // Reset for each job, because the member keeps its value from the previous one.
        printCancelled_ = false;
        // The name column goes over in twips, not pixels: 175 pixels at 15 twips each are 2625.
        PrintListInBox(
            this, printer.Printer(), PrintModel(),
            ssList_->columnWidth(0) * UtilitiesServer::Instance().ScreenTwipsX(),
            "Sending street list to printer...", printCancelled_,
            [this] {
                streetListMessage(this, kCaption, "Printing error.",
                                  kallow::MessageIcon::Information);
            },
            kCaption);
    } catch (const automation::Error& error) {
        if (!cancelled(error)) {
            streetListMessage(this, kCaption, "Printing error.", kallow::MessageIcon::Information);
        }
    }
}

void StreetListWindow::mnuEditCopyClick() {
    streetListStep("mnuEditCopy_Click", [this] {
        ssList_->setFocus();
        QApplication::clipboard()->setText(ssList_->SelectedText());
    });
}

void StreetListWindow::mnuEditFindClick() {
    streetListStep("mnuEditFind_Click", [this] {
        // The grid's cells are not edited, so no text is ever selected inside one.
        StreetListState::Current().findText.clear();
        delete find_;
        find_ = new FindStreetDialog(this);
        kallow::PromptService::Current().RunDialog(*find_);
        // Read before the dialog is deleted, and false if closing the window has already deleted
        // it.
        const bool requested = find_ != nullptr && find_->FindRequested();
        delete find_;
        if (requested) {
            findIt();
        }
    });
}

// With no text to repeat, it acts as Find; otherwise it searches on from the current row.
void StreetListWindow::mnuFindNextClick() {
    streetListStep("mnuFindNext_Click", [this] {
        if (StreetListState::Current().findText.empty()) {
            mnuEditFindClick();
        } else {
            findIt();
        }
    });
}

void StreetListWindow::findIt() {
    streetListStep("FindIt", [this] {
        StreetListState& state = StreetListState::Current();
        ssList_->setFocus();
        // The search runs over the grid, which is what the user sees.
        std::vector<Street> rows;
        rows.reserve(static_cast<std::size_t>(ssList_->rowCount()));
        for (int r = 0; r < ssList_->rowCount(); ++r) {
            rows.push_back(
                {cellText(*ssList_, r, 0).toStdString(), cellText(*ssList_, r, 1).toStdString()});
        }
        // FindRow counts rows from 1, and 0 stands for no current row. With grid row 4 current it
        // is passed 5; a result of 8 selects grid row 7.
        const std::size_t active =
            ssList_->currentRow() < 0 ? 0 : static_cast<std::size_t>(ssList_->currentRow()) + 1;
        const auto found = StreetList::FindRow(rows, active, state.findText, state.findMatchCase);
        if (found) {
            const int row = static_cast<int>(*found) - 1;
            ssList_->setCurrentCell(row, 0);
            ssList_->scrollToItem(ssList_->item(row, 0));
            return;
        }
        streetListMessage(this, "Find",
                          "List has been searched. Cannot find \"" +
                              QString::fromStdString(state.findText) + "\"",
                          kallow::MessageIcon::Information);
        // Cleared after the message has used it, so that the next Find Next asks for a text
        // instead of repeating a failed search.
        state.findText.clear();
    });
}

void StreetListWindow::mnuSettingsClick() {
    // Brings the menu's tick into line with the flag, which load may have set from the settings.
    streetListStep("mnuSettings_Click", [this] { mnuWindowToolbar_->setChecked(toolbarVisible_); });
}

void StreetListWindow::mnuSettingsFontClick() {
    streetListStep("mnuSettingsFont_Click", [this] {
        delete textAtt_;
        textAtt_ = new TextAttributesDialog(this);
        textAtt_->SetLabels("Street Name Field", "Map Name Field");
        kallow::PromptService::Current().RunDialog(*textAtt_);
        delete textAtt_;
        // Applied whatever the dialog's result, which is not looked at; after an unchanged choice
        // it just sets the same fonts again.
        UpdateTextAtts();
    });
}

void StreetListWindow::mnuWindowToolbarClick() {
    streetListStep("mnuWindowToolbar_Click", [this] {
        // The flag is the state that counts: the toolbar and the tick follow it, and StoreWork
        // saves it for the next window.
        toolbarVisible_ = !toolbarVisible_;
        toolbar1_->setVisible(toolbarVisible_);
        mnuWindowToolbar_->setChecked(toolbarVisible_);
    });
}

void StreetListWindow::mnuHelpContentsClick() {
    // Uses the same shared dialog as the file and printer commands.
    streetListStep("mnuHelpContents_Click", [this] { ShowHelpContents(dialog(), "7000"); });
}

void StreetListWindow::mnuHelpAboutClick() {
    streetListStep("mnuHelpAbout_Click", [this] { ShowAbout(this, kCaption); });
}

}  // namespace fennick
