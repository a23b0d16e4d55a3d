/*
 * Joins the calculator engine to its window: button clicks, typed keys and menu choices go into
 * engine_, and refresh then copies the engine's state back to the controls. The constructor sets
 * the engine's callbacks, connects the controls and loads the settings, in that order; StoreWork
 * writes those settings back when the window closes. Typed keys pass through eventFilter into the
 * same click methods as the mouse. keyDown_ and pressed_ remember a held key until its release or
 * until the window loses activation, and FocusEquals leaves the focus alone meanwhile.
 */
#include "CalculatorWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>

#include <automation/Error.h>
#include <engines/CalculatorKeys.h>
#include <engines/NumberWords.h>
#include <engines/UnitConversion.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "CalculatorKeyCodes.h"
#include "CalculatorTapeView.h"
#include "StoredPlace.h"
#include "UtilitiesServer.h"
#include "WaitCursor.h"

namespace fennick {
namespace {

constexpr const char* kTitle = "Calculator";
constexpr const char* kCalculatorSource = "Fennicks.Calculator.";

// Builds the source name for the error log: indexed("mnuFile", 3) gives
// "Fennicks.Calculator.mnuFile[3]".
std::string indexed(const char* procedure, int index) {
    return std::string(kCalculatorSource) + procedure + "[" + std::to_string(index) + "]";
}

}  // namespace

CalculatorWindow::CalculatorWindow(QWidget* parent)
    : QMainWindow(parent),
      twipsX_(UtilitiesServer::Instance().ScreenTwipsX()),
      twipsY_(UtilitiesServer::Instance().ScreenTwipsY()),
      ui_(*this, twipsX_, twipsY_) {
    // CustomizeWindowHint drops the default title bar set, so just the hints named here apply:
    // title, system menu and close, with no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The callbacks must be in place before load, which makes the first calls into the engine.
    engine_.onMessage = [this](const std::string& text) { message(text); };
    engine_.onBeep = [] { QApplication::beep(); };
    engine_.onLog = &CalculatorWindow::logError;
    connectControls();
    load();
}

CalculatorWindow::~CalculatorWindow() = default;

void CalculatorWindow::connectControls() {
    for (int digit = 0; digit < 10; ++digit) {
        connect(ui_.Number[static_cast<std::size_t>(digit)], &QPushButton::clicked, this,
                [this, digit] { numberClick(digit); });
    }
    // The index is the map's key, not a position, so it goes to PressOperator unchanged and
    // matches constants such as KeyClear.
    for (const auto& [index, key] : ui_.Operator) {
        connect(key, &QPushButton::clicked, this, [this, index] { operatorClick(index); });
    }
    // A filter sees a key before the focused control does, so eventFilter can turn it into a
    // calculator key whichever of these controls has the focus.
    for (QWidget* control : ui_.KeyControls()) {
        control->installEventFilter(this);
    }
    for (int i = 0; i < 3; ++i) {
        // A switch toggles two radio buttons, one off and one on; the test on `on` lets just the
        // newly chosen one set the unit. The cast needs DegRadGrad to keep the order of
        // AngleUnit's values.
        connect(ui_.DegRadGrad[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    if (on) {
                        engine_.SetAngle(static_cast<CalculatorEngine::AngleUnit>(i));
                    }
                });
    }
    // Clicking a modifier button hides it (modifier on); clicking the picture of its pressed
    // look below shows it again (modifier off).
    connect(ui_.btnInverse, &QPushButton::clicked, this, [this] { inverseClick(true); });
    connect(ui_.btnHyperbole, &QPushButton::clicked, this, [this] { hyperboleClick(true); });
    connect(ui_.imgInverse, &QPushButton::clicked, this, [this] {
        // A click flips a checkable button, so the picture is checked again to keep its pressed
        // look for the next time it is uncovered.
        ui_.imgInverse->setChecked(true);
        inverseClick(false);
    });
    connect(ui_.imgHyperbole, &QPushButton::clicked, this, [this] {
        ui_.imgHyperbole->setChecked(true);
        hyperboleClick(false);
    });
    // activated answers the user's choice, even of the entry already showing, and stays quiet when
    // code changes the list's selection.
    connect(ui_.Combo1, &QComboBox::activated, this, &CalculatorWindow::comboClick);
    for (int i = 0; i < UnitConversion::MaxTargets; ++i) {
        connect(ui_.cmdConv[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { convClick(i); });
    }
    for (int i = 0; i < CalculatorMemories::Count; ++i) {
        connect(ui_.MemSelect[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { memSelectClick(i); });
    }
    // An action's position in its vector is the index its handler switches on, so adding or moving
    // a menu entry means renumbering the cases too.
    const auto menu = [this](const std::vector<QAction*>& items,
                             void (CalculatorWindow::*click)(int)) {
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            connect(items[static_cast<std::size_t>(i)], &QAction::triggered, this,
                    [this, click, i] { (this->*click)(i); });
        }
    };
    menu(ui_.mnuFile, &CalculatorWindow::mnuFileClick);
    menu(ui_.mnuEdit, &CalculatorWindow::mnuEditClick);
    menu(ui_.mnuHelp, &CalculatorWindow::mnuHelpClick);
    connect(ui_.mnuTop[0], &QMenu::aboutToShow, this, &CalculatorWindow::fileMenuOpened);

    // "C" is the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // The focus is set before the click because operatorClick may move it on to the equals
        // key.
        ui_.Operator.at(CalculatorEngine::KeyClear)->setFocus();
        operatorClick(CalculatorEngine::KeyClear);
    });
}

