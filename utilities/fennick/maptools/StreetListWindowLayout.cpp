// The street list window's layout: menus, toolbar and grid as the user sees them. What the
// commands do is in StreetListWindow.cpp.
#include "StreetListWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolBar>

#include <functional>

#include "windows/CellCopyGrid.h"

namespace fennick {

// Creates the actions before connecting them. Entries that other methods need go into members, the
// rest stay local. buildToolbar() reads the captions of these stored actions and triggers them, so
// this method has to run first.
void StreetListWindow::buildMenus() {
    // The menu owns the action it returns. An entry made without a shortcut gets an empty key
    // sequence, which leaves it without a key.
    const auto entry = [](QMenu* menu, const char* name, const QString& caption,
                          const QString& hint, const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setStatusTip(hint);
        action->setShortcut(shortcut);
        return action;
    };
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    mnuFileCompile_ = entry(file, "mnuFileCompile", "&Compile...", "Compile a new street list.",
                            QKeySequence("Ctrl+L"));
    mnuFileSave_ = entry(file, "mnuFileSave", "Save Text...",
                         "Save the current street list as a text file.", QKeySequence("Ctrl+S"));
    mnuFileDelim_ = entry(file, "mnuFileDelim", "Save &Delimited",
                          "Save the current street list as delimited.", QKeySequence("Ctrl+D"));
    file->addSeparator();
    QAction* printSetup =
        entry(file, "mnuFilePrintSetup", "Print Set&up...", "Change printer options.");
    mnuFilePrint_ = entry(file, "mnuFilePrint", "&Print...", "Print the current street list.",
                          QKeySequence("Ctrl+P"));
    file->addSeparator();
    QAction* exit = entry(file, "mnuFileExit", "E&xit", "Close the Street List program.");

    mnuEdit_ = menuBar()->addMenu("&Edit");
    mnuEdit_->setObjectName("mnuEdit");
    mnuEditCopy_ = entry(mnuEdit_, "mnuEditCopy", "&Copy",
                         "Copy the selected items to the clipboard.", QKeySequence("Ctrl+C"));
    mnuEdit_->addSeparator();
    mnuEditFind_ = entry(mnuEdit_, "mnuEditFind", "&Find...", "Search the list for a keyword.",
                         QKeySequence("Ctrl+F"));
    mnuFindNext_ = entry(mnuEdit_, "mnuFindNext", "Find &Next",
                         "Search the list for the next keyword.", QKeySequence(Qt::Key_F3));

    mnuSettings_ = menuBar()->addMenu("&Window");
    mnuSettings_->setObjectName("mnuSettings");
    mnuSettingsFont_ =
        entry(mnuSettings_, "mnuSettingsFont", "&Text Attributes...",
              "Change the font attributes of the active stat window.", QKeySequence("Ctrl+T"));
    mnuWindowToolbar_ =
        entry(mnuSettings_, "mnuWindowToolbar", "Toolba&r", "Show or hide the toolbar.");
    // Qt flips the check mark before it emits triggered, so mnuWindowToolbarClick() already finds
    // the new state.
    mnuWindowToolbar_->setCheckable(true);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    // F1 is what the status bar tells the user to press.
    mnuHelpContents_ = entry(help, "mnuHelpContents", "&Street List Help...",
                             "Displays Help for Street List.", QKeySequence(Qt::Key_F1));
    help->addSeparator();
    QAction* about = entry(help, "mnuHelpAbout", "&About Street List...",
                           "Show information about Orvane Street List generator.");

    // A menu click, a shortcut key and a toolbar button all end in the same triggered signal, so
    // each command has a single handler.
    connect(mnuFileCompile_, &QAction::triggered, this, &StreetListWindow::mnuFileCompileClick);
    connect(mnuFileSave_, &QAction::triggered, this, &StreetListWindow::mnuFileSaveClick);
    connect(mnuFileDelim_, &QAction::triggered, this, &StreetListWindow::mnuFileDelimClick);
    connect(printSetup, &QAction::triggered, this, &StreetListWindow::mnuFilePrintSetupClick);
    connect(mnuFilePrint_, &QAction::triggered, this, &StreetListWindow::mnuFilePrintClick);
    connect(exit, &QAction::triggered, this, &StreetListWindow::mnuFileExitClick);
    connect(mnuEditCopy_, &QAction::triggered, this, &StreetListWindow::mnuEditCopyClick);
    connect(mnuEditFind_, &QAction::triggered, this, &StreetListWindow::mnuEditFindClick);
    connect(mnuFindNext_, &QAction::triggered, this, &StreetListWindow::mnuFindNextClick);
    // This is the menu's own signal, not an action's: it comes each time the menu is about to
    // open, so changes the handler makes to the entries show at that opening.
    connect(mnuSettings_, &QMenu::aboutToShow, this, &StreetListWindow::mnuSettingsClick);
    connect(mnuSettingsFont_, &QAction::triggered, this, &StreetListWindow::mnuSettingsFontClick);
    connect(mnuWindowToolbar_, &QAction::triggered, this, &StreetListWindow::mnuWindowToolbarClick);
    connect(mnuHelpContents_, &QAction::triggered, this, &StreetListWindow::mnuHelpContentsClick);
    connect(about, &QAction::triggered, this, &StreetListWindow::mnuHelpAboutClick);
}

// Gives each button a numbered position that is also its index in toolButton_, and fills the
// unused numbers between buttons with separators. Positions run from 1 to 8, so index 0 is not set
// here and the array needs at least nine places.
void StreetListWindow::buildToolbar() {
    toolbar1_ = addToolBar("Toolbar1");
    toolbar1_->setObjectName("Toolbar1");
    toolbar1_->setMovable(false);
    struct Button {
        int position;
        const char* key;
        QStyle::StandardPixmap icon;
        QAction* runs;
    };
    // Rows must stand in ascending order of position, because the loop below only counts up. Copy
    // and find get a plain file icon for now, which is replaced at the end of the method.
    const Button buttons[] = {
        {1, "open", QStyle::SP_DialogOpenButton, mnuFileCompile_},
        {2, "save", QStyle::SP_DialogSaveButton, mnuFileSave_},
        {3, "print", QStyle::SP_FileDialogDetailedView, mnuFilePrint_},
        {5, "copy", QStyle::SP_FileIcon, mnuEditCopy_},
        {6, "find", QStyle::SP_FileIcon, mnuEditFind_},
        {8, "help", QStyle::SP_DialogHelpButton, mnuHelpContents_},
    };
    int position = 1;
    for (const Button& button : buttons) {
        // After print at 3 the counter is 4, so copy at 5 first puts a separator at 4. Find at 6
        // follows directly, and help at 8 puts one at 7.
        for (; position < button.position; ++position) {
            toolButton_[static_cast<std::size_t>(position)] = toolbar1_->addSeparator();
        }
        // The button is an action of its own, not the menu's. Disabling the menu entry does not
        // grey the button; that has to be done through toolButton_ as well.
        QAction* action = toolbar1_->addAction(style()->standardIcon(button.icon), button.key);
        action->setObjectName(QString("Toolbar1Button%1").arg(button.position));
        // text() returns a copy, so the menu caption keeps its marks: "&Compile..." gives the tip
        // "Compile". A later change of the caption does not reach the tip.
        action->setToolTip(button.runs->text().remove('&').remove("..."));
        QAction* runs = button.runs;
        // Each button runs its menu entry, whose handler reports its own errors.
        connect(action, &QAction::triggered, runs, &QAction::trigger);
        toolButton_[static_cast<std::size_t>(button.position)] = action;
        ++position;
    }
    // The style has no copy or find pictures: two sheets and a magnifier, drawn here.
    const auto drawn = [this](const std::function<void(QPainter&)>& draw) {
        QPixmap picture(16, 16);
        // A new pixmap holds undefined pixels, so it has to be cleared before anything is drawn on
        // it.
        picture.fill(Qt::transparent);
        QPainter paint(&picture);
        paint.setRenderHint(QPainter::Antialiasing);
        // The colour is read once, when the icon is drawn; a later palette change does not redraw
        // it.
        paint.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
        draw(paint);
        return QIcon(picture);
    };
    toolButton_[5]->setIcon(drawn([](QPainter& paint) {
        // The white filling lets the second sheet hide the corner of the first where they overlap,
        // from x 6.5 to 9.5 and y 4.5 to 11.5.
        paint.setBrush(Qt::white);
        paint.drawRect(QRectF(1.5, 1.5, 8, 10));
        paint.drawRect(QRectF(6.5, 4.5, 8, 10));
    }));
    toolButton_[6]->setIcon(drawn([](QPainter& paint) {
        paint.drawEllipse(QRectF(2, 2, 8, 8));
        // The handle keeps the lens colour but gets a thicker line. It starts at 9.5, just outside
        // the rim, which crosses the diagonal at about 8.8.
        paint.setPen(QPen(paint.pen().color(), 2.5));
        paint.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    }));
}

// Sets up an empty two-column grid as the window's central widget; rows are added elsewhere.
void StreetListWindow::buildGrid() {
    ssList_ = new CellCopyGrid(this);
    ssList_->setObjectName("ssList");
    setCentralWidget(ssList_);
    ssList_->setColumnCount(2);
    ssList_->setRowCount(0);
    ssList_->setHorizontalHeaderLabels({"  Street Name", "  Map Names"});
    ssList_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The map names take the rest of the width, and the list never scrolls sideways, so the
    // street names always stay in view.
    ssList_->horizontalHeader()->setStretchLastSection(true);
    ssList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ssList_->verticalHeader()->hide();
    ssList_->setWordWrap(false);
    QFont arial("Arial");
    // The font has to be set before the column width, which is measured from the grid's own font.
    // With an average character of 6 pixels the name column gets 6 times kNameColumnChars.
    ssList_->setFont(arial);
    ssList_->setColumnWidth(0, ssList_->fontMetrics().averageCharWidth() * kNameColumnChars);
    ssList_->setAlternatingRowColors(true);
    QPalette colours = ssList_->palette();
    // Rows alternate between light grey, starting with the first, and white. The text is fixed to
    // black as well, since a dark desktop theme's light text could not be read on these
    // backgrounds.
    colours.setColor(QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
    colours.setColor(QPalette::AlternateBase, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    ssList_->setPalette(colours);
    // Connected last, so the width set above does not reach the handler. From here on it hears of
    // widths set by code as well as those dragged by the user.
    connect(ssList_->horizontalHeader(), &QHeaderView::sectionResized, this,
            &StreetListWindow::ssListColWidthChange);
}

}  // namespace fennick
