/*
 * Drives a project through long seeded runs of random calls and checks it after each one. The test
 * body writes the tree down as text, makes one edit, then looks for broken links, and after a
 * failed edit compares the text with the earlier one. Catalogue and tree live on from step to
 * step, so an edit meets whatever the earlier ones left, such as empty branches or a smaller
 * catalogue. The generator has to be seeded before the first edit.
 */
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <automation/Error.h>

#include "LevelFixture.h"

namespace brannoc::testing {
namespace {

// Random plants edited at random with every automatic switch on. Every call either succeeds and
// leaves a consistent model (each item reachable from the project's lists, each sub-branch fed
// by its parent item's leg, keys unique) or fails and leaves the tree as it was.
class RandomEditStressTest : public LevelTest, public ::testing::WithParamInterface<std::uint32_t> {
  protected:
    RandomEditStressTest() {
        DesignFrequencies({0, 1});
        TapLimits(10, 20, 2);
        Cable("Cable", 3, 0.02, 1);
        Cable("Cable 750", 4, 0.015);
        Amp("Amp", 1, 44, 10);
        Amp("Bridger", 2, 46, 12, 3);
        Coupler("DC2", 8, 1, 4);
        Coupler("DC3", 9, 2, 6, 3);
        Coupler("LEQ", 50, 3, 0, 1);
        Tap("Tap2-17", 17, 2, 1, 17);
        Tap("Tap4-11", 11, 4, 1.5, 11);
        Tap("Tap4-20", 20, 4, 0.8, 20);
        const auto supply = devices().Add("PS60", orvdDeviceTypePowerSupply);
        supply->SetKeyinCode(1);
        supply->SetPSVoltageOut(Cur(60));
        supply->SetPSAmperage(Cur(10));
        // Has to equal the key-in code of LEQ above, by which the automatic equalizer finds its
        // device.
        settings().SetLineEQKeyinCode(50);
        project->SetAutoCalc(true);
        project->SetAutoDesign(true);
        project->SetAutoEqualize(true);
        project->SetAutoPower(true);
        project->SetAutoTap(true);
        project->Unadvise(&recorder);
    }

    // The tree as text: branches in order with their parent link, items with their device and
    // values, and the branches on their legs.
    std::string Tree() const {
        // Only what is written here is compared after a failed edit; levels, marks and locks are
        // not in it. A further property that failed calls must preserve has to be added to this
        // text.
        std::ostringstream out;
        for (const auto& branch : *project->Branches()) {
            const auto parent = branch->ParentItem();
            out << branch->Key() << "<" << (parent ? parent->Key() : "-") << ":"
                << branch->LegNumberOfParent() << "[";
            for (const auto& item : *branch) {
                const auto device = item->Device();
                out << item->Key() << "=" << (device ? device->Name() : "none") << "/"
                    << item->CableLength() << "/" << item->DropCount() << "/" << item->ThruLeg();
                for (std::int32_t leg = 1; leg <= 8; ++leg) {
                    if (const auto child = item->BranchTo(leg)) {
                        out << "/" << leg << ">" << child->Key();
                    }
                }
                out << " ";
            }
            out << "]\n";
        }
        return out.str();
    }

    // Empty when the model is consistent, else what is wrong.
    std::string Inconsistency() const {
        std::set<std::string> branchKeys;
        std::set<const Branch*> branches;
        std::int32_t items = 0;
        // The first pass gathers all branches, so that the second can recognise a child that
        // stands later in the list than its parent.
        for (const auto& branch : *project->Branches()) {
            if (!branchKeys.insert(branch->Key()).second) {
                return "branch key twice: " + branch->Key();
            }
            branches.insert(branch.get());
        }
        std::set<std::string> itemKeys;
        for (const auto& branch : *project->Branches()) {
            for (const auto& item : *branch) {
                ++items;
                if (!itemKeys.insert(item->Key()).second) {
                    return "item key twice: " + item->Key();
                }
                if (item->Branch() != branch || branch->IndexOfItem(*item) == 0) {
                    return "item " + item->Key() + " not in its branch";
                }
                // A key missing from the index raises an error. Caught here, it becomes a message,
                // and the test can still print both trees.
                try {
                    if (project->BranchItems()->Item(item->Key()) != item) {
                        return "item " + item->Key() + " indexed as another";
                    }
                } catch (const automation::Error&) {
                    return "item " + item->Key() + " not in the item index";
                }
                for (std::int32_t leg = 1; leg <= 8; ++leg) {
                    const auto child = item->BranchTo(leg);
                    if (!child) {
                        continue;
                    }
                    if (!branches.count(child.get())) {
                        return "item " + item->Key() + " feeds a branch outside the project";
                    }
                    if (child->ParentItem() != item || child->LegNumberOfParent() != leg) {
                        return "branch " + child->Key() + " does not know its feed";
                    }
                }
            }
            // The same link seen from below. This finds a branch that still names a removed item,
            // or a leg that now leads elsewhere, which the loop over the legs cannot reach.
            if (const auto parent = branch->ParentItem()) {
                const auto holder = parent->Branch();
                if (!holder || !branches.count(holder.get()) || holder->IndexOfItem(*parent) == 0 ||
                    parent->BranchTo(branch->LegNumberOfParent()) != branch) {
                    return "branch " + branch->Key() + " not fed by its parent's leg";
                }
            }
            // Among n branches no chain without a loop is more than n deep, so a greater depth
            // means that a branch is its own ancestor.
            if (branch->Depth() > project->Branches()->Count()) {
                return "branch " + branch->Key() + " below itself";
            }
        }
        // Each item was found in the index above, so a higher count there means leftovers: 5 items
        // in the branches against 6 indexed is one entry too many.
        if (items != project->BranchItems()->Count()) {
            return "the item index holds " + std::to_string(project->BranchItems()->Count()) +
                   " items, the branches " + std::to_string(items);
        }
        return {};
    }

