/*
 * Checks the popup menus' logic without Qt menus: which entries are shown, enabled and checked,
 * and what choosing one does. Prepare brings a menu's state up to date, State reads it, and Choose
 * carries out the entry at an index. Effects are read from the call log, which Take returns and
 * empties, or from the windows, options and project themselves. Since the log is shared by all
 * doubles, a test takes it once before the step it measures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "BridgerPlant.h"
#include "ShellFixture.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/PopupMenus.h"

namespace orvdesk::doubles {
namespace {

// An entry as the designer sees it: hidden, or its caption, marked when disabled or checked.
std::vector<std::string> seen(const PopupMenuState& menu) {
    // A hidden entry gives only "hidden", so its caption and flags are not compared. Otherwise the
    // marks follow the caption in a fixed order: a disabled, checked entry "X" reads "X (off)
    // (checked)".
    std::vector<std::string> out;
    for (const auto& entry : menu) {
        if (!entry.visible)
            out.push_back("hidden");
        else
            out.push_back(entry.caption + (entry.enabled ? "" : " (off)") +
                          (entry.checked ? " (checked)" : ""));
    }
    return out;
}

// The bridger plant and a second trunk without a power supply.
class PopupMenusTest : public ShellFixture, protected testing::BridgerPlant {
  protected:
    // The order matters: the new project must be the active one before it is fetched, and it must
    // be fetched before branches are added to it. The menus need the application that Start
    // returns, hence the pointer. Taking the log last drops the calls made while setting up.
    void SetUp() override {
        auto& a = Start();
        a.NewProject("");
        a.SetVisible(true);
        project = a.ActiveProject();
        buildPlant();
        unpowered = project->Branches()->Add();
        unpowered->SetName("Unpowered");
        lonely = unpowered->AddItem("*12");
        menus = std::make_unique<PopupMenus>(a);
        forms.Take();
    }

    BranchPtr unpowered;
    ItemPtr lonely;
    std::unique_ptr<PopupMenus> menus;
};

TEST_F(PopupMenusTest, JumpToFollowsTheBranchAndItem) {
    // The menu has twelve entries: three fixed ones, a separator and eight legs. Without legs the
    // separator is hidden as well, which makes nine.
    const std::vector<std::string> noLegs(9, "hidden");
    const auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        const char* name;
        BranchPtr branch;
        ItemPtr item;
        std::vector<std::string> expected;
    } cases[] = {
        {"no sheet keeps the last Parent", nullptr, nullptr,
         with({"Network Overview", "&Parent", "Power &Supply (off)"}, noLegs)},
        {"key-in row of a root branch", trunk, nullptr,
         with({"Network Overview", "Parent (off)", "Power &Supply (off)"}, noLegs)},
        {"key-in row of a fed branch", street, nullptr,
         with({"Network Overview", "Parent - [Trunk]", "Power &Supply (off)"}, noLegs)},
        {"single output", street, extender,
         with({"Network Overview", "Parent - [Trunk]", "Power &Supply"}, noLegs)},
        {"no power supply", unpowered, lonely,
         with({"Network Overview", "Parent (off)", "Power &Supply (off)"}, noLegs)},
        {"three outputs, thru leg 1, branch on leg 3",
         trunk,
         bridger,
         {"Network Overview", "Parent (off)", "Power &Supply", "-", "Leg 1 (off)", "hidden",
          "Leg 3 - [Main Street]", "hidden", "hidden", "hidden", "hidden", "hidden"}},
    };
    // Each case starts from this same untouched state, so no case depends on the one before. That
    // is why the case without a sheet still shows the plain "&Parent" caption.
    const PopupMenuState fresh = menus->State(PopupMenuId::Jump);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen(PrepareJumpTo(fresh, c.branch, c.item)), c.expected);
    }
    // A menu prepared for legs and then for the key-in row hides the legs again.
    const auto legs = PrepareJumpTo(fresh, trunk, bridger);
    // Starts from the state that already shows legs, not from the fresh one, where they would be
    // hidden anyway.
    EXPECT_EQ(seen(PrepareJumpTo(legs, trunk, nullptr)),
              with({"Network Overview", "Parent (off)", "Power &Supply (off)"}, noLegs));
}

TEST_F(PopupMenusTest, JumpToEntriesOpenTheirBranches) {
    // Parent without a current sheet does nothing.
    forms.branchWindows->CloseAllBranches();
    // Drops the calls logged by closing the sheets, so that the empty log below speaks for the
    // Parent entry alone.
    forms.Take();
    menus->Choose(PopupMenuId::Jump, 1);
    EXPECT_TRUE(forms.Take().empty());

    forms.branchWindows->Open(trunk).current = bridger;
    menus->Prepare(PopupMenuId::Jump);
    // Leg n stands at index 3 + n, after the three fixed entries and the separator, so 6 is Leg 3.
    // Choosing it makes Main Street the current sheet, which is why Parent is then asked of Main
    // Street and not of the trunk.
    menus->Choose(PopupMenuId::Jump, 6);  // Leg 3
    menus->Choose(PopupMenuId::Jump, 1);
    EXPECT_EQ(forms.Take(),
              (CallLog{"Windows.SetVisible(Main Street,1)", "BW[Main Street].ShowParent"}));

    forms.branchWindows->Open(street).current = extender;
    // The extender sits on Main Street but its supply is on the trunk, so the trunk is opened
    // first and then moved to the supply's item.
    menus->Choose(PopupMenuId::Jump, 2);
    menus->Choose(PopupMenuId::Jump, 0);
    // The supply's branch becomes the current sheet, so the overview selects it.
    EXPECT_EQ(forms.Take(),
              (CallLog{"Windows.SetVisible(Trunk,1)", "BW[Trunk].GotoItem(1)", "Overview.ShowTool",
                       "Main.UpdateForWindow(3)", "Overview.SetSelectedBranch(Trunk)"}));
    EXPECT_TRUE(app->AppWindows().Item(orvdAppWindowOverview).Visible());
}

TEST_F(PopupMenusTest, OverviewMenuWithNothingSelectedDoesNothing) {
    auto& overview = app->AppWindows().Item(orvdAppWindowOverview);
    overview.SetVisible(true);
    forms.Take();
    const long branches = project->Branches()->Count();
    const auto& entries = PopupMenuOf(PopupMenuId::Tree).entries;
    // Runs through every entry, including 10 and 15, which add a branch and flip stay-on-top once
    // a branch is selected. The checks below show that neither happens here.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(entries.size()); ++i)
        menus->Choose(PopupMenuId::Tree, i);
    EXPECT_TRUE(forms.Take().empty());
    EXPECT_TRUE(overview.Visible());
    EXPECT_FALSE(overview.KeepOnTop());
    EXPECT_EQ(project->Branches()->Count(), branches);
}

TEST_F(PopupMenusTest, OverviewMenuActsOnTheSelectedBranch) {
    app->AppWindows().Item(orvdAppWindowOverview).SetVisible(true);
    forms.mainWindow->overview.selected = street;
    forms.Take();
    struct Case {
        std::int32_t index;
        CallLog expected;
    } cases[] = {
        {0, {"Windows.SetVisible(Main Street,1)"}},
        {1, {"Windows.SetVisible(Main Street,1)", "BW[Main Street].ShowAllChildren(0)"}},
        {4, {"Overview.Expand(1)"}},
        {5, {"Overview.Expand(2)"}},
        {6, {"Overview.Expand(3)"}},
        {7, {"Overview.Expand(6)"}},
        {9, {"Overview.SetFocus", "Overview.StartNameChange"}},
        {17, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        menus->Choose(PopupMenuId::Tree, c.index);
        // Taking the log also empties it for the next case, so each expected list holds the calls
        // of one entry only.
        EXPECT_EQ(forms.Take(), c.expected);
    }
    const long branches = project->Branches()->Count();
    // Kept out of the table because its effect is judged by the project's branch count, not by the
    // log.
    menus->Choose(PopupMenuId::Tree, 10);
    EXPECT_EQ(project->Branches()->Count(), branches + 1);
}

// Each menu goes through a full round: unchecked, chosen, checked, chosen again, off. The check
// mark is read only after Prepare, while KeepOnTop is read from the window straight after Choose.
TEST_F(PopupMenusTest, StayOnTopShowsTheStateAndFlipsIt) {
    struct Case {
        PopupMenuId menu;
        std::int32_t window;
        std::int32_t onTop;
    } cases[] = {
        {PopupMenuId::Tree, orvdAppWindowOverview, 15},
        {PopupMenuId::Graph, orvdAppWindowGraph, 7},
        {PopupMenuId::Results, orvdAppWindowResults, 1},
        {PopupMenuId::Info, orvdAppWindowInfo, 1},
        {PopupMenuId::Equip, orvdAppWindowToolbox, 1},
    };
    forms.mainWindow->overview.selected = street;  // the overview's entries need a selection
    for (const auto& c : cases) {
        SCOPED_TRACE(PopupMenuOf(c.menu).name);
        auto& window = app->AppWindows().Item(c.window);
        window.SetVisible(true);
        menus->Prepare(c.menu);
        EXPECT_FALSE(menus->State(c.menu)[c.onTop].checked);
        menus->Choose(c.menu, c.onTop);
        EXPECT_TRUE(window.KeepOnTop());
        menus->Prepare(c.menu);
        EXPECT_TRUE(menus->State(c.menu)[c.onTop].checked);
        menus->Choose(c.menu, c.onTop);
        EXPECT_FALSE(window.KeepOnTop());
    }
}

TEST_F(PopupMenusTest, GraphAndResultsEntries) {
    auto& options = app->Options();
    // The legend's starting value is remembered, so the test holds whether it begins on or off.
    const bool legend = options.GraphLegend();
    app->AppWindows().Item(orvdAppWindowGraph).SetVisible(true);
    menus->Choose(PopupMenuId::Graph, 0);
    menus->Choose(PopupMenuId::Graph, 1);
    menus->Prepare(PopupMenuId::Graph);
    EXPECT_EQ(options.GraphLegend(), !legend);
    EXPECT_EQ(menus->State(PopupMenuId::Graph)[0].checked, !legend);
    EXPECT_TRUE(menus->State(PopupMenuId::Graph)[1].checked);
    menus->Choose(PopupMenuId::Graph, 6);
    EXPECT_FALSE(app->AppWindows().Item(orvdAppWindowGraph).Visible());

    // Drops what the graph's entries logged. The three choices that follow leave just two calls,
    // so one of them reaches no recorded form.
    forms.Take();
    menus->Choose(PopupMenuId::Results, 3);
    menus->Choose(PopupMenuId::Results, 4);
    menus->Choose(PopupMenuId::Results, 6);
    EXPECT_EQ(forms.Take(), (CallLog{"Results.CopyToClipboard", "Results.PrintIt"}));
}

}  // namespace
}  // namespace orvdesk::doubles
