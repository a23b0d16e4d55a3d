// An item whose device the equipment lacks, in the level walk and when equipment is applied: the
// walk passes it the level entering it and names it among the findings; applied equipment gives
// it the device its name, else its code, names, locked, and never the type's default.
#include <algorithm>
#include <fstream>

#include <catalogue/Device.h>
#include <catalogue/Devices.h>
#include <model/Branch.h>
#include <model/BranchItem.h>
#include <model/Branches.h>
#include <model/Results.h>

#include "DesignFileFixture.h"
#include "EventRecorder.h"
#include "KeptProjectFiles.h"

namespace brannoc {
namespace kept_item_walk_test {

using automation::Currency;
using Texts = std::vector<std::string>;

using testing::KeptEquipment;
using testing::KeptEquipmentText;

double level(const std::shared_ptr<BranchItem>& item) {
    return item->ThruLevel(0).ToDouble();
}

class KeptItemWalkTest : public testing::DesignFileFixture {
  protected:
    // The project opened with its own equipment: items 2 and 4 keep their devices' codes.
    std::shared_ptr<Branch> openProject() {
        write("equip.spe", KeptEquipmentText({}));
        write("kept.des", testing::kKeptProject);
        project->Load(path("kept.des"));
        const auto main = project->Branches()->Item(1);
        EXPECT_TRUE(main->Item(2)->KeepsMissingDevice());
        EXPECT_TRUE(main->Item(4)->KeepsMissingDevice());
        return main;
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name)) << text;
    }
};

// A walk passes a kept item the level entering it and goes no further: the items after it keep
// the levels they hold, judged at no frequency, whichever item the walk starts from, and a cable
// typed over after it is walked no more than the rest.
TEST_F(KeptItemWalkTest, AWalkPassesAKeptItemTheLevelEnteringItAndGoesNoFurther) {
    const auto main = openProject();
    for (std::int32_t i = 3; i <= 5; ++i) {
        main->Item(i)->SetThruLevel(0, Currency::FromInteger(i));
    }
    project->SetAutoCalc(true);
    project->Recalc();
    EXPECT_EQ(level(main->Item(1)), 41);
    EXPECT_EQ(main->Item(2)->InputLevel(0), Currency::FromInteger(41));
    EXPECT_EQ(level(main->Item(2)), 41);
    EXPECT_EQ(main->Item(2)->State(0), orvdStateUndetermined);
    const auto unwalked = [&] {
        EXPECT_TRUE(main->Item(1)->LevelKnown());
        for (std::int32_t i = 2; i <= 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(main->Item(i)->LevelKnown());
            EXPECT_EQ(main->Item(i)->State(0), orvdStateUndetermined);
            if (i > 2) {
                EXPECT_EQ(level(main->Item(i)), i);
            }
        }
    };
    unwalked();

    main->Item(3)->SetKeyinCode("200.3");
    unwalked();

    project->SetAutoCalc(false);
    for (std::int32_t start = 1; start <= 5; ++start) {
        SCOPED_TRACE(start);
        main->Recalc(start);
        unwalked();
    }
}

// The branches fed after a kept item are neither walked from their own inputs nor judged.
TEST_F(KeptItemWalkTest, TheBranchesFedAfterAKeptItemAreNeitherWalkedNorJudged) {
    const auto main = openProject();
    const auto coupler = main->Item(5);
    const auto fed = coupler->BranchTo(2);
    ASSERT_TRUE(fed);

    // The equipment loses DC5: the coupler keeps its name, code and leg.
    write("less.spe", KeptEquipmentText({.withDC5 = false}));
    project->ApplyEquipment(path("less.spe"), orvdLoadEquipmentNoMatch);
    ASSERT_TRUE(coupler->KeepsMissingDevice());
    EXPECT_EQ(coupler->KeptDeviceName(), "DC5");
    EXPECT_EQ(coupler->KeyinCode(), "/7.1");
    EXPECT_EQ(coupler->BranchTo(2), fed);

    const Currency input = fed->BranchInput(0);
    fed->Item(1)->SetThruLevel(0, Currency::FromInteger(7));
    main->Item(3)->SetKeyinCode("200.3");
    main->Recalc(3);
    EXPECT_EQ(fed->BranchInput(0), input);
    EXPECT_EQ(level(fed->Item(1)), 7);
    EXPECT_FALSE(fed->Item(1)->LevelKnown());
    EXPECT_EQ(fed->Item(1)->State(0), orvdStateUndetermined);
}

