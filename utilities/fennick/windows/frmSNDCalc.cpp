/*
 * Calculates noise and distortion for a row of devices, of which the window edits one slot at a
 * time. Each change to a field goes to calc_, which recomputes, and showResults() then copies its
 * texts into the result labels. The toolbar picks the slot, and refillFields() loads that slot
 * into the fields, with updating_ set so that the entry boxes do not take the program's own text
 * for typing. File commands ask about unsaved changes first and share one dialog object, whose
 * file name and printer the later steps read.
 */
#include "frmSNDCalc.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <automation/Error.h>
#include <engines/DistortionFile.h>
#include <engines/DistortionReport.h>
#include <engines/NumberFormat.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

#include <cmath>
#include <limits>

#include "ReportPrinter.h"
#include "TypedLengthLimit.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

using zemtra::ZemtraUtil;

// Dialog flags of the three file commands, as the common dialog component reads them.
constexpr std::int32_t kOpenFlags = 0x80804;
// Each file command assigns its own flags before showing the shared dialog, so none inherits those
// of the previous one.
constexpr std::int32_t kSaveFlags = 0x280802;
constexpr std::int32_t kPrintFlags = 0x10000C;
constexpr const char* kHelpTopic = "4000";
constexpr const char* kSaveQuestion = "Save changes to the current distortions file?";

// Keys as the text boxes' key-press handling knows them.
constexpr int kEnter = 13;
// Backspace, the decimal point and Enter use their ASCII codes, which is what keyAscii returns for
// them.
constexpr int kBackspace = 8;
constexpr int kPoint = 46;
// Control letters count by their place in the alphabet, as keyAscii computes them: Ctrl+C is 3,
// Ctrl+V is 22 and Ctrl+X is 24.
constexpr int kCopy = 3;
constexpr int kPaste = 22;
constexpr int kCut = 24;

// source("DistOpen") gives "Fennicks.frmSNDCalc.DistOpen", the name under which an error is
// logged.
std::string source(const char* procedure) {
    return std::string("Fennicks.frmSNDCalc.") + procedure;
}

// The hourglass over this window for one long step, the normal pointer again on every way out.
class BusyPointer {
  public:
    explicit BusyPointer(QWidget* window) : window_(window) { window_->setCursor(Qt::WaitCursor); }
    ~BusyPointer() { Restore(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    // May be called early, before a message box opens, so that the user does not answer it under
    // an hourglass. The destructor then repeats the call, which changes nothing more.
    void Restore() { window_->unsetCursor(); }

  private:
    // Not owned; the window has to outlive the pointer object, as it does when that is a local
    // variable of one of its methods.
    QWidget* window_;
};

// The character code a key press hands to a text box's key handling, or -1 for keys that type
// nothing (arrows, Delete, Tab), which the boxes handle as usual.
int keyAscii(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kEnter;
        // Named explicitly so that the code does not depend on the text the platform attaches to
        // the key.
        case Qt::Key_Backspace:
            return kBackspace;
        // These would otherwise be judged by the text they carry: Tab, for one, has a text of its
        // own, which ProcessKey would refuse, and the user could no longer tab out of a box.
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return -1;
        default:
            break;
    }
    // With Ctrl held, the letter's position counts: 'C' - 'A' + 1 = 3. The result matches kCopy,
    // kPaste and kCut, and other control letters find no match in the key handlers.
    if ((key.modifiers() & Qt::ControlModifier) && key.key() >= Qt::Key_A &&
        key.key() <= Qt::Key_Z) {
        return key.key() - Qt::Key_A + 1;
    }
    const QString text = key.text();
    return text.isEmpty() ? -1 : text.at(0).unicode();
}

bool isDigit(int keyAscii) {
    return keyAscii >= '0' && keyAscii <= '9';
}

// The number at the start of a text: a "." as decimal point, reading stops at the first character
// that does not fit ("12,5" reads as 12, "abc" as 0).
double leadingNumber(const QString& text) {
    // Collects an optional sign, digits and at most one point, then converts just that part.
    // "-3.5x" reads as -3.5 and "1.2.3" as 1.2, because the second point ends the scan.
    const QString trimmed = text.trimmed();
    int end = 0;
    if (end < trimmed.size() && (trimmed[end] == '-' || trimmed[end] == '+')) {
        ++end;
    }
    bool point = false;
    while (end < trimmed.size() && (trimmed[end].isDigit() || (trimmed[end] == '.' && !point))) {
        point = point || trimmed[end] == '.';
        ++end;
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    // A text with nothing usable in front, such as "" or "-", fails to convert and counts as 0.
    return ok ? value : 0;
}

// "#0.0#": one or two decimals.
QString oneOrTwoDecimals(double value) {
    // Formats with two decimals and drops one final zero at most: 12.5 gives "12.5", 12 gives
    // "12.0" and 12.34 stays as it is.
    std::string text = NumberFormat::Fixed(value, 2);
    if (text.back() == '0') {
        text.pop_back();
    }
    return QString::fromStdString(text);
}

// Rounds down and not to the nearest: "2.7" counts as 2.
std::int32_t wholeCount(const QString& text) {
    const double value = std::floor(ZemtraUtil::ToDouble(text.toStdString()));
    // Tested before the cast, because converting a double outside the range of the integer type is
    // undefined in C++. The error raised ends up in the log of the calling handler.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        automation::platform_error::Raise(automation::platform_error::Overflow,
                                          source("Cascade_Change"));
    }
    return static_cast<std::int32_t>(value);
}

