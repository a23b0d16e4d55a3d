/*
 * Drives open branch sheets with real key and mouse events and checks copy, cut, paste and row
 * dragging by their effect on the branch, the cursor row, the prompts and the log. A copy goes two
 * ways: a readable description lands on the system clipboard, while the data a paste needs goes
 * into the application's recycle bin, from which paste takes the newest entry. Rows and items
 * count from 1, and the row after the last item is the key-in row, so a sheet has one row more
 * than its branch has items. The tests lean on SheetFixture for the project, the windows, the
 * recorded prompts and the log.
 */
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include "DesignerNumberForm.h"
#include "KeptItems.h"
#include "SheetFixture.h"
#include "presenters/SheetClipboard.h"
#include "shell/ItemClipboard.h"
#include "shell/ItemInsertion.h"
#include "shell/RecycleBin.h"
#include "shell/SheetCells.h"
#include "shell/StringTable.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/sheets/SheetModel.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

// Uses the same format that the tests pass to ItemClipboard::Text, so expected and copied levels
// are rounded alike.
std::string level(automation::Currency value) {
    return SheetCells::FormatLevel(value, "#0.0");
}

// --- The item as text ---------------------------------------------------------------------------

class ItemClipboardTest : public SheetFixture {
  protected:
    // Shows just two frequencies, index 0 and index 3, and makes the second a reverse one, so the
    // tests cover both the filter and the sign of the port loss. Frequencies count from 0 here,
    // while the items of a branch count from 1. The base SetUp runs first, since the project is
    // used right after it, and the Recalc comes last, when the items are there to get their
    // levels.
    void SetUp() override {
        SheetFixture::SetUp();
        auto frequencies = project->Frequencies();
        for (std::int16_t f = 0; f < frequencies->Count(); ++f)
            frequencies->Item(f)->SetDisplay(f == 0 || f == 3);
        frequencies->Item(0)->SetLabel("Ch 2");
        frequencies->Item(3)->SetLabel("T7");
        frequencies->Item(3)->SetReverse(true);
        trunk = branch("Trunk", {"*10.1", "150.7", "-.229", "/8"});
        trunk->Recalc();
    }
    // Builds the expected level line for the two displayed frequencies from whatever level the
    // callback returns. Two spaces stand before every entry and none after the last, as in "  31.5
    // [Ch 2]  12.0 [T7]".
    std::string entries(std::function<automation::Currency(std::int16_t)> of) {
        const auto frequencies = project->Frequencies();
        return "  " + level(of(0)) + " [" + frequencies->Item(0)->Label() + "]" + "  " +
               level(of(3)) + " [" + frequencies->Item(3)->Label() + "]";
    }
    BranchPtr trunk;
};

// The text has three lines: the name, the input levels and the thru levels. A tap's name is
// followed by a colon and its port levels, worked out here from the input: less the port loss on
// the forward frequency, plus the port loss on the reverse one. The other device types have the
// first line to themselves.
TEST_F(ItemClipboardTest, ThreeLinesWithTheDisplayedFrequenciesAndTheTapsOwnPortLevels) {
    const auto tap = trunk->Item(3);
    const automation::Currency loss = tap->Device()->PortLoss(3);
    const std::string text = ItemClipboard::Text(*tap, "#0.0");
    const std::string inputs = entries([&](std::int16_t f) { return tap->InputLevel(f); });
    const std::string thrus = entries([&](std::int16_t f) { return tap->ThruLevel(f); });
    const std::string ports = "  " + level(tap->InputLevel(0) - tap->Device()->PortLoss(0)) + " [" +
                              project->Frequencies()->Item(0)->Label() + "]  " +
                              level(tap->InputLevel(3) + loss) + " [" +
                              project->Frequencies()->Item(3)->Label() + "]";
    EXPECT_EQ(text, tap->Device()->Name() + ":" + ports + "\r\n" + inputs + "\r\n" + thrus + "\r\n")
        << "a reverse frequency's port level lies above the input by the port loss";

    // Index 3 is the tap checked above. The cable's line carries its length in brackets and ends
    // in a space, which belongs to the text.
    struct Case {
        std::int32_t index;
        std::string line1;
    } cases[] = {
        {1, "Bridger"},
        {2, "Trunk 750 (150) "},
        {4, "DC-8"},
    };
    for (const auto& c : cases) {
        const auto item = trunk->Item(c.index);
        EXPECT_EQ(ItemClipboard::Text(*item, "#0.0"),
                  c.line1 + "\r\n" + entries([&](std::int16_t f) { return item->InputLevel(f); }) +
                      "\r\n" + entries([&](std::int16_t f) { return item->ThruLevel(f); }) + "\r\n")
            << c.line1;
    }
}

