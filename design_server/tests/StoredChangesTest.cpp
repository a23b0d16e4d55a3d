// Every let and method that changes what the design file keeps leaves the project changed, so
// that closing or replacing the design asks before the change is lost; a let that stores the
// value already held leaves it as it was.
#include <functional>
#include <string>

#include <model/Frequencies.h>
#include <model/Frequency.h>

#include "BranchTreeFixture.h"

namespace brannoc::testing {
namespace {

class StoredChangesTest : public BranchTreeTest {
  protected:
    StoredChangesTest() {
        main = NewBranch("Main");
        AddItems(main, {"+4", "*12.1", "250.3", "/7.1", "-4.21"});
        fed = NewBranch("Fed");
        AddItems(fed, {"-4.21"});
    }

    ItemPtr Amp() const { return main->Item(2); }
    ItemPtr Coupler() const { return main->Item(4); }
    Settings& settings() { return *project->Settings(); }
    Frequency& frequency() { return *project->Frequencies()->Item(1); }

    BranchPtr main, fed;
};

struct Change {
    const char* what;
    std::function<void()> change;
    // False where the let announces or stores every write: there the second one is not checked.
    bool sameValueIsNoChange = true;
};

TEST_F(StoredChangesTest, EveryStoredChangeMarksTheProjectChangedAndAnUnchangedValueDoesNot) {
    const Change changes[] = {
        // The item's lets.
        {"item Mark", [this] { Amp()->SetMark(orvdMarkUser); }},
        // An item keyed in by its code starts locked.
        {"item Locked", [this] { Amp()->SetLocked(false); }},
        {"item PowerMode", [this] { Amp()->SetPowerMode(orvdPowerModeInput); }},
        {"item Name", [this] { Amp()->SetName("Bridger 7"); }},
        {"item Comment", [this] { Amp()->SetComment("pole 12"); }},
        {"item Tag", [this] { Amp()->SetTag(std::string("survey")); }},
        {"item MapX", [this] { Amp()->SetMapX(1250.5); }},
        {"item MapY", [this] { Amp()->SetMapY(-80.25); }},
        {"item PowerBlockLeg", [this] { Coupler()->SetPowerBlockLeg(2, true); }},
        {"item BranchTo", [this] { Coupler()->SetBranchTo(2, fed); }},
        {"item ThruLeg", [this] { Coupler()->SetThruLeg(3); }, false},
        {"item KeyinCode", [this] { main->Item(3)->SetKeyinCode("300.3"); }, false},
        // The branch's lets and methods.
        {"branch Name", [this] { main->SetName("Trunk"); }},
        {"branch Comment", [this] { main->SetComment("rebuilt 2026"); }},
        {"branch Reference", [this] { main->SetReference("Headend"); }},
        {"branch Tag", [this] { main->SetTag(7.0); }},
        {"branch BranchInput", [this] { main->SetBranchInput(1, Cur(41)); }},
        {"branch RemoveItem", [this] { main->RemoveItem(5); }, false},
        {"branch ClearMarks",
         [this] {
             Amp()->SetMark(orvdMarkUser);
             project->SetDirty(false);
             main->ClearMarks();
         },
         false},
        {"bookmarks Clear",
         [this] {
             Amp()->SetMark(orvdMarkUser);
             project->SetDirty(false);
             project->Bookmarks()->Clear();
         },
         false},
        // The settings and frequencies, as Project Settings writes them.
        {"settings StartLevelDefault", [this] { settings().SetStartLevelDefault(0, Cur(41)); }},
        {"settings TapMinLevel", [this] { settings().SetTapMinLevel(2, Cur(12.5)); }},
        {"settings TapMaxLevel", [this] { settings().SetTapMaxLevel(2, Cur(22)); }},
        {"settings TapAllowance", [this] { settings().SetTapAllowance(1, Cur(0.5)); }},
        {"settings TapMargin", [this] { settings().SetTapMargin(1, Cur(1)); }},
        {"settings TapSelect", [this] { settings().SetTapSelect(5, 8); }},
        {"settings LineEQTriggerTilt", [this] { settings().SetLineEQTriggerTilt(Cur(2)); }},
        {"settings LineEQKeyinCode", [this] { settings().SetLineEQKeyinCode(9); }},
        {"settings PowerInserterKeyinCode",
         [this] { settings().SetPowerInserterKeyinCode(9); }},
        {"settings LineEQForwardFreqHigh", [this] { settings().SetLineEQForwardFreqHigh(2); }},
        {"settings LineEQForwardFreqLow", [this] { settings().SetLineEQForwardFreqLow(1); }},
        {"settings DisplayPowering", [this] { settings().SetDisplayPowering(true); }},
        {"settings LevelUnits", [this] { settings().SetLevelUnits(orvdLevelUnitsdBuV); }},
        {"settings MeasureUnits",
         [this] { settings().SetMeasureUnits(orvdMeasureUnitsMeters); }},
        {"settings OptimizeFrequency", [this] { settings().SetOptimizeFrequency(2); }},
        {"frequency MHz", [this] { frequency().SetMHz(550); }},
        {"frequency Label", [this] { frequency().SetLabel("Ch 78"); }},
        {"frequency Forward", [this] { frequency().SetForward(false); }},
        {"frequency Design", [this] { frequency().SetDesign(false); }},
        {"frequency Display", [this] { frequency().SetDisplay(false); }},
        {"frequency Calculate", [this] { frequency().SetCalculate(false); }},
        // The project's information texts.
        {"project Comment", [this] { project->SetComment("FROM-A"); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        project->SetDirty(false);
        c.change();
        EXPECT_TRUE(project->Dirty());
        if (c.sameValueIsNoChange) {
            project->SetDirty(false);
            c.change();
            EXPECT_FALSE(project->Dirty()) << "the same value again";
        }
    }
}

// What the library only reads, and the client's own values that no file keeps, change nothing.
TEST_F(StoredChangesTest, ReadingAndTheClientsOwnValuesLeaveTheProjectAsItWas) {
    project->SetDirty(false);
    (void)Amp()->KeyinCode();
    (void)main->FullPath();
    project->SetAutoCalc(true);
    project->SetTapCutoff(12);
    project->SetTag(3.0);
    project->SetBranchDefaultName("Feeder");
    settings().SetLineEQKeyinCode(settings().LineEQKeyinCode());
    EXPECT_FALSE(project->Dirty());
}

}  // namespace
}  // namespace brannoc::testing
