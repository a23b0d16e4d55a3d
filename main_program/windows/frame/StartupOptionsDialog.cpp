/*
 * Runs the start dialog, whose three pages offer a new design, an existing file or a recent one.
 * The constructor makes empty widgets and wires their signals; SetAppObject then makes the
 * presenter and has load() fill in texts, lists and the first folder, so it must come before the
 * dialog is shown. User actions run their steps inside handler(). The folder, file pattern and
 * sort order are kept as members, from which the file list is filled again after a change. OK
 * passes the fields to the presenter, which decides whether the dialog closes and holds the result
 * for StartOp and Filename.
 */
#include "windows/frame/StartupOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogPlace.h"
#include "windows/shared/PageTurnKeys.h"

namespace orvdesk {

namespace {

// The file test handed to the presenter. QFileInfo follows links, so a link to a file passes,
// while a folder or a missing path fails.
bool isFile(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// The banner across the top of the start-up mode.
QPixmap banner(const QSize& size) {
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, QColor(0x10, 0x3a, 0x6b));
    gradient.setColorAt(1, QColor(0x4a, 0x8a, 0xc8));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(size.height() / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect().adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Orvane"));
    return pixmap;
}

constexpr int kMainColumns = 5;

}  // namespace

// Runs one step inside a StepRunner labelled with `source`, whose error callback asks the
// application's PromptError, or answers 0 while no application object is set. The callers' steps
// capture locals by reference, so a step must not be kept beyond this call.
template <typename Step>
void StartupOptionsDialog::handler(const char* source, Step&& step) {
    StepRunner run([this](const automation::Error& e,
                          const std::string& s) { return app_ ? app_->PromptError(e, s) : 0; },
                   source);
    run(step);
}

StartupOptionsDialog::StartupOptionsDialog() {
    buildLayout();
}

// The position is stored under the same name, "frmStartup", that place() reads it by. Nothing may
// be thrown out of a destructor, as that would end the program, so a failure is logged and
// dropped.
StartupOptionsDialog::~StartupOptionsDialog() {
    // The next start dialog opens where this one was.
    try {
        if (app_ && app_->ResForm()) {
            DialogPlace place(*this, "frmStartup", app_->Ui().TwipsPerPixelX());
            app_->ResForm()->SaveMyPos(place);
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmStartup.QueryUnload");
    }
}

void StartupOptionsDialog::buildLayout() {
    setObjectName(QStringLiteral("frmStartup"));
    fixedDialogFrame(this);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(banner(QSize(520, 50)));
    image1_->setScaledContents(true);  // across the whole dialog
    image1_->setFixedHeight(50);
    // Without this minimum the label could not become narrower than its 520 pixel picture.
    image1_->setMinimumWidth(1);

    tabStrip_ = new QTabBar(this);
    tabStrip_->setObjectName(QStringLiteral("TabStrip1"));
    tabStrip_->setExpanding(false);
    new PageTurnKeys(tabStrip_);
    pages_ = new QStackedWidget(this);
    pages_->setFrameShape(QFrame::StyledPanel);

    // Page 1: a new project.
    auto* frame1 = new QWidget;
    frame1->setObjectName(QStringLiteral("Frame1"));
    optNew0_ = new QRadioButton(frame1);
    optNew0_->setObjectName(QStringLiteral("optNew0"));
    // Radio buttons with the same parent exclude each other, so one of the two is on from the
    // start, and ok() needs to read just this one.
    optNew0_->setChecked(true);
    txtNew_ = new QLineEdit(frame1);
    txtNew_->setObjectName(QStringLiteral("txtNew"));
    cmdBrowse_ = new QPushButton(frame1);
    cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
    // Push buttons in a dialog are auto-default unless told otherwise: with the focus on it, this
    // one would take Enter from OK.
    cmdBrowse_->setAutoDefault(false);
    optNew1_ = new QRadioButton(frame1);
    optNew1_->setObjectName(QStringLiteral("optNew1"));
    auto* newLayout = new QGridLayout(frame1);
    newLayout->addWidget(optNew0_, 0, 0);
    newLayout->addWidget(cmdBrowse_, 0, 1, Qt::AlignRight);
    newLayout->addWidget(txtNew_, 1, 0, 1, 2);
    newLayout->addItem(new QSpacerItem(0, 12), 2, 0);
    newLayout->addWidget(optNew1_, 3, 0, 1, 2);
    newLayout->setRowStretch(4, 1);

    // Page 2: an existing file.
    auto* frame2 = new QWidget;
    frame2->setObjectName(QStringLiteral("Frame2"));
    label2_ = new QLabel(frame2);
    label2_->setObjectName(QStringLiteral("Label12"));
    drive1_ = new QComboBox(frame2);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    label2_->setBuddy(drive1_);
    dir1_ = new QListWidget(frame2);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setFixedWidth(153);
    dir1_->setIconSize(QSize(16, 16));
    // Enter on a folder opens it, and only that: the list passes the key on to the dialog, whose
    // default button would run OK on top.
    dir1_->installEventFilter(this);
    lvwMain_ = new QTreeWidget(frame2);
    lvwMain_->setObjectName(QStringLiteral("lvwMain"));
    lvwMain_->setRootIsDecorated(false);
    lvwMain_->setAllColumnsShowFocus(true);  // whole-row selection
    lvwMain_->setUniformRowHeights(true);
    lvwMain_->setMinimumSize(219, 151);
    label0_ = new QLabel(frame2);
    label0_->setObjectName(QStringLiteral("Label10"));
    txtFilename_ = new QLineEdit(frame2);
    txtFilename_->setObjectName(QStringLiteral("txtFilename"));
    label0_->setBuddy(txtFilename_);
    label1_ = new QLabel(frame2);
    label1_->setObjectName(QStringLiteral("Label11"));
    cmoFileType_ = new QComboBox(frame2);
    cmoFileType_->setObjectName(QStringLiteral("cmoFileType"));
    cmoFileType_->setEditable(false);
    label1_->setBuddy(cmoFileType_);
    auto* existing = new QGridLayout(frame2);
    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(label2_);
    driveRow->addWidget(drive1_, 1);
    existing->addLayout(driveRow, 0, 0, 1, 3);
    existing->addWidget(dir1_, 1, 0);
    existing->addWidget(lvwMain_, 1, 1, 1, 2);
    existing->addWidget(label0_, 2, 0);
    existing->addWidget(txtFilename_, 2, 1, 1, 2);
    existing->addWidget(label1_, 3, 0);
    existing->addWidget(cmoFileType_, 3, 1, 1, 2);
    existing->setRowStretch(1, 1);

    // Page 3: the recent files.
    auto* frame3 = new QWidget;
    frame3->setObjectName(QStringLiteral("Frame3"));
    lvwRecent_ = new QTreeWidget(frame3);
    lvwRecent_->setObjectName(QStringLiteral("lvwRecent"));
    lvwRecent_->setRootIsDecorated(false);
    lvwRecent_->setAllColumnsShowFocus(true);
    lvwRecent_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(frame3))->addWidget(lvwRecent_);

    // The order of the pages must match the order in which load() adds the tabs, since
    // tabClicked() turns tab number n into page index n - 1.
    pages_->addWidget(frame1);
    pages_->addWidget(frame2);
    pages_->addWidget(frame3);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    // Index 0 is OK, 1 is Cancel and 2 is Help; the connections below and the text numbers in
    // load() rely on this order.
    for (int i = 0; i < 3; ++i) {
        cmdAction_[i] = new QPushButton(this);
        cmdAction_[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction_[i]->setFixedSize(80, 24);
        cmdAction_[i]->setAutoDefault(false);
        buttons->addWidget(cmdAction_[i]);
    }
    cmdAction_[0]->setDefault(true);

    chkShowFuture_ = new QCheckBox(this);
    chkShowFuture_->setObjectName(QStringLiteral("chkShowFuture"));

    auto* tabArea = new QVBoxLayout;
    tabArea->setSpacing(0);
    tabArea->addWidget(tabStrip_);
    tabArea->addWidget(pages_, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(tabArea, 1);
    middle->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(image1_);
    outer->addLayout(middle, 1);
    outer->addWidget(chkShowFuture_);
    // The dialog follows its layout's size hint and can't be resized by the user. NonStartupMode()
    // relies on this to shrink the window when it hides the banner and the check box.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    pages_->setFixedSize(430, 290);

    // The tab bar counts from 0, while tabClicked() and currentTab_ count from 1.
    connect(tabStrip_, &QTabBar::currentChanged, this, [this](int index) {
        handler("Orvdesk.frmStartup.TabStrip", [&] { tabClicked(index + 1); });
    });
    // Ctrl+Tab and Ctrl+Shift+Tab step through the pages, round, as in any tabbed dialog.
    for (const auto& [keys, step] : {std::pair{QKeySequence::NextChild, 1},
                                     std::pair{QKeySequence::PreviousChild, -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        // The init-capture gives the lambda its own copy under the same name; a structured binding
        // can't be captured directly before C++20.
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            const int count = tabStrip_->count();
            // Adding count keeps the left side from going negative: of three tabs, a step back
            // from the first gives (0 - 1 + 3) % 3 = 2, the last, and a step on from the last
            // gives (2 + 1 + 3) % 3 = 0.
            if (count > 0)
                tabStrip_->setCurrentIndex((tabStrip_->currentIndex() + step + count) % count);
        });
    }
    connect(cmdAction_[0], &QPushButton::clicked, this,
            [this] { handler("Orvdesk.frmStartup.cmdAction", [&] { ok(); }); });
    connect(cmdAction_[1], &QPushButton::clicked, this,
            [this] { handler("Orvdesk.frmStartup.cmdAction", [&] { cancel(); }); });
    connect(cmdAction_[2], &QPushButton::clicked, this,
            [this] { handler("Orvdesk.frmStartup.cmdAction", [&] { help(); }); });
    connect(cmdBrowse_, &QPushButton::clicked, this,
            [this] { handler("Orvdesk.frmStartup.cmdBrowse", [&] { browse(); }); });
    // `activated` reports a choice made by the user and not setCurrentIndex() from code, so load()
    // can select the first type without running this.
    connect(cmoFileType_, &QComboBox::activated, this, [this](int index) {
        handler("Orvdesk.frmStartup.cmoFileTyp", [&] { fileTypeChosen(index); });
    });
    // Here too `activated` matters: SetFolder() sets this box to the volume of the shown folder,
    // and a signal for that would call driveChanged() and throw the user back to the volume's
    // root.
    connect(drive1_, &QComboBox::activated, this, [this](int index) { driveChanged(index); });
    // The row's text is indented and holds just the folder's name, so the full path travels in the
    // item's user data. It is copied out before SetFolder() runs, which deletes the item when it
    // fills the list anew.
    connect(dir1_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        handler("Orvdesk.frmStartup.Dir", [&] { SetFolder(item->data(Qt::UserRole).toString()); });
    });
    // A file chosen by a click or by the arrow keys goes into the name box; a list filled anew
    // or sorted chooses none and leaves the box as it is.
    connect(lvwMain_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> chosen = lvwMain_->selectedItems();
        if (!chosen.isEmpty())
            handler("Orvdesk.frmStartup.lvwMain",
                    [&] { txtFilename_->setText(chosen.front()->text(0)); });
    });
    // A double-click on a row that is already selected brings no selection change, so the name is
    // put in the box here, over anything typed since, before ok() reads the box.
    connect(lvwMain_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        txtFilename_->setText(item->text(0));
        handler("Orvdesk.frmStartup.lvwMain_DblClick", [&] { ok(); });
    });
    connect(lvwMain_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        handler("Orvdesk.frmStartup.lvwMain_ColumnClick", [&] { columnClicked(column); });
    });
    connect(lvwRecent_, &QTreeWidget::itemDoubleClicked, this,
            [this] { handler("Orvdesk.frmStartup.lvwRecent", [&] { ok(); }); });
}

