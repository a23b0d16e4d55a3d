/*
 * Builds the tabbed project settings window and moves its values between the widgets and a
 * SettingsValues record, while SettingsPresenter reads, checks and applies that record against the
 * active project. SetAppObject comes first, then ShowTab, which fills the window on its first call
 * after construction or a close, and then Show. Loading runs from RestoreSettings to toControls;
 * OK and Apply run from fromControls back to the presenter. The frequency table is shared state:
 * its rows give the captions, the three frequency lists and the visible columns on the later
 * pages. Errors in handlers go to prompt() or the log, while the public calls pass theirs up to
 * the caller.
 */
#include "QtSettingsDialog.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraUtil.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "LevelBox.h"
#include "NamedWidget.h"
#include "NumberText.h"
#include "SettingsGridModels.h"
#include "WholeCellEditor.h"
#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogPlace.h"
#include "windows/shared/PageTurnKeys.h"

namespace orvdesk::dialogs {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The numeric box families and the format a box is given when left. Every key reaches the box:
// dropping a blank or a second mark as it is typed would turn "41.5 41" into 41.541, so Apply
// reads the text as a whole and refuses what is not one number.
struct Family {
    // Start of the box's object name, to which numberBox adds the index; leaveBox also uses it,
    // without the index, to name the source of an error.
    const char* name;
    // The two decimal counts go to FormatNumber when the box is left. Key-in families leave both
    // at 0 because leaveBox writes their whole numbers without them.
    int minDecimals;
    int maxDecimals;
    bool keyin = false;  // holds a key-in code: a whole number 0..32767
};
// These families must stay objects with static lifetime: numberBox stores their address in each
// box, and leaveBox reads through it for as long as the dialog lives.
constexpr Family kLevels{"txtStartLev", 4, 4};
constexpr Family kPortLevels[2] = {{"txtMinPort", 4, 4}, {"txtMaxPort", 4, 4}};
constexpr Family kAllowances[2] = {{"txtTapMargin", 4, 4}, {"txtTap", 4, 4}};
// Shares its name with kKeyin, so the index tells the boxes apart: txtEQ0 is the threshold, a
// number with decimals, and txtEQ1 is a key-in code.
constexpr Family kThreshold{"txtEQ", 1, 4};
constexpr Family kKeyin{"txtEQ", 0, 0, true};
constexpr Family kInserter{"txtPowIns", 0, 0, true};

// Indexed like txtInfo_ and SettingsValues::info, not by row on the page; kOrder decides the row.
// The ampersand gives each label an Alt key that moves to its buddy box.
const char* const kInfoLabels[7] = {"A&uthor", "&Manager",  "&Company",     "&Project Code",
                                    "&System", "&Location", "Project &Name"};

}  // namespace