QFont arial(double points, bool bold = false) {
    QFont font("Arial");
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The toolbar picture of slot button i: the button's number on a small plate.
QIcon slotPicture(int button) {
    // The pixmap is 25 by 25, the icon size buildToolbar sets, so the number is drawn without
    // scaling.
    QPixmap picture(25, 25);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Buttons 1 to 4 get a navy plate and the rest a teal one.
    painter.setBrush(button <= 4 ? QColor(0, 0, 128) : QColor(0, 128, 128));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 23, 23), 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(arial(11, true));
    painter.drawText(QRect(0, 0, 25, 25), Qt::AlignCenter, QString::number(button));
    return QIcon(picture);
}

}  // namespace

// formLoad comes last because it writes into the controls and fixes the window at its size hint,
// which has to include the menus and the toolbar.
frmSNDCalc::frmSNDCalc(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmSNDCalc");
    setWindowTitle("Noise & Distortion Calc");
    // With CustomizeWindowHint only the listed title bar parts appear, so there is no minimize or
    // maximize button, and the frame cannot be dragged to another size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(arial(8.25));
    buildControls();
    buildMenus();
    buildToolbar();
    formLoad();
}

frmSNDCalc::~frmSNDCalc() {
    // The controls outlive this part of the window; none of their signals may reach it.
    for (QObject* child : findChildren<QObject*>()) {
        // The lambdas were connected with this window as their context object, so this call cuts
        // them as well. It has to happen here, while calc_ and the other members still exist; the
        // child widgets are destroyed later, by the base class.
        child->disconnect(this);
    }
}

