/*
 * Runs a frame window that reads map statistics files and shows each one in a child window as a
 * list of names and counts. A slot number ties together a record, its window and an in-use flag:
 * slot 0 holds the totals, slots 1 to 10 the opened files. mnuFileOpenClick picks the slot,
 * OpenStat reads the file and makes the window, and Regen fills the list from the record. Menu
 * commands find their target through the active child, and StatsClosing gives the slot back.
 * Settings are read in load and written in closeEvent.
 */
#include "frmBOM.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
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

#include "FormSupport.h"
#include "ListPrintJob.h"
#include "UtilitiesServer.h"
#include "cad/AcadWindows.h"
#include "frmAcad.h"
#include "frmStats.h"
#include "frmTBlock.h"
#include "frmTextAtt.h"
#include "frmTotal.h"
#include "windows/CellCopyGrid.h"

namespace fennick {
namespace {

// Goes in front of a procedure name to give the source of an error, as in
// Fennicks.frmBOM.OpenStat.
constexpr const char* kSource = "Fennicks.frmBOM.";
constexpr const char* kHelpStatus = "Press [F1] for Help";

// Runs one part of a command under its procedure's name. A command split into several steps goes
// on with the later ones when an earlier one fails, so a step must not count on the one before it
// having finished.
void step(const char* procedure, const std::function<void()>& work) {
    LoggedStep(kSource, procedure, work);
}

void message(QWidget* owner, const QString& title, const QString& text, kallow::MessageIcon icon) {
    kallow::PromptService::Current().Message(owner, title, text, kallow::MessageButtons::Ok, icon);
}

std::filesystem::path dataFolder() {
    return std::filesystem::path(zemtra::ZemtraSettings::ProgramFolder());
}

// Widens a list's name column to its longest name in the list's font, as far as the window
// leaves room beside the longest count; a column the user made wider stays as it is.
void widenNameColumn(QTableWidget& grid, const std::vector<MapStatListRow>& rows,
                     const QFont& names, const QFont& counts) {
    // Each column is measured in its own font, since names and counts have separate text
    // attributes.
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
    // With a longest name of 180 pixels, a longest count of 40, a margin of 14 and a viewport of
    // 400, this is min(194, 346) = 194. A viewport of 200 gives min(194, 146) = 146, which leaves
    // the count its 40 pixels and a margin.
    const int wanted =
        std::min(widestName + margin, grid.viewport()->width() - widestCount - margin);
    // A very narrow viewport can make the wanted width negative; the test then leaves the column
    // alone as well.
    if (grid.columnWidth(0) < wanted) {
        grid.setColumnWidth(0, wanted);
    }
}

// Graph Style entries by index: 2-D bars, 3-D bars, pie.
constexpr std::array<int, 3> kStyles{1, 0, 14};

}  // namespace

// The order matters: the toolbar takes actions that buildMenus has made, and load writes to the
// status panel and switches menu entries and buttons, so it comes last.
frmBOM::frmBOM(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmBOM");
    setWindowTitle("Map Stats");
    area_ = new QMdiArea(this);
    area_->setObjectName("MDIClient");
    area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area_);
    buildMenus();
    buildToolbar();
    panel1_ = new QLabel(this);
    panel1_->setObjectName("StatusBar1Panel1");
    statusBar()->addWidget(panel1_, 1);
    for (const char* state : {"INS", "CAPS", "NUM"}) {
        auto* panel = new QLabel(state, this);
        panel->setObjectName(QString("StatusBar1%1").arg(state));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(panel);
    }
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // A window comes up before the open command has given it its slot.
        if (auto* stats = qobject_cast<frmStats*>(window); stats && stats->HasSlot()) {
            step("Form_Activate", [this, stats] { StatsActivated(stats->Slot()); });
        }
    });
    load();
}

// With closing_ set, a StatsClosing call during the teardown does not switch off the list commands
// or reset the status line.
frmBOM::~frmBOM() {
    closing_ = true;
}

// The kept frmAcad box goes first, because it was built around the old cad_. mnuEditUpdateClick
// makes a new box around the new object the next time it needs one.
void frmBOM::SetCadWindows(std::shared_ptr<CadWindows> cad) {
    acad_.reset();
    cad_ = std::move(cad);
}

// Connects on first use, unless SetCadWindows has supplied an object before, so the frame can open
// without the session bus.
CadWindows& frmBOM::Cad() {
    if (!cad_) {
        cad_ = CadWindows::OnSessionBus();
    }
    return *cad_;
}

// Makes one menu entry. The object name is more than a label: buildToolbar finds mnuHelpContents
// by it, so a name changed in one place has to change in the other.
QAction* frmBOM::entry(QMenu* menu, const char* name, const QString& caption, const QString& hint,
                       const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setStatusTip(hint);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    return action;
}

