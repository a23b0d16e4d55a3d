#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <brannoc/Brannoc.h>
#include <storage/SqliteDatabase.h>

#include "KeptItems.h"
#include "PlantBuilder.h"
#include "presenters/DiagramLayout.h"
#include "presenters/BranchTree.h"

namespace orvdesk {
namespace {

using namespace brannoc;
using Node = BranchTree::Node;
using BranchPtr = std::shared_ptr<Branch>;
using ItemPtr = std::shared_ptr<BranchItem>;

// The tree as text: one line per branch, indented by depth, so a mismatch reads at a glance.
void outline(const Node& node, int depth, std::string& out) {
    for (const auto& child : node.children) {
        EXPECT_EQ(child->parent, &node);
        EXPECT_EQ(child->row, &child - node.children.data());
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + child->branch->Name() + "\n";
        outline(*child, depth + 1, out);
    }
}
std::string outline(const BranchTree& tree) {
    std::string out;
    outline(tree.Top(), 0, out);
    return out;
}

// Counts what a view would be told.
struct CountingListener : BranchTree::Listener {
    int inserts = 0, removes = 0, reorders = 0, changes = 0, resets = 0, open = 0;
    void BeginInsert(const Node&, int) override { ++inserts, ++open; }
    void EndInsert() override { --open; }
    void BeginRemove(const Node&, int) override { ++removes, ++open; }
    void EndRemove() override { --open; }
    void BeginReorder(const Node&) override { ++reorders, ++open; }
    void EndReorder() override { --open; }
    void NodeChanged(const Node&) override { ++changes; }
    void BeginReset() override { ++resets, ++open; }
    void EndReset() override { --open; }
};

// Trunk with a coupler feeding Feeder on leg 2; Feeder's splitter feeds Street; a second root.
class BranchTreeTest : public ::testing::Test {
  protected:
    BranchTreeTest() {
        project = workspace.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunk = add("Trunk");
        trunk->AddItem("150.7");
        couplerA = trunk->AddItem("/8.1");
        trunk->AddItem("150.7");
        feeder = add("Feeder");
        couplerA->SetBranchTo(2, feeder);
        feeder->AddItem("90.5");
        splitter = feeder->AddItem("/2.1");
        street = add("Street");
        splitter->SetBranchTo(2, street);
        second = add("Second");
        tree.SetListener(&listener);
        tree.SetProject(project);
    }

    BranchPtr add(const std::string& name) {
        auto branch = project->Branches()->Add();
        branch->SetName(name);
        return branch;
    }

    // What a tree built from scratch shows now: every change must end there.
    std::string fresh() const {
        BranchTree other;
        other.SetProject(project);
        return outline(other);
    }

