// The noise and distortion calculator's controls, menus and slot buttons, with the names and
// places they were designed with.
#include "NoiseDistortionWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "SNDCalcSupport.h"
#include "TypedLengthLimit.h"

namespace fennick {
namespace {

using sndcalc::arial;

// The toolbar picture of slot button i: the button's number on a small plate.
QIcon slotPicture(int button) {
    // The plate is drawn at 25 by 25 pixels, the icon size buildToolbar sets, so the number is
    // shown unscaled. The rounded plate is inset by one pixel, which leaves its smoothed edge room
    // inside the picture.
    QPixmap picture(25, 25);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Buttons 1 to 4 get a navy plate and those from 5 on a teal one.
    painter.setBrush(button <= 4 ? QColor(0, 0, 128) : QColor(0, 128, 128));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 23, 23), 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(arial(11, true));
    painter.drawText(QRect(0, 0, 25, 25), Qt::AlignCenter, QString::number(button));
    return QIcon(picture);
}

}  // namespace

// Builds the central widget in an order that matters: the entry fields are made before the table
// of rows that places them, and each result label is made by `result` at the moment its cell is
// filled. Starting texts and ranges are set before the change signals are connected, so building
// the window does not run the change handlers. Widgets are children of `central` or the window,
// which delete them.
void NoiseDistortionWindow::buildControls() {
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

    // Makes the yellow result label called `name`. The name is looked up in
    // SNDCalculator::Labels(), and the label goes into `results_` at the same index, so a value
    // computed for entry i of that table belongs in `results_[i]`. The name must match a table
    // entry exactly, otherwise no label is made and the result is null.
    const auto result = [this, central](const char* name) {
        const auto labels = SNDCalculator::Labels();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // The QString on the left makes this a comparison of the characters; two plain char
            // pointers would compare addresses.
            if (QString(labels[i].name) == name) {
                auto* label = new QLabel(" 0", central);
                label->setObjectName(name);
                label->setToolTip(labels[i].hint);
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                label->setStyleSheet("background-color: #ffff00; border: 1px solid #808080;");
                label->setMinimumWidth(44);
                results_[i] = label;
                return label;
            }
        }
        return static_cast<QLabel*>(nullptr);
    };

    // Left half: the entry fields and per-device results of the current slot. The hints keep
    // the "Entet" users have always seen.
    static constexpr std::array<const char*, SNDCalculator::EntryCount> kEntryHints{
        "Enter the rated output for this device (from its maker's data sheet).",
        "Enter the operating output level of this device.",
        "Enter the gain for this device (from its maker's data sheet).",
        "Enter the noise figure for this device (from its maker's data sheet).",
        "Entet the rated XMod for this device (from its maker's data sheet).",
        "Enter the rated CTB for this device (from its maker's data sheet).",
        "Enter the rated CSO for this device (from its maker's data sheet)."};
    // The index i ties four things together: the object name (txtEntry0 and so on), the hint, the
    // place in `txtEntry_` and the number handed to txtEntry_Change. Reordering one of them means
    // reordering all, and the rows below as well.
    for (int i = 0; i < SNDCalculator::EntryCount; ++i) {
        auto* entry = new QLineEdit("0.00", central);
        entry->setObjectName(QString("txtEntry%1").arg(i));
        entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        entry->setToolTip(kEntryHints[static_cast<std::size_t>(i)]);
        entry->setMinimumWidth(44);
        // No length limit: a value cut to six characters is another value (999999 of
        // "99999999999"); leaving the field refuses what is not one number instead.
        entry->setAcceptDrops(false);
        // The window's own eventFilter sees this field's events before the field does.
        entry->installEventFilter(this);
        // i is captured by value because the loop variable is gone when the signal arrives.
        // textChanged also fires when the program sets the text, so the handler runs for loaded
        // values as well as typed ones.
        connect(entry, &QLineEdit::textChanged, this, [this, i] { txtEntry_Change(i); });
        txtEntry_[static_cast<std::size_t>(i)] = entry;
    }
    auto* left = new QGridLayout();
    left->addWidget(new QLabel("Equipment", central), 0, 1, Qt::AlignCenter);
    left->addWidget(new QLabel("System", central), 0, 2, Qt::AlignCenter);
    left->addWidget(new QLabel("Spec. ", central), 1, 1, Qt::AlignCenter);
    left->addWidget(new QLabel("Actual", central), 1, 2, Qt::AlignCenter);
    // One line of the left grid: `spec` goes into column 1 and must be set, `actual` goes into
    // column 2 and may be null, which leaves that cell empty.
    struct Row {
        const char* caption;
        QWidget* spec;
        QWidget* actual;
    };
    // Most rows pair a rated entry with a computed result. Output Level takes an entry in both
    // columns, field 0 for the rated and field 1 for the operating level, so from there on the
    // field number runs one ahead of a plain count of the rated values.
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
    // Rows 0 and 1 hold the two heading lines. The eight captions fill rows 2 to 9, so `row` is 10
    // after the loop, where the cascade length goes, and row 11 takes the spare height.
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
    // The limit object is a child of the box and is deleted with it. It acts on typing and pasting
    // only, so the program can still set "100", the scroll bar's top value, in a box where a user
    // types two characters; setMaxLength would cut that to "10".
    new TypedLengthLimit(Cascade_, 2);
    Cascade_->setAcceptDrops(false);
    // Qt calls the filter installed last first, so the window sees each event before the length
    // limit does, and an event the window consumes never reaches the limit.
    Cascade_->installEventFilter(this);
    connect(Cascade_, &QLineEdit::textChanged, this, [this] { Cascade_Change(); });
    // The scroll bar's position is minus the value, so that its upper arrow raises the count
    // and its top end stands for 100.
    scrCascade_ = new QScrollBar(Qt::Vertical, central);
    scrCascade_->setObjectName("scrCascade");
    // A count of 5 is position -5; the upper arrow takes one off, giving -6 and so a count of 6.
    // The starting position 0 lies within the range and agrees with the "0" in the box.
    scrCascade_->setRange(-100, 0);
    scrCascade_->setSingleStep(1);
    // A click beside the slider also changes the count by one, not by Qt's default page of ten.
    scrCascade_->setPageStep(1);
    scrCascade_->setFixedHeight(Cascade_->sizeHint().height());
    connect(scrCascade_, &QScrollBar::valueChanged, this, [this] { scrCascade_Change(); });
    auto* count = new QHBoxLayout();
    count->addWidget(Cascade_);
    count->addWidget(scrCascade_);
    count->addStretch();
    left->addWidget(new QLabel("Cascade Length:", central), row, 0);
    left->addLayout(count, row, 1, 1, 2);
    left->setRowStretch(row + 1, 1);
    halves->addLayout(left);

    // Right half: the slot's cascade results and the totals of all slots.
    auto* right = new QGridLayout();
    // Lays out one block of six grid rows from `top`: the title, the column headings and four
    // results. The blocks at 0 and 6 therefore fill rows 0 to 11, and the fields below start at
    // row 12. A further row in a block means moving everything under it.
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
        // `captions` and `names` are paired by position: the caption is what the user reads, the
        // name is the middle part of the label's name.
        const char* const captions[] = {"C/N ", "XMOD ", "CTB ", "2ndOrd"};
        const char* const names[] = {"CN", "XMOD", "CTB", "CSO"};
        for (int i = 0; i < 4; ++i) {
            right->addWidget(new QLabel(captions[i], central), top + 2 + i, 0);
            // Label names are put together from prefix, quantity and column: "Cas", "CN" and "M"
            // give "CasCNM" for the Spec. column, and "S" at the end gives the Actual one. The
            // temporary bytes live until the whole call is done, and `result` keeps only QString
            // copies of them.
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
    CSOLogNum_->setAcceptDrops(false);
    CSOLogNum_->installEventFilter(this);
    connect(CSOLogNum_, &QLineEdit::textChanged, this, [this] { CSOLogNum_Change(); });
    // Disabled and without a change handler: the user can read the number here but not edit it.
    Text1_ = new QLineEdit("60", central);
    Text1_->setObjectName("Text1");
    Text1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1_->setMaxLength(3);
    Text1_->setEnabled(false);
    right->addWidget(new QLabel("2nd Order Log:", central), 12, 0, 1, 2);
    right->addWidget(CSOLogNum_, 12, 2);
    right->addWidget(new QLabel("# of Channels:", central), 13, 0, 1, 2);
    right->addWidget(Text1_, 13, 2);
    // The micro sign takes more than one byte, so the caption has to be read with fromUtf8 and the
    // compiler must store narrow strings as UTF-8.
    const char* const units[] = {"dBmV", "dB\u00B5V"};
    const char* const unitHints[] = {"Display levels in dB/millivolts",
                                     "Display levels in dB/microvolts"};
    auto* unitRow = new QHBoxLayout();
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(units[i]), central);
        option->setObjectName(QString("optDB%1").arg(i));
        option->setToolTip(unitHints[i]);
        // Changing the unit toggles both buttons, one off and one on. Acting only on the one that
        // goes on runs optDB_Click once for each change, with the new unit's index.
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