// Creates widgets and connections only. Tab captions, button captions, the unit lists and all
// values come later from formLoad, which can run more than once on the same widgets.
QtSettingsDialog::QtSettingsDialog() {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Project Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Set before any number box is made, because numberBox measures its width with the dialog's
    // font.
    setFont(QFont(QStringLiteral("Arial"), 8));
    auto* outer = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the user cannot resize it and any change in
    // a page's hint would show as a jump in window size.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    tabStrip_ = named(new QTabBar, QStringLiteral("TabStrip1"));
    tabStrip_->setFont(QFont(QStringLiteral("Arial"), 8));
    outer->addWidget(tabStrip_);
    new PageTurnKeys(tabStrip_);
    auto* pages = new QFrame;
    pages->setFrameShape(QFrame::StyledPanel);
    auto* stack = new QGridLayout(pages);
    // Element 0 of fraView_ stays unused so that the index equals the page number Tab() returns.
    // All four frames share one grid cell, and tabSwitch shows one of them at a time.
    for (int n = 1; n <= 4; ++n) {
        fraView_[n] = named(new QFrame, QStringLiteral("fraView%1").arg(n));
        stack->addWidget(fraView_[n], 0, 0);
        // Every page keeps its room while hidden, so the dialog keeps one size on every tab.
        QSizePolicy policy = fraView_[n]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        fraView_[n]->setSizePolicy(policy);
    }
    outer->addWidget(pages);

    // Makes a box that reformats itself when left. A negative index gives the bare family name, as
    // for txtPowIns; otherwise the index is appended, so kLevels with 3 gives txtStartLev3.
    const auto numberBox = [this](const Family& family, int index) {
        auto* box = named(
            new QLineEdit,
            index < 0 ? QString::fromUtf8(family.name)
                      : QStringLiteral("%1%2").arg(QString::fromUtf8(family.name)).arg(index));
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(family.keyin ? 64 : std::max(64, LevelBoxWidth(*box, font())));
        // This property both marks the box for eventFilter and tells leaveBox how to treat its
        // text. It holds the address of the caller's Family, so a temporary must not be passed in.
        box->setProperty("family", QVariant::fromValue(static_cast<const void*>(&family)));
        box->installEventFilter(this);
        return box;
    };

    // General
    {
        auto* grid = new QGridLayout(fraView_[1]);
        // Top to bottom: Name, Author, Manager, Company, Project Code, System, Location.
        static constexpr int kOrder[7] = {6, 0, 1, 2, 3, 4, 5};
        // All seven boxes exist before any is placed, since rows do not follow the index: row 0
        // takes txtInfo_[6], the project name, and row 1 takes txtInfo_[0], the author.
        for (int i = 0; i < 7; ++i)
            txtInfo_[i] = named(new QLineEdit, QStringLiteral("txtInfo%1").arg(i));
        for (int row = 0; row < 7; ++row) {
            const int i = kOrder[row];
            txtInfo_[i]->setMaxLength(255);
            auto* label = new QLabel(QString::fromUtf8(kInfoLabels[i]));
            label->setBuddy(txtInfo_[i]);
            grid->addWidget(label, row, 0);
            grid->addWidget(txtInfo_[i], row, 1);
        }
        cboUnits_[0] = named(new QComboBox, QStringLiteral("cboUnits0"));
        cboUnits_[1] = named(new QComboBox, QStringLiteral("cboUnits1"));
        auto* power = new QLabel(QStringLiteral("Signal po&wer units:"));
        power->setBuddy(cboUnits_[0]);
        auto* measure = new QLabel(QStringLiteral("M&easurement units:"));
        measure->setBuddy(cboUnits_[1]);
        grid->addWidget(power, 7, 0);
        grid->addWidget(cboUnits_[0], 7, 1);
        grid->addWidget(measure, 8, 0);
        grid->addWidget(cboUnits_[1], 8, 1);
    }
    // Frequencies
    {
        auto* grid = new QGridLayout(fraView_[2]);
        freq_ = new FreqModel(this);
        ssFreq_ = named(new QTableView, QStringLiteral("ssFreq"));
        ssFreq_->setModel(freq_);
        ssFreq_->setItemDelegateForColumn(0, new SpinDelegate(0, FreqModel::kMaxMHz, 50, ssFreq_));
        ssFreq_->horizontalHeader()->setFixedHeight(34);
        // The widths add up to 384 and are written out again in the fixed size below, as are the
        // header height 34 and the row height 22 (34 + 5 * 22 + 4 = 148). Both scroll bars are
        // off, so a width or height changed here alone would leave cells cut off and out of reach.
        static constexpr int kWidths[6] = {72, 80, 56, 56, 56, 64};
        for (int c = 0; c < 6; ++c)
            ssFreq_->setColumnWidth(c, kWidths[c]);
        ssFreq_->verticalHeader()->setDefaultSectionSize(22);
        ssFreq_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ssFreq_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // All five rows in view: frequencies are never added here.
        ssFreq_->setFixedSize(
            ssFreq_->verticalHeader()->sizeHint().width() + 72 + 80 + 56 * 3 + 64 + 4,
            34 + 5 * 22 + 4);
        grid->addWidget(ssFreq_, 0, 0, 1, 4);
        auto* optimize = new QLabel(QStringLiteral("&Optimize for:"));
        cboOptimize_ = named(new QComboBox, QStringLiteral("cboOptimize"));
        optimize->setBuddy(cboOptimize_);
        auto* add = named(new QPushButton(QStringLiteral("&Add")), QStringLiteral("cmdAdd"));
        auto* remove =
            named(new QPushButton(QStringLiteral("&Remove")), QStringLiteral("cmdRemove"));
        // Both buttons are shown but stay disabled, as the number of frequencies is fixed at five
        // throughout: in the loops, the box arrays and the table's height.
        add->setEnabled(false);
        remove->setEnabled(false);
        grid->addWidget(optimize, 1, 0);
        grid->addWidget(cboOptimize_, 1, 1);
        grid->addWidget(add, 1, 2);
        grid->addWidget(remove, 1, 3);
        // Only the Optimize list follows an edit at once, being on the same page. Captions and
        // lists on pages 3 and 4 are refreshed when tabSwitch opens one of them.
        connect(freq_, &FreqModel::labelsChanged, this, [this] { freqChange(); });
        connect(freq_, &FreqModel::refused, this, &QtSettingsDialog::cellRefused);
    }
    // Settings
    {
        auto* column = new QVBoxLayout(fraView_[3]);
        auto* starts = new QGroupBox(QStringLiteral("Default &Start Levels"));
        auto* s = new QGridLayout(starts);
        // Column i belongs to row i of the frequency table. Captions 0 to 4 of lblFreq_ stand on
        // this page, and 5 to 9 repeat them on the Tap Selection page.
        for (int i = 0; i < 5; ++i) {
            lblFreq_[i] = named(new QLabel, QStringLiteral("lblFreq%1").arg(i));
            lblFreq_[i]->setAlignment(Qt::AlignCenter);
            txtStartLev_[i] = numberBox(kLevels, i);
            s->addWidget(lblFreq_[i], 0, i);
            s->addWidget(txtStartLev_[i], 1, i);
        }
        column->addWidget(starts);
        auto* row = new QHBoxLayout;
        auto* eq = new QGroupBox(QStringLiteral("Auto Equalize:"));
        eq->setToolTip(QStringLiteral("Key-in code of coupler to use as EQ"));
        auto* e = new QGridLayout(eq);
        // The index order differs from the screen order: txtEQ_[0] is the threshold in the lower
        // row, txtEQ_[1] the key-in code in the upper one. For the lists, cboEQ_[0] is High and
        // cboEQ_[1] is Low.
        txtEQ_[0] = numberBox(kThreshold, 0);
        txtEQ_[1] = numberBox(kKeyin, 1);
        cboEQ_[0] = named(new QComboBox, QStringLiteral("cboEQ0"));
        cboEQ_[1] = named(new QComboBox, QStringLiteral("cboEQ1"));
        // Puts a caption at column c and its field at c + 1, so the pairs start at columns 0 and
        // 2. The last argument is the string number of the tooltip both share.
        const auto labelled = [&](int r, int c, const char* caption, QWidget* field, int tip) {
            auto* label = new QLabel(QString::fromUtf8(caption));
            label->setBuddy(field);
            label->setToolTip(text(tip));
            field->setToolTip(text(tip));
            e->addWidget(label, r, c);
            e->addWidget(field, r, c + 1);
        };
        labelled(0, 0, "E&Q Key-In:", txtEQ_[1], 503);
        labelled(1, 0, "&Threshold:", txtEQ_[0], 502);
        labelled(0, 2, "&High", cboEQ_[0], 506);
        labelled(1, 2, "&Low", cboEQ_[1], 507);
        row->addWidget(eq);
        auto* powering = new QGroupBox(QStringLiteral("Powering: "));
        auto* p = new QGridLayout(powering);
        txtPowIns_ = numberBox(kInserter, -1);
        auto* insLabel = new QLabel(QStringLiteral("Inserter &Key-In:"));
        insLabel->setBuddy(txtPowIns_);
        insLabel->setToolTip(text(504));
        txtPowIns_->setToolTip(text(504));
        chkViewPowering_ = named(new QCheckBox(QStringLiteral("View in Display")),
                                 QStringLiteral("chkViewPowering"));
        p->addWidget(insLabel, 0, 0);
        p->addWidget(txtPowIns_, 0, 1);
        p->addWidget(chkViewPowering_, 1, 0, 1, 2);
        row->addWidget(powering);
        column->addLayout(row);
        // textChanged also fires when toControls or leaveBox changes the text, so a code loaded
        // from the project is checked and coloured just like one being typed.
        connect(txtEQ_[1], &QLineEdit::textChanged, this, [this] {
            StepRunner step([this](const auto& e, const auto& s) { return prompt(e, s); },
                            "Orvdesk.frmSettings.txtEQ");
            step([this] { keyinCheck(txtEQ_[1], true); });
        });
        connect(txtPowIns_, &QLineEdit::textChanged, this, [this] {
            StepRunner step([this](const auto& e, const auto& s) { return prompt(e, s); },
                            "Orvdesk.frmSettings.txtPowIns");
            step([this] { keyinCheck(txtPowIns_, false); });
        });
    }
    // Tap Selection
    {
        auto* row = new QHBoxLayout(fraView_[4]);
        tapSelect_ = new TapSelectModel(this);
        ssTapSelect_ = named(new QTableView, QStringLiteral("ssTapSelect"));
        ssTapSelect_->setModel(tapSelect_);
        ssTapSelect_->setItemDelegateForColumn(
            0, new SpinDelegate(TapSelectModel::kMinPorts, TapSelectModel::kMaxPorts, 2,
                                ssTapSelect_));
        ssTapSelect_->horizontalHeader()->setFixedHeight(32);
        ssTapSelect_->verticalHeader()->setDefaultSectionSize(22);
        ssTapSelect_->verticalHeader()->setFixedWidth(40);
        ssTapSelect_->setColumnWidth(0, 40);
        ssTapSelect_->setFixedWidth(101);
        ssTapSelect_->setCornerButtonEnabled(false);
        // This label is a direct child of the table, laid by hand over the corner where the two
        // headers meet. No layout moves it, so its geometry has to follow the 40 pixel row header
        // and the 32 pixel column header set above.
        auto* drops = new QLabel(QStringLiteral("Drops"), ssTapSelect_);
        drops->setObjectName(QStringLiteral("lblDrops"));
        drops->setAlignment(Qt::AlignCenter);
        drops->setGeometry(1, 1, 39, 31);
        connect(tapSelect_, &TapSelectModel::refused, this, &QtSettingsDialog::cellRefused);
        row->addWidget(ssTapSelect_);
        auto* limits = new QGroupBox;
        auto* g = new QGridLayout(limits);
        static constexpr const char* kRows[4] = {"Mi&nimum Port Levels", "Ma&ximum Port Levels",
                                                 "&Margins for Display",
                                                 "Allo&wances for Auto Selection"};
        for (int i = 0; i < 5; ++i) {
            lblFreq_[i + 5] = named(new QLabel, QStringLiteral("lblFreq%1").arg(i + 5));
            lblFreq_[i + 5]->setAlignment(Qt::AlignCenter);
            g->addWidget(lblFreq_[i + 5], 0, i + 1);
            txtMinPort_[i] = numberBox(kPortLevels[0], i);
            txtMaxPort_[i] = numberBox(kPortLevels[1], i);
            txtTapMargin_[i] = numberBox(kAllowances[0], i);
            txtTap_[i] = numberBox(kAllowances[1], i);
        }
        // Same order as kRows: entry r supplies both the boxes of row r + 1 and, with its first
        // box, the target of that row's Alt key.
        QLineEdit** families[4] = {txtMinPort_, txtMaxPort_, txtTapMargin_, txtTap_};
        for (int r = 0; r < 4; ++r) {
            auto* label = new QLabel(QString::fromUtf8(kRows[r]));
            label->setBuddy(families[r][0]);
            g->addWidget(label, r + 1, 0);
            for (int i = 0; i < 5; ++i)
                g->addWidget(families[r][i], r + 1, i + 1);
        }
        g->setRowStretch(5, 1);
        row->addWidget(limits);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The index is the command that action() carries out: 0 applies and closes, 1 applies, 2
    // restores, 3 closes and 4 opens help. The captions in formLoad follow the same order.
    for (int i = 0; i < 5; ++i) {
        cmdAction_[i] = named(new QPushButton, QStringLiteral("cmdAction%1").arg(i));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
        // could then press one of these.
        cmdAction_[i]->setAutoDefault(false);
        cmdAction_[i]->setFixedSize(73, 25);
        buttons->addWidget(cmdAction_[i]);
        connect(cmdAction_[i], &QPushButton::clicked, this, [this, i] { action(i); });
    }
    outer->addLayout(buttons);
    // Connected only after all pages are built, since tabSwitch reaches into the widgets of every
    // page.
    connect(tabStrip_, &QTabBar::currentChanged, this, [this] {
        StepRunner step([this](const auto& e, const auto& s) { return prompt(e, s); },
                        "Orvdesk.frmSettings.TabStrip");
        step([this] { tabSwitch(); });
    });
    // One size for every page: the dialog must not change size with the tab.
    QSize largest;
    // Each page is polished first so that its size hint already reflects the final font and style.
    // The largest width and the largest height, which may come from different pages, become the
    // minimum for all four.
    for (int n = 1; n <= 4; ++n) {
        fraView_[n]->ensurePolished();
        largest = largest.expandedTo(fraView_[n]->sizeHint());
    }
    for (int n = 1; n <= 4; ++n)
        fraView_[n]->setMinimumSize(largest);
}

// The project was given a plain pointer to this dialog and may outlive it, so the dialog has to
// withdraw before it goes.
QtSettingsDialog::~QtSettingsDialog() {
    advise(nullptr);
}

// Returns the answer the application got for an error. With no application set there is nobody to
// ask, and the error counts as ignored.
std::int32_t QtSettingsDialog::prompt(const automation::Error& error, const std::string& source) {
    return app_ ? app_->PromptError(error, source) : StepRunner::kIgnore;
}

// Keeps the dialog registered with at most one project. The same project again changes nothing,
// which avoids registering twice; null only withdraws. The old project is held weakly, so if it is
// already gone there is nothing to withdraw from.
void QtSettingsDialog::advise(const std::shared_ptr<brannoc::Project>& project) {
    if (auto old = advised_.lock()) {
        if (old == project)
            return;
        old->Unadvise(this);
    }
    advised_ = project;
    if (project)
        project->Advise(this);
}

// A null application detaches the dialog from its project. When the main window becomes the
// parent, the current window flags are passed along, because setParent without them would turn the
// dialog into a child widget drawn inside the main window.
void QtSettingsDialog::SetAppObject(AppClass* app) {
    app_ = app;
    advise(app_ ? app_->ActiveProject() : nullptr);
    // Opened from the main window, which the window manager then keeps it over: as a window of
    // its own it could come up beneath the main window, out of sight and without the keyboard.
    if (parentWidget() == nullptr && app_ != nullptr)
        if (auto* main = dynamic_cast<QWidget*>(app_->MainForm()))
            setParent(main, windowFlags());
}

// Each part runs as a step of its own: a failure is logged and the next part still runs, so a
// window position that cannot be restored does not keep the values from loading. The unit lists
// must be filled before RestoreSettings, which selects entries in them by index.
void QtSettingsDialog::formLoad() {
    const auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmSettings.Load");
        }
    };
    static constexpr int kTexts[5] = {141, 132, 130, 143, 145};
    step([&] {
        for (int i = 0; i < 5; ++i)
            cmdAction_[i]->setText(text(kTexts[i]));
    });
    step([&] {
        // Removing tabs and adding the first one change the current tab. Without the block,
        // tabSwitch would run in the middle of loading.
        const QSignalBlocker block(tabStrip_);
        // The dialog loads again after each close, so the tabs of the previous opening have to go
        // first. The unit lists below are cleared for the same reason.
        while (tabStrip_->count() > 0)
            tabStrip_->removeTab(0);
        for (const char* caption : {"General", "Frequencies", "Settings", "Tap Selection"}) {
            const int index = tabStrip_->addTab(QString::fromUtf8(caption));
            tabStrip_->setTabData(index, QString::fromUtf8(caption));
        }
    });
    step([&] {
        // The position in these lists is the value itself: levelUnits 1 means dB-microvolts and
        // measureUnits 2 means Meters. Reordering the entries would change what stored values
        // mean.
        cboUnits_[0]->clear();
        cboUnits_[0]->addItems({QStringLiteral("dB-millivolts"), QStringLiteral("dB-microvolts")});
        cboUnits_[1]->clear();
        cboUnits_[1]->addItems({QStringLiteral("Feet"), QStringLiteral("Inches"),
                                QStringLiteral("Meters"), QStringLiteral("Decimeters"),
                                QStringLiteral("Centimeters")});
    });
    step([&] {
        // The window takes its final size before it is placed, so the position is worked out for
        // the size the user will see.
        adjustSize();
        if (app_ && app_->ResForm()) {
            DialogPlace place(*this, "frmSettings", app_->Ui().TwipsPerPixelX());
            app_->ResForm()->Position(place, false);
        }
    });
    // Set before the values are read, so a failed read is logged once and not repeated by each
    // later ShowTab; the next load comes after a close.
    loaded_ = true;
    step([&] { RestoreSettings(); });
}