// Restores place, flags and memories inside one try: a failure skips the settings after it and
// keeps those already applied.
void CalculatorWindow::load() {
    const WaitCursor busy;
    try {
        move(StoredPlace(settings_.ReadNumber(kSection, "Left", 1500, true),
                         settings_.ReadNumber(kSection, "Top", 1500, true)));
        KeepWhollyOnScreen(*this);
        setWindowTitle(kTitle);
        // Flags are stored as -1 for on and 0 for off, as StoreWork writes them; any other nonzero
        // number also reads as on.
        keepOnTop_ = settings_.ReadNumber(kSection, "KeepOnTop", -1, true) != 0;
        zemtra::ZemtraWidgets::SetTopmost(this, keepOnTop_);
        SetCompact(settings_.ReadNumber(kSection, "Compact", -1, true) != 0);
        // Memories travel as text: StoreWork writes Label(i), so Restore has to accept whatever
        // Label produces.
        for (int i = 0; i < CalculatorMemories::Count; ++i) {
            engine_.Memories().Restore(
                i, settings_.ReadText(kSection, CalculatorMemories::SettingKey(i), "0", true));
        }
    } catch (...) {
        UtilitiesServer::LogError(std::string(kCalculatorSource) + "Load");
    }
    // Outside the try, so the controls are filled from the engine even when the settings could not
    // be read.
    refresh(true);
}