// Each menu is a table of items with one handler, which tells its items apart by `index`.
// Separators use up an index too, so Exit is 5 in the File menu and About is 2 in the Help menu;
// an item added in the middle shifts the numbers the handler must know.
void NoiseDistortionWindow::buildMenus() {
    struct Item {
        int index;
        const char* caption;
        const char* shortcut;
    };
    const auto menu = [this](const char* name, const char* caption,
                             std::initializer_list<Item> items,
                             void (NoiseDistortionWindow::*handler)(int)) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        for (const Item& item : items) {
            // A null caption stands for a separator, which gets neither a name nor a handler.
            if (item.caption == nullptr) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(item.caption);
            action->setObjectName(QString("%1%2").arg(name).arg(item.index));
            if (item.shortcut != nullptr) {
                action->setShortcut(QKeySequence(item.shortcut));
            }
            // Copied out because `item` refers into the initializer list, which no longer exists
            // when the action is triggered.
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
         &NoiseDistortionWindow::mnuFile_Click);
    menu("mnuEdit", "&Edit",
         {{0, "Cu&t", "Ctrl+X"}, {1, "&Copy", "Ctrl+C"}, {2, "&Paste", "Ctrl+W"}},
         &NoiseDistortionWindow::mnuEdit_Click);
    // A doubled ampersand shows as one; a single one would mark a shortcut letter.
    menu("mnuHelp", "&Help",
         {{0, "&Show Help...", "F1"},
          {1, nullptr, nullptr},
          {2, "&About Noise && Distortion Calc...", nullptr}},
         &NoiseDistortionWindow::mnuHelp_Click);
}