    Workspace workspace;
    std::shared_ptr<Project> project;
    BranchPtr trunk, feeder, street, second;
    ItemPtr couplerA, splitter;
    CountingListener listener;
    BranchTree tree;
};

TEST_F(BranchTreeTest, ShowsRootsInCollectionOrderAndFedBranchesBelowTheirItems) {
    EXPECT_EQ(outline(tree), "Trunk\n  Feeder\n    Street\nSecond\n");
    EXPECT_EQ(tree.Size(), 4u);
    EXPECT_EQ(tree.NodeOf(street.get())->parent->branch, feeder);
    EXPECT_EQ(BranchTree::PictureKey(*trunk), "LISTIMAGE_Start");
    EXPECT_EQ(BranchTree::PictureKey(*feeder), couplerA->Device()->CadItem()->Name());
}

TEST_F(BranchTreeTest, ChildrenFollowItemOrderThenLegOrderAsTheDownstreamWalk) {
    auto early = add("Early");
    auto three = project->Devices()->Add("DC3", orvdDeviceTypeCoupler);
    three->SetNumberOfOutputs(3);
    auto first = trunk->AddItem("", three, 1);
    first->SetBranchTo(3, early);
    auto legTwo = add("Leg two");
    first->SetBranchTo(2, legTwo);

    EXPECT_EQ(outline(tree), "Trunk\n  Leg two\n  Early\n  Feeder\n    Street\nSecond\n");
    std::vector<std::string> walked;
    for (const auto& branch : trunk->DownstreamBranches())
        walked.push_back(branch->Name());
    EXPECT_EQ(walked, (std::vector<std::string>{"Leg two", "Early", "Feeder", "Street"}));
    EXPECT_EQ(outline(tree), fresh());
    EXPECT_EQ(listener.open, 0);
}

TEST_F(BranchTreeTest, KeyInAndModifyBranchesChangesAppearWithoutRebuilding) {
    const int resets = listener.resets;
    // A coupler keyed into the second root, and a new branch hung on its leg.
    auto coupler = second->AddItem("/8.1");
    auto side = add("Side");
    coupler->SetBranchTo(2, side);
    // Modify Branches: the feeder moves from the trunk's coupler to the new one, the street
    // is taken off its splitter and becomes a root.
    coupler->SetBranchTo(2, feeder);
    splitter->SetBranchTo(2, nullptr);

    EXPECT_EQ(outline(tree), fresh());
    EXPECT_EQ(outline(tree), "Trunk\nStreet\nSecond\n  Feeder\nSide\n");
    EXPECT_EQ(listener.resets, resets);
    EXPECT_EQ(listener.open, 0);
}

TEST_F(BranchTreeTest, MovedItemsReorderChildrenKeepingTheirNodes) {
    auto late = add("Late");
    trunk->AddItem("/8.1")->SetBranchTo(2, late);
    const Node* feederNode = tree.NodeOf(feeder.get());
    const int removes = listener.removes;
    trunk->MoveItem(4, 1);  // the late coupler to the front

    EXPECT_EQ(outline(tree), "Trunk\n  Late\n  Feeder\n    Street\nSecond\n");
    EXPECT_EQ(tree.NodeOf(feeder.get()), feederNode);
    EXPECT_EQ(listener.removes, removes);
    EXPECT_GT(listener.reorders, 0);
}

TEST_F(BranchTreeTest, RemovingAnItemOrABranchTakesItsSubtreeAway) {
    feeder->RemoveItem(splitter->ItemIndex());
    EXPECT_EQ(outline(tree), fresh());
    EXPECT_EQ(tree.NodeOf(street.get()), nullptr);

    project->Branches()->Remove(trunk);
    EXPECT_EQ(outline(tree), fresh());
    EXPECT_EQ(outline(tree), "Second\n");
    EXPECT_EQ(tree.Size(), 1u);
    EXPECT_EQ(listener.open, 0);
}

TEST_F(BranchTreeTest, RenamesAndClonesShowAtOnce) {
    trunk->SetName("Main");
    EXPECT_GT(listener.changes, 0);
    feeder->Clone(true);
    EXPECT_EQ(outline(tree), fresh());
    EXPECT_EQ(outline(tree),
              "Main\n  Feeder\n    Street\nSecond\nFeeder [copy]\n  Street [copy]\n");
}

TEST_F(BranchTreeTest, ClearAndLoadRebuildOnceAndFollowTheRefilledProject) {
    const auto file = std::filesystem::temp_directory_path() / "orvdesk-branchtree.dsgn";
    project->Save(file.string());
    tree.SetIncluded(feeder, false);

    project->Clear();
    EXPECT_EQ(outline(tree), "");

    const int resets = listener.resets;
    project->Load(file.string(), false);
    EXPECT_EQ(listener.resets, resets + 1);
    EXPECT_EQ(outline(tree), "Trunk\n  Feeder\n    Street\nSecond\n");
    // A loaded design starts with every branch included.
    for (const auto& branch : *project->Branches())
        EXPECT_TRUE(tree.Included(*branch));

    // Edits after the load still arrive.
    project->Branches()->Item(1)->SetName("Renamed");
    EXPECT_EQ(outline(tree), fresh());
    std::filesystem::remove(file);
}

// Couplers kept without their devices still hold the branches their file hung on them: the
// overview and the diagram show every branch of the design once, wherever the model puts it.
TEST_F(BranchTreeTest, EveryBranchShowsOnceBelowCouplersKeptWithoutTheirDevices) {
    testing::ReadBackWithout(*project, orvdDeviceTypeCoupler);
    ASSERT_TRUE(project->Branches()->Item(1)->Item(2)->KeepsMissingDevice());
    std::multiset<std::string> shown;
    const std::function<void(const Node&)> walk = [&](const Node& node) {
        for (const auto& child : node.children) {
            shown.insert(child->branch->Name());
            walk(*child);
        }
    };
    walk(tree.Top());
    const std::multiset<std::string> all{"Trunk", "Feeder", "Street", "Second"};
    EXPECT_EQ(shown, all);
    shown.clear();
    for (const DiagramRow& row : LayOutDiagram(*project))
        shown.insert(row.branch->Name());
    EXPECT_EQ(shown, all);
}

// A design whose equipment lacks a coupler's device: the kept coupler still feeds its branch,
// which shows below it rather than vanishing from the tree.
TEST_F(BranchTreeTest, ABranchFedByACouplerKeptWithoutItsDeviceShowsBelowIt) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("orvdesk-branchtree-kept-" + std::to_string(::getpid()) + ".dsgn");
    project->Save(file.string());
    {
        sqlite::Database db(file.string(), sqlite::Database::Mode::ReadWrite);
        db.Execute("PRAGMA foreign_keys = OFF; DELETE FROM Device WHERE DeviceName = '" +
                   couplerA->Device()->Name() + "'");
    }
    project->Load(file.string(), false);
    std::filesystem::remove(file);
    ASSERT_TRUE(project->Branches()->Item(1)->Item(2)->KeepsMissingDevice());
    EXPECT_EQ(outline(tree), "Trunk\n  Feeder\n    Street\nSecond\n");
    EXPECT_EQ(outline(tree), fresh());
}

TEST_F(BranchTreeTest, RenameMarksTheBranchChangedOnlyWhenTheNameDiffers) {
    project->SetDirty(false);
    BranchTree::Rename(trunk, "Trunk");
    EXPECT_FALSE(project->Dirty());
    BranchTree::Rename(trunk, "Main trunk");
    EXPECT_EQ(trunk->Name(), "Main trunk");
    EXPECT_TRUE(project->Dirty());
    EXPECT_TRUE(trunk->Dirty());
}

TEST_F(BranchTreeTest, IncludeMarksRaiseIncludeChangeOnlyWhenTheyChange) {
    std::vector<std::string> raised;
    tree.onIncludeChange = [&raised](const BranchPtr& branch) { raised.push_back(branch->Name()); };
    EXPECT_TRUE(tree.Included(*feeder));
    tree.SetIncluded(feeder, true);
    tree.SetIncluded(feeder, false);
    tree.SetIncluded(feeder, false);
    EXPECT_FALSE(tree.Included(*feeder));
    EXPECT_TRUE(tree.Included(*street));
    EXPECT_EQ(raised, std::vector<std::string>{"Feeder"});

    // A branch removed and a new one in its place start included again.
    project->Branches()->Remove(feeder);
    EXPECT_TRUE(tree.Included(*add("New")));
}

}  // namespace
}  // namespace orvdesk
