/*
 * Runs a desk calculator window around engine_, which holds the numbers while the window holds
 * only widgets and a little key state. Mouse clicks, typed keys and menu commands end in the same
 * small click handlers; these hand an index to the engine and then call refresh(), which copies
 * the engine's state back into the widgets. Typed keys come in through eventFilter and
 * ProcessKeyDown, and keyDown_ and pressed_ remember the key being held until its release. The
 * constructor hooks up the engine's callbacks, builds controls and menus, and calls load() last,
 * because load() sizes the window from the finished controls.
 */
#include "frmCalculator.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>
#include <span>
#include <vector>

#include <automation/Error.h>
#include <engines/CalculatorKeys.h>
#include <engines/NumberWords.h>
#include <engines/UnitConversion.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "CalculatorKeyCodes.h"
#include "CalculatorTapeView.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

// Serves as the window caption, the title of message boxes and the name in the About box.
constexpr const char* kTitle = "Calculator";
// Prefix of the source names written to the error log; the procedure name is appended directly, so
// the closing point has to stay.
constexpr const char* kSource = "Fennicks.Calculator.";

// Where a key of the keypad stands, in twips from the top left of the client area.
struct KeyPlace {
    // Chooses the table addKey files the button in: numbers_ for a digit, operators_ for the rest.
    // The same index may occur once in each, as 1 does for the digit and for an operator.
    bool number;
    // For a digit key this is the digit itself; otherwise it is the number that PressOperator
    // receives, so changing it changes what the key does.
    int index;
    int x, y, w, h;
};

// The columns and rows advance by 405 twips while a key is 420 wide and high, so neighbours share
// a border. At 15 twips per pixel that is a step of 27 pixels for a 28 pixel key. The wide keys
// measure 825, which is one step of 405 plus one key of 420.
constexpr KeyPlace kMainKeys[] = {
    {true, 7, 0, 360, 420, 420},      {true, 8, 405, 360, 420, 420},
    {true, 9, 810, 360, 420, 420},    {false, 12, 1215, 360, 420, 420},
    {false, 13, 1620, 360, 420, 420}, {true, 4, 0, 765, 420, 420},
    {true, 5, 405, 765, 420, 420},    {true, 6, 810, 765, 420, 420},
    {false, 2, 1215, 765, 420, 420},  {false, 3, 1620, 765, 420, 420},
    {true, 1, 0, 1170, 420, 420},     {true, 2, 405, 1170, 420, 420},
    {true, 3, 810, 1170, 420, 420},   {false, 0, 1215, 1170, 420, 420},
    {false, 1, 1620, 1170, 420, 420}, {true, 0, 0, 1575, 825, 420},
    {false, 9, 810, 1575, 420, 420},  {false, 4, 1215, 1575, 825, 420},
};

// These continue the grid to the right of the main keypad, from 2070 on. The last three are
// flatter, 275 high at steps of 255, and overlap by one pixel at 15 twips per pixel. The operator
// indexes named in kPictures must occur here or in kMainKeys, since buildKeypad looks their
// buttons up afterwards.
constexpr KeyPlace kFunctionKeys[] = {
    {false, 11, 2070, 0, 420, 330},     {false, 10, 2475, 0, 420, 330},
    {false, 6, 2070, 360, 420, 420},    {false, 101, 2475, 360, 420, 420},
    {false, 102, 2070, 765, 420, 420},  {false, 103, 2475, 765, 420, 420},
    {false, 104, 2070, 1170, 420, 420}, {false, 5, 2475, 1170, 420, 420},
    {false, 105, 2070, 1575, 420, 420}, {false, 106, 2475, 1575, 420, 420},
    {false, 107, 2925, 0, 510, 275},    {false, 108, 2925, 255, 510, 275},
    {false, 109, 2925, 510, 510, 275},
};

// The keys that show a picture instead of a caption, drawn from a glyph of the same meaning.
struct KeyPicture {
    // Must belong to an operator key that addKey has already made. The lookup in buildKeypad uses
    // the map's operator[], which would add a null entry for an unknown index and hand that null
    // back.
    int index;
    const char* glyph;
};
// The glyphs are read back with QString::fromUtf8, so they have to reach the program as UTF-8.
constexpr KeyPicture kPictures[] = {
    {5, "x\u02b8"},  {10, "\u03c0"},   {11, "\u2190"}, {101, "\u221ax"},
    {102, "\u00b1"}, {103, "x\u00b2"}, {104, "1/x"},
};

