/*
 * Shows one device slot of the noise and distortion budget at a time and recomputes its results as
 * the fields are edited. The data lives in calc_: change handlers hand a field's text to it, then
 * showResults reads the labels back, and a change of slot, unit or file refills the fields from
 * it. Leaving an entry or the factor tidies its text, or puts back the value held when it was
 * entered. updating_ tells the entry fields' change handler that a text comes from the program and
 * must not be stored. formLoad reads the stored position, factor and unit, and StoreWork writes
 * them back.
 */
#include "NoiseDistortionWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include <automation/Error.h>
#include <engines/NumberFormat.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

#include "SNDCalcSupport.h"
#include "StoredPlace.h"
#include "UtilitiesServer.h"
#include "maptools/DialogTypeAhead.h"

namespace fennick {
namespace {

using sndcalc::arial;
using sndcalc::BusyPointer;
using sndcalc::LargestValue;
using sndcalc::leadingNumber;
using sndcalc::source;
using sndcalc::typedValue;
using sndcalc::wholeCount;
using zemtra::ZemtraUtil;

constexpr const char* kHelpTopic = "4000";
constexpr const char* kSaveQuestion = "Save changes to the current distortions file?";

}  // namespace

NoiseDistortionWindow::NoiseDistortionWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmSNDCalc");
    setWindowTitle("Noise & Distortion Calc");
    // CustomizeWindowHint drops the default title bar buttons, so the title and the close button
    // named here are what remains.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(arial(8.25));
    buildControls();
    buildMenus();
    buildToolbar();
    // Keys typed with the one that opens a dialog (the print box, Open, Save) are for that dialog.
    new DialogTypeAhead(this);
    // Comes last because it writes into the controls made above and relies on their change
    // handling.
    formLoad();
}

// The members, calc_ among them, are destroyed before the base class deletes the child widgets, so
// a signal sent in between would reach a handler whose data is gone.
NoiseDistortionWindow::~NoiseDistortionWindow() {
    // The controls outlive this part of the window; none of their signals may reach it.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
    }
}

// Sets the factor and the unit first and starts the empty budget after them, so that DistNew
// formats the entries in the stored unit and clears any changed mark the settings left.
void NoiseDistortionWindow::formLoad() {
    BusyPointer busy(this);
    try {
        const zemtra::ZemtraSettings settings;
        move(StoredPlace(settings.ReadNumber(kSettingsSection, "Left", 1500),
                         settings.ReadNumber(kSettingsSection, "Top", 1500)));
        KeepWhollyOnScreen(*this);
        // Recomputes the slots through the field's change handling.
        const double factor = leadingNumber(
            QString::fromStdString(settings.ReadText(kSettingsSection, "CSO Log", "10")));
        CSOLogNum_->setText(sndcalc::factorInFull(factor));
        // Any number but 0 means microvolts; StoreWork writes -1 for it. The button's index
        // matches optDB_Click, where 1 is microvolts.
        const bool microvolts = settings.ReadNumber(kSettingsSection, "Units uV", 0) != 0;
        optDB_[microvolts ? 1 : 0]->setChecked(true);
        DistNew();
        setFixedSize(sizeHint());
    } catch (...) {
        UtilitiesServer::LogError(source("Form_Load"));
    }
}

// One numbering runs through the current device's labels and on through the system totals, so
// results_ must keep the calculator's label order.
void NoiseDistortionWindow::showResults() {
    for (std::size_t i = 0; i < results_.size(); ++i) {
        results_[i]->setText(QString::fromStdString(calc_.LabelText(static_cast<int>(i))));
    }
}

void NoiseDistortionWindow::distUpdate(const char* procedure) {
    // A failure comes back as a value, not as an exception, so the labels can be redrawn before it
    // is dealt with.
    const auto failure = calc_.DistUpdate();
    showResults();
    if (failure) {
        try {
            // Thrown only to be caught at once: LogError is called from inside a handler, here as
            // elsewhere in this window.
            throw *failure;
        } catch (...) {
            UtilitiesServer::LogError(source(procedure));
        }
    }
}

