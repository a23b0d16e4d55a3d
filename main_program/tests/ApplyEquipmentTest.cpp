// Project > Apply Equipment on a design whose items name devices its equipment lacks: they take
// the devices the applied equipment has, locked, the levels follow from the level entering them,
// and equipment that lacks them too leaves them as they are and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "KeptProjectFiles.h"
#include "ShellFixture.h"

namespace orvdesk {
namespace {

using Texts = std::vector<std::string>;

class ApplyEquipmentTest : public doubles::ShellFixture {
  protected:
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name)) << text;
    }
};

TEST_F(ApplyEquipmentTest, KeptItemsTakeTheDevicesTheEquipmentHasAndNeverTheTypesDefault) {
    using brannoc::testing::KeptEquipmentText;
    const struct {
        const char* name;
        bool withMissing;
        Texts items;
        Texts told;
    } cases[] = {
        {"the equipment that has them",
         true,
         {"*12.1 AMP5 L", "*77.2 AMP77 L", "100.3 CAB5 L", "/55.1 DC55 L", "/7.1 DC5 L"},
         {}},
        {"the design's own equipment, which lacks them",
         false,
         {"*12.1 AMP5 L", "*77 - L", "100.3 CAB5 L", "/55 -", "/7.1 DC5 L"},
         {"2 items of kept.des name devices that the design's equipment lacks. They keep their "
          "key-in codes and device names, which a save writes back, and the calculation passes "
          "over them until the equipment has those devices."}},
    };
    write("equip.spe", KeptEquipmentText({}));
    write("kept.des", brannoc::testing::kKeptProject);
    auto& a = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("applied.spe", KeptEquipmentText({.withMissing = c.withMissing}));
        a.fProjectLoad(Path("kept.des"), false);
        const auto project = a.ActiveProject();
        project->SetAutoCalc(true);
        project->Recalc();
        ui.prompts.clear();
        ui.files.push_back(Path("applied.spe"));
        a.PromptSpec(false, brannoc::orvdLoadEquipmentNoMatch);

        const auto main = project->Branches()->Item(1);
        EXPECT_EQ(brannoc::testing::ItemTexts(*main), c.items);
        Texts told;
        for (const auto& prompt : ui.prompts)
            told.push_back(prompt.text);
        EXPECT_EQ(told, c.told);
        // 6 dB out of AMP77's second leg (its first feeds Sub C), 1.5 dB of cable; past the
        // amplifier still kept, no level is known.
        EXPECT_EQ(main->Item(3)->LevelKnown(), c.withMissing);
        if (c.withMissing) {
            EXPECT_EQ(main->Item(3)->ThruLevel(0).ToDouble(), 4.5);
        }
    }
}


// Project > Apply Equipment from Project with the sample's equipment, and a script's
// LoadEquipment of it, on designs the issue of kept items came with.
class AppliedSampleTest : public ApplyEquipmentTest {
  protected:
    std::shared_ptr<brannoc::Project> open(AppClass& a, const std::string& name) {
        for (const std::string& file : {name, std::string("full.dsgn")})
            std::filesystem::copy_file(std::string(ORVDESK_TEST_FIXTURES "/kept-items-2/") + file,
                                       Path(file),
                                       std::filesystem::copy_options::overwrite_existing);
        a.fProjectLoad(Path(name), false);
        const auto project = a.ActiveProject();
        for (const auto set : {&brannoc::Project::SetAutoCalc, &brannoc::Project::SetAutoTap,
                               &brannoc::Project::SetAutoDesign, &brannoc::Project::SetAutoPower})
            ((*project).*set)(true);
        return project;
    }

    void apply(AppClass& a) {
        ui.files.push_back(Path("full.dsgn"));
        a.PromptSpec(false, brannoc::orvdLoadEquipmentNoMatch);
    }
};

// Its own supply, which its file gave no output voltage, feeds a line extender that takes its
// device again: the area runs out of voltage there, told once among the findings, and the
// command ends without a "Division by zero." box.
TEST_F(AppliedSampleTest, ApplyingTheSampleOntoADesignLackingFourDevicesEndsWithoutAnError) {
    auto& a = Start();
    const auto project = open(a, "gone.dsgn");
    ui.prompts.clear();
    EXPECT_NO_THROW(apply(a));
    for (const auto& prompt : ui.prompts)
        EXPECT_EQ(prompt.text.find("Division"), std::string::npos) << prompt.text;
    EXPECT_EQ(project->ItemsWithoutDevice(), 0);
    Texts powering;
    for (const auto& result : *project->Results())
        if (result->ResultID() >= brannoc::orvdResultPowerNoPowerSupply)
            powering.push_back(result->BranchItem()->DeviceName() + " " +
                               std::to_string(result->ResultID()));
    EXPECT_EQ(powering, (Texts{"PS60 13", "Line extender 14"}));
}

// A design saved before any calculation whose trunk the equipment lacks: the menu's Apply
// Equipment and a script's LoadEquipment give the same devices and levels and put nothing in.
TEST_F(AppliedSampleTest, ApplyEquipmentAndAScriptsLoadEquipmentPutNothingIn) {
    auto& a = Start();
    std::vector<Texts> designed;
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "Apply Equipment" : "LoadEquipment");
        const auto project = open(a, "trunkgone.dsgn");
        if (menu)
            apply(a);
        else
            project->LoadEquipment(Path("full.dsgn"), brannoc::orvdLoadEquipmentNoMatch);
        Texts items;
        for (const auto& item : *project->Branches()->Item(1))
            items.push_back(item->DeviceName() + " " + item->ThruLevel(0).ToString());
        EXPECT_EQ(items.size(), 7u);
        EXPECT_EQ(items[1], "Trunk .750 43.975");
        designed.push_back(items);
    }
    EXPECT_EQ(designed[0], designed[1]);
}

}  // namespace
}  // namespace orvdesk