// Paints the glyph centred on a 24 by 16 pixmap. buildKeypad sets the same icon size, so change
// both together or the picture is scaled.
QIcon pictureOf(const QString& glyph, const QFont& font) {
    QPixmap picture(24, 16);
    // A new pixmap starts with undefined contents; without the fill, stray pixels could show
    // around the glyph.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, glyph);
    return QIcon(picture);
}

// Takes fractional sizes such as 8.25, hence setPointSizeF instead of the whole-number setter. The
// style hint steers Qt to another sans serif face where Arial is not installed.
QFont arial(double points, bool bold = false) {
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The busy pointer for the whole screen, restored on every way out.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so nested busy stretches work as long as each set is
    // matched by one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time and take away an override cursor that belongs to somebody
    // else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Builds the log source for one member of a control array: indexed("mnuFile", 3) gives
// "Fennicks.Calculator.mnuFile[3]".
std::string indexed(const char* procedure, int index) {
    return std::string(kSource) + procedure + "[" + std::to_string(index) + "]";
}

}  // namespace

// The twips factors are set in the initializer list because place() divides by them as soon as the
// first control is built. The callbacks come before buildControls, which already talks to the
// engine when it checks the first angle option.
frmCalculator::frmCalculator(QWidget* parent)
    : QMainWindow(parent),
      twipsX_(UtilitiesServer::Instance().ScreenTwipsX()),
      twipsY_(UtilitiesServer::Instance().ScreenTwipsY()) {
    // CustomizeWindowHint switches off the default title bar buttons, so only those listed appear;
    // minimize and maximize are absent because their hints are left out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Capturing this is sound because engine_ is a member and cannot outlive the window it calls
    // back.
    engine_.onMessage = [this](const std::string& text) { message(text); };
    engine_.onBeep = [] { QApplication::beep(); };
    engine_.onLog = &frmCalculator::logError;
    buildControls();
    buildMenus();
    load();
}

// Defined here and not in the header, where KallowDialog is only declared: the unique_ptr needs
// the complete type to delete it.
frmCalculator::~frmCalculator() = default;

// Converts twips to pixels by whole-number division, cutting off the remainder: at 15 twips per
// pixel a height of 275 becomes 18. Coordinates are relative to the control's parent, so keys
// inside a group box count from that box. Both factors must be non-zero.
void frmCalculator::place(QWidget* control, int x, int y, int w, int h) const {
    control->setGeometry(x / twipsX_, y / twipsY_, w / twipsX_, h / twipsY_);
}

// Makes one key, files it in numbers_ or operators_ and ties its click to the matching handler.
// For a digit the index must lie in 0 to 9, the size of numbers_. The parent owns the button; the
// tables hold plain pointers.
QPushButton* frmCalculator::addKey(QWidget* parent, bool number, int index, int x, int y, int w,
                                   int h) {
    auto* key = new QPushButton(parent);
    key->setAutoDefault(false);
    place(key, x, y, w, h);
    // Lets eventFilter see keys typed while this button has the focus before the button does;
    // otherwise they would not reach ProcessKeyDown.
    key->installEventFilter(this);
    if (number) {
        key->setObjectName(QString("Number%1").arg(index));
        key->setText(QString::number(index));
        numbers_[static_cast<std::size_t>(index)] = key;
        connect(key, &QPushButton::clicked, this, [this, index] { numberClick(index); });
        return key;
    }
    key->setObjectName(QString("Operator%1").arg(index));
    // Caption and hint come from the engine's key table. An index missing there leaves the button
    // blank, and if one were listed twice the later entry would win.
    for (const CalculatorKey& known : CalculatorKeys::OperatorKeys()) {
        if (known.index == index) {
            key->setText(known.caption);
            key->setToolTip(known.tooltip);
        }
    }
    // A second key with the same index would replace this pointer, and the keyboard would then
    // press the later button.
    operators_[index] = key;
    connect(key, &QPushButton::clicked, this, [this, index] { operatorClick(index); });
    return key;
}