// Sizes the window to end just past its last control: the tape in the full view, the equals key or
// a function key column in the compact one. compact_ changes after the resize succeeds, so the
// stored setting and the menu's check mark follow the real state.
void CalculatorWindow::SetCompact(bool value) {
    try {
        const QPushButton* equals = ui_.Operator.at(CalculatorEngine::KeyEquals);
        const QWidget* last = value ? static_cast<const QWidget*>(equals) : ui_.grdTape;
        const int margin = value ? 1 : 4;
        // The size hint is used because it does not depend on the menu bar having been laid out,
        // and load calls this from the constructor.
        const int menu = menuBar()->sizeHint().height();
        int right = last->geometry().right();
        if (value) {
            // The keypad alone is narrower than the window manager's caption bar needs for the
            // title beside its buttons, which would cut "Calculator" to "C...". The compact
            // window takes in whole columns of keys to the keypad's right until the title fits,
            // so no key is cut through by the window's edge.
            const int caption = captionWidth();
            // The two function key columns overlap by a pixel, so they come in together.
            const QWidget* columns[] = {ui_.Operator.at(CalculatorEngine::KeyPi),
                                        ui_.DegRadGrad[0]};
            // With a caption of 180, a right edge of 149 gives 149 + 1 + 1 = 151, too narrow, so
            // the next column comes in; an edge of 189 gives 191 and the loop stops. After the
            // second column the width stands, whether or not the title fits.
            for (const QWidget* column : columns) {
                if (right + 1 + margin >= caption) {
                    break;
                }
                right = column->geometry().right();
            }
        }
        // QRect's right and bottom name the last pixel inside, hence the + 1: a right edge of 199
        // with margin 1 makes a width of 201. The controls' places do not include the menu bar, so
        // its height is added.
        setFixedSize(right + 1 + margin, menu + last->geometry().bottom() + 1 + margin);
        compact_ = value;
    } catch (...) {
        UtilitiesServer::LogError(std::string(kCalculatorSource) + "Compact[" +
                                  (value ? "True" : "False") + "]");
        // Falls back to a fixed full size in pixels that needs no control's geometry, since
        // reading one may be what failed.
        setFixedSize(493, 415);
        compact_ = false;
    }
}

int CalculatorWindow::captionWidth() const {
    // The caption bar's font is the window manager's; the application's bold font is a fair
    // stand-in. Beside the title sit the window's icon and up to three buttons, each about as
    // wide as the bar is high.
    QFont font = QApplication::font();
    font.setBold(true);
    const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Four bar heights stand for the icon and three buttons: a title 70 pixels wide and a bar of
    // 30 give 70 + 120 = 190.
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kTitle)) + 4 * bar;
}

void CalculatorWindow::closeEvent(QCloseEvent* event) {
    // StoreWork catches a failed write itself, so the window still closes.
    StoreWork();
    event->accept();  // the window never refuses to close
}

void CalculatorWindow::StoreWork() {
    try {
        // A minimized or maximized window's position is not its normal place, so the place stored
        // earlier is kept.
        if (!isMinimized() && !isMaximized()) {
            // Places are stored in twips: at 15 twips to the pixel, x = 100 is written as 1500.
            settings_.WriteNumber(kSection, "Left", pos().x() * twipsX_, true);
            settings_.WriteNumber(kSection, "Top", pos().y() * twipsY_, true);
        }
        settings_.WriteNumber(kSection, "KeepOnTop", keepOnTop_ ? -1 : 0, true);
        settings_.WriteNumber(kSection, "Compact", compact_ ? -1 : 0, true);
        for (int i = 0; i < CalculatorMemories::Count; ++i) {
            settings_.WriteText(kSection, CalculatorMemories::SettingKey(i),
                                engine_.Memories().Label(i), true);
        }
    } catch (...) {
        UtilitiesServer::LogError(std::string(kCalculatorSource) + "Unload");
    }
}

bool CalculatorWindow::event(QEvent* event) {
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
    return QMainWindow::event(event);
}

// Returning true keeps the event from the control; false lets the control handle the key in its
// own way.
bool CalculatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() && keyDown_) {
            return true;  // held down: one press only
        }
        // A key the pad has no button for is left to the control (the unit list finds its
        // entries by their letters); the entry never sees it.
        const int code = CalculatorKeyCodes::FromEvent(*key);
        // Code 0 means the pad has no such key, and ProcessKeyDown is then not called.
        return code != 0 && ProcessKeyDown(code);
    }
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Releases made by auto-repeat are not real ones; acting on them would clear keyDown_ and
        // let a held key count again.
        return !key->isAutoRepeat() && ProcessKeyUp();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs a typed key as a click on its button and returns true when the key is used up. One key