// Lays out the header, the left half for the current slot and the right half for the totals.
// Starting texts are passed to the boxes' constructors, before their signals are connected, so
// they do not set off a calculation.
void frmSNDCalc::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    // Header: the slot's name, the file's name, the model.
    auto* header = new QGridLayout();
    DeviceName_ = new QLabel("Fiber Link", central);
    DeviceName_->setObjectName("DeviceName");
    DeviceName_->setFont(arial(14.25, true));
    DeviceName_->setStyleSheet("color: #000080;");
    DeviceName_->setAlignment(Qt::AlignCenter);
    SNDFile_ = new QLabel("Untitled", central);
    SNDFile_->setObjectName("SNDFile");
    SNDFile_->setFont(arial(9.75));
    SNDFile_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SNDFile_->setToolTip("Name of current file");
    auto* modelLabel = new QLabel("Model #", central);
    Model_ = new QLineEdit(central);
    Model_->setObjectName("Model");
    Model_->setToolTip("Enter this device's model number/reference");
    header->addWidget(DeviceName_, 0, 0);
    header->addWidget(SNDFile_, 0, 1);
    header->addWidget(modelLabel, 1, 0, 1, 2);
    header->addWidget(Model_, 2, 0, 1, 2);
    layout->addLayout(header);
    connect(Model_, &QLineEdit::textChanged, this, [this] { Model_Change(); });

    auto* halves = new QHBoxLayout();
    layout->addLayout(halves);

    // Creates the result label of the given name and files it at the index the calculator uses for
    // it, so showResults() can go by index alone. showResults() has no null test, so every name in
    // Labels() must be requested once in this method. A name not found there yields null.
    const auto result = [this, central](const char* name) {
        const auto labels = SNDCalculator::Labels();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (QString(labels[i].name) == name) {
                auto* label = new QLabel(" 0", central);
                label->setObjectName(name);
                label->setToolTip(labels[i].hint);
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                label->setStyleSheet("background-color: #ffff00; border: 1px solid #808080;");
                label->setMinimumWidth(44);
                // The position in Labels() is also the argument later given to LabelText, which
                // ties each box to its value.
                results_[i] = label;
                return label;
            }
        }
        return static_cast<QLabel*>(nullptr);
    };

    // Left half: the entry fields and per-device results of the current slot. The hints are the
    // tips users have always seen, letter for letter ("Entet" included); a device's "spec sheet" is
    // its maker's data sheet.
    static constexpr std::array<const char*, SNDCalculator::EntryCount> kEntryHints{
        "Enter the rated output for this device (per spec sheet).",
        "Enter the operating output level of this device.",
        "Enter the gain for this device (per spec sheet).",
        "Enter the noise figure for this device (per spec sheet).",
        "Entet the XMod spec for this device (per spec sheet).",
        "Enter the CTB spec for this device (per spec sheet).",
        "Enter the CSO spec for this device (per spec sheet)."};
    // The index i runs through the hints, txtEntry_ and calc_.SetEntry alike, so the order of the
    // hints is also the order of the calculator's entries.
    for (int i = 0; i < SNDCalculator::EntryCount; ++i) {
        auto* entry = new QLineEdit("0.00", central);
        entry->setObjectName(QString("txtEntry%1").arg(i));
        entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        entry->setToolTip(kEntryHints[static_cast<std::size_t>(i)]);
        entry->setMinimumWidth(44);
        // Limits typing and pasting to six characters; FormatEntries may still write a longer
        // text.
        new TypedLengthLimit(entry, 6);
        entry->installEventFilter(this);
        connect(entry, &QLineEdit::textChanged, this, [this, i] { txtEntry_Change(i); });
        txtEntry_[static_cast<std::size_t>(i)] = entry;
    }
    auto* left = new QGridLayout();
    left->addWidget(new QLabel("Equipment", central), 0, 1, Qt::AlignCenter);
    left->addWidget(new QLabel("System", central), 0, 2, Qt::AlignCenter);
    left->addWidget(new QLabel("Spec. ", central), 1, 1, Qt::AlignCenter);
    left->addWidget(new QLabel("Actual", central), 1, 2, Qt::AlignCenter);
    // One line of the left grid. A null actual leaves the System column empty for quantities that
    // have only a specification.
    struct Row {
        const char* caption;
        QWidget* spec;
        QWidget* actual;
    };
    // Entries 0 and 1 share the first line as rated and operating output level, so from there on
    // an entry's index differs from its line. The calls to result() create their labels while the
    // table is being filled.
    const Row rows[] = {
        {"Output Level", txtEntry_[0], txtEntry_[1]},
        {"Operating Gain", txtEntry_[2], nullptr},
        {"Input Level", result("InputM"), result("InputS")},
        {"Noise Figure", txtEntry_[3], nullptr},
        {"Carrier/Noise", result("CNM"), result("CNS")},
        {"Cross Modulation", txtEntry_[4], result("XMODS")},
        {"Comp.Triple Beat", txtEntry_[5], result("CTBS")},
        {"Comp.2nd Order", txtEntry_[6], result("CSOS")},
    };
    int row = 2;
    for (const Row& r : rows) {
        left->addWidget(new QLabel(r.caption, central), row, 0);
        left->addWidget(r.spec, row, 1);
        if (r.actual != nullptr) {
            left->addWidget(r.actual, row, 2);
        }
        ++row;
    }
    Cascade_ = new QLineEdit("0", central);
    Cascade_->setObjectName("Cascade");
    Cascade_->setAlignment(Qt::AlignCenter);
    Cascade_->setToolTip("Total number of these devices cascaded");
    Cascade_->setMaximumWidth(30);
    // Typing stops at two characters, while the scroll bar can still write "100".
    new TypedLengthLimit(Cascade_, 2);
    Cascade_->installEventFilter(this);
    connect(Cascade_, &QLineEdit::textChanged, this, [this] { Cascade_Change(); });
    // The scroll bar's position is minus the value, so that its upper arrow raises the count
    // and its top end stands for 100.
    scrCascade_ = new QScrollBar(Qt::Vertical, central);
    scrCascade_->setObjectName("scrCascade");
    // The bar's value stays 0 when the range is set, which agrees with the "0" the box starts
    // with.
    scrCascade_->setRange(-100, 0);
    scrCascade_->setSingleStep(1);
    // A click beside the slider moves the count by one as well, the same as an arrow.
    scrCascade_->setPageStep(1);
    scrCascade_->setFixedHeight(Cascade_->sizeHint().height());
    connect(scrCascade_, &QScrollBar::valueChanged, this, [this] { scrCascade_Change(); });
    auto* count = new QHBoxLayout();
    count->addWidget(Cascade_);
    count->addWidget(scrCascade_);
    count->addStretch();
    left->addWidget(new QLabel("Cascade Length:", central), row, 0);
    left->addLayout(count, row, 1, 1, 2);
    // The empty line below takes up spare height, so the fields stay together at the top.
    left->setRowStretch(row + 1, 1);
    halves->addLayout(left);

    // Right half: the slot's cascade results and the totals of all slots.
    auto* right = new QGridLayout();
    // Adds a titled block of six grid lines: the heading, the column titles and four results. The
    // second block therefore starts at 6, and the fields below it at 12.
    const auto block = [&](int top, const char* title, const char* prefix) {
        auto* heading = new QLabel(title, central);
        heading->setFont(arial(9.75, true));
        heading->setStyleSheet("color: #800000;");
        right->addWidget(heading, top, 0, 1, 3);
        auto* spec = new QLabel("Spec. ", central);
        spec->setToolTip("Calculations based on manufacturer's specs");
        auto* actual = new QLabel("Actual", central);
        actual->setToolTip("Calculations based on your system actual specs");
        right->addWidget(spec, top + 1, 1, Qt::AlignCenter);
        right->addWidget(actual, top + 1, 2, Qt::AlignCenter);
        const char* const captions[] = {"C/N ", "XMOD ", "CTB ", "2ndOrd"};
        const char* const names[] = {"CN", "XMOD", "CTB", "CSO"};
        for (int i = 0; i < 4; ++i) {
            right->addWidget(new QLabel(captions[i], central), top + 2 + i, 0);
            // Label names are put together from block, quantity and column: "Cas" + "CN" + "M"
            // gives "CasCNM". They must match the names in SNDCalculator::Labels(), or result()
            // finds nothing to place.
            const QString name = QString(prefix) + names[i];
            right->addWidget(result((name + "M").toLatin1().constData()), top + 2 + i, 1);
            right->addWidget(result((name + "S").toLatin1().constData()), top + 2 + i, 2);
        }
    };
    block(0, "Device Total", "Cas");
    block(6, "System Totals", "Sys");

    CSOLogNum_ = new QLineEdit("10", central);
    CSOLogNum_->setObjectName("CSOLogNum");
    CSOLogNum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CSOLogNum_->setToolTip("Usually set between 10-20");
    // The same six-character typing limit as the entry boxes.
    new TypedLengthLimit(CSOLogNum_, 6);
    CSOLogNum_->installEventFilter(this);
    connect(CSOLogNum_, &QLineEdit::textChanged, this, [this] { CSOLogNum_Change(); });
    Text1_ = new QLineEdit("60", central);
    Text1_->setObjectName("Text1");
    Text1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1_->setMaxLength(3);
    // Disabled, so it displays 60 and cannot be edited; no signal is connected to it.
    Text1_->setEnabled(false);
    right->addWidget(new QLabel("2nd Order Log:", central), 12, 0, 1, 2);
    right->addWidget(CSOLogNum_, 12, 2);
    right->addWidget(new QLabel("# of Channels:", central), 13, 0, 1, 2);
    right->addWidget(Text1_, 13, 2);
    const char* const units[] = {"dBmV", "dB\u00B5V"};
    const char* const unitHints[] = {"Display levels in dB/millivolts",
                                     "Display levels in dB/microvolts"};
    auto* unitRow = new QHBoxLayout();
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(units[i]), central);
        option->setObjectName(QString("optDB%1").arg(i));
        option->setToolTip(unitHints[i]);
        // toggled also fires when the program sets the option, and formLoad relies on that to
        // apply the stored unit. The option being switched off is ignored.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                optDB_Click(i);
            }
        });
        optDB_[static_cast<std::size_t>(i)] = option;
        unitRow->addWidget(option);
    }
    right->addLayout(unitRow, 14, 0, 1, 3);
    right->setRowStretch(15, 1);
    right->setColumnStretch(1, 1);
    right->setColumnStretch(2, 1);
    halves->addLayout(right);
}