// An item kept without its device is copied with the name it keeps and, having no level, no
// level entries.
TEST_F(ItemClipboardTest, AKeptItemGivesItsKeptNameAndNoLevels) {
    // The name is read while the tap still has its device; after the read-back the item can only
    // offer the name it keeps. The expected text has no colon after it and still has all three
    // line ends, so the two level lines are empty, not dropped.
    const std::string name = trunk->Item(3)->Device()->Name();
    ReadBackWithout(*project, orvdDeviceTypeTap);
    const auto kept = project->Branches()->Item(1)->Item(3);
    ASSERT_TRUE(kept->KeepsMissingDevice());
    EXPECT_EQ(ItemClipboard::Text(*kept, "#0.0"), name + "\r\n\r\n\r\n");
}

// --- Clipboard keys in the sheet ----------------------------------------------------------------

class SheetClipboardTest : public SheetFixture {};

// Row 3 of a branch with two items is the key-in row, which has no item of its own, so the copy
// falls back to item 2. The same copy is then visible in both places: the description on the
// clipboard and the key-in code in the bin.
TEST_F(SheetClipboardTest, CopyOnTheKeyInRowTakesTheLastItemAndAnEmptyBranchIgnoresTheKeys) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    w.GotoItem(3);
    key(w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Trunk 750 (150) \r\n"));
    EXPECT_EQ(app_->RecycleBin().PasteData(), trunk->Item(2)->KeyinCode());
    EXPECT_EQ(trunk->ItemCount(), 2);

    auto empty = branch("Empty");
    QtBranchWindow& e = open(empty);
    // The bin still holds the cable from the first half, so Ctrl+V would have something to paste
    // here. That the count stays at 1, the clipboard text survives and no item appears shows that
    // an empty branch ignores all three keys.
    QApplication::clipboard()->setText("kept");
    for (const Qt::Key k : {Qt::Key_C, Qt::Key_X, Qt::Key_V})
        key(e, k, Qt::ControlModifier);
    EXPECT_EQ(empty->ItemCount(), 0);
    EXPECT_EQ(app_->RecycleBin().Count(), 1u);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_TRUE(log().empty());
}

