/*
 * Tests the branch sheets and the set of their windows inside one process. A test builds a branch,
 * opens its sheet, acts through the model, a window method or keys, and compares the sheet's rows,
 * reached by Rows(), and its widgets, reached by Form(), with the branch. BranchSheetTest calls
 * methods directly, while SheetEditingTest sends keys to the grid or its open cell editor. Items
 * and sheet rows count from 1 but Qt's model from 0, hence the many "- 1". Some changes reach the
 * sheet or the menus only when the event loop runs, so processEvents() must come before their
 * checks.
 */
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraSettings.h>

#include "SheetFixture.h"
#include "shell/AppClass.h"
#include "shell/AppClassEvents.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetModel.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using namespace brannoc;
using automation::Currency;

// Records which branches the controller reports closed, in order.
class UnloadLog : public AppClassEvents {
  public:
    // Stores the name rather than the branch, so the log can be compared after the windows are
    // gone.
    void UnloadBranch(const BranchPtr& branch) override { closed.push_back(branch->Name()); }
    std::vector<std::string> closed;
};

// The sheets' fixture under this file's own names: each test opens what it needs.
class BranchSheetTest : public testing::SheetFixture {
  protected:
    // Rows count from 1, and the sheetcol value indexes cells as it stands, without the minus one
    // that Qt's model indexes need.
    static std::string cell(const QtBranchWindow& w, int row, int column) {
        return w.Rows().At(row).cells[static_cast<std::size_t>(column)].text;
    }
    // A row without an item, pending or key-in, reads "-", so a comparison shows where such rows
    // stand as well as the order of the codes.
    static std::vector<std::string> codes(const QtBranchWindow& w) {
        std::vector<std::string> out;
        for (int r = 1; r <= w.Rows().Count(); ++r)
            out.push_back(w.Rows().ItemAt(r) ? cell(w, r, sheetcol::Code) : "-");
        return out;
    }

    // The fixture's members under this test's own names.
    std::filesystem::path& folder = folder_;
    // These are references to the fixture's members, not copies, so they follow when the fixture
    // fills or replaces a member after this object was constructed.
    kallow::ScriptedPromptService*& prompts = prompts_;
    std::unique_ptr<zemtra::ZemtraSettings>& settings = settings_;
    std::unique_ptr<AppClass>& app = app_;
};

// The first window opens in the free middle between the tool windows, covering none of them.
TEST_F(BranchSheetTest, FirstWindowTakesTheFreeMiddleAndFurtherOnesStepDownFromTheActiveOne) {
    auto a = branch("A"), b = branch("B"), c = branch("C");
    QtBranchWindow& first = open(a);
    QMdiArea* area = first.Form()->mdiArea();
    ASSERT_NE(area, nullptr);
    const QSize client = area->size();
    const QRect free = area->viewport()->rect();
    int tools = 0;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        // The list of sub-windows holds the branch's own window and hidden ones too; neither says
        // anything about covering a tool window.
        if (sub == first.Form() || !sub->isVisible())
            continue;
        ++tools;
        EXPECT_FALSE(first.Form()->geometry().intersects(sub->geometry()))
            << sub->windowTitle().toStdString();
    }
    // Without this the loop above could pass by having found no tool window to compare with.
    EXPECT_GE(tools, 5) << "the tool windows of a first start";
    EXPECT_TRUE(free.contains(first.Form()->geometry()));
    EXPECT_GE(first.Form()->width(), free.width() * 3 / 10);
    EXPECT_GE(first.Form()->height(), free.height() * 3 / 10);
    QtBranchWindow& second = open(b);
    EXPECT_EQ(second.Form()->geometry(), first.Form()->geometry().translated(20, 24));
    // A window that would reach past the client area starts the cascade again where the first
    // opened, clear of the tool windows, rather than over them in the top-left corner.
    second.Form()->setGeometry(client.width() - 360, client.height() - 130, 350, 120);
    // The second window's right edge lies 10 pixels inside the area and its bottom edge 10. A step
    // of 20 and 24 would carry the third 10 pixels past the right and 14 past the bottom, so it
    // goes to the first window's corner. It still takes its size, 350 by 120, from the active
    // window.
    QtBranchWindow& third = open(c);
    EXPECT_EQ(third.Form()->geometry(), QRect(first.Form()->geometry().topLeft(), QSize(350, 120)));
    EXPECT_EQ(third.Form()->minimumSize(), QSize(333, 110));
    EXPECT_FALSE(third.NodeView()) << "a new window starts unsplit";
}

TEST_F(BranchSheetTest, BranchWithoutItemsShowsTheKeyInRowOnly) {
    auto empty = branch("Empty");
    QtBranchWindow& w = open(empty);
    // The key-in row counts as a row: a sheet has one row more than the branch has items, and one
    // more again while a row is pending.
    EXPECT_EQ(w.Rows().Count(), 1);
    EXPECT_EQ(w.Form()->Sheet()->model()->rowCount(), 1);
    EXPECT_EQ(w.CurrentItem(), nullptr);
    EXPECT_EQ(cell(w, 1, sheetcol::Level),
              SheetCells::FormatLevel(plant::dB(38), app->NumberFormat()))
        << "an empty branch hands on its start level";
    // The key-in row's own code cell is locked because a key typed there opens a pending row above
    // it, and the code goes into that one.
    EXPECT_TRUE(w.Rows().At(1).cells[sheetcol::Code].locked);
    EXPECT_EQ(w.Rows().At(1).cells[sheetcol::Icon].picture, sheetpicture::KeyIn);
    EXPECT_EQ(w.Form()->findChild<QLineEdit*>("txtComment")->text(), "");
    EXPECT_EQ(w.Form()->windowTitle(), "Empty");
}

// The key-in row of an empty branch shows the levels fed into it, as it does once its last item
// is cleared: start levels set on an open root branch, and a sub-branch fed by its parent's
// calculation, which the empty branch never had a calculation of its own to take over.
TEST_F(BranchSheetTest, AnEmptyBranchsKeyInRowShowsWhatItIsFed) {
    auto main = branch("Main", {"150.7", "/8.1"});
    auto side = branch("Side");
    auto fresh = branch("Fresh");
    QtBranchWindow& sideSheet = open(side);
    QtBranchWindow& freshSheet = open(fresh);
    // The values come in two pairs, 20 and 40, so a row that mixed up the lower and upper
    // frequencies would show.
    const double set[4] = {20, 20, 40, 40};
    for (std::int16_t f = 0; f < 4; ++f)
        fresh->SetBranchInput(f, plant::dB(set[f]));
    main->Item(2)->SetBranchTo(2, side);
    // Calculating the parent is what hands the levels to the side branch. The side branch is never
    // calculated itself, so its sheet has to take the levels from the branch's inputs.
    main->Recalc(0);
    QApplication::processEvents();
    // This is how a missing level is written. Comparing with it below makes sure that the equal
    // texts are real levels and not two empty ones.
    const std::string none = SheetCells::FormatLevel(Currency(), app->NumberFormat());
    for (std::int16_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(cell(freshSheet, 1, sheetcol::Level + f),
                  SheetCells::FormatLevel(plant::dB(set[f]), app->NumberFormat()));
        EXPECT_EQ(freshSheet.Form()->StartLevel(f)->text().toStdString(),
                  cell(freshSheet, 1, sheetcol::Level + f));
        ASSERT_NE(side->BranchInput(f), Currency()) << "the splitter feeds the side branch";
        EXPECT_EQ(cell(sideSheet, 1, sheetcol::Level + f),
                  SheetCells::FormatLevel(side->BranchInput(f), app->NumberFormat()));
        EXPECT_NE(cell(sideSheet, 1, sheetcol::Level + f), none);
    }
    // Typed into and cleared again, the row still shows them.
    fresh->AddItem("150.7");
    // Once calculated with an item, the branch has outputs of its own. With the item removed the
    // key-in row has to return to the start level, 40 for frequency 2, and not keep the cable's
    // output.
    fresh->Recalc(0);
    fresh->RemoveItem(1);
    QApplication::processEvents();
    EXPECT_EQ(cell(freshSheet, 1, sheetcol::Level + 2),
              SheetCells::FormatLevel(plant::dB(40), app->NumberFormat()));
}