// Takes a page number from 1 to 4. Loading has to come first, because the strip has no tabs to
// select until formLoad adds them.
void QtSettingsDialog::ShowTab(std::int32_t tab) {
    try {
        if (!loaded_)
            formLoad();
        tabStrip_->setCurrentIndex(tab - 1);
        // Called directly because setCurrentIndex sends no signal when the tab is already current.
        // After a load the first tab is, so ShowTab(1) would otherwise leave the pages as they
        // were.
        tabSwitch();
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.frmSettings.ShowTab");
    }
}

void QtSettingsDialog::Show() {
    kallow::PromptService::Current().ShowDialog(*this);
}

int QtSettingsDialog::Tab() const {
    // An empty strip has the current index -1, which gives 0 here and matches no page.
    return tabStrip_->currentIndex() + 1;
}

void QtSettingsDialog::tabSwitch() {
    for (int n = 1; n <= 4; ++n)
        fraView_[n]->setVisible(n == Tab());
    // Pages 3 and 4 show the frequency labels, which may have been edited on page 2 since they
    // were last filled.
    if (Tab() == 3 || Tab() == 4)
        updateSettings();
}

void QtSettingsDialog::RestoreSettings() {
    try {
        // Starts from what the controls hold, so a value the presenter does not fill in keeps what
        // is shown. With no application, the controls simply get their own values back.
        SettingsValues v = fromControls();
        if (app_) {
            try {
                SettingsPresenter(app_->ActiveProject()).RestoreSettings(v);
            } catch (...) {
                // What was read before the failure is shown, as far as it got.
                toControls(v);
                // Passes the failure on to the outer handler once the partial values are on
                // screen.
                throw;
            }
        }
        toControls(v);
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(),
                                 "Orvdesk.frmSettings.RestoreSettings");
    }
}