// Creates the widgets in the central area. The helper calls fill the tables that refresh() and
// SetCompact() read, so neither may run before this method has finished.
void frmCalculator::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);

    readout_ = new QLabel("0.", client);
    readout_->setObjectName("Readout");
    place(readout_, 0, 0, 1995, 315);
    readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    readout_->setFrameShape(QFrame::Box);
    // A label does not paint its own background by default; without this the pale yellow set in
    // the palette would not show.
    readout_->setAutoFillBackground(true);
    QPalette pale = readout_->palette();
    pale.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
    pale.setColor(QPalette::WindowText, Qt::black);
    readout_->setPalette(pale);
    readout_->setFont(arial(8.25));

    buildKeypad(client);
    buildConversion(client);
    buildMemories(client);

    tape_ = new CalculatorTapeView(client);
    tape_->setObjectName("grdTape");
    // The tape takes the focus when clicked but is left out of the Tab order.
    tape_->setFocusPolicy(Qt::ClickFocus);
    place(tape_, 4635, 140, 2625, 5365);

    // "C" is the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape arrives as a shortcut and not through eventFilter, so keyDown_ stays untouched and no
    // release has to be matched. From operatorClick on it takes the same path as a click on the
    // key.
    connect(escape, &QShortcut::activated, this, [this] {
        operators_[CalculatorEngine::KeyClear]->setFocus();
        operatorClick(CalculatorEngine::KeyClear);
    });
}

// Adds the digit, operator and function keys first and the pictures after them, because the
// picture loop finds its buttons in operators_. The angle options, modifier buttons and prefix
// keys follow.
void frmCalculator::buildKeypad(QWidget* client) {
    for (const KeyPlace& key : kMainKeys) {
        addKey(client, key.number, key.index, key.x, key.y, key.w, key.h)->setFont(arial(9.75));
    }
    for (const KeyPlace& key : kFunctionKeys) {
        addKey(client, key.number, key.index, key.x, key.y, key.w, key.h)->setFont(arial(8.25));
    }
    for (const KeyPicture& picture : kPictures) {
        QPushButton* key = operators_[picture.index];
        key->setIcon(pictureOf(QString::fromUtf8(picture.glyph), arial(9.75, true)));
        key->setIconSize(QSize(24, 16));
    }

    const char* angleCaptions[] = {"Dg", "Rd", "Gr"};
    const char* angleTips[] = {"Degrees", "Radians", "Gradians"};
    // The loop index is cast straight to AngleUnit, so the captions must stay in the order of that
    // enumeration.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(angleCaptions[i], client);
        option->setObjectName(QString("DegRadGrad%1").arg(i));
        option->setToolTip(angleTips[i]);
        option->setFont(arial(8.25));
        place(option, 2900, 825 + 225 * i, 540, 225);
        // When the choice moves, toggled fires for the option going off and for the one going on.
        // Only the second is acted on, so the engine gets one SetAngle per change.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                engine_.SetAngle(static_cast<CalculatorEngine::AngleUnit>(i));
            }
        });
        degRadGrad_[static_cast<std::size_t>(i)] = option;
    }
    // Set after the signals are connected so that the engine is told of the choice as well. Radio
    // buttons exclude each other within one parent; the memory selectors live in another frame and
    // are not affected.
    degRadGrad_[0]->setChecked(true);

    // Each modifier button lies over the picture of its pressed look: clicking the button hides
    // it (modifier on), clicking the picture shows the button again (modifier off).
    const auto modifier = [this, client](const char* name, const char* tip, int y,
                                         QPushButton*& button, void (frmCalculator::*click)(bool)) {
        // Made before the real button because a later sibling is stacked on top. With the order
        // reversed the picture would cover the button.
        auto* image = new QPushButton(name, client);
        image->setObjectName(QString("img") + (name[0] == 'I' ? "Inverse" : "Hyperbole"));
        // Checkable and checked gives the sunken look that stands for "modifier on".
        image->setCheckable(true);
        image->setChecked(true);
        image->setFont(arial(8.25, true));
        image->setFocusPolicy(Qt::NoFocus);
        place(image, 2925, y, 510, 240);
        // A click flips a checkable button, so the handler checks it again at once. The picture
        // then looks pressed the next time it is uncovered.
        connect(image, &QPushButton::clicked, this, [this, image, click] {
            image->setChecked(true);
            (this->*click)(false);
        });
        button = new QPushButton(name, client);
        button->setObjectName(QString("btn") + (name[0] == 'I' ? "Inverse" : "Hyperbole"));
        button->setToolTip(tip);
        button->setFont(arial(8.25));
        place(button, 2925, y, 510, 240);
        // Passing true turns the modifier on. The button is not hidden here but in refresh(),
        // which goes by the engine's state.
        connect(button, &QPushButton::clicked, this, [this, click] { (this->*click)(true); });
    };
    modifier("Hyp", "Hyperbolic", 1530, btnHyperbole_, &frmCalculator::hyperboleClick);
    modifier("Inv", "Inverse", 1755, btnInverse_, &frmCalculator::inverseClick);

    auto* prefix = new QLabel("Prefix:", client);
    prefix->setObjectName("Label2");
    prefix->setFont(arial(8.25));
    place(prefix, 3510, 0, 900, 180);
    // Sixteen keys in two columns of eight, with operator indexes 301 to 316. For i = 9 the key is
    // 310, in the right column at x 4005 and y 180 + 225 * 1 = 405.
    for (int i = 0; i < 16; ++i) {
        const int x = i < 8 ? 3465 : 4005;
        addKey(client, false, 301 + i, x, 180 + 225 * (i % 8), 555, 240)->setFont(arial(8.25));
    }
}

