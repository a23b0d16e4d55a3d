/*
 * Builds a fixed-size dialog in code, fills and places it once it is given the application object,
 * and on Execute passes the chosen set, macro name and parameters to SpecifyMacroPresenter.
 * SetAppObject has to come before ShowModal, because the captions, the set list and the position
 * are filled in there. Closing and destruction both lead to unload, which saves the position at
 * most once.
 */
#include "windows/frame/ExecuteMacroDialog.h"

#include <kallow/PromptService.h>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "presenters/SpecifyMacro.h"
#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogPlace.h"

namespace orvdesk {

ExecuteMacroDialog::ExecuteMacroDialog() {
    setObjectName(QStringLiteral("frmSpecifyMacro"));
    fixedDialogFrame(this);
    // Twips at 15 to the pixel: the dialog is 294 by 120 pixels.
    setFixedSize(4410 / 15, 1800 / 15);

    // Not in order from the top: labels 0 and 1 stand beside txtMacro_ and txtParam_, label 2
    // beside the combo box above them. The captions in SetAppObject rely on these indexes.
    const QRect labelPlaces[3] = {px(120, 630, 1215, 255), px(120, 990, 1215, 255),
                                  px(120, 150, 1215, 255)};
    for (int i = 0; i < 3; ++i) {
        label1_[i] = new QLabel(this);
        label1_[i]->setObjectName(QStringLiteral("Label1%1").arg(i));
        label1_[i]->setGeometry(labelPlaces[i]);
        label1_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setGeometry(px(1440, 120, 2655, 315));
    txtMacro_ = new QLineEdit(this);
    txtMacro_->setObjectName(QStringLiteral("txtMacro"));
    txtMacro_->setGeometry(px(1440, 600, 2670, 285));
    txtParam_ = new QLineEdit(this);
    txtParam_->setObjectName(QStringLiteral("txtParam"));
    txtParam_->setGeometry(px(1440, 960, 2655, 285));
    const QRect buttonPlaces[2] = {px(2880, 1320, 1215, 375), px(1560, 1320, 1215, 375)};
    for (int i = 0; i < 2; ++i) {
        cmdAction_[i] = new QPushButton(this);
        cmdAction_[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction_[i]->setGeometry(buttonPlaces[i]);
        // Otherwise the Cancel button would become the default while it has the focus, and Enter
        // would press it instead of Execute.
        cmdAction_[i]->setAutoDefault(false);
    }
    cmdAction_[1]->setDefault(true);
    setTabOrder(combo1_, txtMacro_);
    setTabOrder(txtMacro_, txtParam_);
    setTabOrder(txtParam_, cmdAction_[1]);
    setTabOrder(cmdAction_[1], cmdAction_[0]);

    connect(cmdAction_[0], &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdAction_[1], &QPushButton::clicked, this, [this] { execute(); });
    // Execute, Cancel, Escape and the close box all end here.
    connect(this, &QDialog::finished, this, [this] { unload(); });
}

ExecuteMacroDialog::~ExecuteMacroDialog() {
    unload();
}

void ExecuteMacroDialog::SetAppObject(AppClass* app) {
    // Must not be null: the steps below use it unchecked.
    app_ = app;
    StepRunner run([this](const automation::Error& e,
                          const std::string& s) { return app_->PromptError(e, s); },
                   "Orvdesk.frmSpecifyMacro.Load");
    run([&] {
        setWindowTitle(text(453));
        cmdAction_[0]->setText(text(143));
        cmdAction_[1]->setText(text(450));
        label1_[0]->setText(text(451));
        label1_[1]->setText(text(452));
        label1_[2]->setText(QStringLiteral("Macro Set"));
    });
    run([&] {
        combo1_->clear();
        combo1_->addItems({QStringLiteral("Set #1"), QStringLiteral("Set #2")});
        combo1_->setCurrentIndex(0);
    });
    run([&] {
        if (app_->ResForm()) {
            DialogPlace place(*this, "frmSpecifyMacro", app_->Ui().TwipsPerPixelX());
            app_->ResForm()->Position(place, false);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // With an available area of 1920 by 1080 at the origin, the centre (959, 539) less the
            // dialog's own (146, 59) gives (813, 480).
            move(screen->availableGeometry().center() - rect().center());
        }
    });
}

void ExecuteMacroDialog::ShowModal() {
    kallow::PromptService::Current().RunDialog(*this);
}

void ExecuteMacroDialog::execute() {
    if (app_) {
        StepRunner run([this](const automation::Error& e,
                              const std::string& s) { return app_->PromptError(e, s); },
                       "Orvdesk.frmSpecifyMacro.cmdAction_Click");
        run([&] {
            // The combo box counts from 0 and the macro sets from 1, so "Set #2" at index 1 is
            // passed as 2.
            SpecifyMacroPresenter(*app_).Execute(combo1_->currentIndex() + 1,
                                                 txtMacro_->text().toStdString(),
                                                 txtParam_->text().toStdString());
        });
    }
    // Outside the check, so the dialog closes even without an application object; accept emits
    // finished, which runs unload.
    accept();
}

void ExecuteMacroDialog::unload() {
    if (unloaded_ || !app_)
        return;
    // Set before saving, so the destructor does not try again after finished, even when saving
    // failed.
    unloaded_ = true;
    // The destructor comes through here too, and an exception leaving it would end the program.
    try {
        if (app_->ResForm()) {
            DialogPlace place(*this, "frmSpecifyMacro", app_->Ui().TwipsPerPixelX());
            app_->ResForm()->SaveMyPos(place);
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmSpecifyMacro.QueryUnload");
    }
}

std::unique_ptr<ModalForm> NewQtSpecifyMacroForm() {
    return std::make_unique<ExecuteMacroDialog>();
}

}  // namespace orvdesk
