// A level that passed an item whose device the equipment lacks is no level the program knows:
// nothing after such an item in its branch, nor in any branch fed from there, is designed,
// judged or walked, whatever starts the design; Design Results names the item that stopped it.
#include <filesystem>
#include <functional>
#include <optional>

#include <catalogue/Device.h>
#include <model/Branch.h>
#include <model/BranchItem.h>
#include <model/Branches.h>
#include <model/Results.h>

#include "DesignFileFixture.h"
#include "KeptProjectFiles.h"

namespace brannoc {
namespace kept_item_stretch_test {

using automation::Currency;
using Texts = std::vector<std::string>;

class KeptItemStretchTest : public testing::DesignFileFixture {
  protected:
    // A copy of a design of the fixtures, opened with every automatic switch on.
    void open(const std::string& name, const std::string& sql = "") {
        std::filesystem::copy_file(std::string(BRANNOC_TEST_FIXTURES "/kept-items-2/") + name,
                                   path(name), std::filesystem::copy_options::overwrite_existing);
        if (!sql.empty()) {
            build(path(name), "PRAGMA foreign_keys = OFF; " + sql);
        }
        project->Load(path(name));
        project->SetAutoCalc(true);
        project->SetAutoTap(true);
        project->SetAutoDesign(true);
        project->SetAutoEqualize(true);
    }

    // The sample's equipment, which the control design holds whole.
    std::string sampleEquipment() {
        const std::string file = path("sample-equipment.dsgn");
        if (!std::filesystem::exists(file)) {
            std::filesystem::copy_file(BRANNOC_TEST_FIXTURES "/kept-items-2/full.dsgn", file);
        }
        return file;
    }

    std::shared_ptr<Branch> branch(const std::string& name) const {
        for (const auto& branch : *project->Branches()) {
            if (branch->Name() == name) {
                return branch;
            }
        }
        ADD_FAILURE() << "no branch " << name;
        return nullptr;
    }

    // Each finding as "branch index result".
    Texts findings() const {
        Texts texts;
        for (const auto& result : *project->Results()) {
            const auto item = result->BranchItem();
            texts.push_back(result->Branch()->Name() + " " +
                            std::to_string(item ? item->ItemIndex() : 0) + " " +
                            std::to_string(result->ResultID()));
        }
        return texts;
    }

