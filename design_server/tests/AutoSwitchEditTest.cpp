/*
 * Checks that powering after an edit starts from the edited place as it stands once the edit's own
 * level walk has taken an equalizer out and moved the later items down. The fixture records
 * powering requests through the project's calculation observer, and a table of cases runs one edit
 * each on a newly built branch. The branch has to be built with the switches off and get them
 * last, or the walk could take the equalizer out before the edit under test.
 */
#include <functional>
#include <string>

#include <automation/Error.h>

#include "LevelFixture.h"

namespace brannoc::testing {
namespace {

// Edits with every automatic switch on: the level walk that follows an edit takes unlocked
// automatic line equalizers out, and the powering that follows it must start from where the
// edited place is afterwards.
class AutoSwitchEditTest : public LevelTest {
  protected:
    AutoSwitchEditTest() {
        Cable("Cable", 3, 0.02);
        coupler = Coupler("DC", 8, 1, 0, 1);
        equalizer = Coupler("LEQ", 50, 3, 0, 1);
        settings().SetLineEQKeyinCode(50);
        project->SetAutoEqualize(true);
        // Only the powering entry is kept, as branch name and item index, so level recalculations
        // asked for by the same edit do not reach the comparison.
        project->SetCalculationRequestObserver(
            [this](const std::string& entry, const BranchPtr& branch, std::int32_t index) {
                if (entry == "RecalcPowerI") {
                    powerRequests.push_back(branch->Name() + ":" + std::to_string(index));
                }
            });
    }

    // "Main" from key-in codes, with an unlocked equalizer for "LEQ" and an unlocked coupler for
    // "DC"; the switches go on after.
    BranchPtr Plant(const std::vector<std::string>& codes) {
        const auto main = NewBranch("Main", 30);
        for (const auto& code : codes) {
            code == "LEQ"  ? Add(main, equalizer)
            : code == "DC" ? Add(main, coupler)
                           : Add(main, code);
        }
        project->SetAutoCalc(true);
        project->SetAutoPower(true);
        // Drops whatever the building or the switches asked for, so that the list holds the edit's
        // requests alone.
        powerRequests.clear();
        return main;
    }

    DevicePtr equalizer, coupler;
    Texts powerRequests;
};

struct EditCase {
    const char* name;
    std::vector<std::string> codes;
    std::function<void(const DevicePtr& equalizer, const BranchPtr&)> edit;
    int itemsAfter;
    const char* powerFrom;
};

TEST_F(AutoSwitchEditTest, AnEditWhoseWalkRemovesAnEqualizerPowersFromWhereTheEditIsNow) {
    // In the first case the new item goes in at 3, the walk takes the equalizer out at 2, and the
    // item ends at 2: two items are left and powering starts from "Main:2". In the swap the cable
    // goes from 2 to 3 and comes back to 2 in the same way.
    const std::vector<EditCase> cases = {
        {"add at the end",
         {"100.3", "LEQ"},
         [](const DevicePtr&, const BranchPtr& b) { b->AddItem("100.3"); },
         2,
         "Main:2"},
        {"remove before the last",
         {"100.3", "100.3", "LEQ"},
         [](const DevicePtr&, const BranchPtr& b) { b->RemoveItem(2); },
         1,
         "Main:1"},
        {"device set to the equalizer",
         {"100.3", "DC"},
         [](const DevicePtr& eq, const BranchPtr& b) { b->Item(2)->SetDevice(eq); },
         1,
         "Main:1"},
        {"device set before the equalizer",
         {"100.3", "LEQ", "100.3"},
         [](const DevicePtr&, const BranchPtr& b) { b->Item(1)->SetDevice(b->Item(3)->Device()); },
         2,
         "Main:1"},
        {"move to the front",
         {"100.3", "LEQ", "100.3"},
         [](const DevicePtr&, const BranchPtr& b) { b->MoveItem(3, 1); },
         2,
         "Main:1"},
        {"swap with the equalizer",
         {"100.3", "100.3", "LEQ"},
         [](const DevicePtr&, const BranchPtr& b) { b->SwapItems(2, 3); },
         2,
         "Main:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left both switches on; they go off before the old plant is taken down
        // and the next one built.
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        while (project->Branches()->Count() > 0) {
            project->Branches()->Remove(project->Branches()->Item(1));
        }
        const auto main = Plant(c.codes);
        EXPECT_NO_THROW(c.edit(equalizer, main));
        EXPECT_EQ(main->ItemCount(), c.itemsAfter);
        // The whole list is compared, so a second request fails the case as much as a wrong index.
        EXPECT_EQ(powerRequests, Texts{c.powerFrom});
    }
}

}  // namespace
}  // namespace brannoc::testing