// Sees the folder list's key presses before the list does. Returning true ends the event here;
// other keys, and Enter with no current row, go on as usual.
bool StartupOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dir1_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, which is masked out so that both Enter
        // keys count as plain. Enter with Ctrl, Shift or Alt is left to the list.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            dir1_->currentItem()) {
            const QString folder = dir1_->currentItem()->data(Qt::UserRole).toString();
            handler("Orvdesk.frmStartup.Dir", [&] { SetFolder(folder); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Call it once, with a non-null `app` that outlives the dialog: the destructor still uses it to
// save the position, and load() appends tabs, file types and volumes without clearing earlier
// ones. The presenter is made first because the tab and OK steps use it without a check.
void StartupOptionsDialog::SetAppObject(AppClass* app) {
    app_ = app;
    presenter_ =
        std::make_unique<StartupPresenter>(*app_, zemtra::ZemtraSettings::ProgramFolder(), isFile);
    handler("Orvdesk.frmStartup.Load", [&] { load(); });
}

void StartupOptionsDialog::load() {
    setWindowTitle(text(432));
    const int buttonTexts[3] = {136, 143, 145};
    for (int i = 0; i < 3; ++i)
        cmdAction_[i]->setText(text(buttonTexts[i]));
    // The first tab added becomes the current one and would signal that, running tabClicked() in
    // the middle of loading. With the signal blocked, currentTab_ is set by hand below.
    tabStrip_->blockSignals(true);
    for (const int id : {135, 420, 421})
        tabStrip_->addTab(text(id));
    tabStrip_->blockSignals(false);
    label0_->setText(text(424));
    label1_->setText(text(425));
    label2_->setText(text(422));
    chkShowFuture_->setText(text(426));
    optNew0_->setText(text(427));
    optNew1_->setText(text(428));
    cmdBrowse_->setText(text(429));
    currentTab_ = StartupPresenter::kNew;

    for (const auto& type : startup::FileTypes())
        cmoFileType_->addItem(QString::fromStdString(type.text),
                              QString::fromStdString(type.patterns));
    cmoFileType_->setCurrentIndex(0);
    // Taken directly, because setting the index in code doesn't run fileTypeChosen(). It has to be
    // in place before SetFolder() below, which fills the file list by this pattern.
    filePattern_ = cmoFileType_->itemData(0).toString();

    // The root first, then every other mounted volume.
    drive1_->addItem(QStringLiteral("/"), QStringLiteral("/"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.rootPath() != QLatin1String("/"))
            drive1_->addItem(volume.rootPath(), volume.rootPath());

    // Where the designer's designs are: a desktop start leaves the current folder anywhere,
    // and the program's own folder holds none of them.
    SetFolder(QString::fromStdString(startup::StartFolder(
        [this](std::int32_t i) { return app_->RecentFile(i); },
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
        QDir::homePath().toStdString(),
        [](const std::string& folder) {
            return QFileInfo(QString::fromStdString(folder)).isDir();
        })));

    txtNew_->setText(QString::fromStdString(
        app_->Settings().ReadText(1, "Spec Filename", "Samples/Sample.dsgn", true)));

    lvwRecent_->setHeaderLabels({text(430), text(431)});
    lvwRecent_->setColumnWidth(0, 150);
    lvwRecent_->setColumnWidth(1, 400);
    lvwMain_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"),
                               QStringLiteral("Modified"), QStringLiteral("File Type"),
                               QStringLiteral("Attributes")});
    // Wider than the classic 60 and 120 pixels: a grouped size of many gigabytes and a
    // date with its AM/PM mark need the room in today's fonts.
    const int widths[kMainColumns] = {100, 85, 135, 100, 60};
    for (int c = 0; c < kMainColumns; ++c)
        lvwMain_->setColumnWidth(c, widths[c]);
    // The heading of the size column is right-aligned like the sizes that fillFileList() puts
    // under it.
    lvwMain_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvwMain_->header()->setSectionsClickable(true);
    lvwMain_->header()->setSortIndicatorShown(true);
    sort_ = {};
    lvwMain_->sortItems(sort_.column, Qt::AscendingOrder);

    // Sized before it is placed, because centring on the screen uses the dialog's current size.
    adjustSize();
    place();

    fillRecentList();
    // The first recent file is made current so that OK on that page has a path even if the user
    // clicks no row.
    if (lvwRecent_->topLevelItemCount() > 0)
        lvwRecent_->setCurrentItem(lvwRecent_->topLevelItem(0));
}

// Uses the position kept by the application's ResForm object where there is one, else centres the
// dialog on the primary screen. It needs app_ and the dialog's final size, so NonStartupMode()
// calls it again after shrinking.
void StartupOptionsDialog::place() {
    if (app_->ResForm()) {
        DialogPlace place(*this, "frmStartup", app_->Ui().TwipsPerPixelX());
        app_->ResForm()->Position(place, false);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void StartupOptionsDialog::ShowModal() {
    kallow::PromptService::Current().RunDialog(*this);
}

// Turns the start-up dialog into the one opened from the running program. Call it after
// SetAppObject(), since place() uses app_ and load() would overwrite the title. Hiding the check
// box also makes ok() ignore it.
void StartupOptionsDialog::NonStartupMode() {
    handler("Orvdesk.frmStartup.NonStartupMode", [&] {
        setWindowTitle(text(135));
        image1_->hide();
        chkShowFuture_->hide();
        adjustSize();
        // Placed again at its new size: a first opening stands in the middle of the screen, not
        // the banner's and box's height above it.
        place();
    });
}

// Before SetAppObject() there is no presenter, and the answers here and in Filename() are 0 and an
// empty string. Afterwards they come from the presenter, so read them while the dialog still
// exists.
std::int32_t StartupOptionsDialog::StartOp() const {
    return presenter_ ? presenter_->StartOp() : 0;
}

std::string StartupOptionsDialog::Filename() const {
    return presenter_ ? presenter_->Filename() : std::string();
}

// QDialog calls this for Escape and for the window's close button, so both take the same path as
// Cancel and the presenter is told. cancel() ends with done() because calling reject() there would
// come back here without end.
void StartupOptionsDialog::reject() {
    handler("Orvdesk.frmStartup.cmdAction", [&] { cancel(); });
}

// Shows the page of a tab counted from 1 and asks the presenter whether OK makes sense on it. The
// early return keeps the focus where it is when the tab is already the current one.
void StartupOptionsDialog::tabClicked(int tab) {
    if (tab == currentTab_)
        return;
    pages_->setCurrentIndex(tab - 1);
    currentTab_ = tab;
    cmdAction_[0]->setEnabled(presenter_->OkEnabled(tab));
    // In page order: each page has the control that gets the focus when the page opens.
    QWidget* focus[] = {txtNew_, lvwMain_, lvwRecent_};
    focus[tab - 1]->setFocus();
}

// Collects the fields of all three pages, whichever is showing, and leaves it to the presenter to
// choose by `tab`. The dialog stays open unless the outcome asks to close, so the user can correct
// a name after the message about a missing file.
void StartupOptionsDialog::ok() {
    app_->Ui().SetPointer(ShellUi::Pointer::Hourglass);
    StartupPresenter::OkInput in;
    in.tab = currentTab_;
    in.fromTemplate = optNew0_->isChecked();
    // A hidden check box counts as not ticked, so outside start-up mode this is false whatever its
    // state.
    in.dontShowAgain = chkShowFuture_->isVisible() && chkShowFuture_->isChecked();
    in.templateText = txtNew_->text().toStdString();
    in.fileName = txtFilename_->text().toStdString();
    in.folder = folder_.toStdString();
    // With an empty recent list there is no current item and the path stays empty. Column 1 holds
    // the full path, column 0 just the text shown.
    if (const QTreeWidgetItem* recent = lvwRecent_->currentItem())
        in.recentPath = recent->text(1).toStdString();
    const auto outcome = presenter_->Ok(in);
    // The pointer goes back to normal before the message, so that the user doesn't answer it under
    // an hourglass.
    app_->Ui().SetPointer(ShellUi::Pointer::Default);
    if (outcome.fileMissing)
        app_->Ui().Message("Orvane", StringTable::Text(134), ShellUi::Buttons::Ok,
                           ShellUi::Icon::Exclamation);
    if (outcome.close)
        done(QDialog::Accepted);
}

void StartupOptionsDialog::cancel() {
    if (presenter_)
        presenter_->Cancel();
    done(QDialog::Rejected);
}

void StartupOptionsDialog::help() {
    kallow::KallowDialog dialog;
    dialog.OwnerWindow = this;
    dialog.HelpContext = QStringLiteral("9117");
    dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
    dialog.HelpWindow();
}

void StartupOptionsDialog::browse() {
    kallow::KallowDialog dialog;
    dialog.OwnerWindow = this;
    dialog.Filter = QString::fromStdString(startup::TemplateFilter());
    const std::string start = presenter_->BrowseStart(txtNew_->text().toStdString());
    if (!start.empty())
        dialog.FileName = QString::fromStdString(start);
    dialog.Flags = 4100;
    // Makes a cancelled file dialog arrive as an error with kCancelError, which is swallowed
    // below. The name is set after OpenDialog() returns, so cancelling or failing leaves the text
    // box as it was.
    dialog.CancelRaisesError = true;
    try {
        dialog.OpenDialog();
        txtNew_->setText(dialog.FileName);
    } catch (const automation::Error& error) {
        if (error.Number() != kallow::KallowDialog::kCancelError)
            app_->Ui().Message("Orvane", error.Description(), ShellUi::Buttons::Ok,
                               ShellUi::Icon::Exclamation);
    }
}

// The box has already moved to the chosen row when this runs. A readable volume is opened at its
// root; for another the folder and both lists stay as they were, and the box's row has to be set
// back.
void StartupOptionsDialog::driveChanged(int index) {
    const QString root = drive1_->itemData(index).toString();
    if (QDir(root).isReadable()) {
        handler("Orvdesk.frmStartup.Dir", [&] { SetFolder(root); });
        return;
    }
    app_->Ui().Message("Orvane", "Device unavailable: " + root.toStdString(), ShellUi::Buttons::Ok,
                       ShellUi::Icon::Exclamation);
    // Back to the volume that holds the shown folder.
    int best = 0;
    for (int i = 0; i < drive1_->count(); ++i) {
        const QString r = drive1_->itemData(i).toString();
        if (folder_.startsWith(r) && r.size() > drive1_->itemData(best).toString().size())
            best = i;
    }
    drive1_->setCurrentIndex(best);
}

void StartupOptionsDialog::fileTypeChosen(int index) {
    filePattern_ = cmoFileType_->itemData(index).toString();
    fillFileList();
}

// The one way to change the shown folder. folder_ is set first because both lists are filled from
// it; the volume box then follows the folder.
void StartupOptionsDialog::SetFolder(const QString& folder) {
    folder_ = QDir(folder).absolutePath();
    // Row 0 is the root, which load() adds first, so a folder on no other listed volume falls back
    // to it.
    int best = 0;
    for (int i = 0; i < drive1_->count(); ++i) {
        const QString r = drive1_->itemData(i).toString();
        // The longest volume path that holds the folder wins: for /media/usb/plans both / and
        // /media/usb match, and the second is longer. The slash added at the end keeps /media/usb
        // from matching /media/usb2; the root already ends in one and would otherwise become //.
        if ((folder_ == r || folder_.startsWith(r.endsWith('/') ? r : r + '/')) &&
            r.size() > drive1_->itemData(best).toString().size())
            best = i;
    }
    drive1_->setCurrentIndex(best);
    fillFolderList();
    fillFileList();
}

void StartupOptionsDialog::fillFolderList() {
    // The chain of folders down to the shown one, then its subfolders, indented like a tree.
    dir1_->clear();
    QStringList chain;
    // Climbs from the shown folder to the root, putting each parent in front, so /srv/plans gives
    // /, /srv, /srv/plans. It also stops where cdUp() fails, which would otherwise loop forever.
    for (QDir dir(folder_);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    int depth = 0;
    for (const QString& path : chain) {
        // The root has no file name, so its path serves as its label. Two spaces go before a name
        // for each level: 0 for /, 2 for srv, 4 for plans, and 6 for the subfolders of plans.
        const QString name = path == QLatin1String("/") ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(openIcon, QString(depth * 2, ' ') + name, dir1_);
        item->setData(Qt::UserRole, path);
        ++depth;
    }
    // Selects the shown folder. This must come before the subfolders are added, while that folder
    // is still the last row.
    dir1_->setCurrentRow(dir1_->count() - 1);
    const auto children =
        QDir(folder_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& child : children) {
        auto* item =
            new QListWidgetItem(folderIcon, QString(depth * 2, ' ') + child.fileName(), dir1_);
        item->setData(Qt::UserRole, child.absoluteFilePath());
    }
}

// `path` is looked at just when `key` has no icon yet, so listing the same folder again after a
// change of file type needs no new icon lookups.
QIcon StartupOptionsDialog::cachedIcon(const QString& key, const QString& path) {
    // A name keeps the first icon stored under it while the dialog lives; links, keyed by their
    // full path, each keep their own.
    auto it = imageList1_.constFind(key);
    if (it != imageList1_.constEnd())
        return *it;
    static const QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(path));
    imageList1_.insert(key, icon);
    return icon;
}

// Rebuilds the file list from folder_, filePattern_ and sort_. The pattern is a list parted by
// semicolons, and each part is searched on its own, so the parts should not overlap: a file that
// matches two of them gets two rows.
void StartupOptionsDialog::fillFileList() {
    if (app_)
        app_->Ui().SetPointer(ShellUi::Pointer::Hourglass);
    lvwMain_->clear();
    const QLocale locale;
    const QMimeDatabase mimes;
    const QDir dir(folder_);
    for (const QString& pattern : filePattern_.split(';', Qt::SkipEmptyParts)) {
        // Hidden files are listed too and marked in the last column. The directory's order is left
        // alone, since the rows are sorted once at the end.
        const auto files =
            dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        for (const QFileInfo& file : files) {
            if (file.isDir())
                continue;
            const QString path = file.absoluteFilePath();
            const QString key = file.isSymLink() ? path : file.fileName();
            QString type = mimes.mimeTypeForFile(file).comment();
            if (file.isSymLink())
                type = QStringLiteral("Shortcut to ") + type;
            // Date and time are both taken from the UTC value, so they belong together: a file
            // written at 00:30 on 5 May in a zone two hours ahead shows 4 May, 10:30 in the
            // evening.
            const QDateTime written = file.lastModified().toUTC();
            auto* item = new QTreeWidgetItem(lvwMain_);
            item->setText(0, file.fileName());
            item->setIcon(0, cachedIcon(key, path));
            item->setText(1, QString::fromStdString(
                                 startup::FileSizeText(static_cast<std::uint64_t>(file.size()),
                                                       locale.groupSeparator().toStdString())));
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            item->setText(2, locale.toString(written.date(), QLocale::ShortFormat) + ' ' +
                                 locale.toString(written.time(), QStringLiteral("hh:mm AP")));
            item->setText(3, type);
            // Read-only by the file's mode for its owner, so that it shows the same whoever looks
            // (root may write anything); another user's file by whether this user may write it.
            struct stat mode {};
            // stat() follows links, so a link shows the state of its target. For the user's own
            // file, mode 0444 lacks the owner's write bit and counts as read-only, while 0644 has
            // it and doesn't. If stat() fails, isWritable() decides.
            const bool readOnly =
                ::stat(QFile::encodeName(path).constData(), &mode) == 0 && mode.st_uid == ::getuid()
                    ? (mode.st_mode & S_IWUSR) == 0
                    : !file.isWritable();
            item->setText(4, QString::fromStdString(startup::FileAttributesText(
                                 readOnly, file.fileName().startsWith('.'))));
        }
    }
    // The user's chosen column and direction live in sort_, so they survive a change of folder or
    // file type.
    lvwMain_->sortItems(sort_.column, sort_.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (app_)
        app_->Ui().SetPointer(ShellUi::Pointer::Default);
}

// sort_ works out the new column and direction from the click, and the rows already listed are
// sorted again without reading the folder.
void StartupOptionsDialog::columnClicked(int column) {
    sort_.ColumnClick(column);
    lvwMain_->sortItems(sort_.column, sort_.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void StartupOptionsDialog::fillRecentList() {
    lvwRecent_->clear();
    const QIcon des = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon dsgn = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const auto entries =
        startup::RecentEntries([this](std::int32_t i) { return app_->RecentFile(i); });
    for (const auto& entry : entries) {
        auto* item = new QTreeWidgetItem(lvwRecent_);
        item->setText(0, QString::fromStdString(entry.text));
        // ok() reads the path back from this column, so it must stay the full path and not a
        // shortened form.
        item->setText(1, QString::fromStdString(entry.path));
        item->setIcon(0, entry.icon == "des" ? des : dsgn);
        item->setData(0, Qt::UserRole, QString::fromStdString(entry.key));
        item->setData(0, Qt::UserRole + 1, QString::fromStdString(entry.icon));
    }
}

// The caller gets the form with its widgets made but empty, and must call SetAppObject() before
// showing it.
std::unique_ptr<StartupForm> NewQtStartupForm() {
    return std::make_unique<StartupOptionsDialog>();
}

}  // namespace orvdesk