// Refills an open dialog. A closed one is skipped, since its next ShowTab loads anyway, and the
// caller can ask to skip while the application is still loading. Errors are logged here and go no
// further.
void QtSettingsDialog::projectReplaced(bool skipWhileLoading) {
    if (!loaded_ || !app_ || (skipWhileLoading && app_->Loading()))
        return;
    try {
        RestoreSettings();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmSettings.RestoreSettings");
    }
}

void QtSettingsDialog::toControls(const SettingsValues& v) {
    // The rows go in first: if that raises labelsChanged, freqChange refills the Optimize list,
    // and the code below then sets the list and its selection from v.
    freq_->SetRows(v.freq);
    for (int i = 0; i < 5; ++i) {
        const auto n = static_cast<std::size_t>(i);
        lblFreq_[i]->setText(q(v.captions[n]));
        txtStartLev_[i]->setText(q(v.startLev[n]));
        txtMinPort_[i]->setText(q(v.minPort[n]));
        txtMaxPort_[i]->setText(q(v.maxPort[n]));
        txtTap_[i]->setText(q(v.tap[n]));
        txtTapMargin_[i]->setText(q(v.tapMargin[n]));
    }
    // Refilled before any selection is made, because clearing a list also drops its current index.
    for (QComboBox* list : {cboEQ_[0], cboEQ_[1], cboOptimize_}) {
        const QSignalBlocker block(list);
        list->clear();
        for (const auto& label : v.listLabels)
            list->addItem(q(label));
    }
    cboEQ_[0]->setCurrentIndex(v.eqHigh);
    cboEQ_[1]->setCurrentIndex(v.eqLow);
    cboOptimize_->setCurrentIndex(v.optimize);
    txtEQ_[0]->setText(q(v.eqThreshold));
    txtEQ_[1]->setText(q(v.eqKeyin));
    txtPowIns_->setText(q(v.powIns));
    chkViewPowering_->setChecked(v.viewPowering);
    cboUnits_[0]->setCurrentIndex(v.levelUnits);
    cboUnits_[1]->setCurrentIndex(v.measureUnits);
    tapSelect_->SetPorts(v.tapSelect);
    for (int i = 0; i < 7; ++i)
        txtInfo_[i]->setText(q(v.info[static_cast<std::size_t>(i)]));
    // Comes last, as it decides from the rows set at the top which of the boxes filled here are
    // visible.
    showFrequencyColumns();
}