// Each item carries its own index, which the handler switches on, so the index and not the
// position decides what a command does. Separators hold a number too, but get no action.
void frmSNDCalc::buildMenus() {
    struct Item {
        int index;
        const char* caption;
        const char* shortcut;
    };
    const auto menu = [this](const char* name, const char* caption,
                             std::initializer_list<Item> items, void (frmSNDCalc::*handler)(int)) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        for (const Item& item : items) {
            // An item without a caption is a separator; it is drawn and skipped, so its index does
            // not reach the handler from the menu.
            if (item.caption == nullptr) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(item.caption);
            action->setObjectName(QString("%1%2").arg(name).arg(item.index));
            if (item.shortcut != nullptr) {
                action->setShortcut(QKeySequence(item.shortcut));
            }
            // Copied out of the item because the lambda runs long after the list of items is gone.
            const int index = item.index;
            connect(action, &QAction::triggered, this,
                    [this, handler, index] { (this->*handler)(index); });
        }
    };
    menu("mnuFile", "&File",
         {{0, "&New", "Ctrl+N"},
          {1, "&Open...", "Ctrl+O"},
          {2, "&Save...", "Ctrl+S"},
          {3, "&Print...", "Ctrl+P"},
          {4, nullptr, nullptr},
          {5, "E&xit", nullptr}},
         &frmSNDCalc::mnuFile_Click);
    // Paste has Ctrl+W here. Ctrl+V is not a menu shortcut and reaches the text box as kPaste
    // through eventFilter.
    menu("mnuEdit", "&Edit",
         {{0, "Cu&t", "Ctrl+X"}, {1, "&Copy", "Ctrl+C"}, {2, "&Paste", "Ctrl+W"}},
         &frmSNDCalc::mnuEdit_Click);
    menu("mnuHelp", "&Help",
         {{0, "&Show Help...", "F1"},
          {1, nullptr, nullptr},
          {2, "&About Noise && Distortion Calc...", nullptr}},
         &frmSNDCalc::mnuHelp_Click);
}

void frmSNDCalc::buildToolbar() {
    tbrDevice_ = new QToolBar(this);
    tbrDevice_->setObjectName("tbrDevice");
    tbrDevice_->setMovable(false);
    tbrDevice_->setFloatable(false);
    tbrDevice_->setIconSize(QSize(25, 25));
    addToolBar(Qt::BottomToolBarArea, tbrDevice_);
    deviceButtons_ = new QActionGroup(this);
    // Keeps at most one slot button pressed at a time.
    deviceButtons_->setExclusive(true);
    // Buttons count from 1, as drawn on their pictures, while the calculator counts slots from 0;
    // hence the button - 1 here and in tbrDevice_ButtonClick.
    for (int button = 1; button <= SNDCalculator::SlotCount; ++button) {
        QAction* action = tbrDevice_->addAction(slotPicture(button), QString());
        action->setObjectName(QString("tbrDevice%1").arg(button));
        // The pictures only number the slots; the hint names the device the slot stands for.
        action->setToolTip(
            QString::fromUtf8(SNDCalculator::SlotNames()[static_cast<std::size_t>(button - 1)]));
        action->setCheckable(true);
        deviceButtons_->addAction(action);
        // triggered also fires for a click on the button already pressed, which simply loads the
        // same slot again.
        connect(action, &QAction::triggered, this,
                [this, button] { tbrDevice_ButtonClick(button); });
    }
}

