/*
 * Builds a small fixed-size search box in twips and keeps its two answers in the shared
 * StreetListState. The constructor fills the controls from that state. Match Case is written back
 * at each click, the typed text only in done(), which accept() and reject() both go through. Each
 * handler runs in findStep, so a failure is logged and does not leave the slot.
 */
#include "FindStreetDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>

#include <engines/StreetList.h>

#include "FormSupport.h"
#include "UtilitiesServer.h"

namespace fennick {
namespace {

constexpr const char* kFindSource = "Fennicks.frmFind.";

void findStep(const char* procedure, const std::function<void()>& work) {
    LoggedStep(kFindSource, procedure, work);
}

}  // namespace

FindStreetDialog::FindStreetDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmFind");
    setWindowTitle("Find");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const int tx = UtilitiesServer::Instance().ScreenTwipsX();
    const int ty = UtilitiesServer::Instance().ScreenTwipsY();
    const TwipsPlacer place(tx, ty);
    // Whole pixels by integer division: at 15 twips per pixel 4725 by 1080 becomes 315 by 72.
    setFixedSize(4725 / tx, 1080 / ty);
    QFont arial("Arial");
    arial.setPointSizeF(8.25);
    setFont(arial);

    auto* label = new QLabel("Fi&nd What:", this);
    label->setObjectName("Label1");
    place(label, 120, 180, 930, 255);
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    place(text1_, 1080, 120, 2340, 345);
    label->setBuddy(text1_);
    chkCase_ = new QCheckBox("Match &Case", this);
    chkCase_->setObjectName("chkCase");
    place(chkCase_, 1080, 600, 2100, 315);
    cmdFind_ = new QPushButton("&Find", this);
    cmdFind_->setObjectName("cmdFind");
    cmdFind_->setDefault(true);
    place(cmdFind_, 3540, 120, 1065, 360);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    // Keeps Cancel from becoming the default button when it has the focus, so Enter still means
    // Find.
    cancel->setAutoDefault(false);
    place(cancel, 3540, 570, 1065, 360);

    connect(text1_, &QLineEdit::textChanged, this, &FindStreetDialog::text1Change);
    connect(chkCase_, &QCheckBox::clicked, this, [this] {
        findStep("chkCase_Click",
                 [this] { StreetListState::Current().findMatchCase = chkCase_->isChecked(); });
    });
    connect(cmdFind_, &QPushButton::clicked, this, [this] {
        findStep("cmdFind_Click", [this] {
            // Set before accept(), which ends the dialog: the caller reads the flag afterwards.
            findRequested_ = true;
            accept();
        });
    });
    // Esc rejects the dialog as Cancel does.
    connect(cancel, &QPushButton::clicked, this,
            [this] { findStep("cmdCancel_Click", [this] { reject(); }); });

    findStep("Form_Load", [this] {
        cmdFind_->setEnabled(false);
        const StreetListState& state = StreetListState::Current();
        chkCase_->setChecked(state.findMatchCase);
        text1_->setText(QString::fromStdString(state.findText));
        // setText() signals only a change, so an empty stored text would not bring text1Change()
        // about by itself.
        text1Change();
        text1_->selectAll();
        text1_->setFocus();
    });
}

void FindStreetDialog::text1Change() {
    // An empty text is never searched.
    findStep("Text1_Change", [this] { cmdFind_->setEnabled(!text1_->text().isEmpty()); });
}

void FindStreetDialog::done(int result) {
    // Find, Cancel, Esc and the close box all keep what was typed.
    findStep("Form_QueryUnload",
             [this] { StreetListState::Current().findText = text1_->text().toStdString(); });
    QDialog::done(result);
}

}  // namespace fennick