TEST_F(BranchSheetTest, ReferenceLinesOfRootAndChildBranches) {
    auto main = branch("Main", {"150.7", "/8.1"});
    auto child = branch("Side");
    main->Item(2)->SetBranchTo(2, child);
    child->SetReference("Leg 2");
    main->SetReference("Start Levels");
    QtBranchWindow& root = open(main);
    QtBranchWindow& side = open(child);
    // A root shows just its own reference behind six blanks. A child puts the parent's name and
    // the feeding device's name in front, joined by the path separator.
    EXPECT_EQ(root.Form()->Reference()->text(), "      Start Levels");
    EXPECT_EQ(root.Form()->Reference()->toolTip(), " Start Levels ");
    EXPECT_EQ(side.Form()->Reference()->text(), "      Main : DC-8 : Leg 2");
    app->Options().SetPathSeparator("/");
    EXPECT_EQ(side.Form()->Reference()->text(), "      Main / DC-8 / Leg 2")
        << "the preference rewrites every open window";
}

TEST_F(BranchSheetTest, SetKeepsActivationOrderAndClosesMostRecentFirst) {
    auto a = branch("A"), b = branch("B"), c = branch("C");
    UnloadLog log;
    app->Advise(&log);
    open(a);
    open(b);
    open(c);
    // Focus moves A to the front of the activation order, which becomes A, C, B. Windows() keeps
    // the order of opening, and closing all follows the activation order, as the log shows.
    sheets().Window(a)->SetFocus();
    EXPECT_EQ(sheets().CurrentWindow()->Branch(), a);
    EXPECT_EQ(sheets().Second()->Branch(), c);
    std::vector<std::string> opened;
    for (auto* w : sheets().Windows())
        opened.push_back(w->Branch()->Name());
    EXPECT_EQ(opened, (std::vector<std::string>{"A", "B", "C"}));
    open(a);
    EXPECT_EQ(sheets().Count(), 3) << "showing an open branch opens no second window";
    sheets().CloseAllBranches();
    EXPECT_EQ(log.closed, (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(sheets().Count(), 0);
    EXPECT_EQ(sheets().CurrentWindow(), nullptr);
    sheets().SetVisible(a, false);  // no window: nothing happens
    // The application was given the address of a local object, so it has to be withdrawn before
    // the test ends.
    app->Unadvise(&log);
}

TEST_F(BranchSheetTest, FailedWindowLeavesTheSetAndClosingAllEnds) {
    auto stray = Branch::Create();  // belongs to no project: filling its window fails
    // The error has to reach the caller, and the window begun for the branch must leave both the
    // set and the activation order.
    EXPECT_THROW(sheets().SetVisible(stray, true), automation::Error);
    EXPECT_EQ(sheets().Count(), 0);
    EXPECT_TRUE(sheets().WindowOrder().empty());
    // Has to return even after a failed opening; an entry left behind would still be waiting to be
    // closed here.
    sheets().CloseAllBranches();
    EXPECT_EQ(sheets().Count(), 0);
}

TEST_F(BranchSheetTest, ItemAddedByAutomationGetsItsOwnRow) {
    auto trunk = branch("Trunk", {"*10.1", "150.7", "-4"});
    QtBranchWindow& w = open(trunk);
    trunk->AddItem("-8", nullptr, 2);  // no pending row: an automation client's call
    // Compared with the model's codes rather than the typed ones, because a tap's code gains its
    // loss when it is added. The "-" at the end is the key-in row.
    EXPECT_EQ(codes(w), (std::vector<std::string>{
                            trunk->Item(1)->KeyinCode(), trunk->Item(2)->KeyinCode(),
                            trunk->Item(3)->KeyinCode(), trunk->Item(4)->KeyinCode(), "-"}));
    EXPECT_EQ(w.Rows().ItemAt(2), trunk->Item(2));
    EXPECT_EQ(w.Rows().ItemAt(3), trunk->Item(3)) << "the item that stood there keeps its row";
}

// An item whose device the equipment lacks (a design inserted into one without taps) shows the
// code and device name its file gave it, also once a recalculation refills its row.
TEST_F(BranchSheetTest, AnItemWithoutItsDeviceShowsItsCodeAndNameThroughARecalculation) {
    auto trunk = branch("Trunk", {"*10.1", "150.7", "-4"});
    const std::string tapCode = trunk->Item(3)->KeyinCode();
    const std::string tapName = trunk->Item(3)->Device()->Name();
    const std::string file = (folder / "trunk.dsgn").string();
    project->Save(file);
    // The names are gathered first and removed in a second loop, because removing from the
    // collection while iterating over it would disturb the iteration.
    std::vector<std::string> taps;
    for (const auto& device : *project->Devices())
        if (device->DeviceType() == orvdDeviceTypeTap)
            taps.push_back(device->Name());
    for (const auto& name : taps)
        project->Devices()->Remove(name);
    // With true the file's branches are added to the open project instead of replacing it, so the
    // inserted branch is the last one.
    project->Load(file, true);
    const auto inserted = project->Branches()->Item(project->Branches()->Count());
    // The precondition of the test: with a device found, code and name would come from the
    // catalogue and the checks below would prove nothing.
    ASSERT_EQ(inserted->Item(3)->Device(), nullptr);
    QtBranchWindow& w = open(inserted);
    for (const char* when : {"opened", "recalculated"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(cell(w, 3, sheetcol::Code), tapCode);
        EXPECT_EQ(cell(w, 3, sheetcol::Name), tapName);
        // The first pass reads the sheet as opened. This recalculation then refills the rows, and
        // the second pass reads them again.
        inserted->Recalc();
        QApplication::processEvents();
    }
}

TEST_F(BranchSheetTest, KeyInThroughThePendingRowFillsIt) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    // The rows are now amplifier, pending, cable, key-in. Row 3 therefore shows item 2, and row
    // numbers below the pending row run one ahead of item numbers.
    w.InsertRow(2);
    EXPECT_EQ(w.PendingInsertRow(), 2);
    w.GotoItem(2);
    EXPECT_EQ(w.CurrentItem(), nullptr) << "the pending row holds no item";
    // The rows below the pending one still name their own items.
    w.GotoItem(3);
    EXPECT_EQ(w.CurrentItem(), trunk->Item(2));
    w.GotoItem(2);
    // The commit turns the pending row into item 2 instead of adding another row. The count stays
    // at 4: three items and the key-in row.
    ASSERT_TRUE(w.CommitCell(2, sheetcol::Code, "-4"));
    EXPECT_EQ(w.PendingInsertRow(), 0);
    EXPECT_EQ(trunk->ItemCount(), 3);
    EXPECT_EQ(w.Rows().ItemAt(2), trunk->Item(2));
    EXPECT_EQ(w.Rows().Count(), 4);
}

TEST_F(BranchSheetTest, CommentLineFollowsTheItemOfTheRowWhileARowIsPending) {
    auto trunk = branch("Trunk", {"*10.1", "150.7", "-4"});
    trunk->Item(1)->SetComment("first");
    trunk->Item(2)->SetComment("second");
    trunk->Item(3)->SetComment("third");
    QtBranchWindow& w = open(trunk);
    auto* comment = w.Form()->findChild<QLineEdit*>("txtComment");
    w.InsertRow(2);
    w.GotoItem(3);
    EXPECT_EQ(comment->text(), "second") << "row 3 shows item 2 below the pending row";
    w.GotoItem(2);
    EXPECT_EQ(comment->text(), "") << "the pending row has no item";
}

TEST_F(BranchSheetTest, InsertItemBounds) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    // With two items the valid positions are 1 to 3, where 3 is the key-in row. 0 and -1 lie below
    // that range, and 4 is the first value above it.
    for (std::int32_t index : {0, -1, 4}) {
        try {
            // Caught by hand rather than with EXPECT_THROW, because number, description and source
            // are all part of what an automation client sees.
            w.InsertItem(index);
            ADD_FAILURE() << index;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 5u);
            EXPECT_EQ(e.Description(), "Invalid Index");
            EXPECT_EQ(e.Source(), "Orvdesk.BranchWindow.InsertItem");
        }
        EXPECT_EQ(w.Rows().Count(), 3) << index;
    }
    w.InsertItem(3);
    EXPECT_EQ(w.PendingInsertRow(), 3) << "just before the key-in row";
    EXPECT_EQ(w.Rows().At(4).kind, SheetRows::Kind::KeyIn);
}