// Hands over the box texts exactly as typed, without parsing them, so the presenter can judge the
// whole text and refuse it. A list with nothing selected yields -1.
SettingsValues QtSettingsDialog::fromControls() const {
    SettingsValues v;
    const auto s = [](const QLineEdit* box) { return box->text().toStdString(); };
    for (int i = 0; i < 7; ++i)
        v.info[static_cast<std::size_t>(i)] = s(txtInfo_[i]);
    v.levelUnits = cboUnits_[0]->currentIndex();
    v.measureUnits = cboUnits_[1]->currentIndex();
    v.freq = freq_->Rows();
    for (int i = 0; i < 5; ++i) {
        const auto n = static_cast<std::size_t>(i);
        v.captions[n] = lblFreq_[i]->text().toStdString();
        // One set of labels serves all three frequency lists. It is taken from the Optimize list
        // because freqChange keeps that one up to date with every label change.
        v.listLabels[n] = cboOptimize_->itemText(i).toStdString();
        v.startLev[n] = s(txtStartLev_[i]);
        v.minPort[n] = s(txtMinPort_[i]);
        v.maxPort[n] = s(txtMaxPort_[i]);
        v.tap[n] = s(txtTap_[i]);
        v.tapMargin[n] = s(txtTapMargin_[i]);
    }
    v.optimize = cboOptimize_->currentIndex();
    v.eqHigh = cboEQ_[0]->currentIndex();
    v.eqLow = cboEQ_[1]->currentIndex();
    v.eqThreshold = s(txtEQ_[0]);
    v.eqKeyin = s(txtEQ_[1]);
    v.powIns = s(txtPowIns_);
    v.viewPowering = chkViewPowering_->isChecked();
    v.tapSelect = tapSelect_->Ports();
    return v;
}

