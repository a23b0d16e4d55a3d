/*
 * Drives the find and replace dialog through the main window's menu commands: 76 opens it to find,
 * 78 to replace, and 77 searches on without opening it. The tests press its buttons and then read
 * the sheet's current row, the item codes, the scripted message boxes and the shared find
 * settings. Those settings outlive a dialog and a test, so the fixture resets them on both sides.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "EditingDialogsFixture.h"
#include "shell/FindSettings.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/sheets/FindReplaceDialog.h"

namespace orvdesk {
namespace {

using kallow::MessageAnswer;

// A sheet of four items, two of them on the trunk cable, with the cursor on the first row.
class FindReplaceDialogTest : public testing::EditingDialogsFixture {
  protected:
    void SetUp() override {
        EditingDialogsFixture::SetUp();
        // The settings are shared by the whole process, so a search text or direction left by an
        // earlier test would appear in this dialog.
        FindSettings::Shared() = FindSettings{};
        main = dynamic_cast<QtMainWindow*>(app().MainForm());
        ASSERT_TRUE(main);
        trunk = branch("Main", {"90.5", "150.7", "90.5", "150.7"});
        sheet = &open(trunk);
        // Searches start from the current row, so the expected rows below depend on this position.
        sheet->GotoItem(1);
    }
    void TearDown() override {
        FindSettings::Shared() = FindSettings{};
        EditingDialogsFixture::TearDown();
    }
    // The dialog is looked up by name and dereferenced at once, so a menu command must have
    // created it before this is called.
    FindReplaceDialog& dialog() { return *main->findChild<FindReplaceDialog*>("frmFindReplace"); }
    // Rows count from 1, which leaves 0 free to mean that the sheet has no current item.
    std::int32_t row() const {
        return sheet->CurrentItem() ? sheet->CurrentItem()->ItemIndex() : 0;
    }
    // Index 1 is Down and 2 is Up.
    void direction(int index) { child<QComboBox>(dialog(), "cboDirection").setCurrentIndex(index); }

    QtMainWindow* main = nullptr;
    std::shared_ptr<brannoc::Branch> trunk;
    QtBranchWindow* sheet = nullptr;
};

TEST_F(FindReplaceDialogTest, FindNextWalksTheMatchesAndSaysWhenTheRangeIsSearched) {
    main->Menu(76);
    FindReplaceDialog& d = dialog();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), "Find");
    EXPECT_FALSE(child<QLineEdit>(d, "txtReplace").isEnabled());
    // In find mode the window ends 5 pixels under the filters, which hides the replace row without
    // removing it.
    EXPECT_EQ(d.height(), child<QGroupBox>(d, "fraFilters").geometry().bottom() + 5)
        << "the replace row is cut off";
    EXPECT_FALSE(child<QPushButton>(d, "cmdNext0").isEnabled());
    child<QLineEdit>(d, "txtFind").setText(".7");
    EXPECT_TRUE(child<QPushButton>(d, "cmdNext0").isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "cmdNext2").isEnabled());
    direction(1);
    grab(d, "frmFindReplace-find");

    click(d, "cmdNext0");
    EXPECT_EQ(row(), 2);
    click(d, "cmdNext0");
    EXPECT_EQ(row(), 4);
    // The answer is queued before the click, because the box is raised and answered while the
    // click is handled. Row 4 is the last, so Down has nothing left and the cursor must stay
    // there.
    prompts_->AnswerMessage(MessageAnswer::Ok);
    click(d, "cmdNext0");
    EXPECT_EQ(row(), 4);
    ASSERT_FALSE(prompts_->Prompts().empty());
    EXPECT_EQ(prompts_->Prompts().back().title, "Find");
    EXPECT_EQ(prompts_->Prompts().back().text, "Selected range has been searched.");
    EXPECT_EQ(FindSettings::Shared().findText, ".7");
    EXPECT_EQ(FindSettings::Shared().directionIndex, 1);
}

TEST_F(FindReplaceDialogTest, ReplaceChangesTheFirstOccurrenceInOneItemAndMovesOn) {
    trunk->Item(3)->SetKeyinCode("90.5");
    main->Menu(78);
    FindReplaceDialog& d = dialog();
    EXPECT_EQ(d.windowTitle(), "Replace");
    EXPECT_EQ(d.height(), child<QLineEdit>(d, "txtReplace").geometry().bottom() + 5);
    child<QLineEdit>(d, "txtFind").setText("150");
    child<QLineEdit>(d, "txtReplace").setText("200");
    EXPECT_TRUE(child<QPushButton>(d, "cmdNext2").isEnabled());
    grab(d, "frmFindReplace-replace");

    // Row 1 does not hold the text: the next match is replaced, and the search moves on.
    click(d, "cmdNext2");
    // From row 1 the next "150" is in row 2, which becomes "200.7". The cursor then goes to row 4,
    // whose code stays as it is until another click.
    EXPECT_EQ(trunk->Item(2)->KeyinCode(), "200.7");
    EXPECT_EQ(trunk->Item(4)->KeyinCode(), "150.7");
    EXPECT_EQ(row(), 4);

    // No code holds "7.7", so the replacement ends in the message and changes nothing.
    child<QLineEdit>(d, "txtFind").setText("7.7");
    prompts_->AnswerMessage(MessageAnswer::Ok);
    click(d, "cmdNext2");
    EXPECT_EQ(prompts_->Prompts().back().title, "Replace");
    EXPECT_EQ(trunk->Item(4)->KeyinCode(), "150.7");
    EXPECT_EQ(FindSettings::Shared().replaceText, "200");
}

// With the traffic lights off the error prompt only logs: a box says, whole, that the
// replacement was refused and why, the status bar says so too, and the item keeps its code.
TEST_F(FindReplaceDialogTest, ARefusedReplacementIsExplainedWholeInABox) {
    app().Options().SetWarnTrafficLights(false);
    main->Menu(78);
    FindReplaceDialog& d = dialog();
    child<QLineEdit>(d, "txtFind").setText("150");
    child<QLineEdit>(d, "txtReplace").setText("zz");
    prompts_->AnswerMessage(MessageAnswer::Ok);
    const std::size_t before = prompts_->Prompts().size();
    click(d, "cmdNext2");
    // The item keeps its code, written "150,7" under a comma-decimal locale.
    const std::string kept = trunk->Item(2)->KeyinCode();
    EXPECT_TRUE(kept == "150.7" || kept == "150,7") << kept;
    // Cutting the first three characters removes "150" and keeps the decimal sign of the locale:
    // "zz.7" or "zz,7".
    const std::string refused = "zz" + kept.substr(3);
    ASSERT_EQ(prompts_->Prompts().size(), before + 1);
    const auto& box = prompts_->Prompts().back();
    EXPECT_EQ(box.kind, kallow::ScriptedPromptService::Kind::Message);
    EXPECT_EQ(box.title, "Replace");
    EXPECT_EQ(box.text.toStdString(),
              "Replace refused: " + refused + " was not understood, and the item keeps " + kept +
                  ". It is not written as a key-in code. A key-in code is a cable length, or a "
                  "sign for the kind of device followed by its number: * an active, / a coupler, "
                  "- a tap, + a power supply.");
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // status begins with the refusal.
    EXPECT_EQ(app().Status().rfind("Replace refused: " + refused + " ", 0), 0u) << app().Status();
    // The box as the designer sees it.
    QMessageBox shown(QMessageBox::Warning, box.title, box.text, QMessageBox::Ok, main);
    // Shown without its own event loop, so the test goes on to take the picture.
    shown.show();
    grab(shown, "frmFindReplace-refused");
    shown.close();
}

TEST_F(FindReplaceDialogTest, CancelKeepsTheLastSavedSettingsForTheNextOpening) {
    main->Menu(78);
    child<QLineEdit>(dialog(), "txtFind").setText("90");
    child<QLineEdit>(dialog(), "txtReplace").setText("70");
    direction(2);
    // A search stores what the dialog shows, while Cancel closes it without storing. The next
    // opening must therefore show Up (2), not the Down chosen last.
    click(dialog(), "cmdNext0");  // saves Up
    direction(1);
    click(dialog(), "cmdNext1");  // Cancel drops Down
    EXPECT_FALSE(dialog().isVisible());

    main->Menu(76);
    EXPECT_EQ(dialog().windowTitle(), "Find");
    EXPECT_EQ(child<QComboBox>(dialog(), "cboDirection").currentIndex(), 2);
    EXPECT_EQ(child<QLineEdit>(dialog(), "txtFind").text(), "90");
    // The find form leaves the field empty but does not overwrite the stored text, which is back
    // when the dialog opens to replace.
    EXPECT_EQ(child<QLineEdit>(dialog(), "txtReplace").text(), "") << "find only";
    click(dialog(), "cmdNext1");

    main->Menu(78);
    EXPECT_EQ(child<QLineEdit>(dialog(), "txtReplace").text(), "70");
}

TEST_F(FindReplaceDialogTest, FindNextCommandSearchesWithoutShowingAnything) {
    FindSettings::Shared().findText = "150";
    // With cables filtered out no row can match "150", so the cursor stays on row 1 and no message
    // appears.
    FindSettings::Shared().typeFilters[1] = 0;  // cables passed over
    main->Menu(77);
    EXPECT_EQ(row(), 1) << "only cables hold the text";
    EXPECT_TRUE(prompts_->Prompts().empty()) << "nothing is reported";

    FindSettings::Shared().typeFilters[1] = 1;
    main->Menu(77);
    EXPECT_EQ(row(), 2);
    EXPECT_FALSE(dialog().isVisible());

    // Open, it searches with what it shows and closes.
    main->Menu(76);
    // The text in the open dialog wins over the stored "150": from row 2 the next "90" is in row
    // 3.
    child<QLineEdit>(dialog(), "txtFind").setText("90");
    main->Menu(77);
    EXPECT_EQ(row(), 3);
    EXPECT_FALSE(dialog().isVisible());
}

}  // namespace
}  // namespace orvdesk