TEST_F(BranchSheetTest, RemovingTheLastItemPutsTheCursorOnTheKeyInRow) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    w.GotoItem(2);
    // The cursor stands on the item being removed. Row 2 stays valid as a row but is now the
    // key-in row, so there is no current item any more.
    trunk->RemoveItem(2);
    EXPECT_EQ(w.Rows().Count(), 2);
    EXPECT_EQ(w.ActiveRow(), 2);
    EXPECT_EQ(w.CurrentItem(), nullptr);
    EXPECT_TRUE(w.Painting());
    EXPECT_EQ(reported(), std::vector<std::string>{}) << "the menus followed without a fault";
}

TEST_F(BranchSheetTest, MoveShowsAtOnceWithoutAutoCalcAndAfterTheRecalcWithIt) {
    auto trunk = branch("Trunk", {"*10.1", "150.7", "-4"});
    QtBranchWindow& w = open(trunk);
    const auto amp = trunk->Item(1);
    // Compares the item objects row by row, so two items with the same code could not hide a wrong
    // order.
    const auto sameAsModel = [&] {
        for (std::int32_t r = 1; r <= trunk->ItemCount(); ++r)
            EXPECT_EQ(w.Rows().ItemAt(r), trunk->Item(r)) << "row " << r;
    };
    // Without automatic calculation no later step would repaint the sheet, so the move itself has
    // to leave the rows right and painting on. The cursor ends on the moved amplifier.
    trunk->MoveItem(1, 3);
    sameAsModel();
    EXPECT_EQ(w.ActiveRow(), amp->ItemIndex());
    EXPECT_TRUE(w.Painting());

    // With AutoCalc the move leaves the sheet unpainted; the recalculation that follows it
    // paints it once.
    project->SetAutoCalc(true);
    struct Watch : ProjectEvents {
        QtBranchWindow* w = nullptr;
        // Starts as true, so the test also fails if the move event never arrives.
        bool paintedAfterMove = true;
        void ItemMove(const BranchPtr&, std::int32_t, std::int32_t) override {
            // Samples the state inside the event, between the move and the recalculation. After
            // MoveItem has returned, painting is on again and this moment can no longer be seen.
            paintedAfterMove = w->Painting();
        }
    } watch;
    watch.w = &w;
    project->Advise(&watch);
    trunk->MoveItem(amp->ItemIndex(), 1);
    project->Unadvise(&watch);
    EXPECT_FALSE(watch.paintedAfterMove);
    EXPECT_TRUE(w.Painting());
    sameAsModel();
}

TEST_F(BranchSheetTest, RecalcBeyondTheLastItemStillRefreshesOutputsAndCost) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    trunk->Recalc();
    auto* cost = w.Form()->findChild<QLabel*>("panel2");
    const std::string code = cell(w, 1, sheetcol::Code);
    // Row 7 lies beyond the two items, so no item row needs refilling. The outputs in the key-in
    // row, here row 3, and the cost in the status bar still have to be brought up to date.
    w.Recalc(7);
    EXPECT_EQ(cell(w, 3, sheetcol::Level + 0),
              SheetCells::FormatLevel(trunk->BranchOutput(0), app->NumberFormat()));
    EXPECT_EQ(cost->text(), SheetWindow::CostText(trunk->Cost()));
    EXPECT_EQ(cell(w, 1, sheetcol::Code), code);
    EXPECT_TRUE(w.Painting());
}

TEST_F(BranchSheetTest, AnErrorInARowOperationLeavesPaintingOn) {
    auto trunk = branch("Trunk", {"*10.1"});
    QtBranchWindow& w = open(trunk);
    // The branch has one item, so 9 is refused. The error leaves the method midway, and painting
    // has to be switched back on along that path too, or the sheet would stay frozen.
    EXPECT_THROW(w.RemoveFrom(9), automation::Error);
    EXPECT_TRUE(w.Painting());
    // A sequence left unfinished comes back once control returns to the event loop.
    w.Redraw(false);
    QApplication::processEvents();
    EXPECT_TRUE(w.Painting());
}

TEST_F(BranchSheetTest, AutomaticAmplifierAboveTheEditedRowKeepsTheCursorOnTheDesignersItem) {
    // After a long cable no tap fits: the calculation puts a line extender before the tap the
    // designer keys in.
    auto trunk = branch("Trunk", {"*10.1", "3000.7"});
    project->SetAutoCalc(true);
    project->SetAutoDesign(true);
    QtBranchWindow& w = open(trunk);
    w.InsertRow(3);
    w.GotoItem(3);
    // The tap is committed as item 3. The calculation then puts the line extender in front of it,
    // which makes the tap item 4, so the cursor has to follow the item and not the row number.
    ASSERT_TRUE(w.CommitCell(3, sheetcol::Code, "-4"));
    ASSERT_EQ(trunk->ItemCount(), 4) << "the calculation added an amplifier";
    const auto tap = trunk->Item(4);
    EXPECT_EQ(tap->Device()->DeviceType(), orvdDeviceTypeTap);
    EXPECT_EQ(trunk->Item(3)->Device()->Name(), "Line extender");
    EXPECT_EQ(w.CurrentItem(), tap) << "the cursor stayed on the designer's item";
    for (std::int32_t r = 1; r <= 4; ++r)
        EXPECT_EQ(w.Rows().ItemAt(r), trunk->Item(r)) << r;
    EXPECT_TRUE(w.Painting());
}