// Design Results names the kept item that stopped the design, at no frequency; the kept coupler
// after it is past what was designed and is not named again.
TEST_F(KeptItemWalkTest, DesignResultsNameTheKeptItemThatStoppedTheDesign) {
    const auto main = openProject();
    project->Recalc();
    std::vector<std::shared_ptr<BranchItem>> named;
    for (const auto& result : *project->Results()) {
        if (result->ResultID() == orvdResultDeviceMissing) {
            EXPECT_EQ(result->Frequency(), -1);
            EXPECT_EQ(result->Branch(), main);
            named.push_back(result->BranchItem());
        }
    }
    EXPECT_EQ(named, (std::vector<std::shared_ptr<BranchItem>>{main->Item(2)}));
}

// Automatic design puts no amplifier right after a kept item, which may itself be one.
TEST_F(KeptItemWalkTest, AutomaticDesignInsertsNothingAfterAKeptItem) {
    const auto main = openProject();
    project->SetAutoCalc(true);
    project->SetAutoDesign(true);
    project->SetAutoTap(true);
    main->Item(1)->SetKeyinCode("2500.3");  // far too low for any tap
    main->AddItem("-1.21", nullptr, 3)->SetLocked(false);
    main->Recalc();
    EXPECT_EQ(testing::ItemTexts(*main),
              (Texts{"2500.3 CAB5 L", "*77 - L", "-1.21 T5", "100.3 CAB5 L", "/55 -", "/7.1 DC5"}));
}

