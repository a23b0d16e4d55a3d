/*
 * Builds the controls of the calculator window at fixed places: readout, keypad, modifiers, unit
 * conversion, memories, tape and menus. Positions are written in twips, and place() turns them
 * into pixels with the two ratios given to the constructor. Keys go through addKey(), which files
 * them by number in Number or Operator, where the later steps and KeyControls() find them. The Qt
 * parents own the widgets; the members only point to them.
 */
#include "CalculatorLayout.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <engines/CalculatorKeys.h>
#include <engines/CalculatorMemories.h>
#include <engines/UnitConversion.h>

#include "CalculatorTapeView.h"

namespace fennick {
namespace {

// Where a key of the keypad stands, in twips from the top left of the client area.
struct KeyPlace {
    // True files the key in Number, with index as its digit; false files it in Operator, with
    // index as the operator's number.
    bool number;
    int index;
    int x, y, w, h;
};

// Keys are 420 wide but stand 405 apart, so neighbours overlap by 15 twips and share a border
// line. The two wide keys measure 825, which is 405 + 420: two places with their overlap.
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
    int index;
    const char* glyph;
};
// Each index here must also stand in one of the key tables above, because buildKeypad() looks the
// button up in Operator and uses it at once.
constexpr KeyPicture kPictures[] = {
    {5, "x\u02b8"},  {10, "\u03c0"},   {11, "\u2190"}, {101, "\u221ax"},
    {102, "\u00b1"}, {103, "x\u00b2"}, {104, "1/x"},
};

struct MenuItem {
    const char* caption;  // null for a separator
    QKeyCombination shortcut;
};

// Draws the glyph in black on a transparent ground, so the button's own colour shows through. The
// 24 by 16 size matches the icon size buildKeypad() sets, so the picture is not scaled.
QIcon pictureOf(const QString& glyph, const QFont& font) {
    QPixmap picture(24, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, glyph);
    return QIcon(picture);
}

QFont calculatorFont(double points, bool bold = false) {
    QFont font("Arial");
    // Where Arial is missing, Qt looks for another sans serif face.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Fills `menu` for the caller and returns the actions in the order of `items`. N comes from the
// array itself, so the loop cannot run past it.
template <std::size_t N>
std::vector<QAction*> addMenu(QMainWindow& window, QMenu*& menu, int top, const char* caption,
                              const char* array, const MenuItem (&items)[N]) {
    menu = window.menuBar()->addMenu(caption);
    menu->setObjectName(QString("mnuTop%1").arg(top));
    std::vector<QAction*> actions;
    for (std::size_t i = 0; i < N; ++i) {
        // A separator takes a place in the list as well, so action i is always item i: in the File
        // menu, New Tape is 3 and not 2. Reordering the items changes the numbers that callers and
        // object names use.
        QAction* action =
            items[i].caption ? menu->addAction(items[i].caption) : menu->addSeparator();
        action->setObjectName(QString("%1%2").arg(array).arg(i));
        // Qt::Key_unknown stands for no shortcut.
        if (items[i].caption && items[i].shortcut.key() != Qt::Key_unknown) {
            action->setShortcut(QKeySequence(items[i].shortcut));
        }
        actions.push_back(action);
    }
    return actions;
}

}  // namespace

namespace {

// Shrinks the control's inherited font until `text` plus `margin` pixels fits its width.
void fitFont(QWidget* control, const QString& text, int margin) {
    // Starts from the parent's font, not the control's own, which an earlier call may have shrunk:
    // a short text after a long one gets its full size back.
    QFont font =
        control->parentWidget() != nullptr ? control->parentWidget()->font() : control->font();
    constexpr double kSmallest = 6;
    // Goes down a quarter point at a time and stops near 6 points, where a very long text may
    // still be cut off. A font set in pixels reports -1 points, so the loop leaves it as it is.
    // The control must already have its final width.
    while (font.pointSizeF() > kSmallest &&
           QFontMetrics(font).horizontalAdvance(text) + margin > control->width()) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    control->setFont(font);
}

}  // namespace

void CalculatorLayout::FitCaption(QLabel* label, const QString& text) {
    // Margin and frame count once for each side, plus 2 pixels to spare: with no margin and a
    // frame 1 pixel wide, that makes 4.
    fitFont(label, text, 2 * label->margin() + 2 * label->frameWidth() + 2);
    label->setText(text);
}

void CalculatorLayout::FitCaption(QPushButton* button, const QString& text) {
    // Room for the button's frame and a few pixels of air on each side.
    fitFont(button, text, 10);
    button->setText(text);
}

CalculatorLayout::CalculatorLayout(QMainWindow& window, int twipsX, int twipsY)
    : twipsX_(twipsX), twipsY_(twipsY) {
    auto* client = new QWidget(&window);
    client->setObjectName("client");
    window.setCentralWidget(client);

    Readout = new QLabel("0.", client);
    Readout->setObjectName("Readout");
    place(Readout, 0, 0, 1995, 315);
    Readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Readout->setFrameShape(QFrame::Box);
    // A label normally leaves its background to its parent; without this the pale yellow set below
    // would not show.
    Readout->setAutoFillBackground(true);
    QPalette pale = Readout->palette();
    pale.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x80));
    pale.setColor(QPalette::WindowText, Qt::black);
    Readout->setPalette(pale);
    Readout->setFont(calculatorFont(8.25));

    buildKeypad(client);
    buildModifiers(client);
    buildConversion(client);
    buildMemories(client);

    grdTape = new CalculatorTapeView(client);
    grdTape->setObjectName("grdTape");
    grdTape->setFocusPolicy(Qt::ClickFocus);
    // The tape ends at 140 + 5365 = 5505, level with the two group boxes, which end at 2025 +
    // 3480.
    place(grdTape, 4635, 140, 2625, 5365);

    buildMenus(window);
}

