/*
 * Drives the plan that rearranges which branches hang on the legs of one cable item. A plan is
 * built from the item with FromItem, takes choices of connection, device, thru leg and texts, and
 * is then asked by Check whether it may go ahead; Apply writes it to the item and the project. The
 * choices stay inside the plan until Apply, so the tests compare the project's branches before and
 * after that call. The fixture holds the shared project, and a leg's choice is a branch number or
 * one of two constants.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "presenters/ModifyBranchesPlan.h"
#include "shell/MainProgram.h"

namespace orvdesk {
namespace {

using namespace brannoc;
using Plan = ModifyBranchesPlan;

// A plan stores a branch choice as the number taken from its key, so this is what tests pass to
// ChooseConnection and compare with LegAt().value.
std::int32_t numberOf(const std::shared_ptr<Branch>& branch) {
    return MainProgram::BranchKeyNumber(branch->Key());
}

// A trunk with a cable and a bridger (three outputs, thru leg 1), a four-way splitter in the
// catalogue, and another network's root beside it.
class ModifyBranchesPlanTest : public ::testing::Test {
  protected:
    // Trunk and Other are added first, so they stay branches 1 and 2, which the reset in the
    // rearranging test counts on. The dirty flag is cleared last, because the set-up itself
    // changes the project and a later true must come from Apply.
    ModifyBranchesPlanTest() {
        project = workspace.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        auto splitter = project->Devices()->Add("SP-4", orvdDeviceTypeCoupler);
        splitter->SetKeyinCode(4);
        splitter->SetNumberOfOutputs(4);
        for (std::int32_t leg = 1; leg <= 4; ++leg)
            for (std::int16_t f = 0; f < 5; ++f)
                splitter->SetLegData(leg, f, plant::dB(7));
        trunk = root("Trunk");
        trunk->AddItem("150.7");
        item = trunk->AddItem("*10.1");
        other = root("Other");
        other->AddItem("90.5");
        project->SetDirty(false);
    }
    std::shared_ptr<Branch> root(const std::string& name) {
        auto b = project->Branches()->Add();
        b->SetName(name);
        for (std::int16_t f = 0; f < 5; ++f)
            b->SetBranchInput(f, plant::dB(40));
        return b;
    }
    // A branch of two items hanging on the item's leg.
    std::shared_ptr<Branch> fed(std::int32_t leg, const std::string& name) {
        // SetBranchTo gives the new branch a parent item, which is what makes it a fed branch
        // instead of a root like those from root().
        auto b = project->Branches()->Add();
        b->SetName(name);
        b->SetReference("ref " + name);
        b->AddItem("90.5");
        item->SetBranchTo(leg, b);
        return b;
    }
    std::vector<std::string> entryTexts(const Plan& plan) {
        std::vector<std::string> texts;
        for (const auto& e : plan.Entries())
            texts.push_back(e.text);
        return texts;
    }
    void choose(Plan& plan, std::int32_t leg, std::int32_t value) {
        plan.ChooseConnection(*project, leg, value);
    }

    // Declared first and therefore destroyed last, after the shared pointers below have let go of
    // the objects they took from it.
    Workspace workspace;
    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk, other;
    std::shared_ptr<BranchItem> item;
};

TEST_F(ModifyBranchesPlanTest, UnconnectedLegsBecomeNewBranchesInLegOrderWithTheItemsLevels) {
    // With true, legs without a branch start as Create New Branch; the other tests pass false, and
    // such legs then start as Not Connected.
    auto plan = Plan::FromItem(*item, true);
    EXPECT_EQ(entryTexts(plan),
              (std::vector<std::string>{"Not Connected", "Create New Branch", "Other"}));
    EXPECT_EQ(plan.DeviceName(), "Bridger");
    EXPECT_EQ(plan.ThruLeg(), 1);
    // Leg 1 is the thru leg, so of the three outputs just 2 and 3 can take a branch, and Apply is
    // expected to add two.
    for (std::int32_t leg : {2, 3}) {
        EXPECT_EQ(plan.LegAt(leg).value, Plan::kCreateNew);
        EXPECT_EQ(plan.LegAt(leg).reference, "Leg " + std::to_string(leg));
        EXPECT_EQ(plan.LegAt(leg).name, "");
    }
    const auto before = project->Branches()->Count();
    ASSERT_FALSE(plan.Check(*item));
    plan.Apply(*item);

    ASSERT_EQ(project->Branches()->Count(), before + 2);
    const auto leg2 = item->BranchTo(2);
    const auto leg3 = item->BranchTo(3);
    ASSERT_TRUE(leg2 && leg3);
    EXPECT_LT(numberOf(leg2), numberOf(leg3));
    EXPECT_EQ(leg2->Reference(), "Leg 2");
    EXPECT_EQ(leg3->Reference(), "Leg 3");
    // The plan's name for the leg was left empty, so the new branch gets the project's default
    // name followed by its own number.
    EXPECT_EQ(leg2->Name(), project->BranchDefaultName() + " " + std::to_string(numberOf(leg2)));
    for (std::int16_t f = 0; f < 5; ++f)
        EXPECT_EQ(leg3->BranchInput(f), item->OutputLevel(3, f)) << f;
    EXPECT_TRUE(project->Dirty());
}

TEST_F(ModifyBranchesPlanTest, NothingChosenCreatesAndDetachesNothing) {
    const auto kept = fed(2, "Side");
    auto plan = Plan::FromItem(*item, false);
    EXPECT_EQ(plan.LegAt(2).value, numberOf(kept));
    EXPECT_EQ(plan.LegAt(3).value, Plan::kNotConnected);
    const auto before = project->Branches()->Count();
    plan.Apply(*item);
    EXPECT_EQ(project->Branches()->Count(), before);
    EXPECT_EQ(item->BranchTo(2), kept);
    EXPECT_FALSE(item->BranchTo(3));
}

TEST_F(ModifyBranchesPlanTest, TheSameBranchOnTwoLegsIsRefusedBeforeAnythingChanges) {
    const auto side = fed(2, "Side");
    auto plan = Plan::FromItem(*item, false);
    // Leg 2 already holds Side from FromItem, so this makes two legs name the same number.
    choose(plan, 3, numberOf(side));
    const auto refusal = plan.Check(*item);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->title, "Cannot Continue");
    EXPECT_EQ(refusal->text, "Same branch selected for multiple legs.");

    // On the thru leg a choice never connects, so it does not count.
    plan = Plan::FromItem(*item, false);
    choose(plan, 1, numberOf(side));
    EXPECT_FALSE(plan.Check(*item));
}

// Rearrangements of the branches on the legs; every branch keeps its items.
TEST_F(ModifyBranchesPlanTest, RearrangingLegsMovesSwapsAndDetachesBranches) {
    struct Case {
        const char* what;
        // Values by leg 2 and 3: "A", "B", "Other", "-" not connected; thru leg.
        const char* leg2;
        const char* leg3;
        std::int32_t thru;
        // Expected on legs 1, 2, 3 afterwards ("" for none), and the roots among A, B, Other.
        std::vector<std::string> legs;
        std::vector<std::string> roots;
    };
    // Each case starts with A on leg 2 and B on leg 3. In the swap both legs change at once, so
    // neither branch may be lost while the other is moved. In the thru leg case A is still chosen
    // for leg 2, but leg 2 becomes the thru leg, so A ends as a root.
    const std::vector<Case> cases = {
        {"move A from leg 2 to leg 3, B displaced", "-", "A", 1, {"", "", "A"}, {"B", "Other"}},
        {"swap", "B", "A", 1, {"", "B", "A"}, {"Other"}},
        {"not connected", "-", "B", 1, {"", "", "B"}, {"A", "Other"}},
        {"thru leg onto a branch", "A", "B", 2, {"", "", "B"}, {"A", "Other"}},
        {"another network's root", "A", "Other", 1, {"", "A", "Other"}, {"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Item counts from 1, so removing the third until two remain drops the A and B of the
        // previous case. Other is not taken off a leg here; the last case is the one that attaches
        // it.
        while (project->Branches()->Count() > 2)
            project->Branches()->Remove(project->Branches()->Item(3));
        // One case leaves the thru leg at 2, where A is about to be hung.
        item->SetThruLeg(1);
        const auto a = fed(2, "A");
        const auto b = fed(3, "B");
        auto plan = Plan::FromItem(*item, false);
        // Looked up in each pass, since A and B are new branches with numbers of their own every
        // time.
        const auto valueOf = [&](const std::string& name) {
            return name == "-" ? Plan::kNotConnected
                               : numberOf(name == "A"   ? a
                                          : name == "B" ? b
                                                        : other);
        };
        choose(plan, 2, valueOf(c.leg2));
        choose(plan, 3, valueOf(c.leg3));
        plan.ChooseThruLeg(c.thru);
        ASSERT_FALSE(plan.Check(*item));
        plan.Apply(*item);

        EXPECT_EQ(item->ThruLeg(), c.thru);
        for (std::int32_t leg = 1; leg <= 3; ++leg) {
            const auto& on = item->BranchTo(leg);
            EXPECT_EQ(on ? on->Name() : "", c.legs[static_cast<std::size_t>(leg - 1)]) << leg;
        }
        // Gathered in the order A, B, Other, so the expected roots must be listed in that order
        // too.
        std::vector<std::string> roots;
        for (const auto& branch : {a, b, other})
            if (!branch->ParentItem())
                roots.push_back(branch->Name());
        EXPECT_EQ(roots, c.roots);
        EXPECT_EQ(a->ItemCount(), 1);
        EXPECT_EQ(b->ItemCount(), 1);
    }
}

TEST_F(ModifyBranchesPlanTest, OnlyTheItemsBranchesAndOtherNetworksRootsAreOffered) {
    const auto side = fed(2, "Side");
    // The grandchild hangs on an item of Side, not on this item, so it is neither one of the
    // item's branches nor a root. Trunk is a root but feeds the item, and is left out as well.
    side->AddItem("/8.1")->SetBranchTo(2, project->Branches()->Add());  // a grandchild
    auto plan = Plan::FromItem(*item, false);
    EXPECT_EQ(entryTexts(plan),
              (std::vector<std::string>{"Not Connected", "Create New Branch", "Side", "Other"}));
}

TEST_F(ModifyBranchesPlanTest, AFeedingBranchOrAVanishedBranchIsRefused) {
    auto plan = Plan::FromItem(*item, false);
    // Trunk is not among the entries offered, but a number can still be set directly, so Check has
    // to catch it.
    choose(plan, 2, numberOf(trunk));
    ASSERT_TRUE(plan.Check(*item));
    EXPECT_NE(plan.Check(*item)->text.find("feeds this item"), std::string::npos);

    plan = Plan::FromItem(*item, false);
    choose(plan, 2, numberOf(other));
    // Removed after the choice was made: the plan still holds the number, and Check must find that
    // no branch answers to it.
    project->Branches()->Remove(other);
    ASSERT_TRUE(plan.Check(*item));
    EXPECT_EQ(plan.Check(*item)->text, "The branch chosen for Leg 2 is no longer in the design.");
}

TEST_F(ModifyBranchesPlanTest, AFewerOutputDeviceMovesTheThruLegAndFreesTheLegsBeyond) {
    item->SetDevice(project->Devices()->Item("SP-4"));
    item->SetThruLeg(4);
    const auto a = fed(2, "A");
    const auto b = fed(3, "B");
    auto plan = Plan::FromItem(*item, false);
    EXPECT_EQ(plan.ThruLeg(), 4);
    // Thru leg 4 gives way to 2. That takes A's place on leg 2, and B's leg 3 lies beyond the new
    // device's outputs, so both become roots.
    plan.ChooseDevice(*project->Devices()->Item("SP-2"));
    EXPECT_EQ(plan.ThruLeg(), 2);
    ASSERT_FALSE(plan.Check(*item));
    plan.Apply(*item);
    EXPECT_EQ(item->Device()->Name(), "SP-2");
    EXPECT_EQ(item->ThruLeg(), 2);
    EXPECT_FALSE(a->ParentItem());
    EXPECT_FALSE(b->ParentItem());
}

TEST_F(ModifyBranchesPlanTest, AnEmptyNameKeepsTheNameAndAnEmptyReferenceClearsIt) {
    const auto a = fed(2, "A");
    auto plan = Plan::FromItem(*item, false);
    EXPECT_EQ(plan.LegAt(2).name, "A");
    EXPECT_EQ(plan.LegAt(2).reference, "ref A");
    plan.SetTexts(2, "", "");
    a->SetDirty(false);
    plan.Apply(*item);
    EXPECT_EQ(a->Name(), "A");
    EXPECT_EQ(a->Reference(), "");
    EXPECT_TRUE(a->Dirty()) << "a changed reference is a change of the branch";
    // Applying the same plan again finds the reference already empty and the name kept, so the
    // flag must stay clear.
    a->SetDirty(false);
    plan.Apply(*item);
    EXPECT_FALSE(a->Dirty()) << "the same texts are none";

    // The stored reference is empty by now, so the name is the one difference left to set the
    // flag.
    plan = Plan::FromItem(*item, false);
    plan.SetTexts(2, "Renamed", "");
    a->SetDirty(false);
    plan.Apply(*item);
    EXPECT_EQ(a->Name(), "Renamed");
    EXPECT_TRUE(a->Dirty());
}

}  // namespace
}  // namespace orvdesk