// Restores position, second-order factor and unit, and then starts an empty calculation. The order
// matters: DistNew computes with the factor and unit just set, and ends by clearing the changed
// mark.
void frmSNDCalc::formLoad() {
    BusyPointer busy(this);
    try {
        const zemtra::ZemtraSettings settings;
        const UtilitiesServer& server = UtilitiesServer::Instance();
        const int tx = server.ScreenTwipsX();
        const int ty = server.ScreenTwipsY();
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Used when no screen is reported, so that the position test below still has limits to
        // compare with.
        const QSize pixels = screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
        const int left = settings.ReadNumber(kSettingsSection, "Left", 1500);
        const int top = settings.ReadNumber(kSettingsSection, "Top", 1500);
        // The stored corner counts only if it lies inside the primary screen; zero, negative or
        // larger values put the window at the top left instead. All values are in twips: 1500
        // passes and becomes pixel 100 at 15 twips per pixel.
        if (left > 0 && left < pixels.width() * tx && top > 0 && top < pixels.height() * ty) {
            move(left / tx, top / ty);
        } else {
            move(0, 0);
        }
        // Recomputes the slots through the field's change handling.
        const double factor = leadingNumber(
            QString::fromStdString(settings.ReadText(kSettingsSection, "CSO Log", "10")));
        // A text box signals only when its text really changes. It starts as "10" and the
        // formatted text has a decimal, as in "10.0", so the signal comes even for the default
        // factor.
        CSOLogNum_->setText(oneOrTwoDecimals(factor));
        const bool microvolts = settings.ReadNumber(kSettingsSection, "Units uV", 0) != 0;
        // Goes through the option's toggled signal to optDB_Click, which passes the unit on to the
        // calculator.
        optDB_[microvolts ? 1 : 0]->setChecked(true);
        DistNew();
        // Taken last, when the fields hold their real texts; from then on the size cannot change.
        setFixedSize(sizeHint());
    } catch (...) {
        UtilitiesServer::LogError(source("Form_Load"));
    }
}

// Reads finished texts and computes nothing, so it may be called at any time after buildControls.
void frmSNDCalc::showResults() {
    for (std::size_t i = 0; i < results_.size(); ++i) {
        results_[i]->setText(QString::fromStdString(calc_.LabelText(static_cast<int>(i))));
    }
}

// The calculator hands a failure back as a value instead of throwing it. The results are shown
// first, whatever they are, and only then is the failure logged under the caller's name.
void frmSNDCalc::distUpdate(const char* procedure) {
    const auto failure = calc_.DistUpdate();
    showResults();
    if (failure) {
        try {
            // Thrown and caught on the spot because LogError receives only the source name and is
            // used inside a handler throughout.
            throw *failure;
        } catch (...) {
            UtilitiesServer::LogError(source(procedure));
        }
    }
}