void QtSettingsDialog::updateSettings() {
    try {
        // clear() resets a list to -1, so both selections are saved first and put back afterwards.
        // The position identifies the frequency, not the label: if row 2 is edited from 550 to
        // 600, entry 2 stays selected and shows its new label.
        const int high = cboEQ_[0]->currentIndex();
        const int low = cboEQ_[1]->currentIndex();
        cboEQ_[0]->clear();
        cboEQ_[1]->clear();
        for (int i = 0; i < 5; ++i) {
            const QString label =
                q(SettingsPresenter::GetFreqLabel(freq_->Rows()[static_cast<std::size_t>(i)]));
            lblFreq_[i]->setText(label);
            lblFreq_[i + 5]->setText(label);
            cboEQ_[0]->addItem(label);
            cboEQ_[1]->addItem(label);
        }
        cboEQ_[0]->setCurrentIndex(high);
        cboEQ_[1]->setCurrentIndex(low);
        showFrequencyColumns();
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.frmSettings.UpdateSettings");
    }
}

void QtSettingsDialog::showFrequencyColumns() {
    // A frequency the design does not display (the sample's unused 0 MHz fifth one) would only
    // add a column captioned "0". Its boxes keep their values, and untouched they keep the
    // project's, never the reason OK is refused.
    const auto rows = freq_->Rows();
    for (int i = 0; i < 5; ++i) {
        // Making a box visible does not bring up a hidden page; the box appears when its page
        // does. That lets one pass cover the widgets of both pages.
        const bool shown = SettingsPresenter::Shown(rows[static_cast<std::size_t>(i)]);
        const std::array<QWidget*, 7> boxes{lblFreq_[i],    lblFreq_[i + 5], txtStartLev_[i],
                                            txtMinPort_[i], txtMaxPort_[i],  txtTapMargin_[i],
                                            txtTap_[i]};
        for (QWidget* box : boxes)
            box->setVisible(shown);
    }
}

