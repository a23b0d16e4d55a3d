/*
 * Shows one tip at a time with a button for the next, and reports the start-up check box when the
 * dialog goes. The constructor only builds and wires the widgets. SetAppObject has to come before
 * ShowModal, because it makes the tip source, fills in the captions, places the window and loads
 * the first tip. Closing and destruction both lead to unload, which does its work once.
 */
#include "windows/frame/TipOfTheDayDialog.h"

#include <kallow/PromptService.h>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogPlace.h"

namespace orvdesk {

TipOfTheDayDialog::TipOfTheDayDialog() {
    setObjectName(QStringLiteral("frmTip"));
    fixedDialogFrame(this);
    setFixedSize(5415 / 15, 3450 / 15);

    auto* picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(px(120, 120, 3735, 2955));
    picture->setFrameShape(QFrame::StyledPanel);
    // Without this the frame would not paint its own Window colour, and the white set below would
    // not show.
    picture->setAutoFillBackground(true);
    QPalette white = picture->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    picture->setPalette(white);

    label1_ = new QLabel(picture);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(px(540, 180, 2655, 255));
    QFont bold = dialogFont();
    bold.setBold(true);
    label1_->setFont(bold);
    lblTipText_ = new QLabel(picture);
    lblTipText_->setObjectName(QStringLiteral("lblTipText"));
    lblTipText_->setGeometry(px(180, 720, 3375, 2115));
    lblTipText_->setWordWrap(true);
    lblTipText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdOK_ = new QPushButton(this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(px(4080, 120, 1215, 375));
    cmdOK_->setDefault(true);
    cmdNextTip_ = new QPushButton(this);
    cmdNextTip_->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip_->setGeometry(px(4080, 600, 1215, 375));
    // Keeps Next Tip from taking the default over from OK when it gets the focus.
    cmdNextTip_->setAutoDefault(false);
    chkLoadTipsAtStartup_ = new QCheckBox(this);
    chkLoadTipsAtStartup_->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    chkLoadTipsAtStartup_->setGeometry(px(120, 3120, 2655, 315));

    connect(cmdNextTip_, &QPushButton::clicked, this, [this] {
        // There is no tip source until SetAppObject has run.
        if (tips_)
            tips_->Next([this](const std::string& tip) {
                lblTipText_->setText(QString::fromStdString(tip));
            });
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { accept(); });
    // OK, Escape and the close box all end here.
    connect(this, &QDialog::finished, this, [this] { unload(); });
}

TipOfTheDayDialog::~TipOfTheDayDialog() {
    // Covers a dialog destroyed without having finished. The check box that unload reads still
    // exists here, as the base class deletes the child widgets later.
    unload();
}

void TipOfTheDayDialog::SetAppObject(AppClass* app) {
    // The pointer is kept and used again in unload, so app has to outlive the dialog.
    app_ = app;
    tips_ = std::make_unique<TipOfTheDay>(*app_);
    StepRunner run([this](const automation::Error& e,
                          const std::string& s) { return app_->PromptError(e, s); },
                   "Orvdesk.frmTip.Load");
    run([&] {
        setWindowTitle(text(896));
        label1_->setText(text(897));
        cmdNextTip_->setText(text(898));
        chkLoadTipsAtStartup_->setText(text(899));
        cmdOK_->setText(text(141));
    });
    run([&] {
        if (app_->ResForm()) {
            DialogPlace place(*this, "frmTip", app_->Ui().TwipsPerPixelX());
            app_->ResForm()->Position(place, false);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // On a 1920 by 1080 area at the origin the centre is (959, 539); less this 361 by 230
            // dialog's own (180, 114), the corner lands at (779, 425).
            move(screen->availableGeometry().center() - rect().center());
        }
    });
    // The box starts ticked, so closing the dialog untouched passes true to Unload.
    run([&] { chkLoadTipsAtStartup_->setChecked(true); });
    tips_->Load(
        [this](const std::string& tip) { lblTipText_->setText(QString::fromStdString(tip)); });
}

void TipOfTheDayDialog::ShowModal() {
    kallow::PromptService::Current().RunDialog(*this);
}

void TipOfTheDayDialog::unload() {
    if (unloaded_ || !app_)
        return;
    unloaded_ = true;
    tips_->Unload(chkLoadTipsAtStartup_->isChecked());
    // The destructor also comes through here, and an exception leaving a destructor would end the
    // program, so a failure to save the position is only logged.
    try {
        if (app_->ResForm()) {
            DialogPlace place(*this, "frmTip", app_->Ui().TwipsPerPixelX());
            app_->ResForm()->SaveMyPos(place);
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmTip.Unload");
    }
}

std::unique_ptr<ModalForm> NewQtTipForm() {
    return std::make_unique<TipOfTheDayDialog>();
}

}  // namespace orvdesk