// Applied equipment gives kept items the devices it has for them, locked, in one walk of the
// tree from its start levels; equipment that still lacks them, or lacks an item's device, never
// gives the type's default.
TEST_F(KeptItemWalkTest, AppliedEquipmentGivesKeptItemsTheirDevicesAndNeverTheTypesDefault) {
    const struct {
        const char* name;
        KeptEquipment equipment;
        bool everyItem;
        Texts items;
        std::int32_t without;
    } cases[] = {
        {"with them, a script's load",
         {.withMissing = true},
         false,
         {"*12.1 AMP5", "*77.2 AMP77 L", "100.3 CAB5 L", "/55.1 DC55 L", "/7.1 DC5"},
         0},
        // The older equipment file replaces the catalogue: every item takes a new device, and
        // each code that names one locks its item.
        {"with them, every code again",
         {.withMissing = true},
         true,
         {"*12.1 AMP5 L", "*77.2 AMP77 L", "100.3 CAB5 L", "/55.1 DC55 L", "/7.1 DC5 L"},
         0},
        {"still without them",
         {},
         true,
         {"*12.1 AMP5 L", "*77 - L", "100.3 CAB5 L", "/55 -", "/7.1 DC5 L"},
         2},
        {"the cable under another code",
         {.cableCode = 4},
         true,
         {"*12.1 AMP5 L", "*77 - L", "100.4 CAB5 L", "/55 -", "/7.1 DC5 L"},
         2},
        {"without DC5",
         {.withDC5 = false},
         true,
         {"*12.1 AMP5 L", "*77 - L", "100.3 CAB5 L", "/55 -", "/7.1 -"},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto main = openProject();
        project->SetAutoCalc(true);
        project->SetAutoDesign(true);
        project->Recalc();
        write("applied.spe", KeptEquipmentText(c.equipment));
        testing::EventRecorder recorder(project);
        recorder.DescribeBranch = [](const auto& branch) { return branch->Name(); };
        if (c.everyItem) {
            EXPECT_EQ(project->ApplyEquipment(path("applied.spe"), orvdLoadEquipmentNoMatch), 0);
        } else {
            project->LoadEquipment(path("applied.spe"), orvdLoadEquipmentNoMatch);
        }
        EXPECT_EQ(testing::ItemTexts(*main), c.items);
        EXPECT_EQ(project->ItemsWithoutDevice(), c.without);
        Texts walks;
        Texts fedWalks;
        for (const auto& text : recorder.Texts()) {
            if (text.rfind("BranchRecalc(Main", 0) == 0) {
                walks.push_back(text);
            } else if (text.rfind("BranchRecalc(Sub B", 0) == 0) {
                fedWalks.push_back(text);
            }
        }
        EXPECT_EQ(walks, Texts{"BranchRecalc(Main,0)"});
        // Sub B, whose cable changed too, is walked once, on the way of Main's walk, where no
        // kept item stands before the coupler feeding it.
        EXPECT_EQ(fedWalks, Texts{"BranchRecalc(Sub B,0)"});
        if (c.equipment.withMissing) {
            // Sub C hangs on AMP77's first leg, so Main goes on through its second: 6 out of
            // it, 1.5 dB of cable, DC55's 3.5, DC5's 1.
            EXPECT_EQ(level(main->Item(3)), 4.5);
            EXPECT_EQ(level(main->Item(5)), 0);
        }
    }
}

// A design whose taps the equipment lacked, saved before any calculation as a sample is: the
// equipment that has them gives each tap its own device, locked; no other tap is chosen, and
// nothing is put in, whatever the levels it was saved with.
TEST_F(KeptItemWalkTest, AppliedEquipmentChoosesNoTapAndInsertsNothing) {
    const auto add = [&](const char* name, orvdDeviceTypeEnum type, std::int16_t code, double thru,
                         double port) {
        const auto device = project->Devices()->Add(name, type);
        device->SetKeyinCode(code);
        for (std::int16_t f = 0; f < 5; ++f) {
            if (type == orvdDeviceTypeActive) {
                device->SetLegData(1, f, Currency::FromDouble(thru));
            } else {
                device->SetThruLoss(f, Currency::FromDouble(thru));
            }
            if (type == orvdDeviceTypeTap) {
                device->SetPortLoss(f, Currency::FromDouble(port));
            }
        }
        if (type == orvdDeviceTypeTap) {
            device->SetNumberOfPorts(8);
            device->SetAutoPick(true);
        }
    };
    project->SetAutoCalc(false);
    add("Bridger", orvdDeviceTypeActive, 10, 46, 0);
    add("Trunk", orvdDeviceTypeCable, 7, 0.015, 0);
    add("Tap 8-26", orvdDeviceTypeTap, 826, 1, 26);
    add("Tap 8-11", orvdDeviceTypeTap, 811, 3, 11);
    project->Devices()->SortTaps();
    const auto plan = project->Branches()->Add();
    for (const char* code : {"*10.1", "150.7", "-8.826", "120.7", "-8.826"}) {
        plan->AddItem(code);
    }
    plan->Item(3)->SetLocked(false);
    plan->Item(5)->SetLocked(false);
    project->Save(path("plan.dsgn"));
    std::filesystem::copy_file(path("plan.dsgn"), path("bare.dsgn"));
    build(path("bare.dsgn"), "PRAGMA foreign_keys = OFF; DELETE FROM Device WHERE DeviceType = 4");

    for (const bool everyItem : {false, true}) {
        for (const bool autoDesign : {false, true}) {
            SCOPED_TRACE(std::string(everyItem ? "every item" : "kept items") +
                         (autoDesign ? ", automatic design" : ""));
            project->Load(path("bare.dsgn"));
            project->SetAutoCalc(true);
            project->SetAutoDesign(autoDesign);
            const auto main = project->Branches()->Item(1);
            ASSERT_TRUE(main->Item(3)->KeepsMissingDevice());
            if (everyItem) {
                project->ApplyEquipment(path("plan.dsgn"), orvdLoadEquipmentNoMatch);
            } else {
                project->LoadEquipment(path("plan.dsgn"), orvdLoadEquipmentNoMatch);
            }
            EXPECT_EQ(testing::ItemTexts(*main),
                      (Texts{"*10.1 Bridger L", "150.7 Trunk L", "-8.826 Tap 8-26 L",
                             "120.7 Trunk L", "-8.826 Tap 8-26 L"}));
        }
    }
}

}  // namespace kept_item_walk_test
}  // namespace brannoc