// One row per state colour, both marks, both power borders, a locked name, the coupler's down
// picture: the sheet as a picture to look at.
TEST_F(BranchSheetTest, StateColoursMarksAndPowerBordersShowInTheSheet) {
    project->Settings()->SetDisplayPowering(true);
    auto trunk = branch("Colours", {"+1", "*10.1", "150.7", "-4", "*12", "/8.1", "150.7", "-8"});
    auto dcSymbol = project->CadItems()->Add("DCSYM");
    // The DC symbol on the device and thru leg 2 on the item together give the coupler-down
    // picture expected in row 6.
    dcSymbol->SetSymbol(orvdCadItemSymbolDC);
    dcSymbol->SetUseWithType(orvdDeviceTypeCoupler, true);
    project->Devices()->Item("DC-8")->SetCadItem(dcSymbol);
    trunk->Item(6)->SetThruLeg(2);
    // Entry i - 1 belongs to item i and is set for five frequencies. The sheet opens only
    // afterwards, so its first fill already has to show these states.
    const orvdStateEnum states[] = {
        orvdStateInSpec,    orvdStateInSpec,       orvdStateOutOfSignal, orvdStateUnderMarginal,
        orvdStateUnderSpec, orvdStateOverMarginal, orvdStateOverSpec,    orvdStateOutOfSignal};
    for (std::int32_t i = 1; i <= 8; ++i)
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->Item(i)->SetState(f, states[i - 1]);
    trunk->Item(2)->SetMark(orvdMarkUser);
    trunk->Item(4)->SetMark(orvdMarkDesign);
    trunk->Item(2)->SetLocked(true);
    trunk->Item(1)->SetPowerMode(orvdPowerModeOutput);
    trunk->Item(5)->SetPowerMode(orvdPowerModeInput);
    app->Options().SetBranchShowIcons(true);
    QtBranchWindow& w = open(trunk);
    w.Form()->resize(760, 260);
    w.Form()->Form_Resize();
    QApplication::processEvents();

    Options& o = app->Options();
    // Row 1 is in spec but takes the power colour. Row 3 is a cable and shows the in-spec colour
    // although its state is out of signal, whereas the tap in row 8 has the same state and shows
    // the out-of-signal colour.
    const std::pair<int, std::int32_t> expected[] = {
        {1, o.ColorInSpecPower()}, {3, o.ColorInSpec()},       {4, o.ColorMarginalUnder()},
        {5, o.ColorUnderSpec()},   {6, o.ColorMarginalOver()}, {7, o.ColorOverSpec()},
        {8, o.ColorOutOfSignal()}};
    for (const auto& [row, colour] : expected)
        EXPECT_EQ(background(w, row, sheetcol::Level), FromBgr(colour)) << "row " << row;
    EXPECT_EQ(w.Rows().At(2).cells[sheetcol::Mark].picture, sheetpicture::UserMark);
    EXPECT_EQ(w.Rows().At(4).cells[sheetcol::Mark].picture, sheetpicture::DesignMark);
    EXPECT_EQ(w.Rows().At(2).cells[sheetcol::Name].foreColor, sheetcolour::Locked);
    // Power mode Output draws a line at the top of the cell and Input one at the bottom; rows 1
    // and 5 were given one mode each above.
    EXPECT_EQ(w.Rows().At(1).cells[sheetcol::Voltage].borderSides, sheetborder::Top);
    EXPECT_EQ(w.Rows().At(5).cells[sheetcol::Current].borderSides, sheetborder::Bottom);
    EXPECT_EQ(w.Rows().At(6).cells[sheetcol::Icon].picture, sheetpicture::CouplerDown);
    EXPECT_TRUE(w.Form()->VoltageBox(0)->isVisible());

    // A state change after the refill reaches its cell through the relay.
    trunk->Item(3)->SetState(0, orvdStateOverSpec);
    // The branch, the item index and the frequency index together name a single cell, which has to
    // be recoloured without refilling the sheet.
    app->Relay().ItemStateChange(trunk, 3, 0);
    EXPECT_EQ(background(w, 3, sheetcol::Level), FromBgr(o.ColorOverSpec()));

    const QImage image = w.Form()->grab().toImage();
    ASSERT_TRUE(image.save(QString::fromStdString(picture("branch-sheet-states").string())));
}

TEST_F(BranchSheetTest, HtmlExportEscapesTheBranchAndCellTexts) {
    auto trunk = branch("<b>&\"x\"", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    const std::string file = (folder / "sheet.htm").string();
    { std::ofstream(file) << "old content"; }
    // The second argument asks to append, yet the file is written anew: an HTML page added behind
    // old content would not be one valid document.
    w.SaveHTML(file, true);
    std::stringstream html;
    html << std::ifstream(file).rdbuf();
    EXPECT_NE(html.str().find("<title>&lt;b&gt;&amp;&quot;x&quot;</title>"), std::string::npos);
    EXPECT_EQ(html.str().find("<b>&"), std::string::npos) << "no markup from the name";
    EXPECT_EQ(html.str().find("old content"), std::string::npos) << "append writes anew";
    EXPECT_NE(html.str().find(">Bridger<"), std::string::npos);
    try {
        // The folder "missing" does not exist, so the file cannot be created. The caller gets the
        // general error text with the method's name as source.
        w.SaveHTML((folder / "missing" / "sheet.htm").string());
        ADD_FAILURE();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 5u);
        EXPECT_EQ(e.Description(), "Could not complete the operation");
        EXPECT_EQ(e.Source(), "Orvdesk.BranchWindow.SaveHTML (Passed)");
    }
}

TEST_F(BranchSheetTest, SpreadsheetExportReadsBackWithTheBranchAsSheetName) {
    // A workbook's sheet name holds at most 31 characters and none of [ ] : * ? / \. The name has
    // each of them and is too long: they become underscores, and the cut after 31 characters falls
    // inside "more", leaving "mor".
    auto trunk = branch("Trunk [east]: a/b*c?d\\e and more text beyond", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    const std::string file = (folder / "sheet.xlsx").string();
    w.SaveExcel(file);
    const auto part = [&](const char* name) {
        // An xlsx file is a zip archive, and unzip -p writes one member to its output. If the tool
        // or the member is missing the text comes back empty, and the searches below fail.
        const std::string command = "unzip -p '" + file + "' " + name;
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                out.append(buffer, n);
            ::pclose(pipe);
        }
        return out;
    };
    const std::string book = part("xl/workbook.xml");
    EXPECT_NE(book.find("name=\"Trunk _east__ a_b_c_d_e and mor\""), std::string::npos) << book;
    const std::string strings = part("xl/sharedStrings.xml");
    EXPECT_NE(strings.find("Bridger"), std::string::npos);
    try {
        w.SaveExcel((folder / "missing" / "sheet.xlsx").string());
        ADD_FAILURE();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 5u);
        EXPECT_EQ(e.Description(), "Could not complete the operation");
    }
}

// What a spreadsheet reader finds in a workbook: one line per row, each cell as type:value.
std::vector<std::string> readWorkbook(const std::string& file) {
    // The script prints a line per row, with the cells joined by '|'. Errors are merged into the
    // output, so a failing reader shows its message as lines that the caller's size check prints.
    // The file name stands in single quotes and must not contain one.
    const std::string command =
        std::string(ORVDESK_PYTHON3) +
        " -c \"import openpyxl, sys\n"
        "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
        "    print('|'.join(type(v).__name__ + ':' + str(v) for v in row))\" '" +
        file + "' 2>&1";
    std::vector<std::string> lines;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            // fgets keeps the newline, which is cut off here. A row longer than the buffer would
            // arrive as several lines.
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines.push_back(line);
        }
        ::pclose(pipe);
    }
    return lines;
}