// Gathers the digit keys, operator keys, memory selectors, unit list and conversion buttons,
// including conversion buttons that are hidden at the time. The angle options and the Hyp and Inv
// buttons are not among them.
std::vector<QWidget*> CalculatorLayout::KeyControls() const {
    std::vector<QWidget*> controls(Number.begin(), Number.end());
    for (const auto& [index, key] : Operator) {
        controls.push_back(key);
    }
    controls.insert(controls.end(), MemSelect.begin(), MemSelect.end());
    controls.push_back(Combo1);
    controls.insert(controls.end(), cmdConv.begin(), cmdConv.end());
    return controls;
}

void CalculatorLayout::place(QWidget* control, int x, int y, int w, int h) const {
    // Whole-number division drops fractions, for position and size separately. At 15 twips to a
    // pixel, a 420 key is 28 pixels wide and the next starts 27 further on, so they overlap by
    // one. Neither ratio may be 0.
    control->setGeometry(x / twipsX_, y / twipsY_, w / twipsX_, h / twipsY_);
}

// The place counts from the top left of `parent`, so keys inside a group box use the box's own
// coordinates.
QPushButton* CalculatorLayout::addKey(QWidget* parent, bool number, int index, int x, int y, int w,
                                      int h) {
    auto* key = new QPushButton(parent);
    key->setAutoDefault(false);
    place(key, x, y, w, h);
    if (number) {
        key->setObjectName(QString("Number%1").arg(index));
        key->setText(QString::number(index));
        // The index is not checked here: it must be a digit that Number has room for.
        Number[static_cast<std::size_t>(index)] = key;
        return key;
    }
    key->setObjectName(QString("Operator%1").arg(index));
    // An operator number missing from OperatorKeys() still gives a working button, but with no
    // caption or tooltip.
    for (const CalculatorKey& known : CalculatorKeys::OperatorKeys()) {
        if (known.index == index) {
            key->setText(known.caption);
            key->setToolTip(known.tooltip);
        }
    }
    Operator[index] = key;
    return key;
}

