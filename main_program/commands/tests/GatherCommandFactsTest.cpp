// The facts as read from a real controller and project, so that the windows can trust them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <brannoc/Brannoc.h>
#include <zemtra/ZemtraSettings.h>

#include "NoFormsRegistry.h"
#include "commands/CommandStates.h"
#include "commands/GatherCommandFacts.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/NullBranchWindows.h"

namespace orvdesk {
namespace {

// Stands in for the user: a message is answered with Cancel and a file prompt with no file, so no
// test waits for input. At 15 twips a pixel, the 19200 by 14400 screen is 1280 by 960 pixels.
class QuietUi : public ShellUi {
  public:
    Answer Message(const std::string&, const std::string&, Buttons, Icon, bool) override {
        return Answer::Cancel;
    }
    std::optional<std::string> ChooseFile(const FileDialog&) override { return std::nullopt; }
    void SetPointer(Pointer) override {}
    void DoEvents() override {}
    float TwipsPerPixelX() const override { return 15; }
    float TwipsPerPixelY() const override { return 15; }
    float ScreenWidth() const override { return 19200; }
    float ScreenHeight() const override { return 14400; }
};

// Two sheets open, none of them reachable: only their count matters here.
class OpenSheets : public NullBranchWindows {
  public:
    std::int32_t Count() const override { return 2; }
};

// Only the set of branch sheets; every other window does not exist here.
class SheetsOnly : public testing::NoFormsRegistry {
  public:
    std::unique_ptr<BranchWindows> NewBranchWindows() override {
        return std::make_unique<OpenSheets>();
    }
};

// The controller is handed the addresses of the three members above it, so `app` has to stay
// declared last: it is then built after them and destroyed before them.
class GatherCommandFactsTest : public ::testing::Test {
  protected:
    // ORVANE_CONFIG_DIR must be set before the tests run, because a path cannot be built from the
    // null that getenv gives for a missing variable.
    GatherCommandFactsTest()
        : settings(std::filesystem::path(std::getenv("ORVANE_CONFIG_DIR")) / "gather.ini"),
          app(AppClass::Services{&forms, &ui, &settings, nullptr}) {}
    // Removing the file keeps the "Files" number written by one test from reaching the next, which
    // uses the same file name.
    ~GatherCommandFactsTest() override { std::filesystem::remove(settings.File()); }

    SheetsOnly forms;
    QuietUi ui;
    zemtra::ZemtraSettings settings;
    AppClass app;
};

TEST_F(GatherCommandFactsTest, ReadsTheItemItsLegsAndTheProgramsSwitches) {
    const auto project = app.ActiveProject();
    // These two switches are set outright, so the test can expect fixed values for them; the other
    // three are compared with whatever the project holds.
    project->SetAutoCalc(false);
    project->SetAutoPower(true);
    const auto coupler = project->Devices()->Add("DC-3", brannoc::orvdDeviceTypeCoupler);
    coupler->SetNumberOfOutputs(3);
    const auto cable = project->Devices()->Add("Coax", brannoc::orvdDeviceTypeCable);
    const auto main = project->Branches()->Add();
    const auto sub = project->Branches()->Add();
    const auto split = main->AddItem({}, coupler);
    // The cable follows the coupler, which makes `split` the first item but not the last.
    main->AddItem({}, cable);
    // Leg 2 gets both a branch and a block, leg 3 a block alone, so the two arrays of leg facts
    // must differ.
    split->SetBranchTo(2, sub);
    split->SetPowerBlockLeg(2, true);
    split->SetPowerBlockLeg(3, true);
    app.AppWindows().Item(orvdAppWindowGraph).SetVisibleFlag(true);
    settings.WriteNumber(1, "Files", 2);

    const CommandFacts facts = GatherCommandFacts(app, split);

    ASSERT_TRUE(facts.item);
    EXPECT_EQ(facts.item->deviceType, brannoc::orvdDeviceTypeCoupler);
    EXPECT_EQ(facts.item->numberOfOutputs, 3);
    EXPECT_TRUE(facts.item->first);
    EXPECT_FALSE(facts.item->last);
    // Legs count from 1 and the array from 0, so leg 2 is element 1. Elements left out of the
    // braces are false, which also checks the remaining legs.
    EXPECT_EQ(facts.item->legConnected, (std::array<bool, 8>{false, true}));
    EXPECT_EQ(facts.item->legBlocked, (std::array<bool, 8>{false, true, true}));
    EXPECT_EQ(facts.branchWindowCount, 2);
    EXPECT_EQ(facts.autoSwitches,
              (std::array<bool, 5>{false, project->AutoDesign(), project->AutoEqualize(), true,
                                   project->AutoTap()}));
    // The window constants count from 1 here as well, hence the step down to the array index.
    EXPECT_TRUE(facts.toolWindowVisible[orvdAppWindowGraph - 1]);
    EXPECT_EQ(facts.files, 2);
    // The list has nine entries even though the stored count is 2; `files` tells how many are in
    // use.
    EXPECT_EQ(facts.recentFiles.size(), 9u);

    // What the item commands make of them: the connected leg only.
    const CommandStateMap states = CommandStates::UpdateForItem(facts);
    // Leg 3 is blocked in the facts, yet its command is neither enabled nor checked, because no
    // branch hangs on it.
    EXPECT_EQ(states.at("Block Power Leg 2"), (ToolState{.enabled = true, .checked = true}));
    EXPECT_EQ(states.at("Block Power Leg 3"), (ToolState{.enabled = false, .checked = false}));
    EXPECT_EQ(states.at("Move Down").enabled, true);

    // Items count from 1, so this is the cable, the other end of the branch: last but not first.
    const auto last = GatherItemFacts(main->Item(2));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->deviceType, brannoc::orvdDeviceTypeCable);
    EXPECT_FALSE(last->first);
    EXPECT_TRUE(last->last);
}

// The item argument is left out here, and the project is still as the controller made it, so the
// item count is 0 rather than unset.
TEST_F(GatherCommandFactsTest, NoItemAndNoBranchWindowGiveNoFacts) {
    const CommandFacts facts = GatherCommandFacts(app);
    EXPECT_FALSE(facts.item);
    EXPECT_FALSE(facts.branch);
    EXPECT_EQ(facts.projectItemCount, 0);
}

}  // namespace
}  // namespace orvdesk