void QtSettingsDialog::freqChange() {
    StepRunner step([this](const auto& e, const auto& s) { return prompt(e, s); },
                    "Orvdesk.frmSettings.FreqChange");
    step([this] {
        // The selection is kept by position, so the list still points at the same table row after
        // its label has changed.
        const int selected = cboOptimize_->currentIndex();
        cboOptimize_->clear();
        for (const auto& row : freq_->Rows())
            cboOptimize_->addItem(q(SettingsPresenter::GetFreqLabel(row)));
        cboOptimize_->setCurrentIndex(selected);
    });
}

// Marks the code but never changes or refuses it: black and regular when found, red and bold when
// not. It runs on every change of text, so while 120 is typed, 1 and 12 are each looked up as
// codes of their own.
void QtSettingsDialog::keyinCheck(QLineEdit* box, bool equalizer) {
    if (!app_)
        return;
    const KeyinCheck check =
        SettingsPresenter(app_->ActiveProject()).CheckKeyin(box->text().toStdString(), equalizer);
    if (check.hasBranches)
        kallow::PromptService::Current().Message(this, QStringLiteral("Orvane"), text(213),
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, check.found ? Qt::black : Qt::red);
    box->setPalette(palette);
    QFont font = box->font();
    font.setBold(!check.found);
    box->setFont(font);
}

// Rewrites a number box in its family's format. The box must carry the family property, since the
// pointer read from it is used unchecked; eventFilter calls this only for boxes that have one.
void QtSettingsDialog::leaveBox(QLineEdit* box) {
    const auto* family = static_cast<const Family*>(box->property("family").value<const void*>());
    StepRunner step([this](const auto& e, const auto& s) { return prompt(e, s); },
                    std::string("Orvdesk.frmSettings.") + family->name + "_LostFocus");
    step([&] {
        // A text the box cannot hold stays as typed, for Apply to refuse by name: a key-in code
        // shown rounded ("4,6" as 5) would be applied as another device's code.
        const std::string typed = box->text().toStdString();
        // Both parsers give back an empty result for text they do not accept, and setText is then
        // skipped. Key-in codes must lie within 0 to 32767, other numbers within kLevelLimit on
        // either side of zero.
        if (family->keyin) {
            if (const auto code = TypedWhole(typed, 0, 32767))
                box->setText(QString::number(*code));
        } else if (const auto value = TypedCurrency(typed, -kLevelLimit, kLevelLimit)) {
            box->setText(q(FormatNumber(*value, family->minDecimals, family->maxDecimals)));
        }
    });
}

// Acts on the number boxes only, recognised by their family property, and then passes the event
// on, so the box still does its own focus handling.
bool QtSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && box->property("family").isValid()) {
        if (event->type() == QEvent::FocusIn)
            box->selectAll();
        else if (event->type() == QEvent::FocusOut)
            leaveBox(box);
    }
    return QDialog::eventFilter(watched, event);
}

// Stores the message and queues the prompt, so the model finishes its edit before a message box
// opens. The delay also lets ApplySettings take the message first and report it in its own words.
void QtSettingsDialog::cellRefused(const QString& message) {
    pendingRefusal_ = message;
    QMetaObject::invokeMethod(this, &QtSettingsDialog::tellRefused, Qt::QueuedConnection);
}

void QtSettingsDialog::tellRefused() {
    // Nothing is left when ApplySettings has already reported the refusal, or when two refusals
    // were queued and the first call showed the later message.
    if (pendingRefusal_.isEmpty())
        return;
    // Emptied before the box opens: the box runs an event loop, in which another queued call would
    // show the same message again.
    const QString message = std::exchange(pendingRefusal_, QString());
    kallow::PromptService::Current().Message(this, QStringLiteral("Orvane"), message,
                                             kallow::MessageButtons::Ok,
                                             kallow::MessageIcon::Warning);
}