// Builds the unit list and eight rows of label and button for the targets. The rows start hidden;
// refresh() fills and shows the ones the chosen conversion uses.
void frmCalculator::buildConversion(QWidget* client) {
    auto* frame = new QGroupBox("Convert units:", client);
    frame->setObjectName("Frame1");
    frame->setFont(arial(8.25));
    place(frame, 45, 2025, 2490, 3480);

    combo_ = new QComboBox(frame);
    combo_->setObjectName("Combo1");
    combo_->setEditable(false);
    place(combo_, 90, 240, 2310, 315);
    combo_->setMaxVisibleItems(20);
    // The conversion code travels as item data, and comboClick reads it back from there, so the
    // list may be reordered freely.
    for (const auto& [name, code] : UnitConversion::ListEntries()) {
        combo_->addItem(QString::fromStdString(name), code);
    }
    // Adding the first item to an empty list selects it; this clears the choice so that no unit
    // appears picked at the start.
    combo_->setCurrentIndex(-1);
    // Keys the calculator takes are kept from the list's own search by typing; the others still
    // reach the list.
    combo_->installEventFilter(this);
    // activated fires only for a choice made by the user, and also when the same row is picked
    // again, which starts that conversion afresh.
    connect(combo_, &QComboBox::activated, this, &frmCalculator::comboClick);

    auto* to = new QLabel("To:", frame);
    to->setObjectName("Label1");
    place(to, 90, 570, 1000, 225);
    // refresh() walks the same two arrays up to UnitConversion::MaxTargets, which therefore must
    // not exceed eight. The last row sits at 810 + 330 * 7 = 3120 and ends at 3420, just inside
    // the frame height of 3480.
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(frame);
        label->setObjectName(QString("lblConv%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(label, 90, 810 + 330 * i, 1170, 300);
        label->hide();
        auto* button = new QPushButton(frame);
        button->setObjectName(QString("cmdConv%1").arg(i));
        button->setAutoDefault(false);
        place(button, 1305, 810 + 330 * i, 1095, 300);
        button->hide();
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { convClick(i); });
        lblConv_[static_cast<std::size_t>(i)] = label;
        cmdConv_[static_cast<std::size_t>(i)] = button;
    }
}