// Writes the current slot into the fields. Only txtEntry_Change tests updating_; the handlers of
// Model_ and Cascade_ do run and hand the slot its own values back. The calculator must therefore
// already be on the right slot when this is called.
void frmSNDCalc::refillFields() {
    updating_ = true;
    try {
        Model_->setText(QString::fromStdString(calc_.Slot(calc_.CurrentDevice()).ModelName));
        FormatEntries();
        Cascade_->setText(QString::number(calc_.Slot(calc_.CurrentDevice()).CascadeCount));
    } catch (...) {
        // Reset before the error travels on; left set, it would make txtEntry_Change ignore all
        // later typing.
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void frmSNDCalc::tbrDevice_ButtonClick(int index) {
    try {
        // Done before the fields are refilled, because their change handlers write into whichever
        // slot is current. If it fails, the heading and fields stay with the previous slot.
        if (const auto failure = calc_.SetCurrentDevice(index - 1)) {
            throw *failure;
        }
        DeviceName_->setText(SNDCalculator::SlotNames()[static_cast<std::size_t>(index - 1)]);
        refillFields();
        distUpdate("tbrDevice_ButtonClick");
    } catch (...) {
        UtilitiesServer::LogError(source("tbrDevice_ButtonClick"));
    }
}

// Both callers set updating_ first, since these texts would otherwise be taken for typing. Errors
// are logged here and do not reach the caller, which can then reset the flag. There must not be
// more texts than entry boxes.
void frmSNDCalc::FormatEntries() {
    try {
        const auto texts = calc_.FormatEntries();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            txtEntry_[i]->setText(QString::fromStdString(texts[i]));
        }
    } catch (...) {
        UtilitiesServer::LogError(source("FormatEntries"));
    }
}

void frmSNDCalc::txtEntry_Change(int index) {
    // Text written by the program is only the displayed form of a value; reading it back would
    // store that form in place of the value held.
    if (updating_) {
        return;
    }
    try {
        const float typed =
            ZemtraUtil::ToSingle(txtEntry_[static_cast<std::size_t>(index)]->text().toStdString());
        const auto failure = calc_.SetEntry(index, typed);
        // Shown before the failure is thrown, so the labels follow the calculator even when it
        // reports a problem.
        showResults();
        if (failure) {
            throw *failure;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("txtEntry_Change"));
    }
}

// Puts the typed number into the usual form once the user leaves the box. The value itself was
// taken while typing, so updating_ keeps this rewrite from counting as another edit. If the text
// cannot be converted, it is left as typed and the error is logged.
void frmSNDCalc::txtEntry_LostFocus(int index) {
    QLineEdit* entry = txtEntry_[static_cast<std::size_t>(index)];
    updating_ = true;
    try {
        const float value = ZemtraUtil::ToSingle(entry->text().toStdString());
        entry->setText(QString::fromStdString(SNDCalculator::FormatValue(value)));
    } catch (...) {
        UtilitiesServer::LogError(source("txtEntry_LostFocus"));
    }
    updating_ = false;
}

// Decides on one key for an entry box or the factor box: true lets the box have it, false drops
// it. Digits, one decimal mark, Backspace and the three clipboard keys pass; other characters, the
// minus sign included, are dropped silently.
bool frmSNDCalc::ProcessKey(int key, const QLineEdit& box) {
    try {
        if (key == kEnter) {
            // Enter acts like Tab and is then dropped, so the box does not see it.
            focusNextChild();
            return false;
        }
        if (key == kPoint || key == NumberFormat::DecimalSeparator()) {
            // One decimal mark per number, either the point or the user's own; the selection is
            // about to be replaced, so a mark inside it does not count.
            QString kept = box.text();
            if (box.hasSelectedText()) {
                // With ".5" selected in "12.5", what stays is "12", so a typed point is accepted
                // and the text becomes "12.".
                kept.remove(box.selectionStart(), box.selectedText().size());
            }
            if (kept.contains('.') || kept.contains(QChar(NumberFormat::DecimalSeparator()))) {
                QApplication::beep();
                return false;
            }
            return true;
        }
        // Pasting is only let through here; its length is the concern of TypedLengthLimit.
        return key == kBackspace || key == kCopy || key == kPaste || key == kCut || isDigit(key);
    } catch (...) {
        UtilitiesServer::LogError(source("ProcessKey"));
        return false;
    }
}

// The counterpart of ProcessKey for the cascade count. It beeps at each key it refuses, and after
// Enter has moved the focus it still lets the box have the key.
bool frmSNDCalc::Cascade_KeyPress(int key) {
    if (key == kEnter) {
        focusNextChild();
        return true;
    }
    if (key == kBackspace || key == kPoint || key == kCopy || key == kPaste || key == kCut) {
        return true;
    }
    // A digit is refused once the box holds three characters, as with "100" from the scroll bar,
    // unless a selection is there to be replaced.
    if (isDigit(key) && !(Cascade_->text().size() > 2 && !Cascade_->hasSelectedText())) {
        return true;
    }
    QApplication::beep();
    return false;
}

// Takes the model name as it is typed. A name that is too long or that the calculator refuses is
// replaced by the stored one, which undoes the last edit.
void frmSNDCalc::Model_Change() {
    try {
        const QString text = Model_->text();
        if (text.size() > static_cast<int>(SNDDevice::MaxModelName) ||
            !calc_.SetModelName(text.toStdString())) {
            // setText moves the caret to the end, so its place is remembered and put back, limited
            // to the length of the restored name.
            const int caret = Model_->cursorPosition();
            // This sets off the same handler once more, now with the stored name.
            Model_->setText(QString::fromStdString(calc_.Slot(calc_.CurrentDevice()).ModelName));
            Model_->setCursorPosition(std::min(caret, static_cast<int>(Model_->text().size())));
        }
    } catch (...) {
        UtilitiesServer::LogError(source("Model_Change"));
    }
}

// Runs for the program's texts as well as for typing; this is how a move of the scroll bar or the
// loading of a slot gets here. A number too large for the count is logged and the stored count
// stays.
void frmSNDCalc::Cascade_Change() {
    try {
        const auto failure = calc_.SetCascadeCount(wholeCount(Cascade_->text()));
        showResults();
        if (failure) {
            throw *failure;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("Cascade_Change"));
    }
}

// Replaces the text by the whole number in use: "2.7" becomes "2", the count Cascade_Change had
// already taken from it.
void frmSNDCalc::Cascade_LostFocus() {
    updating_ = true;
    try {
        Cascade_->setText(QString::number(wholeCount(Cascade_->text())));
    } catch (...) {
        UtilitiesServer::LogError(source("Cascade_LostFocus"));
    }
    updating_ = false;
}

// The bar does not touch the calculator itself. It writes the box, and the box's change handler
// stores the count.
void frmSNDCalc::scrCascade_Change() {
    try {
        const int position = -scrCascade_->value();
        // Compared as numbers, so a text that already stands for this count, such as "05" for 5,
        // is not rewritten.
        if (leadingNumber(Cascade_->text()) != position) {
            Cascade_->setText(QString::number(position));
        }
    } catch (...) {
        UtilitiesServer::LogError(source("scrCascade_Change"));
    }
}

// Has no updating_ test, and formLoad depends on that to hand over the stored factor. DistOpen
// blocks the signal instead.
void frmSNDCalc::CSOLogNum_Change() {
    try {
        const auto failure =
            calc_.SetCSOLog(ZemtraUtil::ToDouble(CSOLogNum_->text().toStdString()));
        showResults();
        if (failure) {
            throw *failure;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("CSOLogNum_Change"));
    }
}

// Shows the factor with one or two decimals. The rewritten text goes through CSOLogNum_Change
// again, so the calculation uses the number that is displayed.
void frmSNDCalc::CSOLogNum_LostFocus() {
    updating_ = true;
    try {
        const float factor = ZemtraUtil::ToSingle(CSOLogNum_->text().toStdString());
        CSOLogNum_->setText(oneOrTwoDecimals(factor));
    } catch (...) {
        UtilitiesServer::LogError(source("CSOLogNum_LostFocus"));
    }
    updating_ = false;
}

void frmSNDCalc::optDB_Click(int index) {
    // Only the display changes: the data stays in dBmV, so nothing is marked changed.
    calc_.SetMicrovolts(index == 1);
    // The entries are about to be rewritten in the other unit; without the flag those texts would
    // be stored as if the user had typed them.
    updating_ = true;
    FormatEntries();
    updating_ = false;
    // The labels are read after this step, so they appear in the unit just chosen.
    calc_.DistUpdate();
    showResults();
}

// Watches the numeric boxes: it screens their key presses, selects their text when they gain the
// focus and tidies it when they lose it. Returning true keeps an event from the box.
bool frmSNDCalc::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Anything that is not a text box is left to the base class.
    if (box == nullptr) {
        return QMainWindow::eventFilter(watched, event);
    }
    const bool isEntry = box != Cascade_ && box != CSOLogNum_;
    // For the cascade and factor boxes the search runs to the end and gives the number of entries,
    // which is no valid index. It is used only where isEntry holds.
    const int index =
        static_cast<int>(std::find(txtEntry_.begin(), txtEntry_.end(), box) - txtEntry_.begin());
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = keyAscii(*static_cast<QKeyEvent*>(event));
            // A negative code stands for keys that type nothing; they skip the screening and work
            // as in any text box.
            if (key < 0) {
                break;
            }
            const bool keep = box == Cascade_ ? Cascade_KeyPress(key) : ProcessKey(key, *box);
            // The key handlers answer "let it through" while a filter answers "swallow it", hence
            // the negation.
            return !keep;
        }
        case QEvent::FocusIn:
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
            // Selecting at once covers focus gained by keyboard. The queued call repeats it after
            // a mouse press, which would otherwise have cleared the selection.
            box->selectAll();
            break;
        case QEvent::FocusOut:
            // The event still goes on to the box afterwards, so its own focus handling takes
            // place.
            if (box == Cascade_) {
                Cascade_LostFocus();
            } else if (box == CSOLogNum_) {
                CSOLogNum_LostFocus();
            } else if (isEntry) {
                txtEntry_LostFocus(index);
            }
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Hands out one shared dialog, created on first use. Its properties survive between calls, and
// GetName and DistReport rely on that: they read the file name and the printer that the preceding
// dialog left behind.
kallow::KallowDialog& frmSNDCalc::dialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<kallow::KallowDialog>();
    }
    dialog_->OwnerWindow = this;
    return *dialog_;
}

