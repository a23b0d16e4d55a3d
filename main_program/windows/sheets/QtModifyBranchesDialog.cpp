/*
 * Lets the user pick a splitting device for an item and decide, leg by leg, what connects to it,
 * under which name and reference, and which leg carries the item's own branch on. The rows are a
 * view of plan_: choices go into the plan as they are made, and the typed texts follow when OK is
 * pressed. The plan is then checked and applied to the item. SetAppObject must come before
 * SetModItem, because the rows are built from the device list and check box it fills, and
 * ShowModal comes last. Closing the dialog stores its check box and placement once.
 */
#include "windows/sheets/QtModifyBranchesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "automation/ArgumentLimits.h"
#include "shell/ProgramSection.h"
#include "shell/ShownText.h"
#include "windows/shared/DialogLayout.h"
#include "windows/shared/DialogSteps.h"
#include "windows/shared/ModelText.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

namespace {

// Passed to both PlaceDialog and RememberDialog, so the two must go on sharing one value.
constexpr const char* kModifyBranchesForm = "frmModCoupler";
constexpr const char* kCreateKey = "Default Create Branch";

}  // namespace

// Builds the controls empty; texts, devices and rows come later from SetAppObject and setup.
// Measures are in fifteenths of a pixel, so 7140 by 4815 gives a dialog of 476 by 321 pixels.
QtModifyBranchesDialog::QtModifyBranchesDialog() {
    setObjectName(QString::fromLatin1(kModifyBranchesForm));
    fixedDialogFrame(this);
    setFixedSize(7140 / 15, 4815 / 15);

    cboDevice_ = new QComboBox(this);
    cboDevice_->setObjectName(QStringLiteral("cboDevice"));
    cboDevice_->setGeometry(px(120, 120, 2655, 315));
    const int buttonX[4] = {3120, 4080, 5040, 6000};
    for (int i = 0; i < 4; ++i) {
        cmdAction_[i] = new QPushButton(this);
        cmdAction_[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        cmdAction_[i]->setGeometry(px(buttonX[i], 120, 900, 330));
        // Without this a button would become the default as it takes the focus, and Enter would no
        // longer mean button 0.
        cmdAction_[i]->setAutoDefault(false);
        connect(cmdAction_[i], &QPushButton::clicked, this, [this, i] { action(i); });
    }
    cmdAction_[0]->setDefault(true);

    auto* frame = new QGroupBox(QStringLiteral("Select Configuration"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(px(90, 480, 6990, 3960));
    const struct {
        int index;
        int x;
        const char* text;
    } headings[4] = {{0, 90, "Keep in Branch"},
                     {1, 945, "New Connection"},
                     {2, 3000, "Rename:"},
                     {7, 4980, "Reference as:"}};
    for (const auto& h : headings) {
        auto* label = new QLabel(QString::fromLatin1(h.text), frame);
        label->setObjectName(QStringLiteral("Label%1").arg(h.index));
        // The option column is too narrow for its heading on one line.
        label->setGeometry(px(h.x, 225, h.index == 0 ? 855 : 1900, 420));
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        label->setWordWrap(true);
    }
    auto* thruGroup = new QButtonGroup(this);
    // Legs count from 1 and the arrays from 0. Rows lie 405 apart: leg 1 at 675, leg 8 at 675 +
    // 405 * 7 = 3510.
    for (int n = 1; n <= 8; ++n) {
        const int y = 675 + 405 * (n - 1);
        const auto i = static_cast<std::size_t>(n - 1);
        auto* opt = new QRadioButton(QStringLiteral(" Leg &%1").arg(n), frame);
        opt->setObjectName(QStringLiteral("optMainLeg%1").arg(n));
        opt->setGeometry(px(90, y, 855, 315));
        // The leg number is the button's id, so idClicked hands thruLegChosen the leg itself.
        thruGroup->addButton(opt, n);
        optMainLeg_[i] = opt;
        auto* list = new QComboBox(frame);
        list->setObjectName(QStringLiteral("cboNewConnect%1").arg(n));
        list->setGeometry(px(945, y, 1990, 315));
        cboNewConnect_[i] = list;
        // The labels lie under the boxes and show through while the boxes are hidden.
        const int xs[2] = {4980, 3000};  // reference (n), name (n + 8)
        for (int k = 0; k < 2; ++k) {
            // Slots 0 to 7 hold the references and 8 to 15 the names. Leg 3 has its reference in
            // slot 2 and its name in slot 10, with the object names txtName3 and txtName11.
            const auto slot = i + static_cast<std::size_t>(8 * k);
            auto* label = new QLabel(frame);
            label->setObjectName(QStringLiteral("lblThru%1").arg(n + 8 * k));
            label->setGeometry(px(xs[k], y, 1910, 315));
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            lblThru_[slot] = label;
            auto* box = new QLineEdit(frame);
            box->setObjectName(QStringLiteral("txtName%1").arg(n + 8 * k));
            // The box shows a leg's name as it is: cut to the usual 32767 characters, OK would
            // rename that leg's branch to what was left.
            box->setMaxLength(static_cast<int>(kLongestText));
            box->setGeometry(px(xs[k], y, 1910, 315));
            txtName_[slot] = box;
        }
        // This signal also comes when code changes the index, so setup raises filling_ while it
        // refills the lists.
        connect(list, &QComboBox::currentIndexChanged, this, [this, n] {
            if (!filling_)
                connectionChosen(n);
        });
    }
    // idClicked and activated answer only to the user. Code that sets a leg or a device has to
    // call thruLegChosen or deviceChosen itself.
    connect(thruGroup, &QButtonGroup::idClicked, this, [this](int n) { thruLegChosen(n); });
    connect(cboDevice_, &QComboBox::activated, this, [this] { deviceChosen(); });

    chkCreateBranch_ = new QCheckBox(
        QStringLiteral("&Default to Create New Branch for all unattached legs"), this);
    chkCreateBranch_->setObjectName(QStringLiteral("chkCreateBranch"));
    chkCreateBranch_->setGeometry(px(120, 4500, 5000, 255));

    connect(this, &QDialog::finished, this, [this] { unload(); });
}

// Covers a dialog destroyed without having finished; after a normal close unload returns at once.
// The controller must still exist if the state has not been stored yet.
QtModifyBranchesDialog::~QtModifyBranchesDialog() {
    unload();
}

void QtModifyBranchesDialog::SetAppObject(AppClass* app) {
    app_ = app;
    try {
        setWindowTitle(text(308));
        const int captions[4] = {141, 130, 143, 145};
        for (int i = 0; i < 4; ++i)
            cmdAction_[i]->setText(text(captions[i]));
        // Any number but 0 ticks the box; unload writes -1 or 0.
        chkCreateBranch_->setChecked(app_->Settings().ReadNumber(kProgramSection, kCreateKey, -1) !=
                                     0);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmModCoupler.Load");
    }
    auto run = PromptedSteps(app_, "Orvdesk.frmModCoupler.AppObject");
    run([&] { PlaceDialog(*app_, *this, kModifyBranchesForm, false); });
    run([&] {
        cboDevice_->clear();
        PopupMenuHolder* res = PopupMenuHolder::From(*app_);
        for (const auto& device : ModifyBranchesPlan::Devices(*app_->ActiveProject())) {
            QIcon icon;
            // A device without a CAD item, or a program without the image holder, gets an entry
            // with an empty icon.
            if (res && device->CadItem())
                icon = QIcon(res->CadItemImages().Picture(q(device->CadItem()->Name())));
            cboDevice_->addItem(icon, q(device->Name()));
        }
    });
}

void QtModifyBranchesDialog::SetModItem(const ItemPtr& item) {
    item_ = item;
    setup();
}

void QtModifyBranchesDialog::ShowModal() {
    cmdAction_[0]->setFocus();
    kallow::PromptService::Current().RunDialog(*this);
}

// A visible dialog goes through done, which ends its modal loop and reaches unload by the finished
// signal. A hidden one has no loop to end and stores its state directly.
void QtModifyBranchesDialog::Unload() {
    if (isVisible())
        done(QDialog::Rejected);
    else
        unload();
}

// Goes by the plan's device, not the one shown in the list. If no device of the project has that
// name the count is 0, and deviceChosen then switches off all eight rows.
int QtModifyBranchesDialog::outputs() const {
    for (const auto& device : *app_->ActiveProject()->Devices())
        if (device->Name() == plan_.DeviceName())
            return device->NumberOfOutputs();
    return 0;
}

// Makes a new plan from the item, dropping whatever was chosen or typed. It runs for a new item,
// for button 1 and after a failed Apply, and does nothing until both item and controller are set.
void QtModifyBranchesDialog::setup() {
    if (!item_ || !app_)
        return;
    auto run = PromptedSteps(app_, "Orvdesk.frmModCoupler.Setup");
    run([&] {
        plan_ = ModifyBranchesPlan::FromItem(*item_, chkCreateBranch_->isChecked());
        // The first entry added to an empty list becomes current and signals a change. Unguarded,
        // connectionChosen would write that entry into the plan before the leg's real value is
        // read below.
        filling_ = true;
        for (int n = 1; n <= 8; ++n) {
            QComboBox* list = cboNewConnect_[static_cast<std::size_t>(n - 1)];
            list->clear();
            for (const auto& entry : plan_.Entries())
                // The entries are told apart by their values; the lists need only show names.
                list->addItem(q(ShownText(entry.text)), entry.value);
            list->setCurrentIndex(plan_.EntryIndex(plan_.LegAt(n).value));
        }
        filling_ = false;
    });
    run([&] {
        // A name not in the list gives index -1; deviceChosen then leaves the plan's device as it
        // is.
        cboDevice_->setCurrentIndex(cboDevice_->findText(q(plan_.DeviceName()), Qt::MatchExactly));
        deviceChosen();
    });
}

void QtModifyBranchesDialog::deviceChosen() {
    auto run = PromptedSteps(app_, "Orvdesk.frmModCoupler.cboDevice");
    run([&] {
        if (cboDevice_->currentIndex() >= 0)
            plan_.ChooseDevice(
                *app_->ActiveProject()->Devices()->Item(cboDevice_->currentText().toStdString()));
        // Counted after ChooseDevice, since outputs reads the device name from the plan.
        const int count = outputs();
        // With two outputs, rows 1 and 2 are switched on and 3 to 8 off. The boxes shown here are
        // provisional: connectionChosen hides those of unconnected legs again.
        for (int n = 1; n <= 8; ++n) {
            const auto i = static_cast<std::size_t>(n - 1);
            const bool on = n <= count;
            optMainLeg_[i]->setEnabled(on);
            cboNewConnect_[i]->setEnabled(on);
            txtName_[i]->setVisible(on);
            txtName_[i + 8]->setVisible(on);
            if (!on) {
                lblThru_[i]->clear();
                lblThru_[i + 8]->clear();
            }
        }
        for (int n = 1; n <= count; ++n)
            connectionChosen(n);
        // The thru leg must be 1 to 8 to index this array. Checking the button sends no idClicked,
        // hence the direct call after it.
        optMainLeg_[static_cast<std::size_t>(plan_.ThruLeg() - 1)]->setChecked(true);
        thruLegChosen(plan_.ThruLeg());
    });
}

// Stores the choice first, then shows the reference and name the plan now holds for the leg. Text
// typed in these two boxes is replaced, as it reaches the plan only in process.
void QtModifyBranchesDialog::connectionChosen(int leg) {
    auto run = PromptedSteps(app_, "Orvdesk.frmModCoupler.cboNewConnect");
    run([&] {
        const auto i = static_cast<std::size_t>(leg - 1);
        const auto value = cboNewConnect_[i]->currentData().toInt();
        plan_.ChooseConnection(*app_->ActiveProject(), leg, value);
        const bool shown = value != ModifyBranchesPlan::kNotConnected && leg <= outputs() &&
                           leg != plan_.ThruLeg();
        txtName_[i]->setText(q(plan_.LegAt(leg).reference));
        txtName_[i + 8]->setText(q(plan_.LegAt(leg).name));
        // A name longer than the box shows its beginning.
        txtName_[i]->setCursorPosition(0);
        txtName_[i + 8]->setCursorPosition(0);
        txtName_[i]->setVisible(shown);
        txtName_[i + 8]->setVisible(shown);
    });
}

// Shows labels instead of boxes in the row of the thru leg and turns the former thru row back into
// an ordinary one. Rows beyond the device's outputs are left as deviceChosen set them.
void QtModifyBranchesDialog::thruLegChosen(int leg) {
    auto run = PromptedSteps(app_, "Orvdesk.frmModCoupler.optMainLeg");
    run([&] {
        plan_.ChooseThruLeg(leg);
        const int count = outputs();
        for (int l = 1; l <= count; ++l) {
            const auto i = static_cast<std::size_t>(l - 1);
            if (l == leg) {
                txtName_[i]->hide();
                txtName_[i + 8]->hide();
                lblThru_[i]->setText(QStringLiteral("(thru leg)"));
                const auto own = item_ ? item_->Branch() : nullptr;
                QLabel* label = lblThru_[i + 8];
                // One line, cut to the label, its ending in sight.
                const QString parens = QStringLiteral("()");
                // Only the name is shortened, so the parentheses are taken off the width first.
                // With 125 pixels inside the frame and 8 for the parentheses, the name gets 115.
                const int room = label->contentsRect().width() - 2 -
                                 label->fontMetrics().horizontalAdvance(parens);
                label->setText(QStringLiteral("(%1)").arg(
                    own ? label->fontMetrics().elidedText(q(ShownText(own->Name())),
                                                          Qt::ElideRight, room)
                        : QString()));
                cboNewConnect_[i]->setEnabled(false);
                continue;
            }
            // No test against outputs is needed as in connectionChosen, because the loop ends at
            // that count.
            const bool shown = plan_.LegAt(l).value != ModifyBranchesPlan::kNotConnected;
            txtName_[i]->setVisible(shown);
            txtName_[i + 8]->setVisible(shown);
            lblThru_[i]->clear();
            lblThru_[i + 8]->clear();
            cboNewConnect_[i]->setEnabled(true);
        }
    });
}

// Returns true only once the plan has been applied; on false the dialog stays open for another
// try.
bool QtModifyBranchesDialog::process() {
    if (!item_)
        return false;
    for (int n = 1; n <= 8; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // SetTexts takes the name before the reference, so the upper slot is passed first.
        plan_.SetTexts(n, txtName_[i + 8]->text().toStdString(), txtName_[i]->text().toStdString());
    }
    if (const auto refusal = plan_.Check(*item_)) {
        kallow::PromptService::Current().Message(this, q(refusal->title), q(refusal->text),
                                                 kallow::MessageButtons::Ok,
                                                 kallow::MessageIcon::Warning);
        return false;
    }
    try {
        plan_.Apply(*item_);
        return true;
    } catch (...) {
        // What was applied stays; the rows show the item as it now is, so a second OK makes no
        // branch twice.
        const automation::Error error = MainProgram::CurrentError();
        if (app_)
            app_->PromptError(error, "Orvdesk.frmModCoupler.Process");
        setup();
        return false;
    }
}

// Button 0 applies and closes, 1 starts again from the item, 2 closes without applying, 3 opens
// the help.
void QtModifyBranchesDialog::action(int index) {
    auto run = PromptedSteps(app_, "Orvdesk.frmModCoupler.Action");
    run([&] {
        switch (index) {
            case 0:
                if (process())
                    done(QDialog::Accepted);
                break;
            case 1:
                setup();
                break;
            case 2:
                done(QDialog::Rejected);
                break;
            case 3: {
                kallow::KallowDialog dialog;
                dialog.OwnerWindow = this;
                dialog.HelpContext = QStringLiteral("9610");
                dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
                dialog.HelpWindow();
                break;
            }
            default:
                break;
        }
    });
}

void QtModifyBranchesDialog::unload() {
    if (unloaded_ || !app_)
        return;
    // Set before the writing, so that finished and the destructor together store the state once,
    // even if a write fails.
    unloaded_ = true;
    try {
        app_->Settings().WriteNumber(kProgramSection, kCreateKey,
                                     chkCreateBranch_->isChecked() ? -1 : 0);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmModCoupler.Unload");
    }
    RememberDialog(*app_, *this, kModifyBranchesForm, "Orvdesk.frmModCoupler.Unload");
    // Lets go of the item; from here on setup and process return without doing anything.
    item_.reset();
}

// The caller owns the dialog, which has no devices or rows until SetAppObject and SetModItem have
// been called.
std::unique_ptr<ModifyBranchesDialog> NewQtModifyBranchesForm() {
    return std::make_unique<QtModifyBranchesDialog>();
}

}  // namespace orvdesk