// Builds the memory keys, with operator indexes 201 to 204, and one selector and one value label
// per memory. Their positions count from the frame, not from the window.
void frmCalculator::buildMemories(QWidget* client) {
    auto* frame = new QGroupBox("Memory:", client);
    frame->setObjectName("Frame2");
    frame->setFont(arial(8.25));
    place(frame, 2610, 2025, 1950, 3480);
    for (int i = 0; i < 4; ++i) {
        addKey(frame, false, 201 + i, 150 + 405 * i, 270, 405, 360);
    }
    // memSelect_ and memory_ hold eight entries each, so Count may not grow past that without
    // widening both.
    for (int i = 0; i < CalculatorMemories::Count; ++i) {
        auto* option = new QRadioButton(frame);
        option->setObjectName(QString("MemSelect%1").arg(i));
        place(option, 45, 855 + 315 * i, 240, 285);
        option->installEventFilter(this);
        // clicked is used instead of toggled so that checking the first selector below, done by
        // the program, does not go through memSelectClick.
        connect(option, &QRadioButton::clicked, this, [this, i] { memSelectClick(i); });
        // A placeholder; the refresh at the end of load() replaces it with the engine's own label.
        auto* label = new QLabel("0 ", frame);
        label->setObjectName(QString("Memory%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Box);
        place(label, 270, 855 + 315 * i, 1590, 285);
        memSelect_[static_cast<std::size_t>(i)] = option;
        memory_[static_cast<std::size_t>(i)] = label;
    }
    memSelect_[0]->setChecked(true);
}

// An entry's position in its table is the index its handler receives, and separators count too. In
// the File table the separators stand at 2 and 5, which makes Exit number 6. Inserting an entry
// therefore means renumbering the handler's cases.
void frmCalculator::buildMenus() {
    struct Item {
        const char* caption;
        QKeySequence shortcut;
    };
    const Item fileItems[] = {{"&Always on Top", {}}, {"&Compact", {}},       {nullptr, {}},
                              {"&New Tape", {}},      {"&Print Tape...", {}}, {nullptr, {}},
                              {"E&xit", {}}};
    const Item editItems[] = {{"Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
                              {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
                              {"C&opy As Text", QKeySequence(Qt::CTRL | Qt::Key_T)},
                              {"&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
                              {"&Delete", QKeySequence(Qt::Key_Delete)}};
    const Item helpItems[] = {
        {"&Calculator Help...", {}}, {nullptr, {}}, {"&About Calculator...", {}}};

    // Adds one menu from its table and returns the menu with its actions in table order; only the
    // File menu keeps them.
    const auto addMenu = [this](int top, const char* caption, const char* array,
                                std::span<const Item> items, void (frmCalculator::*click)(int)) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(QString("mnuTop%1").arg(top));
        std::vector<QAction*> actions;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const Item& item = items[static_cast<std::size_t>(i)];
            QAction* action = item.caption ? menu->addAction(item.caption) : menu->addSeparator();
            action->setObjectName(QString("%1%2").arg(array).arg(i));
            // A separator gets an object name but no connection, so its index does not reach the
            // handler by a click.
            if (item.caption) {
                action->setShortcut(item.shortcut);
                // The handler pointer and index are captured by value because the connection lives
                // on after addMenu has returned.
                connect(action, &QAction::triggered, this, [this, click, i] { (this->*click)(i); });
            }
            actions.push_back(action);
        }
        return std::pair{menu, actions};
    };
    auto [file, fileActions] =
        addMenu(0, "&File", "mnuFile", fileItems, &frmCalculator::mnuFileClick);
    fileMenu_ = file;
    // mnuFile_ has room for exactly the seven File entries, separators included; a longer table
    // would write past its end.
    std::copy(fileActions.begin(), fileActions.end(), mnuFile_.begin());
    mnuFile_[0]->setCheckable(true);
    mnuFile_[1]->setCheckable(true);
    connect(file, &QMenu::aboutToShow, this, &frmCalculator::fileMenuOpened);
    addMenu(1, "&Edit", "mnuEdit", editItems, &frmCalculator::mnuEditClick);
    addMenu(2, "&Help", "mnuHelp", helpItems, &frmCalculator::mnuHelpClick);
}

// Restores position, stay-on-top, compact mode and memories. If a step throws, the error is logged
// and the later steps are skipped, leaving their values as they were. The refresh stands outside
// the try so the window shows the engine's state either way.
void frmCalculator::load() {
    const WaitCursor busy;
    try {
        // Positions are stored in twips: the default 1500 becomes pixel 100 at 15 twips per pixel.
        move(settings_.ReadNumber(kSection, "Left", 1500, true) / twipsX_,
             settings_.ReadNumber(kSection, "Top", 1500, true) / twipsY_);
        setWindowTitle(kTitle);
        // Flags are stored as -1 for true and 0 for false, and any other non-zero number also
        // reads as true.
        keepOnTop_ = settings_.ReadNumber(kSection, "KeepOnTop", -1, true) != 0;
        zemtra::ZemtraWidgets::SetTopmost(this, keepOnTop_);
        SetCompact(settings_.ReadNumber(kSection, "Compact", -1, true) != 0);
        for (int i = 0; i < CalculatorMemories::Count; ++i) {
            engine_.Memories().Restore(
                i, settings_.ReadText(kSection, CalculatorMemories::SettingKey(i), "0", true));
        }
    } catch (...) {
        UtilitiesServer::LogError(std::string(kSource) + "Load");
    }
    refresh(true);
}

// Sizes the window to end just past its lower right control, the "=" key in compact mode or the
// tape otherwise. Nothing is hidden; the remaining controls simply lie outside. At 15 twips per
// pixel the tape starts at 309 and is 175 wide, so the full width is 483 + 1 + 4 = 488.
void frmCalculator::SetCompact(bool value) {
    try {
        const QPushButton* equals = operators_.at(CalculatorEngine::KeyEquals);
        const QWidget* last = value ? static_cast<const QWidget*>(equals) : tape_;
        const int margin = value ? 1 : 4;
        // The size hint is used because load() calls this before the window is shown, when the
        // menu bar may not have its final height yet.
        const int menu = menuBar()->sizeHint().height();
        // right() and bottom() name the last pixel inside a rectangle, hence the extra 1. The
        // geometry is relative to the central area, so the menu height is added.
        setFixedSize(last->geometry().right() + 1 + margin,
                     menu + last->geometry().bottom() + 1 + margin);
        compact_ = value;
    } catch (...) {
        UtilitiesServer::LogError(std::string(kSource) + "Compact[" + (value ? "True" : "False") +
                                  "]");
        // If the measuring fails, the window gets a fixed full size, and compact_ is set to match
        // it.
        setFixedSize(493, 415);
        compact_ = false;
    }
}

// Writes back what load() reads, under the same keys and units.
void frmCalculator::closeEvent(QCloseEvent* event) {
    try {
        // A minimized or maximized window has no useful position, so the one stored earlier is
        // kept.
        if (!isMinimized() && !isMaximized()) {
            settings_.WriteNumber(kSection, "Left", pos().x() * twipsX_, true);
            settings_.WriteNumber(kSection, "Top", pos().y() * twipsY_, true);
        }
        settings_.WriteNumber(kSection, "KeepOnTop", keepOnTop_ ? -1 : 0, true);
        settings_.WriteNumber(kSection, "Compact", compact_ ? -1 : 0, true);
        for (int i = 0; i < CalculatorMemories::Count; ++i) {
            // The label text itself is stored and later handed to Restore, so a change to the
            // label's format also affects what is read back.
            settings_.WriteText(kSection, CalculatorMemories::SettingKey(i),
                                engine_.Memories().Label(i), true);
        }
    } catch (...) {
        UtilitiesServer::LogError(std::string(kSource) + "Unload");
    }
    event->accept();  // the window never refuses to close
}

bool frmCalculator::event(QEvent* event) {
    // Coming back to the window parks the focus on "=", so the next key typed passes through the
    // event filter.
    if (event->type() == QEvent::WindowActivate) {
        FocusEquals();
    } else if (event->type() == QEvent::WindowDeactivate && keyDown_) {
        // A message box opened by a typed key takes that key's release; let go of the key here,
        // or the next key typed would be swallowed as a repeat.
        if (pressed_ != nullptr) {
            pressed_->setDown(false);
        }
        pressed_ = nullptr;
        keyDown_ = false;
    }
    // Passed on in either case, because the base class has its own work to do on these events.
    return QMainWindow::event(event);
}

// Sees the keys typed on the controls that installed it. Returning true keeps the event from the
// control; false lets the control handle it, as with arrow keys the calculator has no use for.
bool frmCalculator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() && keyDown_) {
            return true;  // held down: one press only
        }
        const int code = CalculatorKeyCodes::FromEvent(*key);
        // Code 0 means the key has no calculator code and is left to the control.
        return code != 0 && ProcessKeyDown(code);
    }
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Holding a key also produces repeated releases; these are passed over so that the button
        // stays down until the real one.
        return !key->isAutoRepeat() && ProcessKeyUp();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Turns a key code into a button press in three steps: reject while another key is held, stop
// digits on a full readout, then find the button and run its click handler. The result tells
// eventFilter whether to swallow the event.
bool frmCalculator::ProcessKeyDown(int key) {
    try {
        // While a key is held, a second calculator key is swallowed without effect; other keys are
        // still reported as not taken.
        if (keyDown_) {
            return CalculatorKeys::ButtonOfKey(key).has_value();
        }
        // Once the readout has more than 16 characters, typed digits (codes 48 to 57) only beep.
        // The limit applies while a number is being entered; after that a digit may follow a long
        // result. Clicks on the digit buttons do not pass this test.
        if (readout_->text().size() > 16 && engine_.EntryState() == CalculatorEngine::Entering &&
            key >= 48 && key <= 57) {
            QApplication::beep();
            return true;
        }
        const auto button = CalculatorKeys::ButtonOfKey(key);
        if (!button) {
            return false;
        }
        // Set before the click handler runs: FocusEquals does nothing while it is true, so the
        // focus stays on the pressed button. It also lets event() drop the key if a message box
        // opens during the click.
        keyDown_ = true;
        // at() throws for an operator without a button; the error is logged below and the key
        // counts as taken.
        QPushButton* target = button->number ? numbers_[static_cast<std::size_t>(button->index)]
                                             : operators_.at(button->index);
        target->setFocus();
        if (button->number) {
            numberClick(button->index);
        } else {
            operatorClick(button->index);
        }
        pressed_ = target;
        pressed_->setDown(true);
        return true;
    } catch (...) {
        UtilitiesServer::LogError(std::string(kSource) + "ProcessKeyDown");
        return true;
    }
}

// Ends the press begun in ProcessKeyDown. With no key held it returns false and the release goes
// on to the control.
bool frmCalculator::ProcessKeyUp() {
    try {
        if (!keyDown_) {
            return false;
        }
        if (pressed_ != nullptr) {
            pressed_->setDown(false);
        }
        pressed_ = nullptr;
        // Cleared before FocusEquals, which would otherwise refuse to move the focus.
        keyDown_ = false;
        FocusEquals();
        return true;
    } catch (...) {
        UtilitiesServer::LogError(std::string(kSource) + "ProcessKeyUp");
        return true;
    }
}

void frmCalculator::FocusEquals() {
    if (!keyDown_) {
        operators_.at(CalculatorEngine::KeyEquals)->setFocus();
    }
}

// Common to mouse clicks and typed keys. The engine's answer says whether the focus should go back
// to "=", and the readout is refreshed in either case.
void frmCalculator::numberClick(int index) {
    const bool focus = engine_.PressNumber(index);
    refresh();
    if (focus) {
        FocusEquals();
    }
}

// Also serves Escape and the Cut and Delete commands of the Edit menu, so they behave like the
// matching key.
void frmCalculator::operatorClick(int index) {
    const bool focus = engine_.PressOperator(index);
    refresh();
    if (focus) {
        FocusEquals();
    }
}

// Needs no refresh: the radio button already shows the choice, and refresh() does not read the
// selection.
void frmCalculator::memSelectClick(int index) {
    try {
        engine_.Memories().Select(index);
        FocusEquals();
    } catch (...) {
        UtilitiesServer::LogError(std::string(kSource) + "MemSelect_Click");
    }
}

// Translates the row into its conversion code. The focus stays in the list, so the user can go on
// choosing with the keyboard.
void frmCalculator::comboClick(int row) {
    engine_.ChooseConversion(combo_->itemData(row).toInt());
    refresh();
}

// The index is the row among the conversion targets, counted from 0, as refresh() filled it.
void frmCalculator::convClick(int index) {
    engine_.ApplyConversion(index);
    refresh();
    FocusEquals();
}

// Called with true by the button and with false by the pressed picture beneath it; refresh() then
// shows or hides the button.
void frmCalculator::inverseClick(bool on) {
    engine_.SetInverse(on);
    refresh();
    FocusEquals();
}

void frmCalculator::hyperboleClick(bool on) {
    engine_.SetHyperbolic(on);
    refresh();
    FocusEquals();
}

// Sets the ticks from the window's own state, just before the menu opens and again after each
// command.
void frmCalculator::fileMenuOpened() {
    mnuFile_[0]->setChecked(keepOnTop_);
    mnuFile_[1]->setChecked(compact_);
}

// Cases 2 and 5 are missing because those positions are separators.
void frmCalculator::mnuFileClick(int index) {
    try {
        switch (index) {
            case 0:
                keepOnTop_ = !keepOnTop_;
                zemtra::ZemtraWidgets::SetTopmost(this, keepOnTop_);
                break;
            case 1:
                SetCompact(!compact_);
                break;
            case 3:
                newTape();
                break;
            case 4:
                printTape();
                break;
            case 6:
                // Goes through closeEvent, so the settings are stored on this way out too.
                close();
                break;
            default:
                break;
        }
        // Qt flips a checkable entry by itself when it is clicked. Setting the ticks again makes
        // them follow the real state, for instance when SetCompact has fallen back to the full
        // size.
        fileMenuOpened();
    } catch (...) {
        UtilitiesServer::LogError(indexed("mnuFile", index));
    }
}

void frmCalculator::mnuEditClick(int index) {
    try {
        QClipboard* clipboard = QApplication::clipboard();
        switch (index) {
            case 0:
                // Copied before the entry is cleared, since operatorClick refreshes the readout.
                clipboard->setText(readout_->text());
                operatorClick(CalculatorEngine::KeyClearEntry);
                break;
            case 1:
                clipboard->setText(readout_->text());
                break;
            case 2:
                // Spells out the engine's number and not the readout text.
                clipboard->setText(
                    QString::fromStdString(NumberWords::NumberToText(engine_.Entry(), 3)));
                break;
            case 3:
                // If the clipboard holds no text, such as a picture alone, the engine is left
                // untouched; the focus still returns to "=".
                if (const QString text = clipboard->text(); !text.isEmpty()) {
                    engine_.Paste(text.toStdString());
                    refresh();
                }
                FocusEquals();
                break;
            case 4:
                operatorClick(CalculatorEngine::KeyClearEntry);
                break;
            default:
                break;
        }
    } catch (...) {
        UtilitiesServer::LogError(indexed("mnuEdit", index));
    }
}

// Index 1 is the separator between the two commands.
void frmCalculator::mnuHelpClick(int index) {
    try {
        if (index == 0) {
            kallow::KallowDialog& help = dialog();
            help.OwnerWindow = this;
            help.HelpCommand = kallow::KallowDialog::kHelpContext;
            help.HelpContext = "2000";
            help.HelpWindow();
        } else if (index == 2) {
            kallow::KallowAbout about;
            about.OwnerWindow = this;
            about.Title = kTitle;
            about.Major = FENNICK_VERSION_MAJOR;
            about.Minor = FENNICK_VERSION_MINOR;
            about.Revision = FENNICK_VERSION_REVISION;
            about.Show();
        }
    } catch (...) {
        UtilitiesServer::LogError(indexed("mnuHelp", index));
    }
}

// Created on first use and then kept, so properties set for one command are still there for the
// next. Callers therefore set what they depend on before each call.
kallow::KallowDialog& frmCalculator::dialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<kallow::KallowDialog>();
    }
    return *dialog_;
}