void CalculatorLayout::buildKeypad(QWidget* client) {
    for (const KeyPlace& key : kMainKeys) {
        addKey(client, key.number, key.index, key.x, key.y, key.w, key.h)
            ->setFont(calculatorFont(9.75));
    }
    for (const KeyPlace& key : kFunctionKeys) {
        addKey(client, key.number, key.index, key.x, key.y, key.w, key.h)
            ->setFont(calculatorFont(8.25));
    }
    // Has to follow both loops above, which put these buttons into Operator. Setting an icon does
    // not clear the text, so a caption that OperatorKeys() holds for one of these numbers would
    // stay beside the picture.
    for (const KeyPicture& picture : kPictures) {
        QPushButton* key = Operator[picture.index];
        key->setIcon(pictureOf(QString::fromUtf8(picture.glyph), calculatorFont(9.75, true)));
        key->setIconSize(QSize(24, 16));
    }

    auto* prefix = new QLabel("Prefix:", client);
    prefix->setObjectName("Label2");
    prefix->setFont(calculatorFont(8.25));
    place(prefix, 3510, 0, 900, 180);
    // Operators 301 to 316 in two columns of eight. For i = 10 the key is 311, in the right column
    // at 180 + 225 * 2 = 630.
    for (int i = 0; i < 16; ++i) {
        const int x = i < 8 ? 3465 : 4005;
        addKey(client, false, 301 + i, x, 180 + 225 * (i % 8), 555, 240)
            ->setFont(calculatorFont(8.25));
    }
}

void CalculatorLayout::buildModifiers(QWidget* client) {
    const char* angleCaptions[] = {"Dg", "Rd", "Gr"};
    const char* angleTips[] = {"Degrees", "Radians", "Gradians"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(angleCaptions[i], client);
        option->setObjectName(QString("DegRadGrad%1").arg(i));
        option->setToolTip(angleTips[i]);
        option->setFont(calculatorFont(8.25));
        place(option, 2900, 825 + 225 * i, 540, 225);
        DegRadGrad[static_cast<std::size_t>(i)] = option;
    }
    // Radio buttons with the same parent exclude each other, so these three form one group under
    // the client area. The memory selectors have their own box as parent and keep a separate
    // choice.
    DegRadGrad[0]->setChecked(true);

    // Each modifier button lies over the picture of its pressed look, which shows while the
    // button is hidden (the modifier on).
    const auto modifier = [this, client](const char* caption, const char* name, const char* tip,
                                         int y, QPushButton*& button, QPushButton*& image) {
        // Made before the button because a later sibling is stacked on top; the other way round,
        // the pressed look would cover the button for good.
        image = new QPushButton(caption, client);
        image->setObjectName(QString("img") + name);
        image->setCheckable(true);
        // Checked from the start, which draws it sunken.
        image->setChecked(true);
        image->setFont(calculatorFont(8.25, true));
        image->setFocusPolicy(Qt::NoFocus);
        place(image, 2925, y, 510, 240);
        button = new QPushButton(caption, client);
        button->setObjectName(QString("btn") + name);
        button->setToolTip(tip);
        button->setFont(calculatorFont(8.25));
        place(button, 2925, y, 510, 240);
    };
    modifier("Hyp", "Hyperbole", "Hyperbolic", 1530, btnHyperbole, imgHyperbole);
    modifier("Inv", "Inverse", "Inverse", 1755, btnInverse, imgInverse);
}