// Setting a text sends the same change signal as typing does. With updating_ raised,
// txtEntry_Change ignores it and the formatted text is not stored over the slot's own value.
void NoiseDistortionWindow::refillFields() {
    updating_ = true;
    try {
        Model_->setText(QString::fromStdString(calc_.Slot(calc_.CurrentDevice()).ModelName));
        FormatEntries();
        Cascade_->setText(QString::number(calc_.Slot(calc_.CurrentDevice()).CascadeCount));
    } catch (...) {
        // The flag must come down on this path too, or every later edit of an entry would be
        // ignored. The error then goes on to the caller, which logs it.
        updating_ = false;
        throw;
    }
    updating_ = false;
}

// Buttons count from 1 and slots from 0, so button 3 selects slot 2. The slot is switched first
// because refillFields and distUpdate both work on the current one; if that fails, the name and
// the fields stay as they were.
void NoiseDistortionWindow::tbrDevice_ButtonClick(int index) {
    try {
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

// Does not raise updating_ itself: refillFields and optDB_Click do so around the call, and a new
// caller must too. A failure is logged here and does not stop the caller.
void NoiseDistortionWindow::FormatEntries() {
    try {
        const auto texts = calc_.FormatEntries();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            txtEntry_[i]->setText(QString::fromStdString(texts[i]));
            // The fallback text moves along with the field. Otherwise a text refused after a
            // change of slot or unit would bring back a number from the old slot or in the old
            // unit.
            entryAtFocus_[i] = txtEntry_[i]->text();
        }
    } catch (...) {
        UtilitiesServer::LogError(source("FormatEntries"));
    }
}

void NoiseDistortionWindow::txtEntry_Change(int index) {
    if (updating_) {
        return;
    }
    try {
        // A text that is not one number yet ("41.5 4", "") stores nothing: the slot keeps its
        // value and the failure is logged.
        const auto typed = typedValue(txtEntry_[static_cast<std::size_t>(index)]->text());
        // The raised error goes no further than the handler below, which logs it; the results on
        // show still belong to the value last stored.
        if (!typed) {
            automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                              source("txtEntry_Change"));
        }
        const auto failure = calc_.SetEntry(index, static_cast<float>(*typed));
        showResults();
        if (failure) {
            throw *failure;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("txtEntry_Change"));
    }
}

// Edits are stored while they are typed, so a refused text must also be undone in the slot. With
// 41.5 at focus, typing 3 stores 3, and going on to "3 4" stores nothing; leaving the field then
// puts 41.5 back into the slot, recomputes, and only then shows the message.
void NoiseDistortionWindow::txtEntry_LostFocus(int index) {
    QLineEdit* entry = txtEntry_[static_cast<std::size_t>(index)];
    const auto typed = typedValue(entry->text());
    if (!typed) {
        try {
            // Nothing of the text stays: a part of it may have been taken while it was typed.
            const QString& atFocus = entryAtFocus_[static_cast<std::size_t>(index)];
            // A fallback that is no number, such as the empty text of a field not yet entered,
            // leaves the slot as it is.
            if (const auto kept = typedValue(atFocus)) {
                const auto failure = calc_.SetEntry(index, static_cast<float>(*kept));
                showResults();
                if (failure) {
                    throw *failure;
                }
            }
            refuseTyped(entry, QString::fromStdString(calc_.EntryText(index)));
        } catch (...) {
            UtilitiesServer::LogError(source("txtEntry_LostFocus"));
        }
        return;
    }
    // The tidied text is for display only. The slot keeps the value that was typed, since
    // txtEntry_Change returns while the flag is up.
    updating_ = true;
    try {
        const auto value = static_cast<float>(*typed);
        entry->setText(QString::fromStdString(SNDCalculator::FormatValue(value)));
        entryAtFocus_[static_cast<std::size_t>(index)] = entry->text();
    } catch (...) {
        UtilitiesServer::LogError(source("txtEntry_LostFocus"));
    }
    updating_ = false;
}