// Actions that other methods switch, tick or trigger are kept in members; the others are locals
// here and live on as children of their menu.
void frmBOM::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    mnuFileOpen_ =
        entry(file, "mnuFileOpen", "&Open...", "Open a .BOM file.", QKeySequence("Ctrl+O"));
    mnuTotals_ = entry(file, "mnuTotals", "Open &Totals", "Open the previous Totals file.");
    QAction* compile =
        entry(file, "mnuCompile", "Co&mpile Totals...", "Compile a new Totals file.");
    mnuFileClose_ = entry(file, "mnuFileClose", "&Close", "Close the active stat window.");
    file->addSeparator();
    mnuFileSave_ = entry(file, "mnuFileSave", "&Save Text...",
                         "Save the active stat window to a text file.", QKeySequence("Ctrl+S"));
    mnuFileDelim_ =
        entry(file, "mnuFileDelim", "Save &Delimited...",
              "Save the active stat window to a comma delimited file.", QKeySequence("Ctrl+D"));
    file->addSeparator();
    QAction* printSetup =
        entry(file, "mnuFilePrintSetup", "Print Set&up...", "Change printer options.");
    mnuFilePrint_ = entry(file, "mnuFilePrint", "&Print...", "Print the active stat window.",
                          QKeySequence("Ctrl+P"));
    file->addSeparator();
    QAction* exit = entry(file, "mnuFileExit", "E&xit", "Close the Map Stats window.");

    mnuEdit_ = menuBar()->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    mnuEditCopy_ = entry(mnuEdit_, "mnuEditCopy", "&Copy",
                         "Copy the selected items to the clipboard.", QKeySequence("Ctrl+C"));
    mnuEdit_->addSeparator();
    mnuEditUpdate_ = entry(mnuEdit_, "mnuEditUpdate", "&Update Titleblock...",
                           "Send map border info to AutoCAD drawing.");
    QAction* tblockSet = entry(mnuEdit_, "mnuEditTBlockSet", "&Titleblock Settings...",
                               "Change map border settings for Titleblock update.");

    mnuWindow_ = menuBar()->addMenu("&Window");
    mnuWindow_->setObjectName("mnuWindow");
    QAction* textAtt =
        entry(mnuWindow_, "mnuTextAttributes", "Te&xt Attributes...",
              "Change the font attributes of the active stat window.", QKeySequence("Ctrl+T"));
    mnuEditZero_ =
        entry(mnuWindow_, "mnuEditZero", "Show &Zeros",
              "Show all items including those with a zero total.", QKeySequence("Ctrl+E"));
    mnuEditZero_->setCheckable(true);
    mnuWindowToolbar_ =
        entry(mnuWindow_, "mnuWindowToolbar", "Toolba&r", "Show or hide the toolbar.");
    mnuWindowToolbar_->setCheckable(true);
    mnuWindow_->addSeparator();
    QMenu* graph = mnuWindow_->addMenu("Grap&h Style");
    graph->setObjectName("mnuWindowGraph");
    graph->menuAction()->setStatusTip("Select Style to display graphs");
    const char* styleCaptions[] = {"&2D Bar", "&3D Bar", "&Pie"};
    const char* styleHints[] = {"Display graphs as 2D bar charts",
                                "Display graphs as 3D bar charts", "Display graphs as pie charts"};
    // The styles are separate checkable entries without a group, so a click flips the clicked one
    // alone. mnuWindowGraphStyleClick sets all three ticks afterwards.
    for (int i = 0; i < 3; ++i) {
        const std::string name = "mnuWindowGraphStyle" + std::to_string(i);
        QAction* style = entry(graph, name.c_str(), styleCaptions[i], styleHints[i]);
        style->setCheckable(true);
        connect(style, &QAction::triggered, this, [this, i] { mnuWindowGraphStyleClick(i); });
        mnuWindowGraphStyle_[static_cast<std::size_t>(i)] = style;
    }
    mnuWindow_->addSeparator();
    struct Push {
        const char* caption;
        const char* hint;
        QKeySequence key;
    };
    const Push pushes[] = {
        {"&Base", "Show only items from the Base category.", QKeySequence("Shift+F1")},
        {"&Strand", "Show only items from the Strand category.", QKeySequence("Shift+F2")},
        {"&Electonics", "Show only items from the Electronics category.", QKeySequence("Shift+F3")},
        {"&Pasives", "Show only items from the Passives category.", QKeySequence("Shift+F4")},
        {"&Other stats", "Show only items from the Other category.", QKeySequence("Shift+F5")},
        {"A&ll", "Show items from every category.", QKeySequence("Ctrl+A")},
        {"&Graph (ft)", "Show the Graphs for units in feet.", QKeySequence("Shift+F6")},
        {"&Graph (&m)", "Show the Graphs for units in meters.", QKeySequence("Ctrl+F7")},
    };
    // Views are numbered from 1, so mnuWPush_[0] stays unset and pushes is read at i - 1. The same
    // number goes to the child window's button and is compared with record.view in mnuWindowClick.
    for (int i = 1; i <= 8; ++i) {
        const Push& push = pushes[i - 1];
        const std::string name = "mnuWPush" + std::to_string(i);
        QAction* view = entry(mnuWindow_, name.c_str(), push.caption, push.hint, push.key);
        view->setCheckable(true);
        connect(view, &QAction::triggered, this, [this, i] { mnuWPushClick(i); });
        mnuWPush_[static_cast<std::size_t>(i)] = view;
    }
    mnuWindow_->addSeparator();
    QAction* cascade =
        entry(mnuWindow_, "mnuWindowCascade", "&Cascade", "Arrange windows overlapping.");
    QAction* tile =
        entry(mnuWindow_, "mnuWindowTile", "&Tile", "Arrange windows as non-overlapped tiles.");
    QAction* arrange =
        entry(mnuWindow_, "mnuWindowArrange", "&Arrange Icons", "Arrange minimized windows.");

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    QAction* contents = entry(help, "mnuHelpContents", "&Map Stat Help...",
                              "Diplay Orvane Map Stat Help.", QKeySequence(Qt::Key_F1));
    help->addSeparator();
    QAction* about = entry(help, "mnuHelpAbout", "&About Map Stat...",
                           "Show information about Orvane Map Stat.");

    connect(mnuFileOpen_, &QAction::triggered, this, &frmBOM::mnuFileOpenClick);
    connect(mnuTotals_, &QAction::triggered, this, &frmBOM::mnuTotalsClick);
    connect(compile, &QAction::triggered, this, &frmBOM::mnuCompileClick);
    connect(mnuFileClose_, &QAction::triggered, this, &frmBOM::mnuFileCloseClick);
    connect(mnuFileSave_, &QAction::triggered, this, &frmBOM::mnuFileSaveClick);
    connect(mnuFileDelim_, &QAction::triggered, this, &frmBOM::mnuFileDelimClick);
    connect(printSetup, &QAction::triggered, this, &frmBOM::mnuFilePrintSetupClick);
    connect(mnuFilePrint_, &QAction::triggered, this, &frmBOM::mnuFilePrintClick);
    connect(exit, &QAction::triggered, this,
            [this] { step("mnuFileExit_Click", [this] { close(); }); });
    // This menu and the Window menu are brought up to date as they open, not whenever the state
    // behind them changes.
    connect(mnuEdit_, &QMenu::aboutToShow, this, &frmBOM::mnuEditClick);
    connect(mnuEditCopy_, &QAction::triggered, this, &frmBOM::mnuEditCopyClick);
    connect(mnuEditUpdate_, &QAction::triggered, this, &frmBOM::mnuEditUpdateClick);
    connect(mnuWindow_, &QMenu::aboutToShow, this, &frmBOM::mnuWindowClick);
    connect(textAtt, &QAction::triggered, this, &frmBOM::mnuTextAttributesClick);
    connect(tblockSet, &QAction::triggered, this, [this] {
        step("mnuEditTBlockSet_Click", [this] {
            // The dialog works on the same settings_ from which TitleBlockValues later builds the
            // values for the drawing.
            frmTBlock dialog(settings_, this);
            kallow::PromptService::Current().RunDialog(dialog);
        });
    });
    connect(mnuEditZero_, &QAction::triggered, this, &frmBOM::mnuEditZeroClick);
    connect(mnuWindowToolbar_, &QAction::triggered, this, &frmBOM::mnuWindowToolbarClick);
    connect(cascade, &QAction::triggered, this,
            [this] { step("mnuWindowCascade_Click", [this] { area_->cascadeSubWindows(); }); });
    connect(tile, &QAction::triggered, this,
            [this] { step("mnuWindowTile_Click", [this] { area_->tileSubWindows(); }); });
    // Minimised children line up along the bottom of the area whenever it lays them out.
    connect(arrange, &QAction::triggered, this, [this] {
        step("mnuWindowArrange_Click", [this] {
            // Each icon starts where the one before it ended: three icons 160 pixels wide go to 0,
            // 160 and 320, all in one row.
            int left = 0;
            for (QMdiSubWindow* child : area_->subWindowList()) {
                if (child->isMinimized()) {
                    child->move(left, area_->viewport()->height() - child->height());
                    left += child->width();
                }
            }
        });
    });
    connect(contents, &QAction::triggered, this, &frmBOM::mnuHelpContentsClick);
    connect(about, &QAction::triggered, this, &frmBOM::mnuHelpAboutClick);
}