// Cutting an item that feeds a branch removes that branch as well, so the sheet asks before it
// touches anything. A refusal has to leave the items and the bin as they were. What is kept for
// pasting is the key-in code, not the link, so a pasted coupler feeds nothing.
TEST_F(SheetClipboardTest, CutOfAnItemThatFeedsBranchesAsksFirstAndPasteBringsBackTheCodeAlone) {
    app_->Options().SetInsertMode(false);
    auto trunk = branch("Trunk", {"*10.1", "/8.1", "150.7"});
    auto side = project->Branches()->Add();
    trunk->Item(2)->SetBranchTo(2, side);
    QtBranchWindow& w = open(trunk);
    w.GotoItem(2);

    const std::size_t before = prompts_->Prompts().size();
    // The answer is given before the key press, because the question is asked and answered while
    // the key is being handled.
    prompts_->AnswerMessage(kallow::MessageAnswer::Cancel);
    key(w, Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(prompts_->Prompts().size(), before + 1);
    EXPECT_EQ(prompts_->Prompts().back().text.toStdString(), StringTable::Text(253));
    EXPECT_EQ(trunk->ItemCount(), 3) << "cancelled: nothing cut";
    EXPECT_EQ(app_->RecycleBin().Count(), 0u) << "nor copied";

    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    key(w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(names(trunk), (std::vector<std::string>{"Bridger", "Trunk 750"}));
    EXPECT_EQ(project->Branches()->Count(), 1) << "the fed branch went with the coupler";
    EXPECT_EQ(app_->RecycleBin().PasteData(), "/8.1");
    // The cursor stays on row 2, which now holds the cable that moved up, and so the paste below
    // hits the cable.
    EXPECT_EQ(w.ActiveRow(), 2);

    key(w, Qt::Key_V, Qt::ControlModifier);  // replace mode: the cable becomes the coupler
    EXPECT_EQ(names(trunk), (std::vector<std::string>{"Bridger", "DC-8"}));
    EXPECT_EQ(trunk->Item(2)->BranchTo(2), nullptr);

    // Without the warning, and for an item that feeds nothing, no question.
    app_->Options().SetWarnDeleteBranch(false);
    // The new coupler gets a branch again, so the first cut has something to warn about and stays
    // silent because of the option. The second cuts the bridger, which feeds nothing. The prompt
    // count below covers both: it is still the two from before.
    trunk->Item(2)->SetBranchTo(2, project->Branches()->Add());
    w.GotoItem(2);
    key(w, Qt::Key_X, Qt::ControlModifier);
    w.GotoItem(1);
    key(w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(trunk->ItemCount(), 0);
    EXPECT_EQ(prompts_->Prompts().size(), before + 2);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix: no reported error may come from the sheet, whatever else was reported.
    for (const auto& source : reported())
        EXPECT_EQ(source.rfind("Orvdesk.frmSheet", 0), std::string::npos) << source;
}

// In replace mode a paste on row 2 puts the new item in place of the feeder, in insert mode in
// front of it. On the key-in row both modes append. In all four cases the cursor goes to the row
// below the one pasted on, from 2 to 3 or from 4 to 5, so repeated pastes run down the branch.
TEST_F(SheetClipboardTest, PasteReplacesOrInsertsAndMovesDownTheBranch) {
    struct Case {
        bool insertMode;
        std::int32_t row;
        std::vector<std::string> after;
        std::int32_t cursor;
    } cases[] = {
        {false, 2, {"Bridger", "Line extender", "Trunk 750"}, 3},
        {true, 2, {"Bridger", "Line extender", "Feeder 500", "Trunk 750"}, 3},
        {false, 4, {"Bridger", "Feeder 500", "Trunk 750", "Line extender"}, 5},
        {true, 4, {"Bridger", "Feeder 500", "Trunk 750", "Line extender"}, 5},
    };
    for (const auto& c : cases) {
        auto trunk = branch("Trunk", {"*10.1", "80.5", "150.7"});
        app_->Options().SetInsertMode(c.insertMode);
        // The code is pushed straight into the bin, with no copy beforehand, so this also shows
        // that paste reads the bin and not the system clipboard.
        app_->RecycleBin().Push("*12");
        QtBranchWindow& w = open(trunk);
        w.GotoItem(c.row);
        key(w, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(names(trunk), c.after) << c.insertMode << " row " << c.row;
        EXPECT_EQ(w.ActiveRow(), c.cursor) << c.insertMode << " row " << c.row;
        // No row may be left waiting for input after a paste, and the sheet must have one row per
        // item plus the key-in row, or sheet and branch have drifted apart.
        EXPECT_EQ(w.PendingInsertRow(), 0);
        EXPECT_EQ(w.Rows().Count(), trunk->ItemCount() + 1);
        sheets().CloseAllBranches();
    }
    EXPECT_TRUE(log().empty());
}

// A copied kept row pastes back as an item that keeps the same device name and code, where a new
// item goes; over an item it cannot go, and the designer hears why.
TEST_F(SheetClipboardTest, ACopiedKeptRowPastesBackKeptOrSaysWhyNot) {
    branch("Source", {"150.7", "-.229"});
    ReadBackWithout(*project, orvdDeviceTypeTap);
    const auto copied = project->Branches()->Item(1)->Item(2);
    ASSERT_TRUE(copied->KeepsMissingDevice());
    QtBranchWindow& source = open(project->Branches()->Item(1));
    source.GotoItem(2);
    key(source, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        QString::fromStdString(copied->KeptDeviceName() + "\r\n")));

    // Inserting works on any row and so does appending in replace mode. Replace mode on row 1
    // would have to turn an existing item into one without a device; that is refused with a
    // message and the branch stays as it was. One copy serves all four cases, since a paste does
    // not use up the entry.
    struct Case {
        bool insertMode;
        std::int32_t row;
        std::int32_t keptAt;  // 0: nothing pasted
    } cases[] = {{true, 1, 1}, {true, 4, 4}, {false, 4, 4}, {false, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.insertMode << " row " << c.row);
        const auto trunk = branch("Trunk", {"*10.1", "150.7", "150.7"});
        app_->Options().SetInsertMode(c.insertMode);
        QtBranchWindow& w = open(trunk);
        const std::size_t before = prompts_->Prompts().size();
        w.GotoItem(c.row);
        key(w, Qt::Key_V, Qt::ControlModifier);
        if (c.keptAt == 0) {
            EXPECT_EQ(names(trunk),
                      (std::vector<std::string>{"Bridger", "Trunk 750", "Trunk 750"}));
            ASSERT_EQ(prompts_->Prompts().size(), before + 1);
            EXPECT_EQ(prompts_->Prompts().back().text.toStdString(),
                      SheetClipboard::KeptDeviceNotPasted(copied->KeptDeviceName()));
        } else {
            ASSERT_EQ(trunk->ItemCount(), 4);
            const auto pasted = trunk->Item(c.keptAt);
            EXPECT_TRUE(pasted->KeepsMissingDevice());
            EXPECT_EQ(pasted->KeptDeviceName(), copied->KeptDeviceName());
            EXPECT_EQ(pasted->KeyinCode(), copied->KeyinCode());
            EXPECT_EQ(w.Rows().ItemAt(c.keptAt), pasted);
            EXPECT_EQ(prompts_->Prompts().size(), before);
        }
        EXPECT_EQ(w.PendingInsertRow(), 0);
        EXPECT_EQ(w.Rows().Count(), trunk->ItemCount() + 1);
        // The sheet is hidden before its branch is removed from the project. Just this one goes,
        // because the source branch is still needed for the comparisons of the next round.
        sheets().SetVisible(trunk, false);
        project->Branches()->Remove(trunk);
    }
    EXPECT_TRUE(log().empty());
}

// Kept rows copied and pasted at the end, and one cut and pasted there, in each designer locale:
// each pasted item is the copied one whole (price, lock, drops, length), the move leaves the
// branch's cost as it was, and once the equipment has the devices again the pasted tap has its
// own code, which a save writes as the file's form.
TEST_F(SheetClipboardTest, AKeptRowCopiedOrMovedIsPastedWhole) {
    const std::string full = (folder_ / "full.dsgn").string();
    const std::string saved = (folder_ / "saved.dsgn").string();
    InEachDesignerLocale([&](const char* locale, const DesignerNumberForm&) {
        SCOPED_TRACE(locale);
        sheets().CloseAllBranches();
        // Removes the first branch until none is left, because the others move down with each
        // removal. The branch made next is then the only one, on which Item(1) after the read-back
        // and the query at the end rely.
        while (project->Branches()->Count() > 0)
            project->Branches()->Remove(project->Branches()->Item(1));
        const auto made = branch("Source", {"*12.1", "150.7", "-8.829"});
        // Unlocks the tap alone, so the three items do not share one lock state and a paste that
        // set a fixed one would be noticed.
        made->Item(3)->SetLocked(false);
        // This file is written while the equipment is complete and later serves to bring the
        // devices back; the read-back in the next step takes them away.
        project->Save(full);
        ReadBackWithoutDevices(*project, "DeviceName IN ('Line extender', 'Trunk 750', 'Tap8-29')");
        const auto source = project->Branches()->Item(1);
        for (std::int32_t i = 1; i <= 3; ++i)
            ASSERT_TRUE(source->Item(i)->KeepsMissingDevice()) << i;
        const automation::Currency cost = source->Cost();
        ASSERT_EQ(source->Item(1)->Cost(), automation::Currency::FromInteger(850));
        app_->Options().SetInsertMode(false);
        QtBranchWindow& w = open(source);
        for (std::int32_t row = 1; row <= 3; ++row) {
            w.GotoItem(row);
            key(w, Qt::Key_C, Qt::ControlModifier);
            // The item count is read anew in each round, so the pastes go to the key-in rows 4, 5
            // and 6 and item i has its copy at i + 3.
            w.GotoItem(source->ItemCount() + 1);
            key(w, Qt::Key_V, Qt::ControlModifier);
        }
        ASSERT_EQ(source->ItemCount(), 6);
        for (std::int32_t i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            const auto copied = source->Item(i);
            const auto pasted = source->Item(i + 3);
            EXPECT_TRUE(pasted->KeepsMissingDevice());
            EXPECT_EQ(pasted->KeyinCode(), copied->KeyinCode());
            EXPECT_EQ(pasted->Cost(), copied->Cost());
            EXPECT_EQ(pasted->Locked(), copied->Locked());
            EXPECT_EQ(pasted->DropCount(), copied->DropCount());
            EXPECT_EQ(pasted->CableLength(), copied->CableLength());
        }
        EXPECT_EQ(source->Cost(), cost + cost);

        // The line extender moved to the end.
        w.GotoItem(1);
        key(w, Qt::Key_X, Qt::ControlModifier);
        w.GotoItem(source->ItemCount() + 1);
        key(w, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(source->ItemCount(), 6);
        EXPECT_EQ(source->Cost(), cost + cost);
        EXPECT_EQ(source->Item(6)->Cost(), automation::Currency::FromInteger(850));
        EXPECT_TRUE(source->Item(6)->Locked());

        // With the devices back, the tap no longer lives on kept data. Its drop count and code
        // then come with a device present, and the code must still equal that of the tap that was
        // never copied.
        project->ApplyEquipment(full, orvdLoadEquipmentNoMatch);
        const auto tap = source->Item(5);
        ASSERT_NE(tap->Device(), nullptr);
        EXPECT_EQ(tap->DropCount(), 8);
        EXPECT_EQ(tap->KeyinCode(), source->Item(2)->KeyinCode());
        project->Save(saved);
        // Reads the saved file directly instead of loading it, because a load could hide a code
        // written in the number form of the current locale. The stored code has a point in every
        // locale.
        brannoc::sqlite::Database db(saved, brannoc::sqlite::Database::Mode::ReadOnly);
        auto query = db.Prepare("SELECT KeyInCode FROM BranchItem WHERE ItemNum = 5");
        ASSERT_TRUE(query.Step());
        EXPECT_EQ(query.Text(0), "-8.829");
    });
    EXPECT_TRUE(log().empty());
}

// A copied item of an older project, which keeps a code and no device name, goes over another
// item once applied equipment has its device: found by that code.
TEST_F(SheetClipboardTest, ACopiedKeptCodeTakesTheDeviceAppliedEquipmentBrings) {
    // Works on copies in the test's own folder, so loading and applying cannot alter the fixture
    // files.
    for (const char* name : {"kept19.des", "equip5.spe", "equip6.spe"})
        std::filesystem::copy_file(std::string(ORVDESK_TEST_FIXTURES "/kept-items/") + name,
                                   folder_ / name);
    sheets().CloseAllBranches();
    project->Load((folder_ / "kept19.des").string());
    const auto main = project->Branches()->Item(1);
    ASSERT_TRUE(main->Item(2)->KeepsMissingDevice());
    ASSERT_EQ(main->Item(2)->KeptDeviceName(), "");
    app_->Options().SetInsertMode(false);
    QtBranchWindow& w = open(main);
    w.GotoItem(2);
    key(w, Qt::Key_C, Qt::ControlModifier);
    // The order is the point of the test: the copy was made while the device was missing, and the
    // paste comes after the equipment brought it. The bin entry must therefore be resolved at
    // paste time, which is why replacing item 1 works here without the refusal that a still
    // missing device meets.
    project->ApplyEquipment((folder_ / "equip6.spe").string(), orvdLoadEquipmentNoMatch);
    const std::size_t before = prompts_->Prompts().size();
    w.GotoItem(1);
    key(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompts_->Prompts().size(), before);
    ASSERT_NE(main->Item(1)->Device(), nullptr);
    EXPECT_EQ(main->Item(1)->Device()->Name(), "AMP77");
    EXPECT_TRUE(main->Item(1)->Locked());
}

// The loop copies rows 1 and 2 in turn, and the last round, n = 25, gives row 25 % 2 + 1 = 2, so
// the newest entry is the cable. Two pastes in a row both yield it, and the cursor goes from 3
// over 4 to 5.
TEST_F(SheetClipboardTest, TheTwentySixthCopyDropsTheOldestAndPasteKeepsTakingTheNewest) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    for (int n = 0; n < 26; ++n) {
        w.GotoItem(n % 2 + 1);
        key(w, Qt::Key_C, Qt::ControlModifier);
    }
    EXPECT_EQ(app_->RecycleBin().Count(), RecycleBin::kCapacity);
    EXPECT_EQ(app_->RecycleBin().PasteData(), "150.7");
    w.GotoItem(3);
    key(w, Qt::Key_V, Qt::ControlModifier);
    key(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(names(trunk),
              (std::vector<std::string>{"Bridger", "Trunk 750", "Trunk 750", "Trunk 750"}));
    EXPECT_EQ(w.ActiveRow(), 5);
}

// The same unusable code is pasted in two places. Over an item nothing changes except the cursor.
// On the key-in row a row was already begun for the paste, so it has to be taken back, and this
// failure is reported to the log, though without adding an item.
TEST_F(SheetClipboardTest, ACodeTheBranchRefusesIsSilentOnAnItemAndWithdrawsAPastedRow) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    app_->Options().SetInsertMode(false);
    app_->RecycleBin().Push("//");  // no key-in code
    w.GotoItem(1);
    key(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(names(trunk), (std::vector<std::string>{"Bridger", "Trunk 750"}));
    EXPECT_EQ(w.ActiveRow(), 2) << "the cursor moves on";
    EXPECT_TRUE(log().empty()) << "no message";

    w.GotoItem(3);
    key(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(trunk->ItemCount(), 2);
    EXPECT_EQ(w.PendingInsertRow(), 0);
    EXPECT_EQ(w.Rows().Count(), 3) << "the pending row was withdrawn";
    // The whole list is compared, so exactly one report exists and the first paste added none.
    EXPECT_EQ(reported(), std::vector<std::string>{"Orvdesk.frmSheet.ClipboardKeypress"});
}

// The main window's Edit Code command and the sheet's own F2 both open the Code cell.
TEST_F(SheetClipboardTest, EditCodeAndF2OpenTheCodeCellOfTheActiveRow) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    // An open cell editor is a line edit inside the sheet's viewport. Visibility is checked as
    // well, because an editor that has been closed can stay a child for a while before Qt deletes
    // it; for the same reason events are processed after each SetEditMode(false).
    const auto editing = [&] {
        for (auto* edit : w.Form()->Sheet()->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return true;
        return false;
    };
    for (const int row : {1, 2}) {
        w.GotoItem(row);
        dynamic_cast<QtMainWindow*>(app_->MainForm())->Menu(38);
        EXPECT_TRUE(editing()) << row;
        w.SetEditMode(false);
        QApplication::processEvents();
        ASSERT_FALSE(editing());
        key(w, Qt::Key_F2);
        EXPECT_TRUE(editing()) << row;
        EXPECT_EQ(w.ActiveRow(), row);
        w.SetEditMode(false);
        QApplication::processEvents();
    }
    w.GotoItem(3);  // the key-in row's cells are locked
    dynamic_cast<QtMainWindow*>(app_->MainForm())->Menu(38);
    key(w, Qt::Key_F2);
    EXPECT_FALSE(editing());
    EXPECT_EQ(trunk->ItemCount(), 2);
    EXPECT_TRUE(log().empty());
}

// --- Dragging a row -----------------------------------------------------------------------------

class SheetDragTest : public SheetFixture {
  protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // The drag starts on the icon column, so it has to be shown or there is nothing to press
        // on.
        app_->Options().SetBranchShowIcons(true);
        SheetWindow::Beep() = [this] { ++beeps; };
    }
    void TearDown() override {
        // The beep hook is shared by all sheets and outlives the test, and the counting version
        // holds a pointer to this fixture. It must be replaced before the fixture goes, or a later
        // beep would write to a dead object.
        SheetWindow::Beep() = [] { QApplication::beep(); };
        SheetFixture::TearDown();
    }
    // Sheet rows and columns count from 1, model indexes from 0, hence the two subtractions. The
    // cell has to lie inside the visible part of the sheet for the point to be of use.
    static QPoint cellPoint(QtBranchWindow& w, int row, int column) {
        QTableView* view = w.Form()->Sheet();
        return view->visualRect(view->model()->index(row - 1, column - 1)).center();
    }
    static void pickUp(QtBranchWindow& w, int row) {
        QTest::mousePress(w.Form()->Sheet()->viewport(), Qt::LeftButton, {},
                          cellPoint(w, row, sheetcol::Icon));
    }
    static void moveTo(QtBranchWindow& w, const QPoint& at) {
        // Built by hand to name the left button as held while no button changes, which is how Qt
        // describes a move in the course of a drag.
        QMouseEvent move(QEvent::MouseMove, at, w.Form()->Sheet()->viewport()->mapToGlobal(at),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(w.Form()->Sheet()->viewport(), &move);
    }
    static void dropAt(QtBranchWindow& w, const QPoint& at) {
        QTest::mouseRelease(w.Form()->Sheet()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    int beeps = 0;
};

TEST_F(SheetDragTest, DroppedRowsMoveBeforeTheRowUnderThePointerAndOutsideTheRowsItBeeps) {
    // The picked row is always row 2. Dropped on row 5 it lands before the line extender and ends
    // up fourth, because its own old place closes. Dropped on row 3 it goes before the row that
    // already followed it, so the order stays the same without a beep; below the rows the order
    // stays too, but with one.
    struct Case {
        const char* where;
        int row;  // 0: below the rows
        std::vector<std::string> after;
        int beeps;
    } cases[] = {
        {"row 5", 5, {"Bridger", "Feeder 500", "Tap2-29", "Trunk 750", "Line extender", "PS60"}, 0},
        {"row 3", 3, {"Bridger", "Trunk 750", "Feeder 500", "Tap2-29", "Line extender", "PS60"}, 0},
        {"key-in row",
         7,
         {"Bridger", "Feeder 500", "Tap2-29", "Line extender", "PS60", "Trunk 750"},
         0},
        {"below the rows",
         0,
         {"Bridger", "Trunk 750", "Feeder 500", "Tap2-29", "Line extender", "PS60"},
         1},
    };
    for (const auto& c : cases) {
        beeps = 0;
        auto trunk = branch("Trunk", {"*10.1", "150.7", "80.5", "-.229", "*12.1", "+1"});
        QtBranchWindow& w = open(trunk);
        // The form is made tall enough to show the key-in row and to leave empty space below it,
        // where the last case drops.
        w.Form()->resize(700, 400);
        QApplication::processEvents();
        pickUp(w, 2);
        ASSERT_TRUE(w.Form()->DragFlag()) << c.where;
        EXPECT_EQ(app_->Status(), "Dragging item from #2 [Trunk 750]");
        EXPECT_EQ(background(w, 2, sheetcol::Name), QColor(0xC0, 0xC0, 0xC0));
        const QPoint at = c.row ? cellPoint(w, c.row, sheetcol::Name)
                                : QPoint(40, w.Form()->Sheet()->viewport()->height() - 3);
        moveTo(w, at);
        if (c.row) {
            EXPECT_EQ(w.ActiveRow(), c.row) << "the cursor follows the pointer";
        }
        dropAt(w, at);
        EXPECT_EQ(names(trunk), c.after) << c.where;
        EXPECT_EQ(beeps, c.beeps) << c.where;
        EXPECT_FALSE(w.Form()->DragFlag());
        EXPECT_EQ(app_->Status(), "");
        // Rows up to the last item must have lost the grey of the dragged row; the key-in row is
        // left out.
        for (int r = 1; r < w.Rows().Count(); ++r)
            EXPECT_NE(background(w, r, sheetcol::Name), QColor(0xC0, 0xC0, 0xC0)) << r;
        sheets().CloseAllBranches();
    }
    EXPECT_TRUE(log().empty());
}

// A key press gives the drag up without moving anything: the grey disappears and the order stays,
// and the character does not change the branch. The status line alone keeps the drag's text,
// unlike after a drop, which empties it.
TEST_F(SheetDragTest, ATypedCharacterEndsTheDragAndLeavesItsStatusText) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    pickUp(w, 1);
    ASSERT_TRUE(w.Form()->DragFlag());
    EXPECT_EQ(w.Form()->Sheet()->viewport()->cursor().shape(), Qt::BitmapCursor)
        << "the device's picture under the pointer";
    // A point left of and above the viewport is no place to drop, and the pointer shows this
    // before the button is released.
    moveTo(w, QPoint(-20, -20));
    EXPECT_EQ(w.Form()->Sheet()->viewport()->cursor().shape(), Qt::ForbiddenCursor);
    QTest::keyClick(w.Form()->Sheet(), Qt::Key_A);
    EXPECT_FALSE(w.Form()->DragFlag());
    EXPECT_NE(background(w, 1, sheetcol::Name), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(app_->Status(), "Dragging item from #1 [Bridger]");
    EXPECT_EQ(names(trunk), (std::vector<std::string>{"Bridger", "Trunk 750"}));
}

// Here the drag begins with a menu command and no button is held. The press and release on row 3
// therefore act as the drop, not as a new pick-up, and the bridger lands before the feeder.
TEST_F(SheetDragTest, TheMoveCommandPicksUpTheCurrentItemAndAClickOnARowDropsIt) {
    auto trunk = branch("Trunk", {"*10.1", "150.7", "80.5"});
    QtBranchWindow& w = open(trunk);
    auto& main = *dynamic_cast<QtMainWindow*>(app_->MainForm());
    w.GotoItem(4);
    main.Menu(81);
    EXPECT_FALSE(w.DragMode()) << "nothing to pick up on the key-in row";
    w.GotoItem(1);
    ASSERT_EQ(w.CurrentItem(), trunk->Item(1));
    // The command acts through the main window, so the sheet under test has to be its current one;
    // otherwise a missing drag would say nothing about the sheet.
    ASSERT_EQ(app_->BranchWindows().CurrentWindow(), &w);
    main.Menu(81);
    ASSERT_TRUE(w.DragMode());
    EXPECT_EQ(app_->Status(), "Dragging item from #1 [Bridger]");
    const QPoint at = cellPoint(w, 3, sheetcol::Name);
    QTest::mousePress(w.Form()->Sheet()->viewport(), Qt::LeftButton, {}, at);
    dropAt(w, at);
    EXPECT_EQ(names(trunk), (std::vector<std::string>{"Trunk 750", "Bridger", "Feeder 500"}));
    EXPECT_FALSE(w.DragMode());
    EXPECT_TRUE(log().empty());
}

// Saves a picture of the form during a drag and checks in the image itself that the dragged row is
// grey. The drop on row 4 then puts the cable before the feeder, at index 2 of the zero-based name
// list.
TEST_F(SheetDragTest, PictureOfASheetMidDrag) {
    project->SetAutoCalc(true);
    auto trunk = branch("Trunk", {"*10.1", "150.7", "-.229", "80.5", "-.426"});
    QtBranchWindow& w = open(trunk);
    w.Form()->resize(620, 260);
    QApplication::processEvents();
    pickUp(w, 2);
    moveTo(w, cellPoint(w, 4, sheetcol::Name));
    QApplication::processEvents();
    const QImage image = w.Form()->grab().toImage();
    ASSERT_TRUE(image.save(QString::fromStdString(picture("sheet-mid-drag").string())));
    // The image shows the whole form, while cellPoint counts from the sheet's viewport, so the
    // point is mapped to the form before its pixel is read.
    const QPoint grey = w.Form()->Sheet()->viewport()->mapTo(
        w.Form(), cellPoint(w, 2, sheetcol::Name) + QPoint(20, 0));
    EXPECT_EQ(image.pixelColor(grey), QColor(0xC0, 0xC0, 0xC0));
    dropAt(w, cellPoint(w, 4, sheetcol::Name));
    EXPECT_EQ(names(trunk)[2], "Trunk 750");
}

}  // namespace
}  // namespace orvdesk::testing