void NoiseDistortionWindow::refuseTyped(QLineEdit* box, const QString& kept) {
    // Taken before the field is overwritten, because the message quotes it.
    const QString typed = box->text();
    // The field shows the kept value before the message takes the focus, so that leaving it
    // again finds a number.
    updating_ = true;
    box->setText(kept);
    updating_ = false;
    // All three texts go in through a single arg call, so a "%2" inside the typed text is not
    // mistaken for a marker.
    kallow::PromptService::Current().Message(
        this, windowTitle(),
        QStringLiteral("\"%1\" is not one number from 0 to %2. The field keeps %3.")
            .arg(typed, QString::fromStdString(NumberFormat::Fixed(LargestValue, 2)), kept),
        kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
}

void NoiseDistortionWindow::Model_Change() {
    try {
        // The calculator counts the characters: an accented letter is one, a character beyond
        // the Basic Multilingual Plane too.
        if (!calc_.SetModelName(Model_->text().toStdString())) {
            // setText moves the caret to the end, so its place is noted first. It is then limited
            // to the length of the kept name: a caret at 5 over a name of 4 characters lands at 4.
            const int caret = Model_->cursorPosition();
            Model_->setText(QString::fromStdString(calc_.Slot(calc_.CurrentDevice()).ModelName));
            Model_->setCursorPosition(std::min(caret, static_cast<int>(Model_->text().size())));
        }
    } catch (...) {
        UtilitiesServer::LogError(source("Model_Change"));
    }
}

void NoiseDistortionWindow::Cascade_Change() {
    try {
        // Unlike the entries, the count has no refusal: whatever wholeCount makes of the text is
        // used, and Cascade_LostFocus later writes that same reading into the box.
        const auto failure = calc_.SetCascadeCount(wholeCount(Cascade_->text()));
        showResults();
        if (failure) {
            throw *failure;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("Cascade_Change"));
    }
}

void NoiseDistortionWindow::Cascade_LostFocus() {
    updating_ = true;
    try {
        Cascade_->setText(QString::number(wholeCount(Cascade_->text())));
    } catch (...) {
        UtilitiesServer::LogError(source("Cascade_LostFocus"));
    }
    updating_ = false;
}

void NoiseDistortionWindow::scrCascade_Change() {
    try {
        // The bar runs in negative numbers, so a value of -3 stands for a count of 3 and moving
        // towards the bar's minimum raises the count.
        const int position = -scrCascade_->value();
        // A box that already reads as this number is left alone, which keeps its text and caret
        // and avoids another recomputation.
        if (leadingNumber(Cascade_->text()) != position) {
            Cascade_->setText(QString::number(position));
        }
    } catch (...) {
        UtilitiesServer::LogError(source("scrCascade_Change"));
    }
}

void NoiseDistortionWindow::CSOLogNum_Change() {
    try {
        const auto typed = typedValue(CSOLogNum_->text());
        if (!typed) {
            automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                              source("CSOLogNum_Change"));
        }
        const auto failure = calc_.SetCSOLog(*typed);
        showResults();
        if (failure) {
            throw *failure;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("CSOLogNum_Change"));
    }
}

