/*
 * Exercises typed edits, double-clicks and clipboard keys on a branch's sheet against a live
 * project, checking both the model and what the user is shown. The fixture acts as the sheet's
 * view, so requests to withdraw a row or show a cell again land in a list, while prompts and
 * opened forms are recorded by the shell doubles. An edit goes through a row of the sheet to an
 * item of the trunk, so the rows must match the trunk, with any pending row inserted, before a
 * code is committed. The clipboard tests reuse the same trunk and rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "ShellFixture.h"
#include "presenters/SheetClipboard.h"
#include "presenters/SheetEdits.h"
#include "shell/ItemClipboard.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/RecycleBin.h"
#include "shell/SheetCells.h"

namespace orvdesk {
namespace {

using namespace brannoc;

// A trunk of two cables in an equipped project, its rows as the sheet holds them, and a view
// that notes what the sheet is asked to show.
class SheetEditsTest : public doubles::ShellFixture, public SheetEditView {
  protected:
    // The rows are reset last, once both cables are in the trunk, so rows 1 and 2 stand for items
    // 1 and 2.
    SheetEditsTest() {
        AppClass& a = Start();
        a.NewProject("");
        project = a.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        trunk->AddItem("150.7");
        trunk->AddItem("200.5");
        rows.Reset(*trunk);
    }
    // Both view calls write to the same list, so a test can check their order as well as their
    // arguments.
    void WithdrawRow(std::int32_t row) override {
        shown.push_back("withdraw " + std::to_string(row));
    }
    void ShowCellAgain(std::int32_t row, std::int32_t column) override {
        shown.push_back("again " + std::to_string(row) + "," + std::to_string(column));
    }
    // Builds a new SheetEdits for each commit; what carries over between commits lives in the app,
    // the trunk and the rows.
    SheetEdits edits() { return SheetEdits(app.get(), trunk, rows, *this); }
    // The log is not cleared between edits, so once the form has opened this stays true. Check for
    // false before the edit that should open it.
    bool modifyBranchesOpened() const {
        return std::find(forms.log.begin(), forms.log.end(), "ModifyBranches.ShowModal") !=
               forms.log.end();
    }

    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk;
    SheetRows rows;
    std::vector<std::string> shown;
};

TEST_F(SheetEditsTest, APendingRowBecomesAnItemBeforeTheNextOne) {
    // The pending row sits between the two cables: 90.7 becomes item 2 and the old 200.5 moves
    // from 2 to 3.
    rows.InsertPending(2);
    ASSERT_TRUE(edits().CommitCode(2, "90.7"));
    ASSERT_EQ(trunk->ItemCount(), 3);
    EXPECT_EQ(trunk->Item(2)->Device()->Name(), "Trunk 750");
    EXPECT_EQ(trunk->Item(3)->Device()->Name(), "Feeder 500");
    EXPECT_TRUE(shown.empty());
}

TEST_F(SheetEditsTest, RefusedTextsWithdrawThePendingRowOrShowTheOldCellAgain) {
    // Row 3 lies past the two items and has no old value to return to, so its refusal withdraws
    // it. Rows 1 and 2 have items, so their cells are shown again.
    rows.InsertPending(3);
    EXPECT_FALSE(edits().CommitCode(3, "99999"));
    EXPECT_FALSE(edits().CommitCode(1, ""));
    EXPECT_FALSE(edits().CommitName(2, "No such device"));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"withdraw 3", "again 1," + std::to_string(sheetcol::Code),
                                        "again 2," + std::to_string(sheetcol::Name)}));
    EXPECT_EQ(trunk->ItemCount(), 2);
    // Only the code the branch refused is told; an emptied cell and a wrong name are not.
    ASSERT_EQ(ui.prompts.size(), 1u);
    // A search from the back limited to position 0 matches only at the start, so this tests the
    // prefix and leaves the reason after it open.
    EXPECT_EQ(ui.prompts[0].text.rfind("The key-in code \"99999\" was not understood.", 0), 0u);
}

// A refused code is told in the designer's words: what in it is wrong, not the model's bare
// reason ("Overflow").
TEST_F(SheetEditsTest, ARefusedCodeSaysWhatIsWrongWithIt) {
    // Without this device the project has no power supply to offer, which the "+3" case relies on.
    project->Devices()->Remove("PS60");
    const struct {
        const char* code;
        const char* why;
    } cases[] = {
        {"70000",
         "A number in it is out of range: a cable length or a drop count can be at most "
         "32767."},
        {"*x", "It is not written as a key-in code."},
        {"+3", "The project's equipment has no power supply to use for it."},
    };
    for (const auto& c : cases) {
        // Cleared so that the count of one below belongs to this code alone.
        ui.prompts.clear();
        // The fixture's WithdrawRow merely notes the call, so the rows are rebuilt here to make
        // row 3 the pending one for each code.
        rows.Reset(*trunk);
        rows.InsertPending(3);
        EXPECT_FALSE(edits().CommitCode(3, c.code)) << c.code;
        ASSERT_EQ(ui.prompts.size(), 1u) << c.code;
        const std::string& text = ui.prompts[0].text;
        EXPECT_EQ(text.rfind(std::string("The key-in code \"") + c.code +
                                 "\" was not understood.\n\n" + c.why,
                             0),
                  0u)
            << text;
        EXPECT_EQ(text.find("Overflow"), std::string::npos) << text;
    }
    EXPECT_EQ(trunk->ItemCount(), 2);
}

TEST_F(SheetEditsTest, AMultiOutputDeviceWithoutAThruLegOpensModifyBranches) {
    ASSERT_TRUE(edits().CommitCode(1, "*10"));
    EXPECT_TRUE(modifyBranchesOpened());
}

TEST_F(SheetEditsTest, AThruLegInTheCodeGivesTheOtherLegsNewBranches) {
    const std::int32_t before = project->Branches()->Count();
    // The ".1" names leg 1 as the one the trunk continues through, so leg 1 gets no branch while
    // legs 2 and 3 get one each, hence the count of two more.
    ASSERT_TRUE(edits().CommitCode(1, "*10.1"));
    EXPECT_FALSE(modifyBranchesOpened());
    const auto item = trunk->Item(1);
    EXPECT_EQ(project->Branches()->Count(), before + 2);
    EXPECT_FALSE(item->BranchTo(1));
    ASSERT_TRUE(item->BranchTo(2));
    EXPECT_TRUE(item->BranchTo(3));
}

TEST_F(SheetEditsTest, ANewDeviceNameLocksTheItemAndAskOnlyWhenTheOutputsChange) {
    // Row 1 goes from one cable to another, so its outputs stay the same and no form opens; SP-2
    // below changes them.
    ASSERT_TRUE(edits().CommitName(1, "Feeder 500"));
    EXPECT_TRUE(trunk->Item(1)->Locked());
    EXPECT_EQ(trunk->Item(1)->Device()->Name(), "Feeder 500");
    EXPECT_FALSE(modifyBranchesOpened());
    ASSERT_TRUE(edits().CommitName(1, "SP-2"));
    EXPECT_TRUE(modifyBranchesOpened());
}

TEST_F(SheetEditsTest, ADoubleClickTogglesTheMarkAndStepsThePowerModeOfAllButCables) {
    const auto cable = trunk->Item(1);
    SheetEdits::CellDoubleClicked(*cable, sheetcol::Mark);
    EXPECT_EQ(cable->Mark(), orvdMarkUser);
    SheetEdits::CellDoubleClicked(*cable, sheetcol::Mark);
    EXPECT_EQ(cable->Mark(), orvdMarkNone);
    // The mode is compared with its own earlier value, so the test doesn't depend on which mode a
    // new cable starts in.
    const auto cableMode = cable->PowerMode();
    SheetEdits::CellDoubleClicked(*cable, sheetcol::Voltage);
    EXPECT_EQ(cable->PowerMode(), cableMode);

    const auto amp = trunk->AddItem("*12");
    // Starting from a known mode makes the cycle visible: through, input, output, through. Voltage
    // and current cells advance the same cycle.
    amp->SetPowerMode(orvdPowerModeThrough);
    SheetEdits::CellDoubleClicked(*amp, sheetcol::Voltage);
    EXPECT_EQ(amp->PowerMode(), orvdPowerModeInput);
    SheetEdits::CellDoubleClicked(*amp, sheetcol::Current);
    EXPECT_EQ(amp->PowerMode(), orvdPowerModeOutput);
    SheetEdits::CellDoubleClicked(*amp, sheetcol::Voltage);
    EXPECT_EQ(amp->PowerMode(), orvdPowerModeThrough);
}

// Ctrl+C and Ctrl+X on the sheet, with the clipboard and the window as doubles.
class SheetClipboardTest : public SheetEditsTest {
  protected:
    // The code is the control character of the key: 3 for Ctrl+C, 24 for Ctrl+X. Each text put on
    // the clipboard is appended, so the list's size counts the copies made.
    void press(std::int32_t activeRow, int code) {
        doubles::RecordingBranchWindow window(forms.log, trunk);
        SheetClipboard::Keypress(*app,
                                 {window, rows, activeRow, [] { return false; },
                                  [this](const std::string& text) { clipboard.push_back(text); }},
                                 code);
    }
    std::vector<std::string> clipboard;
};

TEST_F(SheetClipboardTest, CopyPutsTheItemOnTheClipboardAndItsCodeInTheBin) {
    const auto first = trunk->Item(1);
    press(1, 3);
    ASSERT_EQ(clipboard.size(), 1u);
    // An empty separator setting falls back to a point, so that the expected text is built with a
    // usable one.
    const std::string separator =
        MainProgram::DecimalSeparator.empty() ? "." : MainProgram::DecimalSeparator;
    EXPECT_EQ(clipboard[0], ItemClipboard::Text(*first, app->NumberFormat(), separator));
    EXPECT_EQ(app->RecycleBin().PasteData(), first->KeyinCode());
    EXPECT_EQ(trunk->ItemCount(), 2);
}

TEST_F(SheetClipboardTest, OnTheKeyInRowTheLastItemIsCutAndOtherCodesDoNothing) {
    // Taken before the cut, because its code is compared after the trunk has dropped it.
    const auto last = trunk->Item(2);
    // The last row is the key-in row, below the two items. Codes 1 and 26 leave the clipboard
    // empty there, while 24 cuts item 2.
    press(rows.Count(), 1);
    press(rows.Count(), 26);
    EXPECT_TRUE(clipboard.empty());
    press(rows.Count(), 24);
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(trunk->ItemCount(), 1);
    EXPECT_EQ(app->RecycleBin().PasteData(), last->KeyinCode());
}

TEST_F(SheetClipboardTest, CuttingAnItemThatFeedsBranchesAsksFirst) {
    app->Options().SetWarnDeleteBranch(true);
    // With leg 1 as the thru leg, a branch on leg 2 makes this an item that feeds another branch,
    // which is what brings up the question.
    trunk->Item(1)->SetKeyinCode("*10.1");
    trunk->Item(1)->SetBranchTo(2, project->Branches()->Add());
    // Cancel must leave both the clipboard and the trunk untouched, so the question has to come
    // before the copy, not just before the removal.
    ui.answers = {ShellUi::Answer::Cancel};
    press(1, 24);
    EXPECT_TRUE(clipboard.empty());
    EXPECT_EQ(trunk->ItemCount(), 2);
    ui.answers = {ShellUi::Answer::Ok};
    press(1, 24);
    EXPECT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(trunk->ItemCount(), 1);
}

TEST(SheetEditsKeys, OnlyTheKeyInCharactersStartACode) {
    for (const char16_t c : std::u16string(u"*+,-/0123456789n"))
        EXPECT_TRUE(SheetEdits::StartsKeyinCode(c)) << char(c);
    // A point is refused although codes such as 150.7 contain one, since it can't come first. Case
    // matters too: "n" starts a code, "N" does not.
    for (const char16_t c : std::u16string(u".aN Z\u00e9"))
        EXPECT_FALSE(SheetEdits::StartsKeyinCode(c)) << char(c);
}

}  // namespace
}  // namespace orvdesk