// counts at a time: while one is held, another key with a button is swallowed without effect, and
// a key without one goes to the control.
bool CalculatorWindow::ProcessKeyDown(int key) {
    try {
        if (keyDown_) {
            return CalculatorKeys::ButtonOfKey(key).has_value();
        }
        // A readout of 16 characters still takes a digit; from 17 on, a digit typed during entry
        // just beeps. This returns before keyDown_ is set, as no button was pressed that would
        // need releasing.
        if (ui_.Readout->text().size() > 16 && engine_.EntryState() == CalculatorEngine::Entering &&
            key >= 48 && key <= 57) {
            QApplication::beep();
            return true;
        }
        const auto button = CalculatorKeys::ButtonOfKey(key);
        if (!button) {
            return false;
        }
        // Set before the click so that FocusEquals, called from the click methods, leaves the
        // focus on this button until the release.
        keyDown_ = true;
        QPushButton* target = button->number ? ui_.Number[static_cast<std::size_t>(button->index)]
                                             : ui_.Operator.at(button->index);
        target->setFocus();
        if (button->number) {
            numberClick(button->index);
        } else {
            operatorClick(button->index);
        }
        pressed_ = target;
        // setDown only draws the button pressed; it emits no clicked signal, so the key is not
        // counted twice.
        pressed_->setDown(true);
        return true;
    } catch (...) {
        UtilitiesServer::LogError(std::string(kCalculatorSource) + "ProcessKeyDown");
        // Still reported as used, so the control does not act on the key as well.
        return true;
    }
}

// Ends the press on the release of whichever key comes first, since the key that began it is not
// remembered.
bool CalculatorWindow::ProcessKeyUp() {
    try {
        if (!keyDown_) {
            return false;
        }
        if (pressed_ != nullptr) {
            pressed_->setDown(false);
        }
        pressed_ = nullptr;
        // Must be cleared before FocusEquals, which does nothing while a key is held.
        keyDown_ = false;
        FocusEquals();
        return true;
    } catch (...) {
        UtilitiesServer::LogError(std::string(kCalculatorSource) + "ProcessKeyUp");
        return true;
    }
}

void CalculatorWindow::FocusEquals() {
    if (!keyDown_) {
        ui_.Operator.at(CalculatorEngine::KeyEquals)->setFocus();
    }
}

void CalculatorWindow::numberClick(int index) {
    // The engine decides whether the focus goes back to equals. For a typed key FocusEquals has no
    // effect yet, and ProcessKeyUp moves the focus instead.
    const bool focus = engine_.PressNumber(index);
    refresh();
    if (focus) {
        FocusEquals();
    }
}

void CalculatorWindow::operatorClick(int index) {
    const bool focus = engine_.PressOperator(index);
    refresh();
    if (focus) {
        FocusEquals();
    }
}

void CalculatorWindow::memSelectClick(int index) {
    try {
        engine_.Memories().Select(index);
        FocusEquals();
    } catch (...) {
        UtilitiesServer::LogError(std::string(kCalculatorSource) + "MemSelect_Click");
    }
}

void CalculatorWindow::comboClick(int row) {
    // The conversion's number comes from the entry's data, not its row, so the list's order is
    // free to differ from the engine's numbering.
    engine_.ChooseConversion(ui_.Combo1->itemData(row).toInt());
    refresh();
}

void CalculatorWindow::convClick(int index) {
    engine_.ApplyConversion(index);
    refresh();
    FocusEquals();
}

void CalculatorWindow::inverseClick(bool on) {
    // The engine alone holds the modifier; refresh derives the button's visibility from it, so the
    // two cannot drift apart once it has run.
    engine_.SetInverse(on);
    refresh();
    FocusEquals();
}

void CalculatorWindow::hyperboleClick(bool on) {
    engine_.SetHyperbolic(on);
    refresh();
    FocusEquals();
}

void CalculatorWindow::fileMenuOpened() {
    ui_.mnuFile[0]->setChecked(keepOnTop_);
    ui_.mnuFile[1]->setChecked(compact_);
}

void CalculatorWindow::mnuFileClick(int index) {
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
                close();
                break;
            default:
                break;
        }
        // A checkable action flips its own mark when chosen; setting the marks from the flags
        // again also corrects Compact when SetCompact had to fall back to the full size.
        fileMenuOpened();
    } catch (...) {
        UtilitiesServer::LogError(indexed("mnuFile", index));
    }
}