// Works as txtEntry_LostFocus does, with csoLogAtFocus_ as the fallback; the factor is passed on
// without being narrowed to float.
void NoiseDistortionWindow::CSOLogNum_LostFocus() {
    const auto typed = typedValue(CSOLogNum_->text());
    if (!typed) {
        try {
            if (const auto kept = typedValue(csoLogAtFocus_)) {
                const auto failure = calc_.SetCSOLog(*kept);
                showResults();
                if (failure) {
                    throw *failure;
                }
            }
            refuseTyped(CSOLogNum_, sndcalc::factorInFull(calc_.CSOLog()));
        } catch (...) {
            UtilitiesServer::LogError(source("CSOLogNum_LostFocus"));
        }
        return;
    }
    updating_ = true;
    try {
        CSOLogNum_->setText(sndcalc::factorInFull(*typed));
        csoLogAtFocus_ = CSOLogNum_->text();
    } catch (...) {
        UtilitiesServer::LogError(source("CSOLogNum_LostFocus"));
    }
    updating_ = false;
}

void NoiseDistortionWindow::optDB_Click(int index) {
    // Only the display changes: the data stays in dBmV, so nothing is marked changed.
    calc_.SetMicrovolts(index == 1);
    // The calculator already has the new unit here, so the entries are rewritten in it. Without
    // the flag the converted numbers would come back as edits.
    updating_ = true;
    FormatEntries();
    updating_ = false;
    calc_.DistUpdate();
    showResults();
}

// One dialog serves the file, print and help commands and keeps its properties between them. Each
// command therefore sets the flags it needs, and GetName can read the file name that the last file
// command left.
kallow::KallowDialog& NoiseDistortionWindow::dialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<kallow::KallowDialog>();
    }
    dialog_->OwnerWindow = this;
    return *dialog_;
}

void NoiseDistortionWindow::mnuFile_Click(int index) {
    try {
        switch (index) {
            // New and Open replace the budget, so they go on only when saveChangesFirst allows it.
            // Index 4 has no command and falls to the default.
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

bool NoiseDistortionWindow::saveChangesFirst(const QString& title) {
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
        // Cancel, or any answer other than Yes and No, stops the command and leaves the data
        // alone.
        default:
            return false;
    }
}

void NoiseDistortionWindow::mnuEdit_Click(int index) {
    try {
        // An open menu does not take over the focus widget, so this is still the field the user
        // was in. With the focus on anything but a text field, the command does nothing.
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
                // The entries, the cascade count and the factor take a paste under their key
                // rules; other text fields, such as the model name, take it as it is.
                if (ownBox(box)) {
                    pasteTyped(box);
                } else {
                    box->paste();
                }
                break;
            default:
                break;
        }
    } catch (...) {
        UtilitiesServer::LogError(source("mnuEdit_Click"));
    }
}

void NoiseDistortionWindow::mnuHelp_Click(int index) {
    try {
        if (index == 0) {
            kallow::KallowDialog& help = dialog();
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

void NoiseDistortionWindow::StoreWork() {
    try {
        zemtra::ZemtraSettings settings;
        settings.WriteText(kSettingsSection, "CSO Log", NumberFormat::GeneralForm(calc_.CSOLog()));
        settings.WriteNumber(kSettingsSection, "Units uV", calc_.Microvolts() ? -1 : 0);
        // A minimized or maximized window is not at the place it should return to, so the position
        // stored earlier stays.
        if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
            const UtilitiesServer& server = UtilitiesServer::Instance();
            // Positions are stored in twips: at 15 twips to the pixel, a window at x = 100 is
            // stored as 1500.
            settings.WriteNumber(kSettingsSection, "Left", x() * server.ScreenTwipsX());
            settings.WriteNumber(kSettingsSection, "Top", y() * server.ScreenTwipsY());
        }
    } catch (...) {
        UtilitiesServer::LogError(source("Form_QueryUnload"));
    }
}

void NoiseDistortionWindow::closeEvent(QCloseEvent* event) {
    // Closing never asks and never refuses: the program's Quit closes this window inside a
    // client's call, which must not wait on the user. Changes not saved are lost, as New and
    // Open make plain by asking first.
    StoreWork();
    // Reached even when the settings cannot be written, because StoreWork logs its failures and
    // does not pass them on.
    event->accept();
}

}  // namespace fennick
