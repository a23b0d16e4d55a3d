// The Map Stats window's menus and toolbar, with the names and places they were designed with.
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

namespace fennick {
namespace {

using bom::dataFolder;
using bom::kHelpStatus;
using bom::kSource;
using bom::message;
using bom::step;

}  // namespace

// Adds one action to a menu and returns it, so that the caller can keep it, make it checkable or
// connect it; connecting is left to the caller. The name is copied into the object name, which is
// why the loops in buildMenus may pass the c_str of a short-lived string.
QAction* MapStatsWindow::entry(QMenu* menu, const char* name, const QString& caption,
                               const QString& hint, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setStatusTip(hint);
    // With an empty sequence the action is left without a shortcut.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    return action;
}

// Creates the File, Edit, Window and Help menus in the order they take on the menu bar and
// connects their actions. Actions needed later are kept in members; the rest are held in locals
// just long enough to be connected, while their menus own them. It has to run before buildToolbar,
// which copies several of the members set here.
void MapStatsWindow::buildMenus() {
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
    // Qt flips the mark of a checkable action before it emits triggered, so the handler already
    // sees the new state.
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
    // The handler gets the menu position from 0 to 2, not a StatsChartView::Style value: 3D Bar is
    // position 1 while Bars3D is 0, and Pie is position 2 while its style value is 14. Reordering
    // the captions changes what each number stands for. The three actions share no action group,
    // so checking one does not clear the others by itself.
    for (int i = 0; i < 3; ++i) {
        const std::string name = "mnuWindowGraphStyle" + std::to_string(i);
        QAction* style = entry(graph, name.c_str(), styleCaptions[i], styleHints[i]);
        style->setCheckable(true);
        // The index is captured by value because the loop variable is gone by the time the action
        // fires.
        connect(style, &QAction::triggered, this, [this, i] { mnuWindowGraphStyleClick(i); });
        mnuWindowGraphStyle_[static_cast<std::size_t>(i)] = style;
    }
    mnuWindow_->addSeparator();
    struct Push {
        const char* caption;
        const char* hint;
        QKeySequence key;
    };
    // The order of the rows matters, since a row's place gives the view its number. The rows stand
    // in the same order as the toolbar buttons of StatsWindow, where 1 to 5 are the categories, 6
    // is all items, 7 the charts in feet and 8 the charts in metres, so the two tables have to
    // change together.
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
    // Counting starts at 1 so that the object names run from mnuWPush1 to mnuWPush8 and the
    // handler gets the same number. The table is read at i - 1: view 7 takes row 6, the graphs in
    // feet. Element 0 of mnuWPush_ is not filled here.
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

    // Actions held in locals have to be connected before this method returns. Afterwards they can
    // still be found by object name, as buildToolbar does for mnuHelpContents.
    connect(mnuFileOpen_, &QAction::triggered, this, &MapStatsWindow::mnuFileOpenClick);
    connect(mnuTotals_, &QAction::triggered, this, &MapStatsWindow::mnuTotalsClick);
    connect(compile, &QAction::triggered, this, &MapStatsWindow::mnuCompileClick);
    connect(mnuFileClose_, &QAction::triggered, this, &MapStatsWindow::mnuFileCloseClick);
    connect(mnuFileSave_, &QAction::triggered, this, &MapStatsWindow::mnuFileSaveClick);
    connect(mnuFileDelim_, &QAction::triggered, this, &MapStatsWindow::mnuFileDelimClick);
    connect(printSetup, &QAction::triggered, this, &MapStatsWindow::mnuFilePrintSetupClick);
    connect(mnuFilePrint_, &QAction::triggered, this, &MapStatsWindow::mnuFilePrintClick);
    // close() sends the window a close event, so leaving by the menu takes the same path as
    // closing the window from its frame.
    connect(exit, &QAction::triggered, this,
            [this] { step("mnuFileExit_Click", [this] { close(); }); });
    // The signal comes just before the menu opens, so the handler runs ahead of what the user
    // sees. A shortcut such as Ctrl+C triggers its action without opening the menu and so without
    // this signal.
    connect(mnuEdit_, &QMenu::aboutToShow, this, &MapStatsWindow::mnuEditClick);
    connect(mnuEditCopy_, &QAction::triggered, this, &MapStatsWindow::mnuEditCopyClick);
    connect(mnuEditUpdate_, &QAction::triggered, this, &MapStatsWindow::mnuEditUpdateClick);
    connect(mnuWindow_, &QMenu::aboutToShow, this, &MapStatsWindow::mnuWindowClick);
    connect(textAtt, &QAction::triggered, this, &MapStatsWindow::mnuTextAttributesClick);
    connect(tblockSet, &QAction::triggered, this, [this] {
        step("mnuEditTBlockSet_Click", [this] {
            // The dialog is a local, destroyed as soon as RunDialog returns, so no pointer to it
            // may be kept.
            TitleBlockSettingsDialog dialog(settings_, this);
            kallow::PromptService::Current().RunDialog(dialog);
        });
    });
    connect(mnuEditZero_, &QAction::triggered, this, &MapStatsWindow::mnuEditZeroClick);
    connect(mnuWindowToolbar_, &QAction::triggered, this, &MapStatsWindow::mnuWindowToolbarClick);
    connect(cascade, &QAction::triggered, this,
            [this] { step("mnuWindowCascade_Click", [this] { area_->cascadeSubWindows(); }); });
    connect(tile, &QAction::triggered, this,
            [this] { step("mnuWindowTile_Click", [this] { area_->tileSubWindows(); }); });
    // Minimised children line up along the bottom of the area whenever it lays them out.
    connect(arrange, &QAction::triggered, this, [this] {
        step("mnuWindowArrange_Click", [this] {
            // Left edge of the next minimised child; it grows by the width of each one placed, and
            // children that are not minimised take no room. Two minimised children 160 wide and 30
            // high in a viewport 400 high go to (0, 370) and (160, 370).
            int left = 0;
            for (QMdiSubWindow* child : area_->subWindowList()) {
                if (child->isMinimized()) {
                    child->move(left, area_->viewport()->height() - child->height());
                    left += child->width();
                }
            }
        });
    });
    connect(contents, &QAction::triggered, this, &MapStatsWindow::mnuHelpContentsClick);
    connect(about, &QAction::triggered, this, &MapStatsWindow::mnuHelpAboutClick);
}

// Fills a fixed toolbar from a table in which each button passes its click on to a menu action.
// The menus must exist first: the table copies the action pointers as they are at this moment, and
// the Help action is looked up by the object name given to it in buildMenus, so a new name there
// is needed here as well.
void MapStatsWindow::buildToolbar() {
    toolbar1_ = addToolBar("Toolbar1");
    toolbar1_->setObjectName("Toolbar1");
    toolbar1_->setMovable(false);
    struct Button {
        // One-based place on the bar; a number skipped between two rows becomes a separator.
        int position;
        const char* tip;
        QStyle::StandardPixmap icon;
        QAction* runs;
    };
    // Rows have to stand in rising order of position, because the loop below only moves forward.
    // Places 5 and 7 are left out, which sets Copy and Help apart from the buttons before them.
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
        // Fills the gap before the button with separators. After Print at 4 the counter stands at
        // 5, so Copy at 6 first puts a separator into toolButton_[5], and Help at 8 does the same
        // for 7. Storing the separators too keeps an index into toolButton_ equal to the place on
        // the bar.
        for (; position < button.position; ++position) {
            toolButton_[static_cast<std::size_t>(position)] = toolbar1_->addSeparator();
        }
        QAction* action = toolbar1_->addAction(style()->standardIcon(button.icon), button.tip);
        action->setObjectName(QString("Toolbar1Button%1").arg(button.position));
        action->setToolTip(button.tip);
        // Copied out of the row because the lambda outlives the table, which is local to this
        // method.
        QAction* runs = button.runs;
        // Triggering the menu action keeps one handler for both ways in. The button's own action
        // is a separate object, so disabling the menu action does not grey the button by itself.
        connect(action, &QAction::triggered, this,
                [this, runs] { step("Toolbar1_ButtonClick", [runs] { runs->trigger(); }); });
        toolButton_[static_cast<std::size_t>(button.position)] = action;
        ++position;
    }
}

}  // namespace fennick