void CalculatorWindow::mnuEditClick(int index) {
    try {
        QClipboard* clipboard = QApplication::clipboard();
        switch (index) {
            case 0:
                // Copied before the clear, which would otherwise replace the text to be cut.
                clipboard->setText(ui_.Readout->text());
                operatorClick(CalculatorEngine::KeyClearEntry);
                break;
            case 1:
                clipboard->setText(ui_.Readout->text());
                break;
            case 2:
                // Spells out the engine's entry, not the readout's text.
                clipboard->setText(
                    QString::fromStdString(NumberWords::NumberToText(engine_.Entry(), 3)));
                break;
            case 3:
                // An empty clipboard, or one without text, leaves the entry as it is.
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

void CalculatorWindow::mnuHelpClick(int index) {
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

// Made on first use and then shared by help and printing, so properties set for one remain for the
// other; each caller sets the ones it relies on.
kallow::KallowDialog& CalculatorWindow::dialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<kallow::KallowDialog>();
    }
    return *dialog_;
}

void CalculatorWindow::newTape() {
    engine_.NewTape();
    // The whole tape is redrawn because the quick path starts two rows before the old end: with 30
    // rows before and after, rows 0 to 27 would keep their old text.
    refresh(true);
}

void CalculatorWindow::printTape() {
    // The Windows print-dialog flags: no selection, no page numbers, no print-to-file box.
    constexpr std::int32_t kPrintFlags = 0x10000C;
    try {
        kallow::KallowDialog& printer = dialog();
        printer.OwnerWindow = this;
        printer.Flags = kPrintFlags;
        // Cancelling then arrives as an error, which skips the printing; the handler below tells
        // it from a real failure by its number and stays silent.
        printer.CancelRaisesError = true;
        printer.PrinterDialog();
        // Created after the dialog has closed, so the wait cursor covers the printing and not the
        // user's choices.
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

// Copies the engine's whole visible state to the controls, so callers need not know what a key
// changed. wholeTape redraws the tape from its first row instead of its last few.
void CalculatorWindow::refresh(bool wholeTape) {
    ui_.Readout->setText(QString::fromStdString(engine_.Readout()));
    ui_.Readout->setToolTip(QString::fromStdString(engine_.ReadoutTip()));
    ui_.btnInverse->setVisible(!engine_.Inverse());
    ui_.btnHyperbole->setVisible(!engine_.Hyperbolic());
    for (int i = 0; i < CalculatorMemories::Count; ++i) {
        ui_.Memory[static_cast<std::size_t>(i)]->setText(
            QString::fromStdString(engine_.Memories().Label(i)));
    }
    const UnitConversion& conversion = engine_.Conversion();
    for (int i = 0; i < UnitConversion::MaxTargets; ++i) {
        const ConversionRow& row = conversion.Row(i);
        const bool used = conversion.RowVisible(i);
        QLabel* label = ui_.lblConv[static_cast<std::size_t>(i)];
        QPushButton* button = ui_.cmdConv[static_cast<std::size_t>(i)];
        CalculatorLayout::FitCaption(label, QString::fromStdString(row.label));
        label->setVisible(used);
        CalculatorLayout::FitCaption(button, QString::fromStdString(row.caption));
        // A used row may show its label without a button, so both conditions must hold.
        button->setVisible(used && row.buttonVisible);
    }
    ui_.grdTape->Show(engine_.Tape(), wholeTape);
}

void CalculatorWindow::message(const std::string& text) {
    kallow::PromptService::Current().Message(this, kTitle, QString::fromStdString(text),
                                             kallow::MessageButtons::Ok,
                                             kallow::MessageIcon::Warning);
}

void CalculatorWindow::logError(const automation::Error& error, const std::string& source) {
    try {
        // LogError is given just a source and is called inside catch blocks here; throwing the
        // error makes it the current exception during that call too.
        throw error;
    } catch (...) {
        UtilitiesServer::LogError(source);
    }
}

}  // namespace fennick