// Each button is an action of its own that triggers the menu action behind it. Switching one does
// not switch the other, which is why setListCommands, setOpenEnabled and EnableCopy deal with menu
// and button both.
void frmBOM::buildToolbar() {
    toolbar1_ = addToolBar("Toolbar1");
    toolbar1_->setObjectName("Toolbar1");
    toolbar1_->setMovable(false);
    struct Button {
        int position;
        const char* tip;
        QStyle::StandardPixmap icon;
        QAction* runs;
    };
    // The positions are also the indexes under which other methods reach the buttons in
    // toolButton_, such as 1 for Open and 6 for Copy, so moving a button means changing those
    // methods too.
    const Button buttons[] = {
        {1, "Open", QStyle::SP_DialogOpenButton, mnuFileOpen_},
        {2, "Close", QStyle::SP_DialogCloseButton, mnuFileClose_},
        {3, "Save", QStyle::SP_DialogSaveButton, mnuFileSave_},
        {4, "Print", QStyle::SP_FileDialogDetailedView, mnuFilePrint_},
        {6, "Copy", QStyle::SP_FileDialogContentsView, mnuEditCopy_},
        {8, "Help", QStyle::SP_DialogHelpButton, findChild<QAction*>("mnuHelpContents")},
    };
    int position = 1;
    for (const Button& button : buttons) {
        // Gaps in the numbering become separators. After Print at 4 the counter stands at 5; Copy
        // wants 6, so a separator fills 5, and another fills 7 before Help at 8.
        for (; position < button.position; ++position) {
            toolButton_[static_cast<std::size_t>(position)] = toolbar1_->addSeparator();
        }
        QAction* action = toolbar1_->addAction(style()->standardIcon(button.icon), button.tip);
        action->setObjectName(QString("Toolbar1Button%1").arg(button.position));
        action->setToolTip(button.tip);
        QAction* runs = button.runs;
        connect(action, &QAction::triggered, this,
                [this, runs] { step("Toolbar1_ButtonClick", [runs] { runs->trigger(); }); });
        toolButton_[static_cast<std::size_t>(button.position)] = action;
        ++position;
    }
}

// Called once, at the end of the constructor. Each group of settings is a step of its own, so one
// that fails keeps neither the others from loading nor the cursor from being restored.
void frmBOM::load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const UtilitiesServer& server = UtilitiesServer::Instance();
    step("MDIForm_Load", [this, &server] {
        setWindowTitle(kCaption);
        setMinimumSize(250, 150);
        // Turns twips into whole pixels: at 15 twips a pixel, the width becomes at least 5000 / 15
        // = 333 and the height at least 3000 / 15 = 200. A larger window keeps its size.
        resize(std::max(width(), 5000 / server.ScreenTwipsX()),
               std::max(height(), 3000 / server.ScreenTwipsY()));
    });
    step("MDIForm_Load", [this] {
        // These four describe the same slots and start empty together. Later, mnuFileOpenClick and
        // StatsClosing keep the count in step with the flags.
        mapStat_ = {};
        statWindows_ = {};
        slotInUse_ = {};
        openWindowCount_ = 0;
    });
    step("MDIForm_Load", [this] {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            // A starting place that fills the screen's free area but for 5 pixels at the left and
            // top: 1920 by 1040 at 0,0 gives 1915 by 1035 at 5,5. RestoreFormPosition follows, so
            // that a position it restores is not overwritten.
            setGeometry(available.left() + 5, available.top() + 5, available.width() - 5,
                        available.height() - 5);
        }
        zemtra::ZemtraWidgets::RestoreFormPosition(settings_, kSection, this);
    });
    step("MDIForm_Load", [this] {
        // closeEvent stores -1 for a shown toolbar and 0 for a hidden one; whatever is not 0
        // counts as shown.
        toolbarVisible_ = settings_.ReadNumber(kSection, "Toolbars", -1, true) != 0;
        toolbar1_->setVisible(toolbarVisible_);
    });
    // No list is open yet, so the commands that need one start disabled. mnuFileOpenClick switches
    // them on with the first window.
    setListCommands(false);
    // Has to happen before a list is filled, since Regen takes its fonts and colours from these
    // attributes.
    step("MDIForm_Load", [this] { TextAttributes::Current().Load(settings_, kSection); });
    step("MDIForm_Load", [this] {
        chartStyle_ = settings_.ReadNumber(kSection, "Chart Style", 1, true);
        for (std::size_t i = 0; i < kStyles.size(); ++i) {
            // A stored value that belongs to none of the entries leaves all three unticked, yet
            // new windows still get that value.
            mnuWindowGraphStyle_[i]->setChecked(kStyles[i] == chartStyle_);
        }
    });
    setStatus(kHelpStatus);
    QApplication::restoreOverrideCursor();
}