void CalculatorLayout::buildConversion(QWidget* client) {
    auto* frame = new QGroupBox("Convert units:", client);
    frame->setObjectName("Frame1");
    frame->setFont(calculatorFont(8.25));
    place(frame, 45, 2025, 2490, 3480);

    Combo1 = new QComboBox(frame);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(false);
    place(Combo1, 90, 240, 2310, 315);
    Combo1->setMaxVisibleItems(20);
    // Styles that pop the list up over the box ignore the count above and fill the screen
    // height with the 87 units; the plain list keeps to it.
    Combo1->setStyleSheet("QComboBox { combobox-popup: 0; }");
    for (const auto& [name, code] : UnitConversion::ListEntries()) {
        // The unit's code travels with the item as its data, so a selection can be read without
        // going back from the name.
        Combo1->addItem(QString::fromStdString(name), code);
    }
    // Filling an empty list selects its first entry; this clears that, so no unit is chosen at the
    // start. It must come after the loop.
    Combo1->setCurrentIndex(-1);

    auto* to = new QLabel("To:", frame);
    to->setObjectName("Label1");
    place(to, 90, 570, 1000, 225);
    // Builds a row for the largest number of targets at once, 330 twips apart. Each is hidden
    // explicitly, since otherwise it would appear together with the window.
    for (int i = 0; i < UnitConversion::MaxTargets; ++i) {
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
        lblConv[static_cast<std::size_t>(i)] = label;
        cmdConv[static_cast<std::size_t>(i)] = button;
    }
}

void CalculatorLayout::buildMemories(QWidget* client) {
    auto* frame = new QGroupBox("Memory:", client);
    frame->setObjectName("Frame2");
    frame->setFont(calculatorFont(8.25));
    place(frame, 2610, 2025, 1950, 3480);
    for (int i = 0; i < 4; ++i) {
        // Operators 201 to 204, placed within the box: the last starts at 150 + 405 * 3 = 1365 and
        // ends at 1770, inside the width of 1950.
        addKey(frame, false, 201 + i, 150 + 405 * i, 270, 405, 360);
    }
    // One row per memory, 315 twips apart: the selector on the left and the label with its value
    // beside it, both under the same number.
    for (int i = 0; i < CalculatorMemories::Count; ++i) {
        auto* option = new QRadioButton(frame);
        option->setObjectName(QString("MemSelect%1").arg(i));
        place(option, 45, 855 + 315 * i, 240, 285);
        auto* label = new QLabel("0 ", frame);
        label->setObjectName(QString("Memory%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::Box);
        place(label, 270, 855 + 315 * i, 1590, 285);
        MemSelect[static_cast<std::size_t>(i)] = option;
        Memory[static_cast<std::size_t>(i)] = label;
    }
    // A memory is selected from the start, and the group then keeps exactly one selected.
    MemSelect[0]->setChecked(true);
}

void CalculatorLayout::buildMenus(QMainWindow& window) {
    constexpr QKeyCombination none(Qt::Key_unknown);
    const MenuItem fileItems[] = {
        {"&Always on Top", none}, {"&Compact", none}, {nullptr, none}, {"&New Tape", none},
        {"&Print Tape...", none}, {nullptr, none},    {"E&xit", none}};
    const MenuItem editItems[] = {{"Cu&t", Qt::CTRL | Qt::Key_X},
                                  {"&Copy", Qt::CTRL | Qt::Key_C},
                                  {"C&opy As Text", Qt::CTRL | Qt::Key_T},
                                  {"&Paste", Qt::CTRL | Qt::Key_V},
                                  {"&Delete", QKeyCombination(Qt::Key_Delete)}};
    const MenuItem helpItems[] = {{"&Calculator Help...", QKeyCombination(Qt::Key_F1)},
                                  {nullptr, none},
                                  {"&About Calculator...", none}};
    mnuFile = addMenu(window, mnuTop[0], 0, "&File", "mnuFile", fileItems);
    mnuEdit = addMenu(window, mnuTop[1], 1, "&Edit", "mnuEdit", editItems);
    mnuHelp = addMenu(window, mnuTop[2], 2, "&Help", "mnuHelp", helpItems);
    // Always on Top and Compact are switches that show a tick. They are picked by position, so an
    // item put before them in fileItems would move the ticks.
    mnuFile[0]->setCheckable(true);
    mnuFile[1]->setCheckable(true);
}

// Paints a pixmap, so the Qt GUI application object must exist before this is called; no layout is
// needed.
QIcon CalculatorLayout::ProgramPicture() {
    return pictureOf(QStringLiteral("x\u00b2"), calculatorFont(9.75, true));
}

}  // namespace fennick