    // Each item of a branch as "level at the first frequency, known or ?, state".
    static Texts levels(const Branch& branch) {
        Texts texts;
        for (const auto& item : branch) {
            texts.push_back(item->ThruLevel(0).ToString() + (item->LevelKnown() ? " " : " ? ") +
                            std::to_string(item->State(0)));
        }
        return texts;
    }
};

// A kept amplifier at the head of a branch: Run Design Globally, a script's Recalc of the whole
// branch, of an item after it or of a branch it feeds, each leaves every item where it was, with
// its tap and the level the design holds, and names the amplifier alone.
TEST_F(KeptItemStretchTest, NothingIsDesignedPastAKeptAmplifierAtABranchsHead) {
    open("name-active.dsgn");
    const auto main = branch("Main Street");
    ASSERT_TRUE(main->Item(1)->KeepsMissingDevice());
    const Texts items = testing::ItemTexts(*main);
    ASSERT_EQ(items[8], "-2.226 Tap 2-26");
    ASSERT_EQ(main->Cost(), Currency::FromDouble(1130.5));
    // What the file holds: the trunk at 43.975 dB, undetermined where no walk has been.
    const Texts unknown = {"0 ? 0",      "43.975 ? 0", "43.075 ? 0", "42.075 ? 0",
                           "39.795 ? 0",  "39.095 ? 0", "39.095 ? 0", "37.195 ? 0",
                           "36.595 ? 0",  "35.595 ? 0"};

    const std::function<void()> designs[] = {
        [&] { project->Recalc(); },
        [&] { main->Recalc(); },
        [&] { main->Recalc(3); },
        [&] { branch("Sub B")->Recalc(); },
    };
    for (std::size_t d = 0; d < std::size(designs); ++d) {
        SCOPED_TRACE(d);
        designs[d]();
        EXPECT_EQ(testing::ItemTexts(*main), items);
        EXPECT_EQ(main->Cost(), Currency::FromDouble(1130.5));
        EXPECT_EQ(levels(*main), unknown);
        EXPECT_EQ(levels(*branch("Sub A")), (Texts{"44.1 ? 0", "43.4 ? 0"}));
        EXPECT_EQ(levels(*branch("Sub B")), (Texts{"33.995 ? 0", "33.395 ? 0"}));
        EXPECT_EQ(findings(), (Texts{"Main Street 1 7"}));
    }
}

// A coupler kept where the levels entering it are known: it passes that level on, the branch it
// feeds is neither walked from the input its file stored nor judged, and what stands before it
// and the branch fed ahead of it are designed as ever.
TEST_F(KeptItemStretchTest, TheBranchAKeptCouplerFeedsIsNeitherWalkedNorJudged) {
    open("full.dsgn", "DELETE FROM Device WHERE DeviceName = 'DC-8'");
    const auto main = branch("Main Street");
    ASSERT_TRUE(main->Item(4)->KeepsMissingDevice());

    project->Recalc();
    const Texts main_levels = levels(*main);
    EXPECT_EQ(Texts(main_levels.begin(), main_levels.begin() + 4),
              (Texts{"46 2", "43.975 0", "43.075 -1", "43.075 ? 0"}));
    EXPECT_EQ(main->Item(4)->InputLevel(0), Currency::FromDouble(43.075));
    for (std::int32_t i = 5; i <= main->ItemCount(); ++i) {
        EXPECT_FALSE(main->Item(i)->LevelKnown()) << i;
    }
    EXPECT_EQ(levels(*branch("Sub A")), (Texts{"44.1 0", "43.4 -1"}));
    EXPECT_EQ(levels(*branch("Sub B")), (Texts{"33.995 ? 0", "33.395 ? 0"}));
    // The amplifier fed from the start level of 0 dB the file gives.
    EXPECT_EQ(findings(), (Texts{"Main Street 1 6", "Main Street 1 6", "Main Street 4 7"}));
}

// A design saved before any calculation, whose trunk the equipment lacks: a script's load of the
// sample's equipment and the designer's Apply Equipment give the trunk its device, locked, walk
// from the start levels rather than from the levels the file holds, and design nothing: the
// same taps, nothing put in, the same levels and states.
TEST_F(KeptItemStretchTest, AScriptsLoadOfEquipmentAndApplyEquipmentDesignTheSame) {
    const Texts devices = {"*10.1 Bridger amplifier", "150.7 Trunk .750", "-8.826 Tap 8-26",
                           "120.5 Feeder .500",       "-4.426 Tap 4-26",  "100.5 Feeder .500",
                           "-2.226 Tap 2-26"};
    const Texts walked = {"46 2",     "43.975 0", "43.075 -1", "40.795 0",
                          "40.095 -1", "38.195 0", "37.595 2"};
    for (const bool everyItem : {false, true}) {
        SCOPED_TRACE(everyItem ? "Apply Equipment" : "LoadEquipment");
        open("trunkgone.dsgn");
        const auto main = branch("Main Street");
        ASSERT_TRUE(main->Item(2)->KeepsMissingDevice());
        if (everyItem) {
            EXPECT_EQ(project->ApplyEquipment(sampleEquipment(), orvdLoadEquipmentNoMatch), 0);
        } else {
            project->LoadEquipment(sampleEquipment(), orvdLoadEquipmentNoMatch);
        }
        Texts items = testing::ItemTexts(*main);
        EXPECT_EQ(items[1], "150.7 Trunk .750 L");
        // Apply Equipment binds every item again by its code, which locks it.
        for (auto& item : items) {
            if (item.size() > 2 && item.compare(item.size() - 2, 2, " L") == 0) {
                item.resize(item.size() - 2);
            }
        }
        EXPECT_EQ(items, devices);
        EXPECT_EQ(levels(*main), walked);
    }
}

// Apply Equipment of the sample onto a design that lacks four of its devices, with the powering
// on: its own supply, which its file gave no output voltage, now feeds a line extender that has
// its device again. No division by zero: the area is out of voltage at the extender, once.
TEST_F(KeptItemStretchTest, ApplyEquipmentOfTheSampleOntoADesignLackingFourDevicesPowersIt) {
    open("gone.dsgn");
    project->SetAutoPower(true);
    EXPECT_EQ(project->ApplyEquipment(sampleEquipment(), orvdLoadEquipmentNoMatch), 0);
    EXPECT_EQ(project->ItemsWithoutDevice(), 0);
    Texts powering;
    for (const auto& result : *project->Results()) {
        if (result->ResultID() >= orvdResultPowerNoPowerSupply) {
            powering.push_back(result->BranchItem()->DeviceName() + " " +
                               std::to_string(result->ResultID()));
        }
    }
    EXPECT_EQ(powering, (Texts{"PS60 13", "Line extender 14"}));
}

// A power supply whose load holds a kept amplifier: what it draws is unknown, so no voltage or
// current of the area is worked out; the finding names the amplifier.
TEST_F(KeptItemStretchTest, NoPoweringIsWorkedOutForAnAreaThatHoldsAKeptItem) {
    open("name-active.dsgn");
    const auto main = branch("Main Street");
    struct Supplies : ProjectEvents {
        Texts texts;
        void PowerSupplyRecalc(const std::shared_ptr<Branch>& b, std::int32_t index,
                               orvdResultEnum result) override {
            texts.push_back(b->Name() + " " + std::to_string(index) + " " +
                            std::to_string(result));
        }
    } supplies;
    project->Advise(&supplies);
    for (const auto& item : *main) {
        item->SetVoltage(Currency::FromInteger(50));
        item->SetCurrent(Currency::FromInteger(1));
    }
    project->RecalcPower(main->Item(9));
    project->Unadvise(&supplies);
    EXPECT_EQ(supplies.texts, (Texts{"Main Street 7 16"}));
    EXPECT_EQ(findings(), (Texts{"Main Street 1 16"}));
    for (const auto& item : *main) {
        EXPECT_EQ(item->Voltage(), Currency::FromInteger(50));
        EXPECT_EQ(item->Current(), Currency());
    }
}

}  // namespace kept_item_stretch_test
}  // namespace brannoc
