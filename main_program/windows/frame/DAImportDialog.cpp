/*
 * Shows the options of an import, keeps its four frequencies in the settings between uses, and
 * lets OK through only when each is a whole number in range. SetAppObject comes first: it fills
 * the boxes and supplies the settings that the destructor writes back to. ShowModal then runs the
 * dialog, whose buttons, Escape and close box all end up in action. The answers are read from the
 * live widgets, so the caller must ask for them before letting the dialog go.
 */
#include "windows/frame/DAImportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/qt/ZemtraWidgets.h>

#include "dialogs/NumberText.h"
#include "presenters/ImportFrequencies.h"
#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "windows/shared/DialogLayout.h"

namespace orvdesk {

namespace {
// The highest frequency a design takes, as Project Settings' frequency grid.
constexpr long long kHighestMHz = 1'000'000;
}  // namespace

DAImportDialog::DAImportDialog() {
    setObjectName(QStringLiteral("frmDAGetOptions"));
    fixedDialogFrame(this);
    setWindowTitle(QStringLiteral("Ruzaza Dazuvuzuz Import"));
    setFixedSize(5700 / 15, 1815 / 15);

    // Buttons first: the tab order is OK, Cancel, Help, the boxes, the check box, so that the
    // dialog opens on OK and Enter takes the remembered values.
    const char* captions[3] = {"OK", "Cancel", "&Help"};
    for (int i = 0; i < 3; ++i) {
        cmdAction_[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction_[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction_[i]->setGeometry(px(4440, 240 + 480 * i, 1095, 375));
        // Qt makes push buttons in a dialog auto-default, so one that gets the focus would take
        // over Enter; switched off, Enter stays with OK.
        cmdAction_[i]->setAutoDefault(false);
        connect(cmdAction_[i], &QPushButton::clicked, this, [this, i] { action(i); });
    }
    cmdAction_[0]->setDefault(true);

    auto* frame = new QGroupBox(QStringLiteral("Frequencies"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(px(120, 120, 4095, 1215));
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(import_frequencies::kKeys[i].label), frame);
        label->setObjectName(QStringLiteral("Label1%1").arg(i));
        // The boxes start at 240, 1200, 2160 and 3120; the last ends at 3855, inside the frame's
        // width of 4095.
        label->setGeometry(px(240 + 960 * i, 360, 735, 255));
        label->setAlignment(Qt::AlignCenter);
        txtFreq_[i] = new QLineEdit(QStringLiteral("0"), frame);
        txtFreq_[i]->setObjectName(QStringLiteral("txtFreq%1").arg(i));
        txtFreq_[i]->setGeometry(px(240 + 960 * i, 600, 735, 315));
        txtFreq_[i]->setAlignment(Qt::AlignCenter);
        // No minus sign gets in. A decimal mark does, so that "42,5" stays what was typed instead
        // of becoming 425; OK then refuses it as no whole number of MHz.
        txtFreq_[i]->setValidator(new zemtra::NumericKeyValidator(false, true, txtFreq_[i]));
    }
    chkDisplayRawData_ = new QCheckBox(QStringLiteral("&Display raw data upon completion"), this);
    chkDisplayRawData_->setObjectName(QStringLiteral("chkDisplayRawData"));
    chkDisplayRawData_->setGeometry(px(120, 1440, 4215, 255));

    setTabOrder(cmdAction_[0], cmdAction_[1]);
    setTabOrder(cmdAction_[1], cmdAction_[2]);
    setTabOrder(cmdAction_[2], txtFreq_[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(txtFreq_[i], txtFreq_[i + 1]);
    setTabOrder(txtFreq_[3], chkDisplayRawData_);
    cmdAction_[0]->setFocus();
}

// The boxes are child widgets, deleted by the base class after this body, so their texts can still
// be read here. Without an application object there are no settings to write to.
DAImportDialog::~DAImportDialog() {
    if (!app_)
        return;
    std::array<std::string, 4> texts;
    for (int i = 0; i < 4; ++i)
        texts[i] = FreqText(i);
    import_frequencies::Write(app_->Settings(), texts, dialogs::DecimalMark());
}

void DAImportDialog::SetAppObject(AppClass* app) {
    app_ = app;
    // All four texts are read before the first box is set, so when the read throws, the boxes keep
    // their "0" and the dialog can still be shown.
    try {
        const auto texts = import_frequencies::Read(app_->Settings());
        for (int i = 0; i < 4; ++i)
            txtFreq_[i]->setText(QString::fromStdString(texts[i]));
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmSpecify.Form_Load");
    }
    if (QWidget* owner = QApplication::activeWindow())
        move(owner->geometry().center() - rect().center());
}

void DAImportDialog::ShowModal() {
    cmdAction_[0]->setFocus();
    kallow::PromptService::Current().RunDialog(*this);
}

std::string DAImportDialog::FreqText(int index) const {
    // An index outside 0 to 3 gives an empty text instead of reading past the array.
    return index >= 0 && index < 4 ? txtFreq_[index]->text().toStdString() : std::string();
}

bool DAImportDialog::DisplayRawData() const {
    return chkDisplayRawData_->isChecked();
}

void DAImportDialog::action(int index) {
    // Runs as a slot, and Qt does not support exceptions passing through its event loop, so they
    // are logged here.
    try {
        switch (index) {
            case 0:
                if (refused())
                    break;
                done(QDialog::Accepted);
                break;
            case 1:
                cancel_ = true;
                // Must be done, not reject: reject is overridden to call action(1) and would come
                // straight back here without end. The flag is set first, so Cancel() already
                // answers true when the dialog closes.
                done(QDialog::Rejected);
                break;
            case 2: {
                kallow::KallowDialog dialog;
                dialog.OwnerWindow = this;
                dialog.HelpContext = QStringLiteral("9600");
                dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
                dialog.HelpWindow();
                break;
            }
            default:
                break;
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmSpecify.cmdAction_Click");
    }
}

bool DAImportDialog::refused() {
    // Stops at the first box that fails, so the user gets one message at a time; the boxes after
    // it are checked at the next OK.
    for (int i = 0; i < 4; ++i) {
        const std::string typed = FreqText(i);
        if (dialogs::TypedWhole(typed, 0, kHighestMHz))
            continue;
        const std::string message = std::string("\"") + import_frequencies::kKeys[i].label +
                                    "\" must be a whole number of MHz from 0 to " +
                                    std::to_string(kHighestMHz) + "." +
                                    dialogs::GroupingNote(typed);
        kallow::PromptService::Current().Message(
            this, windowTitle(), QString::fromStdString(message), kallow::MessageButtons::Ok,
            kallow::MessageIcon::Warning);
        txtFreq_[i]->setFocus();
        // With the whole text selected, the next key typed replaces the refused value.
        txtFreq_[i]->selectAll();
        return true;
    }
    return false;
}

// The caller owns the dialog, and destroying it is what writes the frequencies back, so how long
// it is kept decides when they are stored.
std::unique_ptr<DAGetOptionsForm> NewQtDAGetOptionsForm() {
    return std::make_unique<DAImportDialog>();
}

}  // namespace orvdesk