void frmBOM::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A frame that becomes active while it is minimised is brought back to normal size; other
    // changes are left to the base class.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isMinimized()) {
        step("MDIForm_Activate", [this] { showNormal(); });
    }
}

void frmBOM::closeEvent(QCloseEvent* event) {
    // Set before the children close, so that StatsClosing does not switch off the list commands
    // and reset the status line when the last one goes.
    closing_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step("MDIForm_QueryUnload", [this] {
        for (int slot = 0; slot < kSlots; ++slot) {
            if (frmStats* window = statWindows_[static_cast<std::size_t>(slot)]) {
                window->close();
            }
            // The slot lets go of its window whether or not close() has already deleted it.
            statWindows_[static_cast<std::size_t>(slot)] = nullptr;
        }
    });
    step("MDIForm_QueryUnload", [this] {
        // Either pointer may be null here, since both boxes are made on demand and deleted after
        // use; deleting null does nothing.
        delete total_;
        delete textAtt_;
        // A box still up ends here; the box itself goes with the frame.
        if (acad_ && acad_->isVisible()) {
            acad_->reject();
        }
    });
    step("MDIForm_QueryUnload", [this] {
        // The frame's position, toolbar, text attributes and chart style are written here and not
        // as they change, so a run that ends without this event leaves the earlier settings in
        // place.
        zemtra::ZemtraWidgets::SaveFormPosition(settings_, kSection, this);
        settings_.WriteNumber(kSection, "Toolbars", toolbarVisible_ ? -1 : 0, true);
        TextAttributes::Current().Save(settings_, kSection);
        settings_.WriteNumber(kSection, "Chart Style", chartStyle_, true);
    });
    QApplication::restoreOverrideCursor();
    event->accept();
}

// One dialog serves the open, save, printer and help commands. Values set by one command may still
// be there for the next, so each sets the flags, names and folders it depends on before it opens
// the dialog.
kallow::KallowDialog& frmBOM::dialog() {
    return OwnedDialog(dialog_, this);
}

// The area has no active child while another window, such as a dialog, is the active one. The
// current child then stands in, so commands still find the list the user was working on. The
// result is null when there is no child, and callers have to check for that.
frmStats* frmBOM::ActiveStats() const {
    return qobject_cast<frmStats*>(area_->activeSubWindow() ? area_->activeSubWindow()
                                                            : area_->currentSubWindow());
}

// Raises an error where ActiveStats would give null, so a command ends there instead of working on
// a wrong slot.
int frmBOM::activeSlot() const {
    const frmStats* stats = ActiveStats();
    if (stats == nullptr) {
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          std::string(kSource) + "ActiveForm");
    }
    return stats->Slot();
}

// A slot number outside the array throws; a null result means that the slot has no window.
frmStats* frmBOM::StatWindow(int slot) const {
    return statWindows_.at(static_cast<std::size_t>(slot));
}

// Answers for slots that are not in use as well. StatsClosing does not clear the record, so a
// closed slot still holds the data of its last file.
const MapStatRecord& frmBOM::Record(int slot) const {
    return mapStat_.at(static_cast<std::size_t>(slot));
}

// Keeps the view number of a slot, from which mnuWindowClick picks the entry to tick.
void frmBOM::SetView(int slot, int view) {
    mapStat_.at(static_cast<std::size_t>(slot)).view = view;
}

QString frmBOM::StatusText() const {
    return panel1_->text();
}

void frmBOM::setStatus(const QString& text) {
    panel1_->setText(text);
}

// Switches what needs an open list. The File entries go one by one, because Open, the totals
// commands and Exit have to stay usable with no list open, while the Edit and Window menus go as a
// whole.
void frmBOM::setListCommands(bool enabled) {
    for (QAction* action : {mnuFileClose_, mnuFileSave_, mnuFileDelim_, mnuFilePrint_}) {
        action->setEnabled(enabled);
    }
    mnuEdit_->menuAction()->setEnabled(enabled);
    mnuWindow_->menuAction()->setEnabled(enabled);
    for (int position : {2, 3, 4, 6}) {
        toolButton_[static_cast<std::size_t>(position)]->setEnabled(enabled);
    }
}

void frmBOM::setOpenEnabled(bool enabled) {
    mnuFileOpen_->setEnabled(enabled);
    toolButton_[1]->setEnabled(enabled);
}

// Acts on the whole Edit menu, so the two titleblock entries go on and off together with Copy.
void frmBOM::EnableCopy(bool enabled) {
    mnuEdit_->menuAction()->setEnabled(enabled);
    toolButton_[6]->setEnabled(enabled);
}

void frmBOM::StatsActivated(int slot) {
    setStatus(QString::fromStdString(Record(slot).compiled));
}