// Index 4 is the separator. New and Open go ahead only if saveChangesFirst allows it; Exit leaves
// that question to closeEvent.
void frmSNDCalc::mnuFile_Click(int index) {
    try {
        switch (index) {
            case 0:
                if (saveChangesFirst("New")) {
                    DistNew();
                }
                break;
            case 1:
                if (saveChangesFirst("Open")) {
                    DistOpen();
                }
                break;
            case 2:
                DistSave();
                break;
            case 3:
                DistPrint();
                break;
            case 5:
                close();
                break;
            default:
                break;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("mnuFile_Click"));
    }
}

// Returns whether the caller may go on and discard the present data. Without changes it does so
// without asking.
bool frmSNDCalc::saveChangesFirst(const QString& title) {
    if (!calc_.Dirty()) {
        return true;
    }
    switch (kallow::PromptService::Current().Message(this, title, kSaveQuestion,
                                                     kallow::MessageButtons::YesNoCancel,
                                                     kallow::MessageIcon::Question)) {
        case kallow::MessageAnswer::Yes:
            // Changes are dropped only when the user says so, never by a save that did not happen.
            return DistSave();
        case kallow::MessageAnswer::No:
            return true;
        // Cancel, like any answer other than Yes or No, stops the command that asked.
        default:
            return false;
    }
}

void frmSNDCalc::mnuEdit_Click(int index) {
    try {
        // The commands act on whichever text box has the focus; with the focus elsewhere they do
        // nothing.
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (box == nullptr) {
            return;
        }
        switch (index) {
            case 0:
                box->cut();
                break;
            case 1:
                box->copy();
                break;
            case 2:
                box->paste();
                break;
            default:
                break;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("mnuEdit_Click"));
    }
}

void frmSNDCalc::mnuHelp_Click(int index) {
    try {
        if (index == 0) {
            kallow::KallowDialog& help = dialog();
            // The shared dialog may still hold file or print settings; only the help properties
            // are set here, right before use.
            help.HelpCommand = kallow::KallowDialog::kHelpContext;
            help.HelpContext = kHelpTopic;
            help.HelpWindow();
        } else if (index == 2) {
            kallow::KallowAbout about;
            about.OwnerWindow = this;
            about.Title = "SND Calc";
            about.Major = FENNICK_VERSION_MAJOR;
            about.Minor = FENNICK_VERSION_MINOR;
            about.Revision = FENNICK_VERSION_REVISION;
            about.Show();
        }
    } catch (...) {
        UtilitiesServer::LogError(source("mnuHelp_Click"));
    }
}

// Starts an empty, untitled calculation. The calculator is reset first, since the fields are
// refilled from it.
void frmSNDCalc::DistNew() {
    try {
        calc_.DistNew();
        SNDFile_->setText(SNDCalculator::UntitledFile);
        refillFields();
        // Cleared after refillFields, because the Model_ and Cascade_ handlers it sets off write
        // to the calculator.
        calc_.SetDirty(false);
        distUpdate("DistNew");
    } catch (...) {
        UtilitiesServer::LogError(source("DistNew"));
    }
}