// Asks for the whole tape to be shown again, as load() does, and not just the latest change.
void frmCalculator::newTape() {
    engine_.NewTape();
    refresh(true);
}

void frmCalculator::printTape() {
    // The Windows print-dialog flags: no selection, no page numbers, no print-to-file box.
    constexpr std::int32_t kPrintFlags = 0x10000C;
    try {
        kallow::KallowDialog& printer = dialog();
        printer.OwnerWindow = this;
        printer.Flags = kPrintFlags;
        // Makes a cancelled dialog arrive as an exception, so that it skips the printing; the
        // handler below then stays silent for that one error number.
        printer.CancelRaisesError = true;
        printer.PrinterDialog();
        // Started after the dialog has closed, so the user does not work in it under a busy
        // pointer.
        const WaitCursor busy;
        if (!CalculatorTapeView::Print(printer.Printer(), engine_.Tape().PrintLines())) {
            message("Cannot print the tape.");
        }
    } catch (const automation::Error& error) {
        if (error.Number() != kallow::KallowDialog::kCancelError) {
            message("Cannot print the tape.");
        }
    }
}

// Data flows one way here, from the engine to the widgets. Handlers that change the engine call
// this afterwards; a new piece of visible state belongs here and not in a handler.
void frmCalculator::refresh(bool wholeTape) {
    readout_->setText(QString::fromStdString(engine_.Readout()));
    readout_->setToolTip(QString::fromStdString(engine_.ReadoutTip()));
    // A visible button means the modifier is off; hiding it uncovers the pressed picture.
    btnInverse_->setVisible(!engine_.Inverse());
    btnHyperbole_->setVisible(!engine_.Hyperbolic());
    for (int i = 0; i < CalculatorMemories::Count; ++i) {
        memory_[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(engine_.Memories().Label(i)));
    }
    const UnitConversion& conversion = engine_.Conversion();
    for (int i = 0; i < UnitConversion::MaxTargets; ++i) {
        const ConversionRow& row = conversion.Row(i);
        const bool used = conversion.RowVisible(i);
        QLabel* label = lblConv_[static_cast<std::size_t>(i)];
        QPushButton* button = cmdConv_[static_cast<std::size_t>(i)];
        label->setText(QString::fromStdString(row.label));
        label->setVisible(used);
        button->setText(QString::fromStdString(row.caption));
        // A row in use may still have no button, in which case only its label shows.
        button->setVisible(used && row.buttonVisible);
    }
    tape_->Show(engine_.Tape(), wholeTape);
}

// The box can take the activation from the window while a typed key is down; event() clears the
// held key in that case.
void frmCalculator::message(const std::string& text) {
    kallow::PromptService::Current().Message(this, kTitle, QString::fromStdString(text),
                                             kallow::MessageButtons::Ok,
                                             kallow::MessageIcon::Warning);
}

// LogError takes only the source text. The error is thrown and caught on the spot so that it is
// the current exception during the call, as in the other handlers.
void frmCalculator::logError(const automation::Error& error, const std::string& source) {
    try {
        throw error;
    } catch (...) {
        UtilitiesServer::LogError(source);
    }
}

}  // namespace fennick
