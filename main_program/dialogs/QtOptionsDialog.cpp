/*
 * Builds the seven-page preferences dialog in code and carries its values between the widgets and
 * OptionsPresenter. The constructor makes the widgets; SetAppObject then runs formLoad, places the
 * window and loads the values through prefReset. `values_` keeps the record last loaded or applied
 * and is also the working copy of the colours, which no input control holds. OK and Apply pass
 * numbersRead before anything is written. Handlers run through `trapped` report failures to the
 * app's error prompt, while formLoad and closeEvent write theirs to the log.
 */
#include "QtOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "HotKeyText.h"
#include "MacroLanguages.h"
#include "NamedWidget.h"
#include "SpinBox.h"
#include "shell/AppClass.h"
#include "shell/HotKey.h"
#include "shell/MainProgram.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogPlace.h"
#include "windows/shared/PageTurnKeys.h"

namespace orvdesk::dialogs {

namespace {

// A tab's visible text and the key stored as its tab data; the two differ only for Tool Windows.
struct Page {
    const char* caption;
    const char* key;
};
// The order is the page order: entry i is the tab of fraOption_[i + 1]. ShowEmail relies on Email
// standing at index 6.
constexpr Page kPages[7] = {
    {"General", "General"}, {"Display", "Display"}, {"Tool Windows", "ToolWin"}, {"Files", "Files"},
    {"Colors", "Colors"},   {"Macros", "Macros"},   {"Email", "Email"}};

// Must keep the order of the presenter's kColors and DefaultColors, because the list row is used
// directly as the index into `values_.colors`.
constexpr const char* kColorNames[9] = {
    "Level - In Spec",       "Level - Under Spec",   "Level - Over Spec",
    "Marginally Under Spec", "Marginally Over Spec", "Out Of Signal",
    "Tap - In Spec",         "Active - In Spec",     "Power In Spec"};

// The box is made without a parent; adding it to a layout on a page gives it one, and with that an
// owner that deletes it. An "&" in the caption marks the Alt key.
QCheckBox* check(const char* caption, const QString& name) {
    return named(new QCheckBox(QString::fromUtf8(caption)), name);
}

// Every key typed reaches a number box, and no length limit cuts it: a key dropped or a digit
// cut would store a different number ("1e3" as 3), so Apply reads the text whole and refuses it.
QLineEdit* numberBox(const QString& name) {
    auto* box = named(new QLineEdit, name);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(48);
    return box;
}

// Joins a number box and its scroll bar into one widget, which becomes the parent of both. The
// fixed size policy keeps a grid or row from stretching the pair apart.
QWidget* spinRow(QLineEdit* box, QScrollBar* bar) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A QScrollBar is vertical unless told otherwise; held to the height of the box it serves as
    // the arrows beside it.
    bar->setFixedHeight(box->sizeHint().height());
    row->addWidget(box);
    row->addWidget(bar);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return w;
}

// Qt keeps override cursors on a stack, so each one set needs its own restore. Tying the two to a
// scope gives that restore on an early return or an exception too.
class BusyPointer {
  public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Makes the widgets but loads no values, since the app arrives later through SetAppObject. When
// `macros` is null, prefReset or apply creates a set of macro languages kept in the app's
// settings; one passed in is used instead.
QtOptionsDialog::QtOptionsDialog(std::unique_ptr<MacroLanguages> macros)
    : macros_(std::move(macros)) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 8));
    auto* outer = new QVBoxLayout(this);
    // The window always takes the layout's size hint and cannot be resized by hand, so the size
    // depends on the pages alone.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    tabOption_ = named(new QTabBar, QStringLiteral("tabOption"));
    for (const auto& page : kPages) {
        const int index = tabOption_->addTab(QString::fromUtf8(page.caption));
        tabOption_->setTabData(index, QString::fromUtf8(page.key));
    }
    outer->addWidget(tabOption_);
    new PageTurnKeys(tabOption_);
    auto* pages = new QFrame;
    pages->setFrameShape(QFrame::StyledPanel);
    auto* pageStack = new QGridLayout(pages);
    // Pages count from 1, as `page_` and HelpTopic do. All seven lie in the same grid cell, and
    // tabClick changes which one is visible.
    for (int i = 1; i <= 7; ++i) {
        fraOption_[i] = named(new QFrame, QStringLiteral("fraOption%1").arg(i));
        pageStack->addWidget(fraOption_[i], 0, 0);
        // Every page keeps its room while hidden, so the dialog keeps one size on every tab.
        QSizePolicy policy = fraOption_[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        fraOption_[i]->setSizePolicy(policy);
    }
    outer->addWidget(pages);

    // Page 1, General
    {
        auto* grid = new QGridLayout(fraOption_[1]);
        txtDecimal_ = numberBox(QStringLiteral("txtDecimal"));
        auto* scrDecimal = named(new QScrollBar, QStringLiteral("scrDecimal"));
        txtTapCutoff_ = numberBox(QStringLiteral("txtTapCutoff"));
        auto* scrTapCutoff = named(new QScrollBar, QStringLiteral("scrTapCutoff"));
        txtBranchName_ = named(new QLineEdit, QStringLiteral("txtBranchName"));
        txtPathSeparator_ = named(new QLineEdit, QStringLiteral("txtPathSeparator"));
        txtPathSeparator_->setMaxLength(5);
        txtPathSeparator_->setAlignment(Qt::AlignCenter);
        txtPathSeparator_->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
        txtPathSeparator_->setFixedWidth(60);
        hotKey_ = named(new QKeySequenceEdit, QStringLiteral("HotKey1"));
        spins_[0] = new SpinPair(txtDecimal_, scrDecimal, 0, 4, 0);
        // The arrows stop at 128, but a cutoff typed into the box is accepted up to 32767.
        spins_[1] = new SpinPair(txtTapCutoff_, scrTapCutoff, 0, 128, 1);
        // A spin row is only a wrapper, so the label's Alt key has to lead to the line edit inside
        // it, found through the focus proxy. The proxy must therefore be set before addRow is
        // called; a plain field has none and is its own buddy.
        auto addRow = [&](int row, const char* caption, QWidget* field) {
            auto* label = new QLabel(QString::fromUtf8(caption));
            label->setBuddy(field->focusProxy() ? field->focusProxy() : field);
            grid->addWidget(label, row, 0);
            grid->addWidget(field, row, 1);
        };
        auto* decimalRow = spinRow(txtDecimal_, scrDecimal);
        decimalRow->setFocusProxy(txtDecimal_);
        auto* cutoffRow = spinRow(txtTapCutoff_, scrTapCutoff);
        cutoffRow->setFocusProxy(txtTapCutoff_);
        addRow(0, "D&ecimals:", decimalRow);
        addRow(1, "&Tap cutoff:", cutoffRow);
        addRow(2, "&Default Branch Name:", txtBranchName_);
        addRow(3, "Branch Path &Separator:", txtPathSeparator_);
        addRow(4, "Application Hot Key:", hotKey_);
        auto* startup = new QGroupBox(QStringLiteral("At Program Startup:"));
        auto* box = new QVBoxLayout(startup);
        optStartup_[0] = named(new QRadioButton(QStringLiteral("As&k me what to do")),
                               QStringLiteral("optStartup0"));
        optStartup_[1] = named(new QRadioButton(QStringLiteral("Always &begin a new project")),
                               QStringLiteral("optStartup1"));
        chkUpdates_ = check("C&heck Internet for updates", QStringLiteral("chkUpdates"));
        chkSendErrors_ = check("&Upload error data", QStringLiteral("chkSendErrors"));
        chkTip_ = check("Show &Tip of the Day", QStringLiteral("chkTip"));
        for (QWidget* w :
             {static_cast<QWidget*>(optStartup_[0]), static_cast<QWidget*>(optStartup_[1]),
              static_cast<QWidget*>(chkUpdates_), static_cast<QWidget*>(chkSendErrors_),
              static_cast<QWidget*>(chkTip_)})
            box->addWidget(w);
        chkSendErrors_->setContentsMargins(16, 0, 0, 0);
        grid->addWidget(startup, 5, 0, 1, 2);
        connect(chkUpdates_, &QCheckBox::clicked, this, [this] { updatesClick(); });
        // This signal also comes when toControls sets the box, so the upload box follows there as
        // well. On a user's click both signals arrive, and the second call only repeats the state
        // set by the first.
        connect(chkUpdates_, &QCheckBox::toggled, this, [this] { updatesClick(); });
        // Lets eventFilter catch Enter in this box before the dialog sees it.
        txtDecimal_->installEventFilter(this);
    }
    // Page 2, Display
    {
        auto* column = new QVBoxLayout(fraOption_[2]);
        // Groups stand in the order of the calls and boxes in the order of the list, top to
        // bottom.
        auto group = [&](const char* title, std::initializer_list<QCheckBox*> boxes) {
            auto* g = new QGroupBox(QString::fromUtf8(title));
            auto* l = new QVBoxLayout(g);
            for (auto* b : boxes)
                l->addWidget(b);
            column->addWidget(g);
        };
        chkStatusBar_ = check("&Status Bar", QStringLiteral("chkStatusBar"));
        chkInsertMode_ = check("Insert &Mode", QStringLiteral("chkInsertMode"));
        chkBranchComments_ = check("Item &Comment Field", QStringLiteral("chkBranchComments"));
        chkIcons_ = check("S&how Device Icons", QStringLiteral("chkIcons"));
        chkTapsPortLevels_ =
            check("Taps Display &Port Levels", QStringLiteral("chkTapsPortLevels"));
        chkWarn_[0] = check("Traffic &Light Errors", QStringLiteral("chkWarn0"));
        chkWarn_[1] = check("Save on &Exit Prompt", QStringLiteral("chkWarn1"));
        chkWarn_[2] = check("&Delete Branch Warning", QStringLiteral("chkWarn2"));
        group("Main Window", {chkStatusBar_, chkInsertMode_});
        group("Branch Windows", {chkBranchComments_, chkIcons_, chkTapsPortLevels_});
        group("System Messages", {chkWarn_[0], chkWarn_[1], chkWarn_[2]});
    }
    // Page 3, Tool Windows
    {
        auto* grid = new QGridLayout(fraOption_[3]);
        chkEquipToolbox_ = check("Equipment Tool&box", QStringLiteral("chkEquipToolbox"));
        chkItemDetail_ = check("Item &Detail", QStringLiteral("chkItemDetail"));
        chkResults_ = check("&Results", QStringLiteral("chkResults"));
        chkDiagram_ = check("Diagra&m", QStringLiteral("chkDiagram"));
        chkRecycleBin_ = check("Re&cycle Bin", QStringLiteral("chkRecycleBin"));
        chkRecycleBin_->setEnabled(false);
        auto* left = new QVBoxLayout;
        for (auto* b : {chkEquipToolbox_, chkItemDetail_, chkResults_, chkDiagram_, chkRecycleBin_})
            left->addWidget(b);
        left->addStretch();
        grid->addLayout(left, 0, 0, 2, 1);
        auto* graph = new QGroupBox(QStringLiteral("Level Graph"));
        auto* g = new QGridLayout(graph);
        // The indices mean show, legend and 3-D, which toControls and fromControls rely on. On the
        // page the 3-D box stands between the other two, so the order of the addWidget calls
        // differs from the index order.
        chkGraph_[0] = check("Sho&w", QStringLiteral("chkGraph0"));
        chkGraph_[1] = check("&Legend", QStringLiteral("chkGraph1"));
        chkGraph_[2] = check("&3-D", QStringLiteral("chkGraph2"));
        g->addWidget(chkGraph_[0], 0, 0);
        g->addWidget(chkGraph_[2], 0, 1);
        g->addWidget(chkGraph_[1], 0, 2);
        // Its range is set in formLoad, which has to run before a value is loaded: a new slider
        // goes from 0 to 99 and would cut an interval of 500 down to 99.
        sldGraph_ = named(new QSlider(Qt::Horizontal), QStringLiteral("sldGraph"));
        sldGraph_->setTickPosition(QSlider::TicksBelow);
        auto* interval = new QLabel(QStringLiteral("&Update Interval"));
        interval->setBuddy(sldGraph_);
        g->addWidget(interval, 1, 0, 1, 3);
        g->addWidget(sldGraph_, 2, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Instant")), 3, 0);
        g->addWidget(new QLabel(QStringLiteral("1 sec.")), 3, 1, Qt::AlignHCenter);
        g->addWidget(new QLabel(QStringLiteral("2 sec.")), 3, 2, Qt::AlignRight);
        grid->addWidget(graph, 0, 1);
        auto* overview = new QGroupBox(QStringLiteral("Network Overview"));
        auto* o = new QHBoxLayout(overview);
        chkOverview_ = check("Sh&ow", QStringLiteral("chkOverview"));
        chkIconsOV_ = check("Display Ico&ns", QStringLiteral("chkIconsOV"));
        o->addWidget(chkOverview_);
        o->addWidget(chkIconsOV_);
        grid->addWidget(overview, 1, 1);
    }
    // Page 4, Files
    {
        auto* column = new QVBoxLayout(fraOption_[4]);
        auto* locking = new QGroupBox(QStringLiteral("File Locking"));
        auto* l = new QVBoxLayout(locking);
        auto* single = new QRadioButton(QStringLiteral("Open &Single-user Mode -- no locking"));
        single->setChecked(true);
        auto* multi =
            new QRadioButton(QStringLiteral("Open &Multi-user Mode -- lock networks in use"));
        multi->setEnabled(false);
        l->addWidget(single);
        l->addWidget(multi);
        column->addWidget(locking);
        auto* save = new QHBoxLayout;
        chkAutoSave_ = check("A&utomatic Save Every", QStringLiteral("chkAutoSave"));
        txtAutoSave_ = numberBox(QStringLiteral("txtAutoSave"));
        auto* scrAutoSave = named(new QScrollBar, QStringLiteral("scrAutoSave"));
        // The arrows run from 1 to 999; typed minutes are accepted up to 32767.
        spins_[2] = new SpinPair(txtAutoSave_, scrAutoSave, 1, 999, 1);
        save->addWidget(chkAutoSave_);
        save->addWidget(spinRow(txtAutoSave_, scrAutoSave));
        save->addWidget(new QLabel(QStringLiteral("Minutes")));
        save->addStretch();
        column->addLayout(save);
        chkRetainBackup_ =
            check("Retain backup (*.bak) upon save", QStringLiteral("chkRetainBackup"));
        column->addWidget(chkRetainBackup_);
        auto* past = new QHBoxLayout;
        txtPast_ = numberBox(QStringLiteral("txtPast"));
        auto* scrPast = named(new QScrollBar, QStringLiteral("scrPast"));
        // The arrows offer 1 to 9 files, while a larger number can still be typed.
        spins_[3] = new SpinPair(txtPast_, scrPast, 1, 9, 1);
        past->addWidget(new QLabel(QStringLiteral("Number of recent files to show in menu:")));
        past->addWidget(spinRow(txtPast_, scrPast));
        past->addStretch();
        column->addLayout(past);
        column->addStretch();
    }
    // Page 5, Colors
    {
        auto* grid = new QGridLayout(fraOption_[5]);
        grid->addWidget(new QLabel(QStringLiteral("Condition:")), 0, 0);
        lstColor_ = named(new QListWidget, QStringLiteral("lstColor"));
        grid->addWidget(lstColor_, 1, 0, 3, 1);
        auto* change =
            named(new QPushButton(QStringLiteral("&Change...")), QStringLiteral("cmdChangeColor"));
        auto* reset = named(new QPushButton(QStringLiteral("&Restore Defaults")),
                            QStringLiteral("cmdResetColor"));
        grid->addWidget(change, 1, 1);
        grid->addWidget(reset, 2, 1);
        lblColorSample_ =
            named(new QLabel(QStringLiteral("  Sample Text")), QStringLiteral("lblColorSample"));
        lblColorSample_->setFont(QFont(QStringLiteral("Arial"), 10));
        lblColorSample_->setFrameShape(QFrame::Box);
        // A label does not fill its background by itself; without this the colour that paintSample
        // puts into the palette would not be seen.
        lblColorSample_->setAutoFillBackground(true);
        lblColorSample_->setMinimumHeight(40);
        grid->addWidget(lblColorSample_, 4, 0, 1, 2);
        // Row 3 takes the spare height, which keeps the two buttons at the top beside the list
        // spanning rows 1 to 3.
        grid->setRowStretch(3, 1);
        connect(change, &QPushButton::clicked, this, [this] { changeColor(); });
        connect(reset, &QPushButton::clicked, this, [this] { resetColor(); });
        connect(lstColor_, &QListWidget::currentRowChanged, this, [this] {
            trapped("Orvdesk.frmOptions.lstColor",
                    [this](StepRunner& step) { step([this] { paintSample(); }); });
        });
    }
    // Page 6, Macros
    {
        auto* page = new QVBoxLayout(fraOption_[6]);
        auto* row = new QHBoxLayout;
        page->addLayout(row);
        page->addStretch();
        // The same three languages with different Alt letters, V, J and P against B, S and E,
        // because both sets are on the page at once.
        static constexpr const char* kCaptions[2][3] = {{"&VBScript", "&JScript", "&PerlScript"},
                                                        {"V&BScript", "J&Script", "P&erlScript"}};
        for (int set = 0; set < 2; ++set) {
            // Each set needs a group box of its own: Qt makes radio buttons with the same parent
            // exclude one another, so in a shared box a choice for set 2 would clear the one for
            // set 1.
            auto* group = new QGroupBox(QStringLiteral("Language - Set #%1").arg(set + 1));
            auto* l = new QVBoxLayout(group);
            for (int i = 0; i < 3; ++i) {
                // The names run from optLanguage0 to optLanguage2 for the first set and from
                // optLanguage20 to optLanguage22 for the second.
                optLanguage_[set][i] = named(
                    new QRadioButton(QString::fromUtf8(kCaptions[set][i])),
                    QStringLiteral("%1%2").arg(set == 0 ? "optLanguage" : "optLanguage2").arg(i));
                l->addWidget(optLanguage_[set][i]);
            }
            // Gives the set a selection from the start, for toControls chooses nothing when the
            // engine is missing or the language is out of range.
            optLanguage_[set][0]->setChecked(true);
            row->addWidget(group);
        }
    }
    // Page 7, Email
    {
        auto* grid = new QGridLayout(fraOption_[7]);
        // The boxes are made in the order of OptionsValues::mail and placed afterwards, since the
        // page shows them in another order: the organisation, index 1, heads the right column.
        for (int i = 0; i < 7; ++i) {
            txtMail_[i] = named(new QLineEdit, QStringLiteral("txtMail%1").arg(i));
        }
        txtMail_[6]->setEchoMode(QLineEdit::Password);
        // A field takes two grid rows, the label above its box: row 2 here means grid rows 4 and
        // 5. Widgets added to the grid directly must count in those doubled rows; the delete box
        // at row 2 with a span of 2 fills the place of field row 1 in the right column.
        auto field = [&](int row, int col, const char* caption, QLineEdit* box) {
            auto* label = new QLabel(QString::fromUtf8(caption));
            label->setBuddy(box);
            grid->addWidget(label, row * 2, col);
            grid->addWidget(box, row * 2 + 1, col);
        };
        field(0, 0, "User &Name:", txtMail_[0]);
        field(1, 0, "&Email Address:", txtMail_[2]);
        field(2, 0, "&SMTP Server address:", txtMail_[3]);
        auto* encoding = new QGroupBox(QStringLiteral("Attachment Encoding / Compression"));
        auto* e = new QGridLayout(encoding);
        static constexpr const char* kEncodings[4] = {"&Base64", "Bin&hex40", "&Quoted-Printable",
                                                      "&UU Encoded"};
        for (int i = 0; i < 4; ++i) {
            optEncoding_[i] = named(new QRadioButton(QString::fromUtf8(kEncodings[i])),
                                    QStringLiteral("optEncoding%1").arg(i));
            // Fills two columns row by row: index 2 goes to row 1, column 0.
            e->addWidget(optEncoding_[i], i / 2, i % 2);
        }
        sldCompression_ = named(new QSlider(Qt::Horizontal), QStringLiteral("sldCompression"));
        sldCompression_->setRange(0, 9);
        sldCompression_->setPageStep(5);
        sldCompression_->setSingleStep(1);
        sldCompression_->setTickPosition(QSlider::TicksBelow);
        e->addWidget(sldCompression_, 2, 0, 1, 2);
        grid->addWidget(encoding, 6, 0, 5, 1);
        // The first row below all fields takes the spare height, so the fields stay together at
        // the top.
        grid->setRowStretch(11, 1);
        field(0, 1, "&Organization:", txtMail_[1]);
        chkEmailDeleteRead_ =
            check("&Delete read messages from server", QStringLiteral("chkEmailDeleteRead"));
        grid->addWidget(chkEmailDeleteRead_, 2, 1, 2, 1);
        field(2, 1, "&POP Server address:", txtMail_[4]);
        field(3, 1, "POP &Account:", txtMail_[5]);
        field(4, 1, "&Login Password:", txtMail_[6]);
        lblKeyring_ = named(new QLabel(QStringLiteral("No keyring answers: the password is kept "
                                                      "only until the program ends.")),
                            QStringLiteral("lblKeyring"));
        lblKeyring_->setWordWrap(true);
        // It shows only when no keyring answers, and the page keeps room for it either way.
        QSizePolicy keep = lblKeyring_->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        lblKeyring_->setSizePolicy(keep);
        lblKeyring_->setVisible(false);
        grid->addWidget(lblKeyring_, 10, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // `text` is the number handed to the function of the same name for the caption, and `action`
    // the member called on a click.
    struct Button {
        const char* name;
        int text;
        void (QtOptionsDialog::*action)();
    };
    static constexpr Button kButtons[4] = {{"cmdOK", 141, &QtOptionsDialog::ok},
                                           {"cmdCancel", 143, &QtOptionsDialog::cancel},
                                           {"cmdApply", 132, &QtOptionsDialog::apply},
                                           {"cmdHelp", 145, &QtOptionsDialog::help}};
    for (const auto& b : kButtons) {
        auto* button = named(new QPushButton(text(b.text)), QString::fromUtf8(b.name));
        button->setFixedSize(73, 25);
        // In a QDialog a focused button with auto-default set becomes the default one, so Enter on
        // one of these four would stop meaning OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        const auto action = b.action;
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        // 141 is the number in cmdOK's entry and singles it out here; changing it in the table
        // means changing it here too.
        if (b.text == 141)
            button->setDefault(true);
    }
    outer->addLayout(buttons);
    // Adding the first tab to a QTabBar makes it current and sends this signal, so connecting only
    // now keeps tabClick from running while the pages are being built.
    connect(tabOption_, &QTabBar::currentChanged, this, [this](int index) { tabClick(index); });
    // One size for every page: the dialog must not change size with the tab.
    QSize largest;
    for (int i = 1; i <= 7; ++i) {
        // Settles style and font first, because the size hint is computed from them.
        fraOption_[i]->ensurePolished();
        // Takes the greater width and the greater height separately, so the result may join the
        // width of one page with the height of another.
        largest = largest.expandedTo(fraOption_[i]->sizeHint());
    }
    for (int i = 1; i <= 7; ++i)
        fraOption_[i]->setMinimumSize(largest);
}

// Defined here because deleting what `macros_` owns needs the complete MacroLanguages type, which
// this file includes.
QtOptionsDialog::~QtOptionsDialog() = default;

// Hands `body` a StepRunner that reports failures under the name `source`. Only work run through
// `step` is covered; an exception thrown in `body` outside a step passes through.
template <typename F>
void QtOptionsDialog::trapped(const char* source, F&& body) {
    StepRunner step(
        [this](const automation::Error& e, const std::string& s) {
            // Looks at `app_` when a failure happens, not when the runner is made, so in
            // SetAppObject the steps after the first already have a prompt. Without an app there
            // is nothing to ask, and the failure is ignored.
            return app_ ? app_->PromptError(e, s) : StepRunner::kIgnore;
        },
        source);
    body(step);
}

// Brings the built widgets to their opening state, with its own kind of step that logs a failure
// and goes on. `built_` is set even when a part failed, so the work is not repeated until
// closeEvent clears the flag.
void QtOptionsDialog::formLoad() {
    auto step = [&](auto&& f) {
        try {
            f();
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmOptions.Load");
        }
    };
    step([&] { setWindowTitle(text(300)); });
    step([&] {
        page_ = 1;
        // The loop below sets every page itself, whichever one was showing before, so tabClick
        // must not act on the change of tab.
        const QSignalBlocker block(tabOption_);
        tabOption_->setCurrentIndex(0);
        for (int i = 1; i <= 7; ++i) {
            fraOption_[i]->setVisible(i == 1);
            fraOption_[i]->setEnabled(i == 1);
        }
    });
    step([&] {
        sldGraph_->setPageStep(500);
        sldGraph_->setSingleStep(100);
        // The interval is in milliseconds, as the captions under the slider show: 1 stands at
        // "Instant", 1000 at "1 sec." and 2000 at "2 sec."
        sldGraph_->setMinimum(1);
        sldGraph_->setMaximum(2000);
        sldGraph_->setTickInterval(200);
    });
    step([&] {
        // formLoad runs again after a close, so the list is emptied first or the nine names would
        // appear twice. With the signals blocked no row change reaches paintSample, which is why
        // it is called by hand at the end.
        const QSignalBlocker block(lstColor_);
        lstColor_->clear();
        for (const char* name : kColorNames)
            lstColor_->addItem(QString::fromUtf8(name));
        lstColor_->setCurrentRow(0);
        paintSample();
    });
    built_ = true;
}

// The order of the steps matters. The app comes first because the prompt and the later steps use
// it, then the controls get their ranges, then the window its size and place, and the values come
// last. A second call skips formLoad but loads the values again, over whatever was edited and not
// applied.
void QtOptionsDialog::SetAppObject(AppClass* app) {
    trapped("Orvdesk.frmOptions.AppObject", [&](StepRunner& step) {
        step([&] { app_ = app; });
        step([&] {
            if (!built_)
                formLoad();
        });
        step([&] {
            // Settles the size before the window is placed.
            adjustSize();
            if (app_ && app_->ResForm()) {
                DialogPlace place(*this, "frmOptions", app_->Ui().TwipsPerPixelX());
                app_->ResForm()->Position(place, false);
            }
        });
        step([&] { prefReset(); });
    });
}

// Hands the present contents of the controls to the presenter as the fallback, so a value that
// cannot be loaded keeps what the dialog shows.
void QtOptionsDialog::prefReset() {
    if (!app_)
        return;
    BusyPointer busy;
    if (!macros_)
        macros_ = std::make_unique<StoredMacroLanguages>(app_->Settings());
    // Stored in `values_` before toControls runs, because paintSample takes the colours from there
    // and not from the record passed to toControls.
    values_ = OptionsPresenter(*app_, *macros_).PrefReset(fromControls());
    toControls(values_);
}

// Shows a record in the widgets. It sends no values to their owners, but setting a box does send
// its signals, so the order of some lines counts.
void QtOptionsDialog::toControls(const OptionsValues& v) {
    txtPast_->setText(QString::fromStdString(v.past));
    chkEquipToolbox_->setChecked(v.equipToolbox);
    chkItemDetail_->setChecked(v.itemDetail);
    chkOverview_->setChecked(v.overview);
    chkResults_->setChecked(v.results);
    chkDiagram_->setChecked(v.diagram);
    for (int set = 0; set < 2; ++set) {
        // The three options of a set are enabled or disabled together, since one flag tells
        // whether its engine exists.
        for (int i = 0; i < 3; ++i)
            optLanguage_[set][i]->setEnabled(v.engine[static_cast<std::size_t>(set)]);
        const std::int32_t language = v.language[static_cast<std::size_t>(set)];
        if (v.engine[static_cast<std::size_t>(set)] && language >= 0 && language <= 2)
            optLanguage_[set][language]->setChecked(true);
    }
    chkGraph_[0]->setChecked(v.graphShow);
    chkAutoSave_->setChecked(v.autoSave);
    txtAutoSave_->setText(QString::fromStdString(v.autoSaveMinutes));
    chkBranchComments_->setChecked(v.branchComments);
    chkGraph_[1]->setChecked(v.graphLegend);
    chkGraph_[2]->setChecked(v.graph3D);
    // The slider holds its value within 1 to 2000, so an interval of 5000 shows as 2000, and the
    // next Apply writes 2000.
    sldGraph_->setValue(v.graphInterval);
    chkIcons_->setChecked(v.icons);
    chkIconsOV_->setChecked(v.iconsOV);
    chkInsertMode_->setChecked(v.insertMode);
    chkRetainBackup_->setChecked(v.retainBackup);
    chkStatusBar_->setChecked(v.statusBar);
    chkTapsPortLevels_->setChecked(v.tapsPortLevels);
    chkTip_->setChecked(v.tip);
    // Has to come before the two upload lines: changing it runs updatesClick, which ticks and
    // enables the upload box to match. A record with updates on and upload off would otherwise end
    // with upload ticked.
    chkUpdates_->setChecked(v.updates);
    chkSendErrors_->setChecked(v.sendErrors);
    chkSendErrors_->setEnabled(v.sendErrorsEnabled);
    for (int i = 0; i < 3; ++i)
        chkWarn_[i]->setChecked(v.warn[static_cast<std::size_t>(i)]);
    // The key travels as text in Qt's portable form, which is the same in every language;
    // fromControls reads it back in that form.
    hotKey_->setKeySequence(QKeySequence::fromString(
        QString::fromStdString(HotKeyDescription(v.hotKey, v.hotKeyModifier)),
        QKeySequence::PortableText));
    // Shows the first option for anything but 1, so one of the two is always chosen.
    optStartup_[v.startup == 1 ? 1 : 0]->setChecked(true);
    txtBranchName_->setText(QString::fromStdString(v.branchName));
    txtDecimal_->setText(QString::fromStdString(v.decimal));
    txtTapCutoff_->setText(QString::fromStdString(v.tapCutoff));
    for (int i = 0; i < 7; ++i)
        txtMail_[i]->setText(QString::fromStdString(v.mail[static_cast<std::size_t>(i)]));
    sldCompression_->setValue(v.compression);
    chkEmailDeleteRead_->setChecked(v.deleteRead);
    lblKeyring_->setVisible(!v.passwordKept);
    if (v.encoding >= 0 && v.encoding <= 3)
        optEncoding_[v.encoding]->setChecked(true);
    txtPathSeparator_->setText(QString::fromStdString(v.pathSeparator));
    // New colours do not change the selected row, so no signal would repaint the sample.
    paintSample();
}

// Collects a full record from the widgets. The number boxes stay as typed text, so that Refusal
// can judge exactly what was entered.
OptionsValues QtOptionsDialog::fromControls() const {
    OptionsValues v;
    v.decimal = txtDecimal_->text().toStdString();
    v.tapCutoff = txtTapCutoff_->text().toStdString();
    v.branchName = txtBranchName_->text().toStdString();
    v.pathSeparator = txtPathSeparator_->text().toStdString();
    const HotKeyCode key =
        HotKeyFromText(hotKey_->keySequence().toString(QKeySequence::PortableText).toStdString());
    v.hotKey = key.key;
    v.hotKeyModifier = key.modifier;
    v.startup = optStartup_[1]->isChecked() ? 1 : 0;
    v.updates = chkUpdates_->isChecked();
    v.sendErrors = chkSendErrors_->isChecked();
    v.sendErrorsEnabled = chkSendErrors_->isEnabled();
    v.tip = chkTip_->isChecked();
    v.statusBar = chkStatusBar_->isChecked();
    v.insertMode = chkInsertMode_->isChecked();
    v.branchComments = chkBranchComments_->isChecked();
    v.icons = chkIcons_->isChecked();
    v.tapsPortLevels = chkTapsPortLevels_->isChecked();
    for (int i = 0; i < 3; ++i)
        v.warn[static_cast<std::size_t>(i)] = chkWarn_[i]->isChecked();
    v.equipToolbox = chkEquipToolbox_->isChecked();
    v.itemDetail = chkItemDetail_->isChecked();
    v.results = chkResults_->isChecked();
    v.diagram = chkDiagram_->isChecked();
    v.graphShow = chkGraph_[0]->isChecked();
    v.graphLegend = chkGraph_[1]->isChecked();
    v.graph3D = chkGraph_[2]->isChecked();
    v.graphInterval = sldGraph_->value();
    v.overview = chkOverview_->isChecked();
    v.iconsOV = chkIconsOV_->isChecked();
    v.autoSave = chkAutoSave_->isChecked();
    v.autoSaveMinutes = txtAutoSave_->text().toStdString();
    v.retainBackup = chkRetainBackup_->isChecked();
    v.past = txtPast_->text().toStdString();
    // The colours have no control to read, so the working copy is carried over; without this line
    // an Apply would write nine zeros.
    v.colors = values_.colors;
    for (int set = 0; set < 2; ++set) {
        auto& language = v.language[static_cast<std::size_t>(set)];
        // Replaces the record's initial 0, so that a set with no option checked reads as -1 and
        // Apply leaves its language alone.
        language = -1;
        for (int i = 0; i < 3; ++i)
            if (optLanguage_[set][i]->isChecked())
                language = i;
        v.engine[static_cast<std::size_t>(set)] = optLanguage_[set][0]->isEnabled();
    }
    for (int i = 0; i < 7; ++i)
        v.mail[static_cast<std::size_t>(i)] = txtMail_[i]->text().toStdString();
    // With no option checked the encoding stays at the record's initial 0.
    for (int i = 0; i < 4; ++i)
        if (optEncoding_[i]->isChecked())
            v.encoding = i;
    v.compression = sldCompression_->value();
    v.deleteRead = chkEmailDeleteRead_->isChecked();
    // Carried over like the colours: it is a fact about the keyring, which the dialog only shows.
    v.passwordKept = values_.passwordKept;
    return v;
}

// Judges the boxes as they stand and shows the reason when one is refused. It runs before any
// write, so a bad number in one box keeps the whole record from being applied in part.
bool QtOptionsDialog::numbersRead() {
    const auto refusal = OptionsPresenter::Refusal(fromControls());
    if (refusal)
        kallow::PromptService::Current().Message(
            this, windowTitle(), QString::fromStdString(*refusal), kallow::MessageButtons::Ok,
            kallow::MessageIcon::Warning);
    return !refusal;
}

// Does nothing without an app. Called from ok, it checks the numbers a second time, on the same
// text.
void QtOptionsDialog::apply() {
    if (!app_ || !numbersRead())
        return;
    BusyPointer busy;
    if (!macros_)
        macros_ = std::make_unique<StoredMacroLanguages>(app_->Settings());
    // fromControls copies the colours out of the old `values_` before the assignment replaces it,
    // so the colour choices survive.
    values_ = fromControls();
    OptionsPresenter(*app_, *macros_).Apply(values_);
    // After the Apply button the dialog is still open and comes back to the front, since applying
    // may have shown other windows; after OK it is hidden and stays so.
    if (isVisible())
        activateWindow();
}

// The check comes before hiding, so a refused number leaves the dialog open with its text there to
// correct. Without an app the check is skipped, apply returns at once, and the dialog just closes.
void QtOptionsDialog::ok() {
    if (app_ && !numbersRead())
        return;
    // Hidden first, so that applying does not take the focus back from the main window.
    hide();
    apply();
    close();
}

// Needs no undoing: edits live only in the controls and `values_` until apply runs. What an
// earlier Apply wrote stays written.
void QtOptionsDialog::cancel() {
    close();
}

void QtOptionsDialog::help() {
    trapped("Orvdesk.frmOptions.cmdHelp", [&](StepRunner& step) {
        step([&] {
            kallow::KallowDialog dialog;
            dialog.OwnerWindow = this;
            // Follows the page on show: page 1 asks for topic 9141 and page 7 for 9147.
            dialog.HelpContext = QString::number(OptionsPresenter::HelpTopic(page_));
            dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
            dialog.HelpWindow();
        });
    });
}

void QtOptionsDialog::changeColor() {
    trapped("Orvdesk.frmOptions.cmdChangeColor", [&](StepRunner& step) {
        step([&] {
            const int row = lstColor_->currentRow();
            if (row < 0)
                return;
            kallow::KallowDialog dialog;
            dialog.OwnerWindow = this;
            dialog.Flags = kallow::KallowDialog::kColorInit;
            dialog.Color = values_.colors[static_cast<std::size_t>(row)];
            // Makes a cancel arrive as an exception, so the assignment after ColorDialog is
            // reached only when a colour was chosen.
            dialog.CancelRaisesError = true;
            try {
                dialog.ColorDialog();
                values_.colors[static_cast<std::size_t>(row)] = dialog.Color;
            } catch (...) {
                // A cancelled colour dialog keeps the colour.
            }
            paintSample();
        });
    });
}

// Replaces all nine colours, not just the selected one, and only in the working copy; they reach
// the options with the next apply.
void QtOptionsDialog::resetColor() {
    trapped("Orvdesk.frmOptions.cmdResetColor", [&](StepRunner& step) {
        step([&] {
            values_.colors = OptionsPresenter::DefaultColors();
            paintSample();
        });
    });
}

void QtOptionsDialog::paintSample() {
    const int row = lstColor_->currentRow();
    // currentRow is -1 when no row is selected, which must not be used as an index.
    if (row < 0)
        return;
    QPalette palette = lblColorSample_->palette();
    palette.setColor(QPalette::Window,
                     kallow::KallowDialog::ToQColor(values_.colors[static_cast<std::size_t>(row)]));
    // Takes the ordinary text colour from the application, so only the background of the sample
    // changes with the condition.
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    lblColorSample_->setPalette(palette);
}

void QtOptionsDialog::tabClick(int index) {
    trapped("Orvdesk.frmOptions.tabOption", [&](StepRunner& step) {
        step([&] {
            const int page = index + 1;
            // Turns away the page already on show, which the lines below would show and then hide
            // again, and an index of -1, which QTabBar sends when no tab is current.
            if (page == page_ || page < 1 || page > 7)
                return;
            fraOption_[page]->setVisible(true);
            fraOption_[page]->setEnabled(true);
            fraOption_[page_]->setVisible(false);
            fraOption_[page_]->setEnabled(false);
            // Set last, because until here it names the page to be hidden.
            page_ = page;
        });
    });
}

// Ticking the update check ticks the upload box too, and unticking it clears and disables that
// box, which keeps PrefReset's rule of no upload without the update check.
void QtOptionsDialog::updatesClick() {
    chkSendErrors_->setChecked(chkUpdates_->isChecked());
    chkSendErrors_->setEnabled(chkUpdates_->isChecked());
}

// Index 6 is page 7. The tab's signal leads to tabClick, which swaps the pages. Call it after
// SetAppObject, whose formLoad would go back to the first page.
void QtOptionsDialog::ShowEmail() {
    tabOption_->setCurrentIndex(6);
}

// Loads nothing itself, so SetAppObject has to come first for the controls to hold the stored
// preferences.
void QtOptionsDialog::Show() {
    kallow::PromptService::Current().ShowDialog(*this);
}

// Enter in the decimals box, from the main keys or the keypad, moves on to the next control.
// Returning true ends the key there; passed on, it would reach the dialog and press the default
// button, OK.
bool QtOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtDecimal_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Saves the window's position on the way out. A failure is only logged, because an exception must
// not leave a Qt event handler, and the close goes ahead either way.
void QtOptionsDialog::closeEvent(QCloseEvent* event) {
    try {
        if (app_ && app_->ResForm()) {
            DialogPlace place(*this, "frmOptions", app_->Ui().TwipsPerPixelX());
            app_->ResForm()->SaveMyPos(place);
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmOptions.QueryUnload");
    }
    // The next opening builds the dialog again and starts on the first page.
    built_ = false;
    event->accept();
}

// Hands out a dialog with no values in it yet; the caller gives it the app through SetAppObject
// and then calls Show.
std::unique_ptr<OptionsDialog> NewQtOptionsDialog() {
    return std::make_unique<QtOptionsDialog>();
}

}  // namespace orvdesk::dialogs
