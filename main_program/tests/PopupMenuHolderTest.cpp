/*
 * Exercises the holder's Qt menus, its picture list, the placing of dialogs and the measuring of
 * text. Each test starts from a visible controller and an emptied call log, so whatever the log
 * holds later was caused by the test itself. The menu tests reach entries by index and trigger
 * their QAction objects, as a click would; the others call the holder directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <brannoc/Brannoc.h>

#include "ShellFixture.h"
#include "shell/AppWindows.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk::doubles {
namespace {

class PopupMenuHolderTest : public ShellFixture {
  protected:
    void SetUp() override {
        auto& a = Start();
        a.SetVisible(true);
        res.SetAppObject(&a);
        forms.Take();
    }
    // Separators count as actions: with the Tree menu's separator at 3, the entry below it is
    // index 4.
    QAction* entry(PopupMenuId id, int index) { return res.Menu(id)->actions().at(index); }

    PopupMenuHolder res;
};

TEST_F(PopupMenuHolderTest, MenusCarryTheirEntriesAndSeparators) {
    QMenu* tree = res.Menu(PopupMenuId::Tree);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->title(), "Overview");
    EXPECT_EQ(tree->objectName(), "mnuPopTree");
    // Stops the test on a wrong size, so that the reads at 11 and 3 below cannot run past the end.
    ASSERT_EQ(tree->actions().size(), 18);
    EXPECT_EQ(tree->actions()[11]->text(), "D&uplicate - Include all Downstream");
    EXPECT_TRUE(tree->actions()[3]->isSeparator());
    EXPECT_EQ(res.Menu(PopupMenuId::Jump)->title(), "&Jump To");
    EXPECT_EQ(PopupMenuHolder::MenuIndexPopJump, 8);
}

TEST_F(PopupMenuHolderTest, StayOnTopShowsTheStateAndFlipsIt) {
    auto& graph = app->AppWindows().Item(orvdAppWindowGraph);
    graph.SetVisible(true);
    res.Prepare(PopupMenuId::Graph);
    QAction* onTop = entry(PopupMenuId::Graph, 7);
    EXPECT_TRUE(onTop->isCheckable());
    EXPECT_FALSE(onTop->isChecked());
    onTop->trigger();
    EXPECT_TRUE(graph.KeepOnTop());
    emit res.Menu(PopupMenuId::Graph)->aboutToShow();  // opening prepares again
    EXPECT_TRUE(entry(PopupMenuId::Graph, 7)->isChecked());
}

TEST_F(PopupMenuHolderTest, OverviewMenuWithNothingSelectedDoesNothing) {
    app->AppWindows().Item(orvdAppWindowOverview).SetVisible(true);
    forms.Take();
    // Separators are triggered along with the real entries; neither kind may reach a form or hide
    // the overview.
    for (QAction* action : res.Menu(PopupMenuId::Tree)->actions())
        action->trigger();
    EXPECT_TRUE(forms.Take().empty());
    EXPECT_TRUE(app->AppWindows().Item(orvdAppWindowOverview).Visible());
}

TEST_F(PopupMenuHolderTest, ImageListHoldsTheCatalogueThenTheFourFixedPictures) {
    const auto catalogue = app->ActiveProject()->CadItems();
    QStringList expected;
    for (const auto& item : *catalogue)
        expected << QString::fromStdString(item->Name());
    expected << "LISTIMAGE_Start"
             << "LISTIMAGE_DC"
             << "LISTIMAGE_DCDown"
             << "LISTIMAGE_Thru";
    CadImageList& images = res.CadItemImages();
    EXPECT_EQ(images.Keys(), expected);
    const QPixmap start = images.Picture("LISTIMAGE_Start");
    EXPECT_EQ(start.width(), CadImageList::kPictureSize);
    EXPECT_EQ(start.height(), CadImageList::kPictureSize);
    EXPECT_FALSE(images.Picture(expected.first()).isNull());
}

TEST_F(PopupMenuHolderTest, ASymbolAddedAfterTheListWasFilledGetsItsPicture) {
    CadImageList& images = res.CadItemImages();
    // Counted after the list is filled but before the symbol is added, so the later comparison
    // sees only the new picture.
    const int filled = images.Count();
    const auto catalogue = app->ActiveProject()->CadItems();
    auto own = catalogue->Add("Own Splitter");
    own->SetSymbol(catalogue->Item(1)->Symbol());  // as a project's own symbol comes from its file
    EXPECT_FALSE(images.Contains("Own Splitter"));
    // Asking for the picture is what adds it: Contains is false just before, and the count is one
    // higher after. The lower-case name also shows that lookup ignores case.
    EXPECT_FALSE(images.Picture("own splitter").isNull());
    EXPECT_EQ(images.Count(), filled + 1);
    EXPECT_TRUE(images.Contains("Own Splitter"));
    // A name the catalogue does not know has no picture and adds nothing.
    EXPECT_TRUE(images.Picture("No Such Symbol").isNull());
    EXPECT_EQ(images.Count(), filled + 1);
}

TEST_F(PopupMenuHolderTest, DialogsAreCentredOnTheControllersScreenFirst) {
    RecordingTool<ToolForm> dialog(forms.log, "EditComment");
    dialog.Move(0, 0, 6000, 3000);
    res.Position(dialog, true);
    // With nothing saved yet the size stays and the rest of the screen is halved: a screen 15000
    // wide gives Left 4500.
    EXPECT_EQ(dialog.Left(), (ui.ScreenWidth() - 6000) / 2);
    EXPECT_EQ(dialog.Top(), (ui.ScreenHeight() - 3000) / 2);
    dialog.Move(300, 450, 7000, 4000);
    res.SaveMyPos(dialog);
    // A second object of the same name takes up the saved place, so the position outlives the
    // dialog that was moved.
    RecordingTool<ToolForm> next(forms.log, "EditComment");
    res.Position(next, true);
    EXPECT_EQ(next.Left(), 300);
    EXPECT_EQ(next.Width(), 7000);
}

TEST_F(PopupMenuHolderTest, TextWidthGrowsWithTheText) {
    EXPECT_GT(res.TextWidth("0"), 0.0);
    EXPECT_GT(res.TextWidth("/home/designer/plant.dsgn"), res.TextWidth("plant.dsgn"));
    EXPECT_EQ(res.TextWidth(""), 0.0);
}

}  // namespace
}  // namespace orvdesk::doubles