TEST_F(BranchSheetTest, SpreadsheetExportOpensInAReaderWithNumbersAndEveryHeadingInEachLocale) {
    // Tries the import first, so a machine without the package skips the test instead of failing
    // it.
    if (std::system((std::string(ORVDESK_PYTHON3) + " -c 'import openpyxl' 2>/dev/null").c_str()) !=
        0)
        GTEST_SKIP() << "needs python3-openpyxl (scripts/install-deps.sh installs it)";
    project->Settings()->SetDisplayPowering(true);
    const char* const labels[5] = {"55", "550", "750", "5", "40"};
    for (std::int16_t f = 0; f < 5; ++f)
        project->Settings()->SetFrequencyLabel(f, labels[f]);
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    trunk->Recalc();
    QtBranchWindow& w = open(trunk);
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied into a string before the loop changes the locale.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // Under the German locale C formatting writes a decimal comma, as in 12,5. A number written so
    // into the workbook would no longer be read as a number.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_NUMERIC, locale)) {
            ADD_FAILURE() << "locale " << locale << " is not installed";
            continue;
        }
        const std::string file = (folder / (std::string(locale) + ".xlsx")).string();
        w.SaveExcel(file);
        // Restored before anything is read back, so that only the export runs under the locale
        // being tested.
        std::setlocale(LC_NUMERIC, before.c_str());
        const auto lines = readWorkbook(file);
        // Four rows are expected: the headings, two items and the key-in row. The first line is
        // printed on failure, as it may hold the reader's error.
        ASSERT_EQ(lines.size(), 4u) << locale << ": " << (lines.empty() ? "" : lines[0]);
        EXPECT_EQ(lines[0], "str:Code|str:Name|str:55|str:550|str:750|str:5|str:40|str:V|str:I")
            << locale;
        // Row 2 of the sheet: its code as text, its level at 550 MHz as a number.
        std::vector<std::string> cells;
        std::stringstream row(lines[2]);
        for (std::string field; std::getline(row, field, '|');)
            cells.push_back(field);
        ASSERT_EQ(cells.size(), 9u) << lines[2];
        EXPECT_EQ(cells[0], "str:150.7");
        const auto colon = cells[3].find(':');
        const std::string type = cells[3].substr(0, colon);
        // The reader gives a whole number as int and others as float. Anything else, str above
        // all, means the level was written as text.
        ASSERT_TRUE(type == "float" || type == "int") << locale << ": " << lines[2];
        double value = 0;
        // from_chars ignores the locale, so the parsing itself cannot be misled by a decimal
        // comma.
        std::from_chars(cells[3].data() + colon + 1, cells[3].data() + cells[3].size(), value);
        // The tolerance lets a level rounded to two decimals pass, which is off by 0.005 at most.
        EXPECT_NEAR(value, trunk->Item(2)->ThruLevel(1).ToDouble(), 0.006) << locale;
    }
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST_F(BranchSheetTest, PrintSheetToAPdfPrinter) {
    auto trunk = branch("Printed", {"+1", "*10.1", "150.7", "-4", "150.7", "-8"});
    trunk->Item(2)->SetMark(orvdMarkUser);
    QtBranchWindow& w = open(trunk);
    w.Form()->resize(700, 260);
    w.Form()->Form_Resize();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = (folder / "sheet.pdf").string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    w.PrintSheetTo(printer);
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    // A PDF begins with this signature; together with the size it shows that a document was
    // written and not just an empty file created.
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    // The same page drawn on a picture of its size, to be looked at.
    const QRect page = printer.pageLayout().paintRectPixels(75);
    // The page rectangle leaves out the margins, so the picture adds the left and top margin
    // twice, once for either side, and the drawing lands where it would on paper.
    QImage image(page.size() + QSize(2 * page.left(), 2 * page.top()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Starts at 1 because the callback is called only for a further page. Six items fit on one, so
    // the count must not move.
    int pages = 1;
    w.PaintPages(painter, page, [&] { ++pages; });
    // The painter has to let go of the picture before it is saved.
    painter.end();
    EXPECT_EQ(pages, 1);
    ASSERT_TRUE(image.save(QString::fromStdString(picture("branch-sheet-print").string())));
}

TEST_F(BranchSheetTest, TypedReferenceAndItemCommentMarkTheProjectChanged) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    trunk->SetReference("Start Levels");
    // Setting the reference above already changed the project, so the flag is cleared to let the
    // checks below see only what the typing does.
    project->SetDirty(false);
    QtBranchWindow& w = open(trunk);
    auto* editor = w.Form()->findChild<QLineEdit*>("txtEditReference");
    // Escape puts the stored text back: nothing changed, nothing to save.
    w.EditReference();
    editor->setText("Pole 7");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(trunk->Reference(), "Start Levels");
    EXPECT_FALSE(project->Dirty());
    EXPECT_FALSE(editor->isVisible());

    w.EditReference();
    editor->setText("Pole 7");
    // The same text as before, ended with Return this time: it goes into the branch, the reference
    // line shows it and the project counts as changed.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(trunk->Reference(), "Pole 7");
    EXPECT_EQ(w.Form()->Reference()->text(), "      Pole 7");
    EXPECT_TRUE(project->Dirty());
    // A reference past a line box's usual 32767 characters is edited whole.
    const std::string longReference(40000, 'r');
    trunk->SetReference(longReference);
    w.EditReference();
    editor->end(false);
    QTest::keyClicks(editor, "!");
    QTest::keyClick(editor, Qt::Key_Return);
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of 40000 characters.
    EXPECT_TRUE(trunk->Reference() == longReference + "!");

    project->SetDirty(false);
    w.GotoItem(2);
    auto* comment = w.Form()->findChild<QLineEdit*>("txtComment");
    comment->setFocus();
    // No Return follows: the item's comment takes the text as it is typed, unlike the reference,
    // which waits for Return.
    QTest::keyClicks(comment, "spliced");
    EXPECT_EQ(trunk->Item(2)->Comment(), "spliced");
    EXPECT_TRUE(project->Dirty());
    // On the key-in row the text stays in the box.
    w.GotoItem(3);
    // Row 3 is the key-in row and has no item. The text must not land on item 2, which was current
    // before.
    QTest::keyClicks(comment, "x");
    EXPECT_EQ(trunk->Item(2)->Comment(), "spliced");
}

TEST_F(BranchSheetTest, HeaderAndStatusBarOpenTheBranchMenuAndTheCommentEditor) {
    auto trunk = branch("Trunk", {"*10.1"});
    trunk->SetComment("first line\r\nsecond line");
    QtBranchWindow& w = open(trunk);
    int popups = 0;
    // Replaces the popup with a counter, so a right click does not open a real menu that would
    // wait for an answer.
    sheets().SetBranchMenu([&](const QPoint&) { ++popups; });
    auto* status = w.Form()->findChild<QLabel*>("panel1");
    // The comment has two lines separated by a carriage return and a line feed; the panel shows
    // the first without either.
    EXPECT_EQ(status->text(), "first line");
    for (QWidget* target :
         std::initializer_list<QWidget*>{w.Form()->Reference(), w.Form()->StartLevel(0),
                                         w.Form()->VoltageBox(0), w.Form()->Title(5), status})
        QTest::mouseClick(target, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(popups, 5);
    // A double click edits the branch's comment.
    QString editor;
    prompts->AnswerDialog([&](QDialog& d) { editor = d.windowTitle(); });
    QTest::mouseDClick(status, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(editor, "Trunk Comments ");
}

TEST_F(BranchSheetTest, StartLevelDoubleClickEditsARootAndGoesToTheParentOfAChild) {
    auto main = branch("Main", {"150.7", "/8.1", "150.7"});
    auto child = branch("Side", {"-4"});
    main->Item(2)->SetBranchTo(2, child);
    QtBranchWindow& root = open(main);
    QTest::mouseDClick(root.Form()->StartLevel(0), Qt::LeftButton, {}, QPoint(3, 3));
    // The dialog is not really shown here; the fixture notes the name of the branch it was asked
    // for.
    EXPECT_EQ(forms.startLevelsShown, (std::vector<std::string>{"Main"}));

    QtBranchWindow& side = open(child);
    QTest::mouseDClick(side.Form()->StartLevel(1), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(forms.startLevelsShown.size(), 1u) << "a sub-branch never opens the dialog";
    // The child takes its levels from its parent, so the double click leads to where they can be
    // changed: the parent's sheet, with the cursor on the item that feeds the child.
    EXPECT_EQ(sheets().CurrentWindow(), &root);
    EXPECT_EQ(root.CurrentItem(), main->Item(2)) << "on the feeding item";
}

// --- Editing in the sheet, driven by keys as the designer types ---------------------------------

class SheetEditingTest : public BranchSheetTest {
  protected:
    // The open cell editor, if any.
    static QLineEdit* editor(QtBranchWindow& w) {
        // An editor that has closed can remain a hidden child of the viewport until Qt deletes it,
        // so only a visible one counts as open.
        for (auto* edit : w.Form()->Sheet()->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    // Each character goes where the keyboard would send it: the open editor, else the grid.
    static void type(QtBranchWindow& w, const QString& text) {
        for (const QChar c : text) {
            // Looked up again for each character: the first key goes to the grid and opens the
            // editor, and the following ones have to go into that editor. Only Latin-1 characters
            // can be typed this way.
            QWidget* target = editor(w);
            QTest::keyClick(target ? target : w.Form()->Sheet(), c.toLatin1());
        }
    }
    static void press(QtBranchWindow& w, Qt::Key key) {
        QWidget* target = editor(w);
        QTest::keyClick(target ? target : w.Form()->Sheet(), key);
        QApplication::processEvents();  // the editor commits and closes after the key
    }
};

TEST_F(SheetEditingTest, OpenedSheetTakesTheKeyboard) {
    QtBranchWindow& w = open(branch("Trunk"));
    EXPECT_EQ(QApplication::focusWidget(), w.Form()->Sheet());
    EXPECT_EQ(w.ActiveRow(), 1);
    EXPECT_EQ(w.Form()->Sheet()->currentIndex().column() + 1, sheetcol::Code);
}

TEST_F(SheetEditingTest, AmplifierKeyedIntoTheKeyInRowIsAddedRecalculatedAndColoured) {
    project->SetAutoCalc(true);
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    w.GotoItem(3);
    // Row 3 is the key-in row. The first key opens a pending row there and is kept as the first
    // character in the editor, so no separate key for editing is needed.
    type(w, "*");
    EXPECT_EQ(w.PendingInsertRow(), 3) << "the key opened a row above the key-in row";
    ASSERT_NE(editor(w), nullptr);
    EXPECT_EQ(editor(w)->text(), "*");
    type(w, "12");
    EXPECT_EQ(trunk->ItemCount(), 2) << "nothing is committed while the editor is open";
    press(w, Qt::Key_Return);
    ASSERT_EQ(trunk->ItemCount(), 3);
    const auto amplifier = trunk->Item(3);
    EXPECT_EQ(amplifier->Device()->DeviceType(), orvdDeviceTypeActive);
    EXPECT_EQ(w.PendingInsertRow(), 0);
    EXPECT_EQ(w.Rows().ItemAt(3), amplifier);
    EXPECT_EQ(w.Rows().At(4).kind, SheetRows::Kind::KeyIn);
    EXPECT_EQ(w.ActiveRow(), 4) << "Enter goes on to the next row, here the key-in row";
    EXPECT_EQ(cell(w, 3, sheetcol::Name), amplifier->Device()->Name());
    for (std::int16_t f = 0; f < 3; ++f) {
        EXPECT_EQ(cell(w, 3, sheetcol::Level + f),
                  SheetCells::FormatLevel(amplifier->ThruLevel(f), app->NumberFormat()))
            << "recalculated level " << f;
        // The expected colour is worked out from the amplifier's own state after the calculation.
        // The check that there is a colour comes first, since a state may have none.
        const auto colour = SheetCells::StateColour(app->Options(), amplifier->State(f),
                                                    orvdDeviceTypeActive, amplifier->Active(f));
        ASSERT_TRUE(colour.has_value());
        EXPECT_EQ(background(w, 3, sheetcol::Level + f), FromBgr(*colour)) << f;
    }
    EXPECT_TRUE(log().empty());
}

TEST_F(SheetEditingTest, TapTypedAfterALongCableKeepsTheCursorAboveTheAutomaticAmplifier) {
    auto trunk = branch("Trunk", {"*10.1", "3000.7"});
    project->SetAutoCalc(true);
    project->SetAutoDesign(true);
    QtBranchWindow& w = open(trunk);
    // Typing opens a pending row at 3, and the tap is committed there. The calculation puts the
    // line extender at 3 and moves the tap to 4, and Enter then goes on to 5, the key-in row.
    w.GotoItem(3);
    type(w, "-4");
    press(w, Qt::Key_Enter);
    ASSERT_EQ(trunk->ItemCount(), 4) << "the calculation added an amplifier";
    EXPECT_EQ(trunk->Item(3)->Device()->Name(), "Line extender");
    EXPECT_EQ(w.ActiveRow(), 5)
        << "the cursor stayed with the designer's tap, and Enter took it to the row after";
    EXPECT_EQ(w.Rows().ItemAt(4), trunk->Item(4));
}

TEST_F(SheetEditingTest, TypingOnAnItemRowReplacesItsCodeOrInsertsInInsertMode) {
    struct Case {
        bool insertMode;
        // Replacing keeps three items, with "-8" where the cable was. Inserting gives four, and
        // the cable moves down to third place.
        std::vector<std::string> after;
    } cases[] = {{false, {"*1", "-8", "-4"}}, {true, {"*1", "-8", "15", "-4"}}};
    for (const auto& c : cases) {
        auto trunk = branch("Trunk", {"*10.1", "150.7", "-4"});
        app->Options().SetInsertMode(c.insertMode);
        QtBranchWindow& w = open(trunk);
        w.GotoItem(2);
        type(w, "-8");
        press(w, Qt::Key_Return);
        std::vector<std::string> after;
        for (std::int32_t i = 1; i <= trunk->ItemCount(); ++i)
            after.push_back(trunk->Item(i)->KeyinCode().substr(0, 2));  // taps add their loss
        EXPECT_EQ(after, c.after) << "insert mode " << c.insertMode;
        // Item 3 is the tap when replacing and the moved cable when inserting; in both cases the
        // cursor stands in row 3.
        EXPECT_EQ(w.CurrentItem(), trunk->Item(3)) << "Enter goes on to the next row";
        EXPECT_EQ(w.PendingInsertRow(), 0);
        sheets().CloseAllBranches();
    }
}

TEST_F(SheetEditingTest, EscapeOrAnEmptyEntryTakesThePendingRowAway) {
    for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_Return}) {
        auto trunk = branch("Trunk", {"*10.1"});
        QtBranchWindow& w = open(trunk);
        w.GotoItem(2);
        type(w, "*");
        ASSERT_EQ(w.PendingInsertRow(), 2);
        // Backspace takes out the "*" that opened the row, so Return commits an empty entry.
        // Escape needs no such step, as it drops the text whatever it is.
        if (end == Qt::Key_Return)
            press(w, Qt::Key_Backspace);
        press(w, end);
        EXPECT_EQ(w.PendingInsertRow(), 0) << end;
        EXPECT_EQ(w.Rows().Count(), 2) << end;
        EXPECT_EQ(trunk->ItemCount(), 1) << end;
        EXPECT_EQ(w.ActiveRow(), 2) << end << ": the cursor stays where the entry was";
        EXPECT_EQ(editor(w), nullptr);
        sheets().CloseAllBranches();
    }
}

TEST_F(SheetEditingTest, TextThatIsNoKeyInCodeIsToldOnScreenAndLeavesTheSheetAsItWas) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    // Picks out only the message about a code that was not understood, so other prompts do not
    // disturb the counts.
    const auto told = [&] {
        std::vector<std::string> out;
        for (const auto& p : prompts->Prompts())
            if (p.text.contains("was not understood"))
                out.push_back(p.text.toStdString());
        return out;
    };
    // On an item row the old code comes back; an empty cell does not remove the item and is
    // no mistake to tell.
    for (const auto& [text, messages] : {std::pair{"//", 1u}, std::pair{"", 1u}}) {
        w.GotoItem(2);
        // The key is typed only to open the editor; the text under test then replaces it, which
        // also allows an empty one.
        type(w, "-");
        editor(w)->setText(text);
        press(w, Qt::Key_Return);
        EXPECT_EQ(trunk->ItemCount(), 2) << text;
        EXPECT_EQ(trunk->Item(2)->KeyinCode(), "150.7");
        // Reads what the grid shows, next to the item's own code, since the refused text must not
        // stay visible in the cell. Sheet row 2 is row 1 for Qt's model.
        EXPECT_EQ(w.Form()->Sheet()->model()->index(1, sheetcol::Code - 1).data().toString(),
                  "150.7");
        EXPECT_EQ(told().size(), messages) << text;
    }
    ASSERT_FALSE(told().empty());
    EXPECT_EQ(told()[0].substr(0, 40), "The key-in code \"//\" was not understood.");
    // On the key-in row the pending row goes.
    w.GotoItem(3);
    type(w, "//");
    press(w, Qt::Key_Return);
    EXPECT_EQ(trunk->ItemCount(), 2);
    EXPECT_EQ(w.PendingInsertRow(), 0);
    EXPECT_EQ(w.Rows().Count(), 3);
    EXPECT_EQ(told().size(), 2u) << "the withdrawn entry was told as well";
    EXPECT_TRUE(log().empty()) << "no error prompt was raised";
}

TEST_F(SheetEditingTest, NameThatMatchesNoDeviceKeepsTheItemAndItsName) {
    auto trunk = branch("Trunk", {"*10.1", "/8.1", "-4"});
    auto side = branch("Side", {"-8"});
    trunk->Item(2)->SetBranchTo(2, side);
    QtBranchWindow& w = open(trunk);
    const std::string name = cell(w, 2, sheetcol::Name);
    // The name is refused before the item is touched. Replacing the item first would lose the
    // branch on leg 2 even if the old device were put back.
    EXPECT_FALSE(w.CommitCell(2, sheetcol::Name, "No such device"));
    EXPECT_EQ(trunk->ItemCount(), 3);
    EXPECT_EQ(trunk->Item(2)->BranchTo(2), side) << "the branch it feeds stays";
    EXPECT_EQ(cell(w, 2, sheetcol::Name), name);
    EXPECT_TRUE(log().empty());
}

TEST_F(SheetEditingTest, NewNameOpensModifyBranchesOnlyWhenTheNumberOfOutputsChanges) {
    auto trunk = branch("Trunk", {"*10.1", "/8.1", "-4"});
    QtBranchWindow& w = open(trunk);
    struct Case {
        std::int32_t row;
        const char* name;
        bool dialogShown;
    } cases[] = {{2, "SP-2", false}, {3, "DC-8", true}};
    // The coupler in row 2 becomes a splitter with the same number of outputs, so its branches
    // still fit and nothing is asked. The tap in row 3 becomes a coupler, which has another number
    // of outputs, and the dialog opens for that item.
    for (const auto& c : cases) {
        // Emptied for each case, so the size below counts only the dialogs this change of name
        // brought up.
        forms.modifyBranchesShown.clear();
        EXPECT_TRUE(w.CommitCell(c.row, sheetcol::Name, c.name)) << c.name;
        EXPECT_EQ(trunk->Item(c.row)->Device()->Name(), c.name);
        EXPECT_TRUE(trunk->Item(c.row)->Locked()) << "the designer's choice is kept";
        EXPECT_EQ(cell(w, c.row, sheetcol::Name), c.name);
        ASSERT_EQ(forms.modifyBranchesShown.size(), c.dialogShown ? 1u : 0u) << c.name;
        if (c.dialogShown) {
            EXPECT_EQ(forms.modifyBranchesShown[0], trunk->Item(c.row));
        }
    }
}

TEST_F(SheetEditingTest, MultiOutputDeviceWithAThruLegGetsBranchesOnItsFreeLegs) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> setting;
        bool branchMade;
        bool dialogShown;
    } cases[] = {{"/8.1", std::nullopt, true, false},
                 {"/8,1", 1, true, false},
                 {"/8.1", 0, false, false},
                 {"/8", 0, false, true}};
    for (const auto& c : cases) {
        if (c.setting)
            settings->WriteNumber(1, "Default Create Branch", *c.setting);
        else
            settings->DeleteKey(1, "Default Create Branch");
        forms.modifyBranchesShown.clear();
        auto trunk = branch("Trunk", {"*10.1"});
        const long branchesBefore = project->Branches()->Count();
        QtBranchWindow& w = open(trunk);
        w.GotoItem(2);
        type(w, c.text);
        press(w, Qt::Key_Return);
        ASSERT_EQ(trunk->ItemCount(), 2) << c.text;
        const auto coupler = trunk->Item(2);
        EXPECT_EQ(project->Branches()->Count() - branchesBefore, c.branchMade ? 1 : 0) << c.text;
        if (c.branchMade) {
            // In "/8.1" leg 1 continues the trunk, so leg 2 is the free one. The new branch hangs
            // there and carries the leg's name as its reference.
            ASSERT_NE(coupler->BranchTo(2), nullptr);
            EXPECT_EQ(coupler->BranchTo(2)->Reference(), "Leg 2");
        }
        EXPECT_EQ(forms.modifyBranchesShown.size(), c.dialogShown ? 1u : 0u) << c.text;
        sheets().CloseAllBranches();
    }
}

TEST_F(SheetEditingTest, EmptyCatalogueSwallowsEveryKeyAndOffersTheEquipmentEditor) {
    auto trunk = branch("Trunk", {"*10.1"});
    QtBranchWindow& w = open(trunk);
    project->Devices()->Clear();
    w.GotoItem(2);
    // Answers are used in the order they are queued: No goes to the question after "*", Yes to the
    // one after Ctrl+V.
    prompts->AnswerMessage(kallow::MessageAnswer::No);
    prompts->AnswerMessage(kallow::MessageAnswer::Yes);
    const std::size_t before = prompts->Prompts().size();
    type(w, "*");
    QTest::keyClick(w.Form()->Sheet(), Qt::Key_V, Qt::ControlModifier);
    const auto& asked = prompts->Prompts();
    // Three new prompts: the question for each of the two keys, and the notice that follows the
    // Yes.
    ASSERT_EQ(asked.size(), before + 3);
    EXPECT_EQ(asked[before].text.toStdString(),
              "There are no devices available to input. Would you like to open the Equipment "
              "Editor to add devices?");
    EXPECT_EQ(asked[before + 1].text, asked[before].text);
    EXPECT_EQ(asked[before + 2].text.toStdString(), "The equipment editor is not installed.")
        << "Yes went on to the equipment editor";
    EXPECT_EQ(w.PendingInsertRow(), 0);
    EXPECT_EQ(editor(w), nullptr);
}

TEST_F(SheetEditingTest, ShiftUpAndDownBumpTheCurrentItemAndTheSheetFollows) {
    auto trunk = branch("Trunk", {"*10.1", "150.7", "-4"});
    QtBranchWindow& w = open(trunk);
    // The item is held by pointer, so the checks follow the cable itself wherever the swaps put
    // it.
    const auto cable = trunk->Item(2);
    w.GotoItem(2);
    QTest::keyClick(w.Form()->Sheet(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(trunk->Item(1), cable);
    EXPECT_EQ(w.Rows().ItemAt(1), cable) << "the rows follow the swap";
    EXPECT_EQ(cell(w, 1, sheetcol::Code), cable->KeyinCode());
    EXPECT_EQ(cell(w, 2, sheetcol::Code), trunk->Item(2)->KeyinCode());
    // The cable is in row 1 now. Setting the cursor there explicitly keeps the step down from
    // depending on where the step up left it.
    w.GotoItem(1);
    QTest::keyClick(w.Form()->Sheet(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(trunk->Item(2), cable);
    EXPECT_EQ(w.Rows().ItemAt(2), cable);
    EXPECT_TRUE(log().empty());
}

TEST_F(SheetEditingTest, DoubleClicksToggleMarksAndStepPowerModes) {
    project->Settings()->SetDisplayPowering(true);
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    trunk->Item(1)->SetMark(orvdMarkDesign);
    QtBranchWindow& w = open(trunk);
    QTableView* sheet = w.Form()->Sheet();
    const auto doubleClick = [&](int row, int column) {
        // Emits the grid's signal directly instead of sending mouse events, so a column out of
        // view can be double-clicked too.
        emit sheet->doubleClicked(sheet->model()->index(row - 1, column - 1));
    };
    doubleClick(1, sheetcol::Mark);
    EXPECT_EQ(trunk->Item(1)->Mark(), orvdMarkNone) << "a design mark is cleared";
    doubleClick(1, sheetcol::Mark);
    EXPECT_EQ(trunk->Item(1)->Mark(), orvdMarkUser);
    // The modes go round in a ring: three double clicks lead through Input and Output back to
    // Through.
    const orvdPowerModeEnum steps[] = {orvdPowerModeInput, orvdPowerModeOutput,
                                       orvdPowerModeThrough};
    for (const auto mode : steps) {
        doubleClick(1, sheetcol::Voltage);
        EXPECT_EQ(trunk->Item(1)->PowerMode(), mode);
    }
    doubleClick(2, sheetcol::Current);
    EXPECT_EQ(trunk->Item(2)->PowerMode(), orvdPowerModeThrough) << "a cable has no power mode";
    doubleClick(3, sheetcol::Mark);  // the key-in row: nothing
    EXPECT_TRUE(log().empty());
}

TEST_F(SheetEditingTest, RightButtonOnARowShowsTheItemMenuAndElsewhereTheBranchMenu) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    std::vector<std::string> shown;
    // Both menus are replaced by recorders, so that the order of the names shows which menu each
    // click asked for and no real popup opens.
    sheets().SetItemMenu([&](const QPoint&) { shown.push_back("item"); });
    sheets().SetBranchMenu([&](const QPoint&) { shown.push_back("branch"); });
    QTableView* sheet = w.Form()->Sheet();
    const auto rowPoint = [&](int row) {
        // Works in the coordinates of the viewport, to which the clicks are sent, and not in those
        // of the whole table with its headers.
        return sheet->visualRect(sheet->model()->index(row - 1, sheetcol::Name - 1)).center();
    };
    QTest::mouseClick(sheet->viewport(), Qt::RightButton, {}, rowPoint(3));
    EXPECT_EQ(w.ActiveRow(), 3) << "the key-in row too";
    QTest::mouseClick(sheet->viewport(), Qt::RightButton, {}, rowPoint(2));
    EXPECT_EQ(w.CurrentItem(), trunk->Item(2));
    // Three pixels above the lower edge, below the last of the three rows, so the click hits no
    // row and the branch menu has to come.
    QTest::mouseClick(sheet->viewport(), Qt::RightButton, {},
                      QPoint(5, sheet->viewport()->height() - 3));
    EXPECT_EQ(shown, (std::vector<std::string>{"item", "item", "branch"}));
}

TEST_F(SheetEditingTest, ItemAndBranchMenuCommandsWorkOnTheCurrentSheet) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    auto* main = dynamic_cast<QtMainWindow*>(app->MainForm());
    ASSERT_NE(main, nullptr);
    // Item > Insert: a row opens for a code before the current item, or from the key-in row at
    // the end.
    for (const int row : {2, 4}) {
        w.GotoItem(row);
        main->Menu(79, "Insert Item");
        EXPECT_EQ(w.PendingInsertRow(), row);
        ASSERT_NE(editor(w), nullptr) << row;
        type(w, "-4");
        press(w, Qt::Key_Return);
        EXPECT_EQ(trunk->Item(row)->KeyinCode().substr(0, 2), "-4") << row;
    }
    EXPECT_EQ(trunk->ItemCount(), 4);
    // Branch > Change Reference Text opens the reference for editing.
    main->Menu(117, "Change Reference");
    // The editor is hidden until the command opens it, so its visibility shows that the command
    // reached the current sheet. Escape closes it again without a change.
    auto* reference = w.Form()->findChild<QLineEdit*>("txtEditReference");
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isVisible());
    QTest::keyClick(reference, Qt::Key_Escape);
    // Branch > NodeView Mode toggles the split, as the sheet's own button does.
    main->Menu(118, "Node View");
    EXPECT_TRUE(w.NodeView());
    EXPECT_TRUE(w.Form()->NodeViewButton()->isChecked());
    main->Menu(118, "Node View");
    EXPECT_FALSE(w.NodeView());
    EXPECT_TRUE(log().empty());
}

TEST_F(SheetEditingTest, DeletingTheLastItemLeavesTheMenusFollowingWithoutAFault) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    auto* main = dynamic_cast<QtMainWindow*>(app->MainForm());
    ASSERT_NE(main, nullptr);
    w.GotoItem(2);
    main->Menu(80, "Delete Item");
    // The menus are brought up to date when the loop turns, at a moment when there is no current
    // item. A fault in that step would appear in reported().
    QApplication::processEvents();
    EXPECT_EQ(trunk->ItemCount(), 1);
    EXPECT_EQ(w.CurrentItem(), nullptr) << "the cursor is on the key-in row";
    EXPECT_EQ(reported(), std::vector<std::string>{});
    // The power supply's command follows the new current item once the loop turns.
    w.GotoItem(1);
    QApplication::processEvents();
    const auto jump = main->Bars().Actions("Jump To Power Supply");
    ASSERT_FALSE(jump.isEmpty());
    // The expected state is taken from the item itself, so the check holds whether or not the
    // calculation found a supply for it.
    EXPECT_EQ(jump.front()->isEnabled(), trunk->Item(1)->PowerSupply() != nullptr);
}

TEST_F(SheetEditingTest, FiveDigitRowNumbersFitAndEveryColumnStaysInView) {
    project->Settings()->SetDisplayPowering(true);
    auto trunk = branch("Trunk");
    // With the key-in row this makes 10001 rows, the first count for which the fixture's sheet
    // needs five digits and a little more width than for 10000.
    for (int i = 0; i < 10'000; ++i)
        trunk->AddItem(i % 2 ? "-4" : "90.5");
    QtBranchWindow& w = open(trunk);
    QTableView* sheet = w.Form()->Sheet();
    const QFontMetrics metrics(sheet->verticalHeader()->font());
    EXPECT_GT(sheet->verticalHeader()->width(), metrics.horizontalAdvance("10001"));
    // A sheet too narrow for seven level columns scrolls sideways rather than cut a level.
    const QString level = sheet->model()->index(1, sheetcol::Level - 1).data().toString();
    ASSERT_FALSE(level.isEmpty());
    // Four pixels of the column are not counted as room for the text, so a column exactly as wide
    // as the level would still fail.
    EXPECT_GE(sheet->columnWidth(sheetcol::Level - 1) - 4,
              QFontMetrics(sheet->font()).horizontalAdvance(level));
    // Wide enough for them, every column is in view beside the wider row header.
    w.Form()->resize(std::max(w.Form()->width(), 900), w.Form()->height());
    // The columns are laid out for the new width here; without this call the positions below could
    // still be those of the narrow window.
    w.Form()->Form_Resize();
    QApplication::processEvents();
    const int viewRight = sheet->viewport()->width();
    const int last = sheetcol::Current - 1;
    // Current is the last column, so its right edge lying inside the viewport shows that the
    // columns before it fit as well.
    EXPECT_LE(sheet->columnViewportPosition(last) + sheet->columnWidth(last), viewRight);
    EXPECT_EQ(sheet->columnWidth(sheetcol::Mark - 1), SheetWindow::kMarkWidth);
    EXPECT_EQ(sheet->columnWidth(sheetcol::Icon - 1), SheetWindow::kIconWidth);
    // The titles stand over their columns, wherever the wider row header put them.
    const int left = sheet->viewport()->mapTo(w.Form()->Body(), QPoint(0, 0)).x();
    EXPECT_EQ(w.Form()->Title(sheetcol::Level)->x(),
              left + sheet->columnViewportPosition(sheetcol::Level - 1));
}

}  // namespace
}  // namespace orvdesk