    // A seed replays the same edits only with the same compiler and standard library: the
    // distribution's algorithm and the order in which call arguments are evaluated are left to
    // them.
    std::mt19937 random;

    std::int32_t Pick(std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    }
    BranchPtr AnyBranch() {
        const auto count = project->Branches()->Count();
        return count == 0 ? nullptr : project->Branches()->Item(Pick(1, count));
    }
    // Null also when the branch picked is empty, even if others hold items; the step then changes
    // nothing.
    ItemPtr AnyItem() {
        const auto branch = AnyBranch();
        return branch && branch->ItemCount() > 0 ? branch->Item(Pick(1, branch->ItemCount()))
                                                 : nullptr;
    }
    DevicePtr AnyDevice() {
        const auto count = devices().Count();
        return count == 0 ? nullptr : devices().Item(Pick(1, count));
    }
    std::string AnyCode() {
        static const char* const codes[] = {
            "100.3", "250.4", "40",    "-4",   "-2.17", "-4.20",  "-4.11", "*1", "*2.2",
            "/8.1",  "/9.2",  "+1",    "5",    "0+5.3", "0-10.3", "--5",   "x",  "*77",
            "-3",    "60-20", "/50.1", "*2.3", "-8",    "900.4",  "/8.2",  ".5"};
        return codes[Pick(0, static_cast<std::int32_t>(std::size(codes)) - 1)];
    }

    // One random call of the public interface.
    void Edit() {
        // Twelve equally likely draws; 11 has no case of its own and ends in the default, a
        // recalculation. The branch is null while the project has none, so the cases that use it
        // test it first.
        auto branch = AnyBranch();
        switch (Pick(0, 11)) {
            case 0:
                project->Branches()->Add();
                break;
            case 1:
                if (branch) {
                    // With 3 items the position runs from 0 to 4, so values on both sides of the
                    // present items are tried.
                    branch->AddItem(AnyCode(), {}, Pick(0, branch->ItemCount() + 1));
                }
                break;
            case 2:
                // Unlocked, so that the walk may take an equalizer out again.
                if (branch) {
                    branch->AddItem({}, AnyDevice(), Pick(0, branch->ItemCount() + 1));
                }
                break;
            case 3:
                if (branch && branch->ItemCount() > 0) {
                    branch->RemoveItem(Pick(1, branch->ItemCount()), Pick(0, 1) == 1);
                }
                break;
            case 4:
                if (branch && branch->ItemCount() > 0) {
                    branch->MoveItem(Pick(1, branch->ItemCount()),
                                     Pick(1, branch->ItemCount() + 1));
                }
                break;
            case 5:
                if (branch && branch->ItemCount() > 1) {
                    branch->SwapItems(Pick(1, branch->ItemCount()), Pick(1, branch->ItemCount()));
                }
                break;
            case 6:
                if (const auto item = AnyItem()) {
                    item->SetDevice(AnyDevice());
                }
                break;
            case 7:
                if (const auto item = AnyItem()) {
                    item->SetKeyinCode(AnyCode());
                }
                break;
            case 8:
                if (const auto item = AnyItem()) {
                    // One draw in four passes null. Otherwise the target may be the item's own
                    // branch or one above it, which would close a loop that Inconsistency looks
                    // for.
                    const auto target = Pick(0, 3) == 0 ? nullptr : AnyBranch();
                    item->SetBranchTo(Pick(1, 3), target);
                }
                break;
            case 9:
                if (branch && Pick(0, 2) == 0) {
                    project->Branches()->Remove(branch);
                }
                break;
            case 10:
                // One draw in 20 within one case of 12 is 1 in 240, about 6 removals in 1500
                // steps, so the catalogue shrinks slowly.
                if (Pick(0, 19) == 0) {
                    if (const auto device = AnyDevice()) {
                        devices().Remove(device->Name());
                    }
                }
                break;
            default:
                if (const auto root = AnyBranch()) {
                    root->Root()->Recalc();
                }
                break;
        }
    }
};

TEST_P(RandomEditStressTest, EveryEditEndsConsistentOrFailsWithoutAChange) {
    random.seed(GetParam());
    for (int step = 0; step < 1500; ++step) {
        const std::string before = Tree();
        bool failed = false;
        // Only automation::Error counts as a refused edit; another exception fails the test.
        try {
            Edit();
        } catch (const automation::Error&) {
            failed = true;
        }
        // Checked after failed edits too. The run stops at the first broken step, since later ones
        // would build on the damaged tree.
        const std::string wrong = Inconsistency();
        ASSERT_EQ(wrong, "") << "step " << step << "\n" << before << "----\n" << Tree();
        if (failed) {
            ASSERT_EQ(Tree(), before) << "step " << step;
        }
    }
}

// The upper end is excluded, so the seeds are 1 to 8, each with its own project: 12000 edits in
// all.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, RandomEditStressTest, ::testing::Range(1u, 9u));

}  // namespace
}  // namespace brannoc::testing