// Text in an open cell editor has not reached the model yet, and fromControls reads only the
// model. Both tables are checked; one with no open editor on its current cell is skipped.
void QtSettingsDialog::commitCellEditors() {
    for (QTableView* view : {ssFreq_, ssTapSelect_}) {
        const QModelIndex cell = view->currentIndex();
        QWidget* editor = view->indexWidget(cell);
        QAbstractItemDelegate* delegate = view->itemDelegateForIndex(cell);
        if (editor == nullptr || delegate == nullptr)
            continue;
        // The commit must come before the close, which would drop the typed text. If the model
        // refuses the value, cellRefused runs during this call, so the message is already waiting
        // when ApplySettings looks for it.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Handed to the presenter as a callback, which decides whether the question is needed. Anything
// but a click on Yes, Esc included, counts as No.
bool QtSettingsDialog::confirmFrequencies() {
    // No is the default button: Enter must not throw away the equipment's settings.
    QMessageBox box(QMessageBox::Warning, text(435), text(436), QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setObjectName(QStringLiteral("msgFrequencyWarning"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    kallow::PromptService::Current().RunDialog(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

// Returns true only when the presenter reports Applied, which is what lets OK close the dialog. No
// application, a refused cell, an invalid value or any other outcome gives false; errors are
// passed up to action().
bool QtSettingsDialog::ApplySettings() {
    try {
        if (!app_)
            return false;
        // A number a cell refused, typed before OK or Apply was pressed, is no less refused than
        // one in a box: nothing is applied.
        commitCellEditors();
        if (!pendingRefusal_.isEmpty()) {
            // Taking the message out here leaves the queued tellRefused with nothing to show, so
            // the user is told once.
            const QString message = std::exchange(pendingRefusal_, QString());
            kallow::PromptService::Current().Message(
                this, QStringLiteral("Orvane"), message + QStringLiteral(" Nothing was applied."),
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
            return false;
        }
        // The controls are read only now, after the open editors were committed, so the record
        // includes a number typed just before the button was pressed.
        const auto outcome =
            SettingsPresenter(app_->ActiveProject()).ApplySettings(fromControls(), [this] {
                return confirmFrequencies();
            });
        if (outcome.result == SettingsPresenter::Result::Invalid) {
            kallow::PromptService::Current().Message(this, QStringLiteral("Orvane"),
                                                     q(outcome.message), kallow::MessageButtons::Ok,
                                                     kallow::MessageIcon::Warning);
        }
        return outcome.result == SettingsPresenter::Result::Applied;
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.frmSettings.ApplySettings");
    }
}

// Runs one button's command. The loop exists for Retry alone: every other path returns, whether
// the command succeeds or fails.
void QtSettingsDialog::action(int index) {
    for (;;) {
        try {
            switch (index) {
                case 0:
                    if (ApplySettings())
                        close();
                    return;
                case 1:
                    ApplySettings();
                    return;
                case 2:
                    RestoreSettings();
                    return;
                case 3:
                    close();
                    return;
                default: {
                    kallow::KallowDialog dialog;
                    dialog.OwnerWindow = this;
                    // The help topic depends on the page that is showing.
                    dialog.HelpContext = QString::number(SettingsPresenter::HelpTopic(Tab()));
                    dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
                    dialog.HelpWindow();
                    return;
                }
            }
        } catch (...) {
            const auto answer =
                prompt(MainProgram::CurrentError(), "Orvdesk.frmSettings.cmdAction");
            // Retry starts the whole command again and reads the controls afresh. Ignore after a
            // failed OK still closes the window, while for the other buttons it leaves the dialog
            // open.
            if (answer == StepRunner::kRetry)
                continue;
            if (answer == StepRunner::kIgnore && index == 0)
                close();
            return;
        }
    }
}

// Saves the window's place on the way out. A failure there is only logged, so it cannot keep the
// dialog from closing.
void QtSettingsDialog::closeEvent(QCloseEvent* event) {
    try {
        if (app_ && app_->ResForm()) {
            DialogPlace place(*this, "frmSettings", app_->Ui().TwipsPerPixelX());
            app_->ResForm()->SaveMyPos(place);
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmSettings.QueryUnload");
    }
    // The next opening reads the project afresh.
    loaded_ = false;
    event->accept();
}

std::unique_ptr<SettingsDialog> NewQtSettingsDialog() {
    return std::make_unique<QtSettingsDialog>();
}

}  // namespace orvdesk::dialogs
