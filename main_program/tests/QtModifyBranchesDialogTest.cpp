/*
 * Drives the Modify Branches dialog through the controller and checks what it leaves on a trunk's
 * coupler. A test first queues a handler, then calls ModifyBranches, which runs the handler with
 * the open dialog; the handler reads and sets the rows by widget name and ends with OK or Cancel.
 * The model, the stored setting and the log are checked after the call returns. An answer
 * therefore has to be queued before the call that needs it, and results seen inside the dialog are
 * carried out in captured variables.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "EditingDialogsFixture.h"
#include "shell/MainProgram.h"

namespace orvdesk {
namespace {

using brannoc::Branch;
using brannoc::BranchItem;
using brannoc::orvdDeviceTypeCoupler;
using brannoc::ProjectEvents;
using kallow::MessageAnswer;

// A bridger (three outputs, thru leg 1) at the end of a trunk, and a four-way splitter in the
// catalogue.
class QtModifyBranchesDialogTest : public testing::EditingDialogsFixture {
  protected:
    // The base set-up runs first because the project and its catalogue come from it. The bridger
    // is the second item, so Item(2) fetches it.
    void SetUp() override {
        EditingDialogsFixture::SetUp();
        auto splitter = project->Devices()->Add("SP-4", orvdDeviceTypeCoupler);
        splitter->SetKeyinCode(4);
        splitter->SetNumberOfOutputs(4);
        for (std::int32_t leg = 1; leg <= 4; ++leg)
            for (std::int16_t f = 0; f < 5; ++f)
                splitter->SetLegData(leg, f, plant::dB(7));
        trunk = branch("Trunk", {"150.7", "*10.1"});
        item = trunk->Item(2);
    }
    // Hangs a new one-item branch on a leg before the dialog opens and returns it, so that a test
    // can later check that the very same branch is still there.
    std::shared_ptr<Branch> fed(std::int32_t leg, const std::string& name) {
        auto b = branch(name, {"90.5"});
        item->SetBranchTo(leg, b);
        return b;
    }
    std::int32_t branches() const { return project->Branches()->Count(); }

    std::shared_ptr<Branch> trunk;
    std::shared_ptr<BranchItem> item;
};

TEST_F(QtModifyBranchesDialogTest, FreeLegsOfferNewBranchesThatOkMakesInLegOrder) {
    prompts_->AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Modify Branches");
        EXPECT_TRUE(child<QCheckBox>(d, "chkCreateBranch").isChecked());
        EXPECT_EQ(child<QComboBox>(d, "cboDevice").currentText(), "Bridger");
        EXPECT_EQ(child<QComboBox>(d, "cboDevice").count(), 4) << "multi-output devices only";
        EXPECT_TRUE(child<QRadioButton>(d, "optMainLeg1").isChecked());
        EXPECT_EQ(child<QRadioButton>(d, "optMainLeg3").text(), " Leg &3");
        EXPECT_EQ(child<QLabel>(d, "lblThru1").text(), "(thru leg)");
        EXPECT_EQ(child<QLabel>(d, "lblThru9").text(), "(Trunk)");
        // Leg 1 is the thru leg and carries the trunk on, so its row has no name box and its
        // connection cannot be chosen.
        EXPECT_TRUE(child<QLineEdit>(d, "txtName1").isHidden());
        EXPECT_FALSE(child<QComboBox>(d, "cboNewConnect1").isEnabled());
        EXPECT_EQ(child<QComboBox>(d, "cboNewConnect2").currentText(), "Create New Branch");
        EXPECT_EQ(child<QLineEdit>(d, "txtName3").text(), "Leg 3");
        // The bridger has three outputs, so the fourth row is switched off although the dialog has
        // widgets for it.
        EXPECT_FALSE(child<QComboBox>(d, "cboNewConnect4").isEnabled());
        EXPECT_FALSE(child<QRadioButton>(d, "optMainLeg4").isEnabled());
        EXPECT_TRUE(child<QLineEdit>(d, "txtName4").isHidden());
        // A leg has two text boxes: txtName2 holds the reference of leg 2's branch and txtName10
        // its name, the number being the leg plus 8.
        child<QLineEdit>(d, "txtName10").setText("Feeder");
        grab(d, "frmModCoupler");
        click(d, "cmdAction0");
    });
    const auto before = branches();
    app().ModifyBranches(item);

    // Two branches, for legs 2 and 3; the thru leg needs none.
    ASSERT_EQ(branches(), before + 2);
    ASSERT_TRUE(item->BranchTo(2) && item->BranchTo(3));
    EXPECT_EQ(item->BranchTo(2)->Name(), "Feeder");
    EXPECT_EQ(item->BranchTo(2)->Reference(), "Leg 2");
    EXPECT_EQ(item->BranchTo(3)->Reference(), "Leg 3");
    EXPECT_LT(MainProgram::BranchKeyNumber(item->BranchTo(2)->Key()),
              MainProgram::BranchKeyNumber(item->BranchTo(3)->Key()));
    // A ticked box is stored as -1. The fallback 7 is neither -1 nor 0, so a setting that was not
    // written fails the check.
    EXPECT_EQ(settings_->ReadNumber(1, "Default Create Branch", 7), -1);
}

// Names of a hundred thousand characters: the own branch's is shown on one line cut to its label,
// a leg's is held whole, so that OK renames nothing.
TEST_F(QtModifyBranchesDialogTest, LongNamesAreShownCutAndKeptWhole) {
    const std::string own(100000, 'T');
    const std::string side(100000, 'S');
    trunk->SetName(own);
    fed(2, side);
    prompts_->AnswerDialog([&](QDialog& d) {
        auto& label = child<QLabel>(d, "lblThru9");
        EXPECT_TRUE(label.text().startsWith("(TTT"));
        EXPECT_TRUE(label.text().endsWith(QString(QChar(0x2026)) + ")"));
        // The width is measured with the label's own font, since the cut has to suit the pixels of
        // the label and not a number of characters.
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.width());
        EXPECT_EQ(child<QLineEdit>(d, "txtName10").text().size(), 100000);
        EXPECT_LE(child<QComboBox>(d, "cboNewConnect2").currentText().size(), 1001);
        grab(d, "frmModCoupler-long-names");
        click(d, "cmdAction0");
    });
    app().ModifyBranches(item);
    ASSERT_TRUE(item->BranchTo(2));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both names of 100000 characters on
    // a failure.
    EXPECT_TRUE(item->BranchTo(2)->Name() == side);
    EXPECT_TRUE(trunk->Name() == own);
}

TEST_F(QtModifyBranchesDialogTest, TheSameBranchOnTwoLegsIsRefusedAndTheDialogStaysOpen) {
    const auto side = fed(2, "Side");
    // The refusal is a message raised while the dialog is still open, so its answer is queued
    // beside the dialog's handler.
    prompts_->AnswerMessage(MessageAnswer::Ok);
    bool stayed = false;
    prompts_->AnswerDialog([&](QDialog& d) {
        pick(d, "cboNewConnect3", "Side");
        click(d, "cmdAction0");
        // A result of 0 after OK means that the dialog was not accepted, and the filled combo box
        // that the row kept its choice.
        stayed =
            d.result() == 0 && !d.findChild<QComboBox*>("cboNewConnect3")->currentText().isEmpty();
        // Cancel ends the dialog, so leg 2 keeps its branch and leg 3 stays free.
        click(d, "cmdAction2");
    });
    app().ModifyBranches(item);
    ASSERT_FALSE(prompts_->Prompts().empty());
    EXPECT_EQ(prompts_->Prompts().back().title, "Cannot Continue");
    EXPECT_EQ(prompts_->Prompts().back().text, "Same branch selected for multiple legs.");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(item->BranchTo(2), side);
    EXPECT_FALSE(item->BranchTo(3));
}

// Fails the first time a branch's reference is set, as a model call may fail half way.
class FailOnce : public ProjectEvents {
  public:
    void BranchReferenceChange(const BranchPtr&) override {
        if (!failed_) {
            // Set before the throw, as nothing after the throw runs; the second OK then gets
            // through.
            failed_ = true;
            throw automation::Error(0x80041C0D, "Test", "Invalid property value");
        }
    }

  private:
    bool failed_ = false;
};

TEST_F(QtModifyBranchesDialogTest, AFailureHalfWayRefillsTheRowsSoASecondOkMakesNoBranchTwice) {
    ignoreFailures();
    FailOnce failing;
    // The listener is a local object, so it is taken off again before the test ends.
    project->Advise(&failing);
    QString afterFailure;
    prompts_->AnswerDialog([&](QDialog& d) {
        // The first OK fails when leg 2's new branch is given its reference. That branch exists by
        // then, so row 2 must show it, while row 3 still offers to create one.
        click(d, "cmdAction0");
        afterFailure = child<QComboBox>(d, "cboNewConnect2").currentText();
        EXPECT_EQ(child<QComboBox>(d, "cboNewConnect3").currentText(), "Create New Branch");
        click(d, "cmdAction0");
    });
    const auto before = branches();
    app().ModifyBranches(item);
    project->Unadvise(&failing);

    ASSERT_TRUE(item->BranchTo(2));
    EXPECT_EQ(afterFailure.toStdString(), item->BranchTo(2)->Name())
        << "leg 2 shows its new branch";
    // One branch from the failed OK and one from the second. Had row 2 still said "Create New
    // Branch", the count would have risen by three.
    EXPECT_EQ(branches(), before + 2);
    ASSERT_TRUE(item->BranchTo(3));
    const auto entries = log();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().source, "Orvdesk.frmModCoupler.Process");
}

TEST_F(QtModifyBranchesDialogTest, AFewerOutputDeviceMovesTheThruLegToItsLastOutput) {
    // The four-way device goes in first, because the bridger has no output 4 to be the thru leg.
    item->SetDevice(project->Devices()->Item("SP-4"));
    item->SetThruLeg(4);
    const auto a = fed(2, "A");
    const auto b = fed(3, "B");
    prompts_->AnswerDialog([&](QDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "optMainLeg4").isChecked());
        pick(d, "cboDevice", "SP-2");
        // With two outputs left, thru leg 4 becomes 2, the last one there is.
        EXPECT_TRUE(child<QRadioButton>(d, "optMainLeg2").isChecked());
        EXPECT_FALSE(child<QComboBox>(d, "cboNewConnect3").isEnabled());
        EXPECT_TRUE(child<QLineEdit>(d, "txtName3").isHidden());
        click(d, "cmdAction0");
    });
    app().ModifyBranches(item);
    EXPECT_EQ(item->Device()->Name(), "SP-2");
    EXPECT_EQ(item->ThruLeg(), 2);
    // Both branches come loose: A because its leg 2 is now the thru leg, B because leg 3 no longer
    // exists.
    EXPECT_FALSE(a->ParentItem());
    EXPECT_FALSE(b->ParentItem());
    EXPECT_TRUE(log().empty());
}

TEST_F(QtModifyBranchesDialogTest, ResetRefillsEverythingAndCancelKeepsOnlyTheCheckBox) {
    const auto side = fed(2, "Side");
    prompts_->AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(child<QLineEdit>(d, "txtName2").text().toStdString(), side->Reference());
        EXPECT_EQ(child<QLineEdit>(d, "txtName10").text(), "Side");
        pick(d, "cboNewConnect2", "Not Connected");
        EXPECT_TRUE(child<QLineEdit>(d, "txtName10").isHidden());
        child<QLineEdit>(d, "txtName11").setText("typed");
        pick(d, "cboDevice", "SP-4");
        child<QCheckBox>(d, "chkCreateBranch").setChecked(false);
        // Reset refills the rows from the item but leaves the check box as the user set it, which
        // is why free leg 3 now reads "Not Connected" and not "Create New Branch".
        click(d, "cmdAction1");
        EXPECT_EQ(child<QComboBox>(d, "cboDevice").currentText(), "Bridger");
        EXPECT_EQ(child<QComboBox>(d, "cboNewConnect2").currentText(), "Side");
        EXPECT_EQ(child<QComboBox>(d, "cboNewConnect3").currentText(), "Not Connected");
        EXPECT_EQ(child<QLineEdit>(d, "txtName11").text(), "");
        click(d, "cmdAction2");
    });
    const auto before = branches();
    app().ModifyBranches(item);
    EXPECT_EQ(branches(), before);
    EXPECT_EQ(item->BranchTo(2), side);
    // The cleared box is stored as 0 even though the dialog was cancelled.
    EXPECT_EQ(settings_->ReadNumber(1, "Default Create Branch", 7), 0);
}

}  // namespace
}  // namespace orvdesk