// Takes back what mnuFileOpenClick did for the slot. It must run once for each opened window: a
// second call would bring the count below the number of windows still open.
void frmBOM::StatsClosing(int slot) {
    --openWindowCount_;
    // The last list has gone, so the frame returns to the state load left it in. While the frame
    // itself closes this is skipped.
    if (openWindowCount_ == 0 && !closing_) {
        setListCommands(false);
        mnuEditZero_->setChecked(false);
        setStatus("Press [F1] for Help.");
    }
    if (slot == 0) {
        mnuTotals_->setEnabled(true);
    }
    slotInUse_.at(static_cast<std::size_t>(slot)) = false;
    // The count takes in the totals window, so nine files and the totals already make ten. Open
    // was switched off at ten and comes back once the count is below that.
    if (openWindowCount_ < 10) {
        setOpenEnabled(true);
    }
}

// Rebuilds the list of a slot from its record, after a file is opened, the text attributes change
// or Show Zeros is switched. With no entries in the record, or no window in the slot, only the
// status line changes.
void frmBOM::Regen(int slot) {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const MapStatRecord& record = Record(slot);
        setStatus(QString::fromStdString(record.compiled));
        frmStats* window = StatWindow(slot);
        if (record.EntryCount() > 0 && window != nullptr) {
            // The zeros choice is read from the menu tick, not from record.showZeros.
            // mnuEditZeroClick therefore sets the tick from the record before it calls this
            // method.
            const std::vector<MapStatListRow> rows =
                MapStatList::Build(record, mnuEditZero_->isChecked());
            const FontSetting& first = TextAttributes::Current().Font(0);
            const FontSetting& second = TextAttributes::Current().Font(1);
            const QFont font1 = frmTextAtt::ToQFont(first);
            const QFont font2 = frmTextAtt::ToQFont(second);
            const QColor colour1 = frmTextAtt::ToQColor(first);
            const QColor colour2 = frmTextAtt::ToQColor(second);
            CellCopyGrid& grid = window->Grid();
            // Painting is off while the rows are replaced, so a half-filled list does not show. It
            // has to come back on along both ways out, which is why the catch block does it too.
            grid.setUpdatesEnabled(false);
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
                // The grid takes ownership of the items; clearContents above has deleted those of
                // the last fill.
                grid.setItem(r, 0, name);
                grid.setItem(r, 1, count);
            }
            grid.resizeRowsToContents();
            widenNameColumn(grid, rows, font1, font2);
            grid.setUpdatesEnabled(true);
        }
        QApplication::restoreOverrideCursor();
    } catch (...) {
        // Cursor and painting are put right before the error is passed on, since the frame stays
        // in use after a failed fill.
        QApplication::restoreOverrideCursor();
        if (frmStats* window = StatWindow(slot)) {
            window->Grid().setUpdatesEnabled(true);
        }
        UtilitiesServer::PassUpError(std::string(kSource) + "Regen");
    }
}

