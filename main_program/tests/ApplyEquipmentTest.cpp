// Project > Apply Equipment on a design whose items name devices its equipment lacks: they take
// the devices the applied equipment has, locked, the levels follow from the level entering them,
// and equipment that lacks them too leaves them as they are and says so.
#include <gtest/gtest.h>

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
        // From the level entering the first item that changed: 6 dB out of AMP77's second leg
        // (its first feeds Sub C), or the 41 of AMP5 passed on; 1.5 dB of cable.
        EXPECT_EQ(main->Item(3)->ThruLevel(0).ToDouble(), c.withMissing ? 4.5 : 39.5);
    }
}

}  // namespace
}  // namespace orvdesk