// Buttons are numbered from 1, in their object names, pictures and the number given to
// tbrDevice_ButtonClick, while SlotNames() counts from 0: button 1 takes its hint from entry 0.
void NoiseDistortionWindow::buildToolbar() {
    tbrDevice_ = new QToolBar(this);
    tbrDevice_->setObjectName("tbrDevice");
    tbrDevice_->setMovable(false);
    tbrDevice_->setFloatable(false);
    tbrDevice_->setIconSize(QSize(25, 25));
    addToolBar(Qt::BottomToolBarArea, tbrDevice_);
    deviceButtons_ = new QActionGroup(this);
    // At most one slot button is down at a time; pressing another releases the first.
    deviceButtons_->setExclusive(true);
    for (int button = 1; button <= SNDCalculator::SlotCount; ++button) {
        QAction* action = tbrDevice_->addAction(slotPicture(button), QString());
        action->setObjectName(QString("tbrDevice%1").arg(button));
        // The pictures only number the slots; the hint names the device the slot stands for.
        action->setToolTip(
            QString::fromUtf8(SNDCalculator::SlotNames()[static_cast<std::size_t>(button - 1)]));
        action->setCheckable(true);
        deviceButtons_->addAction(action);
        // `triggered` comes from the user's click and not from setChecked, so the program can mark
        // a slot's button without running the handler. A click on the button already down still
        // arrives here.
        connect(action, &QAction::triggered, this,
                [this, button] { tbrDevice_ButtonClick(button); });
    }
}

}  // namespace fennick