// Reads one file into a slot and shows its window. The result is the slot on success, kNothingRead
// when there was nothing to read or the user backed out, and kNotMapStat when a chosen file could
// not be read. The caller goes on only with a result of 0 or more, and it is the caller that marks
// the slot as taken and counts the window.
int frmBOM::OpenStat(int slot) {
    std::filesystem::path path;
    QString title;
    if (openTotals_) {
        // Built from the data folder: the process's current folder is nobody's business here.
        path = dataFolder() / MapStatFile::TotalsName;
        title = "TOTALS.xxx";
        if (!std::filesystem::exists(path)) {
            const auto answer = kallow::PromptService::Current().Message(
                this, "Open Totals", "No totals file found.  Compile totals now?",
                kallow::MessageButtons::OkCancel, kallow::MessageIcon::Question);
            if (answer != kallow::MessageAnswer::Ok) {
                return kNothingRead;
            }
            // This runs nested: an accepted compile goes through mnuTotalsClick and
            // mnuFileOpenClick back into this method, which then finds the file.
            mnuCompileClick();
            // A successful compile has opened the totals already, through Open Totals; reading
            // them again here would set the window up twice.
            return kNothingRead;
        }
    } else {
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
        open.DefaultExt = "BOM";
        open.Filter = "Map Stat Files (*.bom)|*.bom";
        open.Flags = 0x280004;
        open.CancelRaisesError = true;
        // With CancelRaisesError set, Cancel arrives as an error too. It ends the command without
        // a message, while other errors are shown; either way the slot keeps what it held.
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
        // Put back before a message box can open, so that the user does not answer it under a wait
        // cursor.
        QApplication::restoreOverrideCursor();
        // A failed totals file is passed up to mnuFileOpenClick, whose catch block logs it and
        // tells the user. A file the user picked gets its message here instead.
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

    auto& window = statWindows_.at(static_cast<std::size_t>(slot));
    // A window the slot still holds is reused for the new record. A new one has to be in the area
    // before placeNewChild runs, since that method counts the area's windows to find its place.
    if (window.isNull()) {
        window = new frmStats(*this, chartStyle_);
        area_->addSubWindow(window);
        placeNewChild(window);
    }
    // Drops a dot and a three-letter extension: map1.bom gives map1 and TOTALS.xxx gives TOTALS.
    // mnuEditUpdateClick compares this caption with the drawing's name.
    if (title.size() >= 4) {
        window->setWindowTitle(title.left(title.size() - 4));
    }
    window->show();
    area_->setActiveSubWindow(window);
    QApplication::restoreOverrideCursor();
    // Values skipped while reading: the rest is shown, and the user learns which lines count as 0.
    const std::vector<std::string>& notes = mapStat_.at(static_cast<std::size_t>(slot)).notes;
    if (!notes.empty()) {
        QString text = QString::fromStdString(path) + ":";
        for (const std::string& note : notes) {
            text += "\n" + QString::fromStdString(note);
        }
        message(this, kCaption, text, kallow::MessageIcon::Warning);
    }
    return slot;
}

void frmBOM::placeNewChild(QMdiSubWindow* window) {
    // Room for the eight view buttons and a useful part of the list, cascaded below the windows
    // already open and always wholly inside the frame: left to itself, the area would put a
    // window that fits nowhere beside the others past the frame's edge.
    const QRect room = area_->viewport()->rect();
    // Two thirds of the room and at least 460 by 320, but no more than the room itself: 900 by 600
    // gives 600 by 400, while a room 400 pixels wide gives a width of 400.
    const int width = std::min(std::max(460, room.width() * 2 / 3), room.width());
    const int height = std::min(std::max(320, room.height() * 2 / 3), room.height());
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // In a room of 900 by 600, a window of 600 by 400 with a title bar of 24 pixels goes to 72,72
    // when three came before it. With nine before it the step is 216: across, 216 % 301 stays 216,
    // but down, 216 % 201 wraps to 15.
    const auto cascade = [step](int before, int span) {
        // Back to the top left once the cascade reaches the far edge.
        return span > 0 ? (before * step) % (span + 1) : 0;
    };
    // The new window is already in the area's list, so it is taken off the count; the first window
    // lands at 0,0.
    const int before = static_cast<int>(area_->subWindowList().size()) - 1;
    window->setGeometry(cascade(before, room.width() - width),
                        cascade(before, room.height() - height), width, height);
}

// Opens a chosen file in a free slot, or the totals in slot 0 when mnuTotalsClick has set
// openTotals_. That flag is meant for one run, so it is cleared on the early return and at the
// end; left set, the next Open would bring up the totals.
void frmBOM::mnuFileOpenClick() {
    try {
        int slot = 0;
        if (!openTotals_) {
            // The first free slot is taken: with 1, 2 and 4 in use, the file goes to 3.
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
        if (r >= 0) {
            frmStats* window = StatWindow(r);
            // The totals command stays off while the totals are open. A new compile still gets
            // through, because it calls mnuTotalsClick directly, which closes the old window
            // first.
            if (r == 0) {
                mnuTotals_->setEnabled(false);
            }
            // From here on the slot counts as taken, until StatsClosing clears the flag and lowers
            // the count again.
            slotInUse_[static_cast<std::size_t>(r)] = true;
            ++openWindowCount_;
            window->SetSlot(r);
            MapStatRecord& record = mapStat_[static_cast<std::size_t>(r)];
            // The record takes over the tick as it stands, and Regen below reads the same tick, so
            // record and list agree from the start.
            record.showZeros = mnuEditZero_->isChecked();
            record.view = ViewAll;
            setStatus(QString::fromStdString(record.compiled));
            window->PressButton(ViewAll);
            // Needed only on the way from no window to one; the commands then stay on until
            // StatsClosing has counted back to zero.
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
    openTotals_ = false;
}

void frmBOM::mnuTotalsClick() {
    step("mnuTotals_Click", [this] {
        // A totals window that is still open is closed first, so that the file is read afresh and
        // slot 0 is not counted twice.
        if (slotInUse_[0] && statWindows_[0]) {
            statWindows_[0]->close();
        }
        openTotals_ = true;
        mnuFileOpenClick();
    });
}

void frmBOM::mnuCompileClick() {
    step("mnuCompile_Click", [this] {
        compileCancelled_ = false;
        if (total_.isNull()) {
            total_ = new frmTotal(this);
        }
        // An accepted run goes straight on to open the new totals. After a cancel total_ is kept,
        // and the same dialog comes up the next time.
        const int result = kallow::PromptService::Current().RunDialog(*total_);
        compileCancelled_ = result != QDialog::Accepted;
        if (result == QDialog::Accepted) {
            // The list is read afresh the next time.
            delete total_;
        }
        if (!compileCancelled_) {
            mnuTotalsClick();
        }
    });
}

void frmBOM::mnuFileCloseClick() {
    step("mnuFileClose_Click", [this] {
        if (QMdiSubWindow* active = ActiveStats()) {
            active->close();
        }
    });
}

// Writes one line for each row, with a tab between name and count. The text is taken from the grid
// and not from the record, so the file holds just the rows that the window lists. The cells may be
// missing, in which case their part of the line is empty.
void frmBOM::mnuFileSaveClick() {
    QString chosen;
    try {
        kallow::KallowDialog& save = dialog();
        save.FileName = "BOM.TXT";
        save.InitialDir.clear();
        if (std::filesystem::is_directory(dataFolder())) {
            save.InitialDir = QString::fromStdString(dataFolder().string());
        }
        save.DefaultExt = "TXT";
        save.Filter = "Text Files (*.txt)|*.txt";
        save.Flags = 2623494;
        save.CancelRaisesError = true;
        save.SaveDialog();
        chosen = save.FileName;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const frmStats* window = ActiveStats();
        TextFileWriter out(chosen.toStdString(), std::string(kSource) + "mnuFileSave_Click");
        const CellCopyGrid& grid = window->Grid();
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QTableWidgetItem* name = grid.item(r, 0);
            const QTableWidgetItem* count = grid.item(r, 1);
            out.Line(
                ((name ? name->text() : QString()) + '\t' + (count ? count->text() : QString()))
                    .toStdString());
        }
        // Comes after the last row; an error while writing jumps to the catch block without
        // reaching it.
        out.Commit();
        QApplication::restoreOverrideCursor();
    } catch (const automation::Error& error) {
        // The error can come from the dialog, before the wait cursor is set, or from the writing,
        // after it, so the cursor is restored only if one is there.
        if (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
        if (error.Number() == kallow::KallowDialog::kCancelError) {
            return;
        }
        UtilitiesServer::LogError(std::string(kSource) + "mnuFileSave_Click");
        message(this, kCaption, "Error saving " + chosen + ".", kallow::MessageIcon::Information);
    }
}

void frmBOM::mnuFileDelimClick() {
    try {
        kallow::KallowDialog& save = dialog();
        save.FileName = "BOM.DEL";
        save.InitialDir.clear();
        if (std::filesystem::is_directory(dataFolder())) {
            save.InitialDir = QString::fromStdString(dataFolder().string());
        }
        save.DefaultExt = "DEL";
        save.Filter = "Deliminated files (*.del)|*.del";
        save.Flags = 526342;
        save.CancelRaisesError = true;
        save.SaveDialog();
        // Unlike the text file, this one is made from the slot's record and the Show Zeros tick,
        // not from the cells of the grid.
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

void frmBOM::mnuEditClick() {
    step("mnuEdit_Click", [this] { mnuEditUpdate_->setEnabled(openWindowCount_ > 0); });
}

void frmBOM::mnuEditCopyClick() {
    step("mnuEditCopy_Click", [this] {
        if (openWindowCount_ == 0 || ActiveStats() == nullptr) {
            return;
        }
        CellCopyGrid& grid = ActiveStats()->Grid();
        grid.setFocus();
        QApplication::clipboard()->setText(grid.SelectedText());
    });
}

// Gives an empty name when the AutoCAD main window has no title; DrawingNameOfTitle is called only
// when there is a title to take apart.
QString frmBOM::GetAcadDrawingName() {
    const std::string source = std::string(kSource) + "GetAcadDrawingName";
    try {
        const std::string title = AcadMainTitle(Cad());
        return QString::fromStdString(title.empty() ? title : DrawingNameOfTitle(title, source));
    } catch (...) {
        UtilitiesServer::PassUpError(source);
    }
}

// Fails with an error when no list is active, so that an empty set of values is not mistaken for a
// titleblock to send.
std::vector<std::string> frmBOM::TitleBlockValues() const {
    const frmStats* window = ActiveStats();
    if (window == nullptr) {
        throw automation::Error(automation::platform_error::ObjectNotSet,
                                std::string(kSource) + "TitleBlockValues",
                                "There is no active statistics window.");
    }
    // The namespace is spelt out because this method hides the free function of the same name.
    return fennick::TitleBlockValues(settings_, window->windowTitle().toStdString(),
                                     Record(window->Slot()));
}

// Works in three stages: look for AutoCAD, compare the drawing's name with the caption of the
// active list, then run the frmAcad box while this frame is hidden. A failure in the first stage
// ends the command, as the later ones need AutoCAD.
void frmBOM::mnuEditUpdateClick() {
    const std::string procedure = "mnuEditUpdate_Click";
    try {
        if (FindAcadWHandle(Cad()) == 0) {
            frmAcad::SayAcadNotOpen(this);
            return;
        }
    } catch (...) {
        UtilitiesServer::LogError(kSource + procedure);
        return;
    }
    // From here on a failing step is logged and the next one runs.
    QString name;
    step(procedure.c_str(), [this, &name] { name = GetAcadDrawingName(); });
    bool proceed = true;
    step(procedure.c_str(), [this, &name, &proceed] {
        const frmStats* window = ActiveStats();
        const QString caption = window ? window->windowTitle() : QString();
        // Case is ignored, so MAP1 matches map1. If the drawing's name could not be read it is
        // still empty, which does not match a caption such as map1, and the user is asked.
        if (name.compare(caption, Qt::CaseInsensitive) != 0) {
            proceed = kallow::PromptService::Current().Message(
                          this, "Drawing Name Mismatch",
                          "The active drawing name, \"" + name +
                              "\", does not match the Stat file name, \"" + caption +
                              "\", proceed anyway?",
                          kallow::MessageButtons::YesNo,
                          kallow::MessageIcon::Question) != kallow::MessageAnswer::No;
        }
    });
    if (!proceed) {
        return;
    }
    step(procedure.c_str(), [this] { hide(); });
    step(procedure.c_str(), [this] {
        // Cad() makes sure that cad_ is filled before it is handed over. The box is kept for later
        // updates, so it gets a function instead of fixed values: another list may be active by
        // then.
        if (!acad_) {
            Cad();
            acad_ =
                std::make_unique<frmAcad>(cad_, settings_, [this] { return TitleBlockValues(); });
        }
        kallow::PromptService::Current().RunDialog(*acad_);
    });
    // A step of its own, so that the frame comes back even when the box has failed.
    step(procedure.c_str(), [this] { show(); });
}

void frmBOM::listChildWindows() {
    // The entries hold pointers to children that may have closed since the menu was last open, so
    // the old ones go before the list is built anew.
    for (QAction* listed : childEntries_) {
        mnuWindow_->removeAction(listed);
        delete listed;
    }
    childEntries_.clear();
    const QList<QMdiSubWindow*> children = area_->subWindowList();
    if (children.isEmpty()) {
        return;
    }
    childEntries_.push_back(mnuWindow_->addSeparator());
    for (int i = 0; i < children.size(); ++i) {
        QMdiSubWindow* child = children[i];
        // The number serves as the access key: a first child titled map1 is listed as "&1 map1".
        QAction* listed =
            mnuWindow_->addAction(QString("&%1 %2").arg(i + 1).arg(child->windowTitle()));
        listed->setCheckable(true);
        listed->setChecked(child == area_->activeSubWindow());
        connect(listed, &QAction::triggered, this, [this, child] {
            step("mnuWindow_Click", [this, child] { area_->setActiveSubWindow(child); });
        });
        childEntries_.push_back(listed);
    }
}

// Split in two so that the child windows are listed even when no list is active and activeSlot
// raises an error in the second step.
void frmBOM::mnuWindowClick() {
    step("mnuWindow_Click", [this] { listChildWindows(); });
    step("mnuWindow_Click", [this] {
        mnuWindowToolbar_->setChecked(toolbarVisible_);
        // The eight entries are independent, and a click flips its own tick, so all are cleared
        // before the one for the record's view is set.
        for (int i = 1; i <= 8; ++i) {
            mnuWPush_[static_cast<std::size_t>(i)]->setChecked(false);
        }
        const MapStatRecord& record = Record(activeSlot());
        // A view outside 1 to 8 leaves all eight unticked and is kept from being used as an index.
        if (record.view >= 1 && record.view <= 8) {
            mnuWPush_[static_cast<std::size_t>(record.view)]->setChecked(true);
        }
        mnuEditZero_->setChecked(record.showZeros);
    });
}

void frmBOM::mnuTextAttributesClick() {
    step("mnuTextAttributes_Click", [this] {
        // Removes a box that stayed behind when an earlier run failed before the delete further
        // down.
        delete textAtt_;
        textAtt_ = new frmTextAtt(this);
        textAtt_->SetLabels("Stat Name Field", "Stat Count Field");
        kallow::PromptService::Current().RunDialog(*textAtt_);
        delete textAtt_;
        // The fonts are applied after Cancel as well; they are then the same.
        if (ActiveStats() != nullptr) {
            Regen(activeSlot());
        }
    });
}

// The record decides, not the tick. The click has already flipped the tick, which may have stood
// for another window, so it is set again from the record before Regen reads it.
void frmBOM::mnuEditZeroClick() {
    step("mnuEditZero_Click", [this] {
        MapStatRecord& record = mapStat_.at(static_cast<std::size_t>(activeSlot()));
        record.showZeros = !record.showZeros;
        mnuEditZero_->setChecked(record.showZeros);
        Regen(activeSlot());
    });
}

// toolbarVisible_ is the value that closeEvent saves. The menu's tick is set from it each time the
// Window menu opens.
void frmBOM::mnuWindowToolbarClick() {
    step("mnuWindowToolbar_Click", [this] {
        toolbarVisible_ = !toolbarVisible_;
        toolbar1_->setVisible(toolbarVisible_);
    });
}

// The style goes to the active window and, through chartStyle_, to windows opened later; this
// method leaves the other open windows as they are.
void frmBOM::mnuWindowGraphStyleClick(int index) {
    step("mnuWindowGraphStyle_Click", [this, index] {
        chartStyle_ = kStyles.at(static_cast<std::size_t>(index));
        for (std::size_t i = 0; i < kStyles.size(); ++i) {
            mnuWindowGraphStyle_[i]->setChecked(static_cast<int>(i) == index);
        }
        if (frmStats* active = ActiveStats()) {
            active->SetChartStyle(chartStyle_);
        }
    });
}

void frmBOM::mnuWPushClick(int index) {
    step("mnuWPush_Click", [this, index] {
        frmStats* active = ActiveStats();
        if (active == nullptr) {
            return;
        }
        // Both calls are made here, whereas mnuFileOpenClick only presses the button and then has
        // Regen fill the list.
        active->PressButton(index);
        active->ProcessButton(index);
    });
}

void frmBOM::mnuFilePrintSetupClick() {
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
        // A number without a minus sign gets a space in its place: 5 reads "Error 5:" and -5 reads
        // "Error-5:".
        message(this, kCaption,
                QString("Error%1:%2")
                    .arg(error.SignedNumber() >= 0 ? " " + QString::number(error.SignedNumber())
                                                   : QString::number(error.SignedNumber()))
                    .arg(QString::fromStdString(error.Description())),
                kallow::MessageIcon::Warning);
    }
}

// Collects the text to print from the active window's grid, so the paper shows the rows as they
// are listed. With no active list, the model has a job name but no header and no rows.
ListPageModel frmBOM::PrintModel() const {
    const frmStats* window = ActiveStats();
    ListPageModel model;
    model.jobName = kCaption;
    if (window == nullptr) {
        return model;
    }
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    // Taking out the t removes the time zone from the locale's long time format: "HH:mm:ss t"
    // becomes "HH:mm:ss" once trimmed. The third line joins the window's caption and the record's
    // compiled text, and the empty fourth one sets the header off from the rows.
    model.header = {
        "Orvane Map Stat File",
        ("Printed: " + locale.toString(now.date(), QLocale::ShortFormat) + " " +
         now.time().toString(locale.timeFormat(QLocale::LongFormat).remove('t').trimmed()))
            .toStdString(),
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

void frmBOM::mnuFilePrintClick() {
    try {
        kallow::KallowDialog& printer = dialog();
        printer.Flags = 1048588;
        printer.CancelRaisesError = true;
        printer.PrinterDialog();
        // Cleared for each job, so that a cancelled earlier job does not count against this one.
        printCancelled_ = false;
        frmStats* window = ActiveStats();
        if (window == nullptr) {
            return;
        }
        // The width of the name column is passed in twips: 200 pixels at 15 twips each give 3000.
        // It follows the column as it stands on screen, including a width the user has set.
        PrintListInBox(
            this, printer.Printer(), PrintModel(),
            window->Grid().columnWidth(0) * UtilitiesServer::Instance().ScreenTwipsX(),
            "Sending " + window->windowTitle() + " to printer...", printCancelled_,
            [this, target = &printer.Printer()] {
                // The text of the failure is read from the printer when this runs, not when the
                // job starts.
                message(this, kCaption, "Print error.\n\n" + kallow::PrintFailure(*target),
                        kallow::MessageIcon::Information);
            });
    } catch (const automation::Error& error) {
        if (error.Number() == kallow::KallowDialog::kCancelError) {
            return;
        }
        UtilitiesServer::LogError(std::string(kSource) + "mnuFilePrint_Click");
        message(this, kCaption, "Printing error.", kallow::MessageIcon::Warning);
    }
}

void frmBOM::mnuHelpContentsClick() {
    step("mnuHelpContents_Click", [this] { ShowHelpContents(dialog(), "1000"); });
}

void frmBOM::mnuHelpAboutClick() {
    step("mnuHelpAbout_Click", [this] { ShowAbout(this, "Map Stat"); });
}

}  // namespace fennick