// Works in three stages: choosing the file, reading it, and showing it. A failure in the first two
// ends the command before the fields are touched.
void frmSNDCalc::DistOpen() {
    kallow::KallowDialog& files = dialog();
    files.Filter = DistortionFile::Filter;
    files.CancelRaisesError = true;
    files.Flags = kOpenFlags;
    files.FileName = QString::fromStdString(calc_.FileName());
    try {
        files.OpenDialog();
    } catch (const automation::Error& error) {
        if (error.Number() != kallow::KallowDialog::kCancelError) {
            // Read as a signed number, so codes with the top bit set come out negative in the
            // message.
            const auto number = static_cast<std::int32_t>(error.Number());
            kallow::PromptService::Current().Message(
                this, "Open Error",
                QString("Error #%1%2:%3 occurred during file open operation.")
                    .arg(number >= 0 ? " " : "")
                    .arg(number)
                    .arg(QString::fromStdString(error.Description())),
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
        }
        // Reached after a cancel too, which ends the command without a message.
        return;
    }
    BusyPointer busy(this);
    try {
        // The whole file is read and checked before anything is taken from it.
        DistortionFile::Open(files.FileName.toStdString(), calc_);
    } catch (const automation::Error& error) {
        try {
            throw;
        } catch (...) {
            UtilitiesServer::LogError(source("DistOpen"));
        }
        // The message box should not open under the hourglass.
        busy.Restore();
        kallow::PromptService::Current().Message(
            this, "Open Error", QString::fromStdString(error.Description()),
            kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
        return;
    }
    try {
        SNDFile_->setText(GetName());
        {
            // The factor in use is the file's; showing it is no edit.
            const QSignalBlocker quiet(CSOLogNum_);
            // With signals on, CSOLogNum_Change would read this text back and replace the file's
            // factor by its form with two decimals.
            CSOLogNum_->setText(oneOrTwoDecimals(calc_.CSOLog()));
        }
        refillFields();
        distUpdate("DistOpen");
        // Comes last, after the refilled fields have run their change handlers, so a file just
        // opened does not count as edited.
        calc_.SetDirty(false);
    } catch (...) {
        UtilitiesServer::LogError(source("DistOpen"));
    }
}

// Returns true only when the file has been written. saveChangesFirst passes this answer on, so a
// cancelled or failed save also stops New, Open or closing.
bool frmSNDCalc::DistSave() {
    kallow::KallowDialog& files = dialog();
    files.Filter = DistortionFile::Filter;
    files.CancelRaisesError = true;
    files.FileName = QString::fromStdString(calc_.FileName());
    files.Flags = kSaveFlags;
    try {
        files.SaveDialog();
    } catch (const automation::Error& error) {
        // Cancelling is an ordinary choice and is not logged; other dialog errors are.
        if (error.Number() != kallow::KallowDialog::kCancelError) {
            try {
                throw;
            } catch (...) {
                UtilitiesServer::LogError(source("DistSave"));
            }
        }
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
        QString description = "The distortions file cannot be written.";
        try {
            // Rethrows the error being handled in order to sort it by type: an automation error
            // supplies its own description, while anything else keeps the general sentence above.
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

// Reads the path from the shared dialog, so it is meaningful only after an open or save dialog has
// run.
QString frmSNDCalc::GetName() {
    try {
        return QString::fromStdString(DistortionFile::GetName(dialog().FileName.toStdString()));
    } catch (...) {
        // No return follows, so the method counts on this call to throw.
        UtilitiesServer::PassUpError(source("GetName"));
    }
}

void frmSNDCalc::DistPrint() {
    try {
        kallow::KallowDialog& printer = dialog();
        printer.Flags = kPrintFlags;
        // Turns a cancel into an exception, which the handler below uses to leave before the
        // report is made.
        printer.CancelRaisesError = true;
        printer.PrinterDialog();
    } catch (...) {
        return;  // a cancelled or failed printer dialog prints nothing and says nothing
    }
    DistReport();
}

// Expects the printer dialog to have run, since it prints to the printer chosen there. The report
// is composed in full before printing starts.
void frmSNDCalc::DistReport() {
    BusyPointer busy(this);
    try {
        const ReportDocument report = DistortionReport::Compose(calc_, DistortionReport::Now());
        ReportPrinter::Print(report, dialog().Printer());
    } catch (const automation::Error& error) {
        busy.Restore();
        // Only errors with a positive signed number are shown to the user; for zero or negative
        // ones the method ends quietly.
        if (static_cast<std::int32_t>(error.Number()) > 0) {
            kallow::PromptService::Current().Message(
                this, "Printing Error", QString::fromStdString(error.Description()),
                kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
        }
    }
}

// Stores what formLoad reads back. closeEvent calls it after the question about changes, so a
// cancelled close writes nothing.
void frmSNDCalc::storeSettings() {
    zemtra::ZemtraSettings settings;
    settings.WriteText(kSettingsSection, "CSO Log", NumberFormat::GeneralForm(calc_.CSOLog()));
    // True is stored as -1; formLoad takes any number other than zero as true.
    settings.WriteNumber(kSettingsSection, "Units uV", calc_.Microvolts() ? -1 : 0);
    // A minimized or maximized window has no useful position, so the earlier one is kept.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        const UtilitiesServer& server = UtilitiesServer::Instance();
        settings.WriteNumber(kSettingsSection, "Left", x() * server.ScreenTwipsX());
        settings.WriteNumber(kSettingsSection, "Top", y() * server.ScreenTwipsY());
    }
}

void frmSNDCalc::closeEvent(QCloseEvent* event) {
    try {
        if (!saveChangesFirst(windowTitle())) {
            // The user cancelled or the save did not succeed; the window stays open with its data.
            event->ignore();
            return;
        }
        storeSettings();
    } catch (...) {
        UtilitiesServer::LogError(source("Form_QueryUnload"));
    }
    // Also reached after a logged error, so trouble with the settings cannot keep the window from
    // closing.
    event->accept();
}

}  // namespace fennick
