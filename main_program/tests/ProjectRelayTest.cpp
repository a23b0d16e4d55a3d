/*
 * Raises project events on the relay and compares the window calls that come out with exact,
 * ordered logs. A fixture builds one small project and puts the program into a chosen state:
 * loading or not, main window shown or not, branch windows open or not. A table then pairs each
 * event with the log expected while the main window is shown and the one expected while it is
 * hidden, and one test runs that table through the eight states. The remaining tests follow
 * sequences that a single event cannot show, such as a load that ends in different ways or
 * bookmarks that outlive their items. The recording doubles share one log, and forms.Take() hands
 * it over and empties it, so a test takes it once before the step it wants to observe and once
 * after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "ShellFixture.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/ProjectRelay.h"

namespace orvdesk {
namespace {

using namespace brannoc;
using doubles::CallLog;

// A project with the plant's catalogue and one branch "Trunk" of three items, the middle one a
// two-way splitter whose leg 2 feeds the branch "Side".
class RelayFixture : public doubles::ShellFixture {
  public:
    // Brings the program into one of the eight states the gate test needs. The order matters: the
    // project comes first, then visibility, then the loading flag, and the branch windows last.
    // Call it once per fixture, as it starts the program itself.
    void Build(bool visible, bool window, bool loading) {
        Start();
        project = app->ActiveProject();
        // Both automatic modes go off before the first item is added, so the items below are added
        // to a project that has neither running.
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        trunk->AddItem("*10.1");
        trunk->AddItem("/2.1");
        trunk->AddItem("-4");
        side = project->Branches()->Add();
        side->SetName("Side");
        // Items count from 1, so this is the splitter "/2.1". The link is what makes an event on
        // item 2 of "Trunk" reach "Side" as well: ItemChange(trunk, 2) is expected to update the
        // icon in the window of "Side".
        trunk->Item(2)->SetBranchTo(2, side);
        // Takes whichever device the catalogue lists first, so the catalogue must not be empty.
        // Its type is not fixed here, which is why the expected logs write <type> and have it
        // filled in later.
        device = *project->Devices()->begin();
        // With the preference on, the events that end a load or a save are expected to log
        // Main.SetAutoSaveEnabled(1). With it off the same events would log 0.
        app->Options().SetAutoSave(true);
        if (visible) {
            app->SetVisible(true);
            // The flags are set only together with a visible main window. The logs for a shown
            // window may name the toolbox, results, info and graph windows; the logs for a hidden
            // one hold only branch window, Windows and Ui calls.
            for (int i : {1, 2, 4, 5})
                app->AppWindows().Item(i).SetVisibleFlag(true);
        }
        // The flag is raised before any branch window opens, because ProjectPreLoad calls
        // Windows.CloseAllBranches. Raised afterwards, it would ask for the windows just opened to
        // be closed, and the state "loading with a window" could not be relied on.
        if (loading)
            app->Relay().ProjectPreLoad("x");
        if (window) {
            forms.branchWindows->Open(trunk);
            forms.branchWindows->Open(side);
        }
        // Throws away what the set-up itself logged, so that the next Take() holds only the calls
        // of the event under test.
        forms.Take();
    }

    // Shared pointers keep these objects alive after a test has removed them from the project.
    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk, side;
    std::shared_ptr<Device> device;
};

// One row of the event table. The two logs may contain the placeholders <type> and <default>,
// which the gate test replaces with values from the project it has just built.
struct EventCase {
    // The number under which ProjectRelay::GateOf finds the event's gate.
    int number;
    // Calls the event method directly on the relay. The project itself is not changed, so after
    // ItemMove(trunk, 1, 3) the item at place 3 is still the old third one, and the log names #3.
    std::function<void(ProjectEvents&, RelayFixture&)> raise;
    // True when the event must be swallowed during a load. When false, the event gives the same
    // log whether or not a load is running.
    bool loadingGate;
    CallLog visible;  // not loading, windows open, tool windows shown
    CallLog hidden;   // not loading, windows open, no main window
};

// The branch window calls drop out when the branch has none.
CallLog withoutWindows(CallLog calls) {
    // Matches the prefix "BW[" at the start of the call only, so calls on the whole set such as
    // "Windows.RefreshPower" stay. For event 29 with a hidden main window both calls begin with
    // "BW[", so nothing is left.
    std::erase_if(calls, [](const std::string& c) { return c.rfind("BW[", 0) == 0; });
    return calls;
}

// Builds the table in event number order. A new event needs a row here and a higher count in the
// gate test, and the strings must match the doubles' wording to the letter because whole logs are
// compared.
std::vector<EventCase> eventCases() {
    using F = RelayFixture;
    // Some rows depend on the arguments chosen. Event 20 changes the splitter, so the branch it
    // feeds gets a new icon too. Event 31 passes a zero result, so no powering notice appears;
    // findings have a test of their own. Event 29 switches redrawing off and on around the two
    // rows only while the main window is shown, and a hidden one just fills rows 1 and 3.
    return {
        {1,
         [](ProjectEvents& r, F& f) { r.BranchAdd(f.trunk); },
         true,
         {"BW[Trunk].UpdateBranchIcon"},
         {"BW[Trunk].UpdateBranchIcon"}},
        {2,
         [](ProjectEvents& r, F& f) { r.BranchCommentChange(f.trunk); },
         true,
         {"BW[Trunk].UpdateBranchComment"},
         {"BW[Trunk].UpdateBranchComment"}},
        {3,
         [](ProjectEvents& r, F& f) { r.BranchCostChange(f.trunk); },
         true,
         {"BW[Trunk].UpdateBranchCost"},
         {"BW[Trunk].UpdateBranchCost"}},
        {4,
         [](ProjectEvents& r, F& f) { r.BranchInputChange(f.trunk, 3); },
         true,
         {"BW[Trunk].UpdateBranchInput(3)"},
         {"BW[Trunk].UpdateBranchInput(3)"}},
        {5,
         [](ProjectEvents& r, F& f) { r.BranchNameChange(f.trunk); },
         true,
         {"BW[Trunk].UpdateBranchName", "Graph.UpdateCaption"},
         {"BW[Trunk].UpdateBranchName"}},
        {6,
         [](ProjectEvents& r, F& f) { r.BranchParentChange(f.side); },
         true,
         {"BW[Side].UpdateBranchIcon"},
         {"BW[Side].UpdateBranchIcon"}},
        {7,
         [](ProjectEvents& r, F& f) { r.BranchRecalc(f.trunk, 2); },
         true,
         {"BW[Trunk].Recalc(2)", "Results.UpdateResults(Trunk,2)"},
         {"BW[Trunk].Recalc(2)"}},
        {8,
         [](ProjectEvents& r, F& f) { r.BranchReferenceChange(f.trunk); },
         true,
         {"BW[Trunk].UpdateBranchReference"},
         {"BW[Trunk].UpdateBranchReference"}},
        {9,
         [](ProjectEvents& r, F& f) { r.BranchRemove(f.side); },
         true,
         {"Windows.SetVisible(Side,0)", "Results.UpdateResults(none,0)", "Info.Fresh(none)",
          "Graph.UpdateGraph"},
         {"Windows.SetVisible(Side,0)"}},
        {10, [](ProjectEvents& r, F& f) { r.BranchSwap(f.trunk, f.side); }, false, {}, {}},
        {11,
         [](ProjectEvents& r, F& f) {
             // A changed comment calls no window in either state. A rename does alter a device
             // list, and RenamedDeviceAppearsUnderItsNewNameInItsTypesList follows that.
             r.DevicePropertyChange(orvdDevicePropertyComment, f.device);
         },
         false,
         {},
         {}},
        {12,
         [](ProjectEvents& r, F&) { r.DeviceDefaultChange(orvdDeviceTypeActive); },
         true,
         {"Toolbox.SetListText(1,<default>)"},
         {}},
        {13,
         [](ProjectEvents& r, F& f) { r.DeviceAdd(f.device); },
         false,
         {"Toolbox.Reload", "Windows.RefreshDeviceLists(<type>)"},
         {"Windows.RefreshDeviceLists(<type>)"}},
        {14,
         [](ProjectEvents& r, F&) { r.DevicesLoad(); },
         false,
         {"Toolbox.Reload", "Windows.RefreshDeviceLists(0)"},
         {"Windows.RefreshDeviceLists(0)"}},
        {15,
         [](ProjectEvents& r, F&) { r.DevicesReposition(orvdDeviceTypeTap); },
         false,
         {"Toolbox.Reload", "Windows.RefreshDeviceLists(4)"},
         {"Windows.RefreshDeviceLists(4)"}},
        {16,
         [](ProjectEvents& r, F& f) { r.DeviceRemove(f.device); },
         false,
         {"Toolbox.Reload", "Windows.RefreshDeviceLists(<type>)"},
         {"Windows.RefreshDeviceLists(<type>)"}},
        {17,
         [](ProjectEvents& r, F& f) { r.ItemAdd(f.trunk, 1); },
         true,
         {"Main.UpdateForBranch", "BW[Trunk].ItemAdd(1)"},
         {"BW[Trunk].ItemAdd(1)"}},
        {18,
         [](ProjectEvents& r, F& f) { r.ItemAutoAdd(f.trunk, 2); },
         false,
         {"BW[Trunk].ItemAutoAdd(2)"},
         {"BW[Trunk].ItemAutoAdd(2)"}},
        {19,
         [](ProjectEvents& r, F& f) { r.ItemAutoRemove(f.trunk, 2); },
         false,
         {"BW[Trunk].RemoveFrom(2)"},
         {"BW[Trunk].RemoveFrom(2)"}},
        {20,
         [](ProjectEvents& r, F& f) { r.ItemChange(f.trunk, 2); },
         true,
         {"BW[Trunk].SheetFillRow(2)", "BW[Side].UpdateBranchIcon"},
         {"BW[Trunk].SheetFillRow(2)", "BW[Side].UpdateBranchIcon"}},
        {21,
         [](ProjectEvents& r, F& f) { r.ItemLockChange(f.trunk, 3); },
         true,
         {"Main.UpdateForItem(#3)", "BW[Trunk].SetLocked(3)"},
         {"BW[Trunk].SetLocked(3)"}},
        {22,
         [](ProjectEvents& r, F& f) { r.ItemMarkChange(f.trunk, 3); },
         true,
         {"Main.UpdateForItem(#3)", "BW[Trunk].SetMark(3)"},
         {"BW[Trunk].SetMark(3)"}},
        {23,
         [](ProjectEvents& r, F& f) { r.ItemMove(f.trunk, 1, 3); },
         true,
         {"Main.UpdateForItem(#3)", "BW[Trunk].MoveItem(1,3)"},
         {"BW[Trunk].MoveItem(1,3)"}},
        {24, [](ProjectEvents& r, F& f) { r.ItemNameChange(f.trunk, 1); }, false, {}, {}},
        {25,
         [](ProjectEvents& r, F& f) { r.ItemPowerModeChange(f.trunk, 3); },
         true,
         {"Main.UpdateForItem(#3)", "BW[Trunk].SetPowerMode(3)"},
         {"BW[Trunk].SetPowerMode(3)"}},
        {26, [](ProjectEvents& r, F& f) { r.ItemRecalc(f.trunk, 1, true); }, false, {}, {}},
        {27,
         [](ProjectEvents& r, F& f) { r.ItemRemove(f.trunk, 2); },
         true,
         {"Main.UpdateForBranch", "BW[Trunk].RemoveItem(2)"},
         {"BW[Trunk].RemoveItem(2)"}},
        {28,
         [](ProjectEvents& r, F& f) { r.ItemStateChange(f.trunk, 2, 4); },
         true,
         {"BW[Trunk].SetState(2,4)"},
         {"BW[Trunk].SetState(2,4)"}},
        {29,
         [](ProjectEvents& r, F& f) { r.ItemSwap(f.trunk, 1, 3); },
         false,
         {"BW[Trunk].Redraw(0)", "BW[Trunk].SheetFillRow(1)", "BW[Trunk].SheetFillRow(3)",
          "BW[Trunk].GotoItem(3)", "BW[Trunk].Redraw(1)", "Main.UpdateForItem(#3)",
          "Info.Fresh(#3)", "Graph.UpdateGraph"},
         {"BW[Trunk].SheetFillRow(1)", "BW[Trunk].SheetFillRow(3)"}},
        {30,
         [](ProjectEvents& r, F& f) { r.ItemThruLegChange(f.trunk, 2); },
         true,
         {"BW[Trunk].SetThruLevel(2,0)", "BW[Trunk].SetThruLevel(2,1)",
          "BW[Trunk].SetThruLevel(2,2)", "BW[Trunk].SetThruLevel(2,3)",
          "BW[Trunk].SetThruLevel(2,4)", "BW[Trunk].SetIcon(2)"},
         {"BW[Trunk].SetThruLevel(2,0)", "BW[Trunk].SetThruLevel(2,1)",
          "BW[Trunk].SetThruLevel(2,2)", "BW[Trunk].SetThruLevel(2,3)",
          "BW[Trunk].SetThruLevel(2,4)", "BW[Trunk].SetIcon(2)"}},
        {31,
         [](ProjectEvents& r, F& f) { r.PowerSupplyRecalc(f.trunk, 1, orvdResultEnum{}); },
         false,
         {"Windows.RefreshPower", "Results.UpdateResults(none,0)"},
         {"Windows.RefreshPower"}},
        {32,
         [](ProjectEvents& r, F&) { r.ProjectClear(); },
         false,
         {"Main.SetCaption(Orvane - [Untitled])", "Main.SetAutoSaveEnabled(1)", "Toolbox.Reload",
          "Graph.UpdateGraph"},
         {}},
        {33,
         [](ProjectEvents& r, F&) { r.ProjectAppend("a.dsgn"); },
         false,
         {"Main.SetAutoSaveEnabled(1)", "Ui.Pointer(0)"},
         {"Ui.Pointer(0)"}},
        {34,
         [](ProjectEvents& r, F&) { r.ProjectLoad("/d/Main Street.dsgn"); },
         false,
         {"Main.UpdatePastFiles", "Main.SetCaption(Orvane - [Untitled])",
          "Main.SetAutoSaveEnabled(1)", "Info.UpdateFrequencies", "Graph.UpdateFrequencies",
          "Graph.UpdateGraph", "Ui.Pointer(0)"},
         {"Ui.Pointer(0)"}},
        {35,
         [](ProjectEvents& r, F&) { r.ProjectLoadAbort(); },
         false,
         {"Main.SetAutoSaveEnabled(1)", "Ui.Pointer(0)"},
         {"Ui.Pointer(0)"}},
        {36,
         [](ProjectEvents& r, F&) { r.ProjectPreLoad("a.dsgn"); },
         false,
         {"Main.SetAutoSaveEnabled(0)", "Results.Clear", "Windows.CloseAllBranches",
          "Ui.Pointer(1)"},
         {"Windows.CloseAllBranches", "Ui.Pointer(1)"}},
        {37,
         [](ProjectEvents& r, F&) { r.ProjectPreSave("a.dsgn"); },
         false,
         {"Ui.Pointer(1)", "Main.SetAutoSaveEnabled(0)"},
         {"Ui.Pointer(1)"}},
        {38,
         [](ProjectEvents& r, F&) { r.ProjectSave("/d/Net.dsgn"); },
         false,
         {"Main.UpdatePastFiles", "Main.SetCaption(Orvane - [Untitled])", "Main.ResetLastAutoSave",
          "Main.SetAutoSaveEnabled(1)", "Ui.Pointer(0)"},
         {"Ui.Pointer(0)"}},
        {39,
         [](ProjectEvents& r, F&) { r.ProjectSaveAbort(); },
         false,
         {"Main.ResetLastAutoSave", "Main.SetAutoSaveEnabled(1)", "Ui.Pointer(0)"},
         {"Ui.Pointer(0)"}},
        {40, [](ProjectEvents& r, F&) { r.PropertyChange(orvdPropertyName); }, false, {}, {}},
        {41,
         [](ProjectEvents& r, F&) { r.RecalcAutoChange(orvdRecalcAutoTap); },
         false,
         {"Main.UpdateForAuto(5)"},
         {}},
        {42,
         [](ProjectEvents& r, F&) { r.SettingChange(orvdSettingDisplayFrequency); },
         true,
         {"Info.UpdateFrequencies", "Graph.UpdateFrequencies", "Windows.RefreshAllBranches",
          "Windows.ResizeAllBranches"},
         {"Windows.RefreshAllBranches", "Windows.ResizeAllBranches"}},
        {43,
         [](ProjectEvents& r, F&) { r.StatusBar(true); },
         false,
         {"Main.StatusProgressVisible(1)"},
         {}},
        {44,
         [](ProjectEvents& r, F&) { r.StatusProgressUpdate(40); },
         false,
         {"Main.StatusPercent(40)"},
         {}},
        {45,
         [](ProjectEvents& r, F&) { r.StatusUpdate(orvdStatusSaving); },
         false,
         {"Main.StatusText(Saving Project...)"},
         {}},
    };
}

// Makes the fixture something a plain TEST can create by hand, since googletest leaves TestBody
// pure virtual. Only the test runner calls SetUp, so an object made this way gets its state from
// its constructor and Build alone.
class RelayGateTest : public RelayFixture {
  public:
    // Empty on purpose: the object is only a holder for the program under test and is never run as
    // a test.
    void TestBody() override {}
};

// Every event, for every combination of the loading flag, the controller's visibility and the
// branch having a window: exactly the expected window calls, in order.
TEST(ProjectRelayTest, EveryEventCallsWhatItsGatesLetThrough) {
    const auto cases = eventCases();
    // Pins the size of the table, so a row lost in an edit fails here rather than leaving an event
    // untested.
    ASSERT_EQ(cases.size(), 45u);
    for (const auto& tc : cases) {
        // The gate the relay declares has to agree with the table before the combinations mean
        // anything; a mismatch ends the whole test.
        ASSERT_EQ(ProjectRelay::GateOf(tc.number).loading, tc.loadingGate) << tc.number;
        // Three bits give the eight states. Combo 5, binary 101, is a running load with a hidden
        // main window and open branch windows; combo 2 is a shown main window with no load and no
        // branch window.
        for (int combo = 0; combo < 8; ++combo) {
            const bool loading = combo & 1, visible = combo & 2, window = combo & 4;
            // A new program for every combination, because events such as ProjectPreLoad or
            // ProjectClear leave state behind that would colour the next one.
            RelayGateTest f;
            f.Build(visible, window, loading);
            tc.raise(f.app->Relay(), f);
            // The loading gate is looked at first and beats visibility. In combo 3, loading and
            // shown, event 1 has the gate and must log nothing, while event 13 has none and must
            // give its log for a shown window.
            CallLog expected = loading && tc.loadingGate ? CallLog{}
                               : visible                 ? tc.visible
                                                         : tc.hidden;
            if (!window)
                expected = withoutWindows(expected);
            // The placeholders are filled in after the event was raised, from this combination's
            // own project.
            for (auto& call : expected) {
                // Replaces the first occurrence only, which is enough because no expected call
                // holds the same placeholder twice. A call without the placeholder stays as it is.
                const auto replace = [&](const std::string& from, const std::string& to) {
                    if (const auto at = call.find(from); at != std::string::npos)
                        call.replace(at, from.size(), to);
                };
                replace("<type>", std::to_string(f.device->DeviceType()));
                // A type may have no default device. The expected text is then empty between the
                // comma and the bracket.
                const auto def = f.project->Devices()->DefaultDevice(orvdDeviceTypeActive);
                replace("<default>", def ? def->Name() : "");
            }
            CallLog got = f.forms.Take();
            // Adding to the recent list is the controller's own record, not a window call.
            EXPECT_EQ(got, expected)
                << "event " << tc.number << " " << ProjectRelay::GateOf(tc.number).event
                << " loading " << loading << " visible " << visible << " window " << window;
        }
    }
}

// The three endings run on one program in turn, so each round also shows that the flag can be
// raised again after the previous ending cleared it.
TEST_F(RelayFixture, LoadingFlagRunsFromPreLoadToLoadAppendOrAbort) {
    Build(true, false, false);
    auto& relay = app->Relay();
    for (const auto& end : std::vector<std::function<void()>>{
             [&] { relay.ProjectLoad("a.dsgn"); }, [&] { relay.ProjectAppend("a.dsgn"); },
             [&] { relay.ProjectLoadAbort(); }}) {
        relay.ProjectPreLoad("a.dsgn");
        EXPECT_TRUE(app->Loading());
        end();
        EXPECT_FALSE(app->Loading());
    }
}

// An append or a failed load ends with auto-save running again when the preference is on;
// with the preference off it stays off.
TEST_F(RelayFixture, AutoSaveRunsAgainAfterAnAppendOrAFailedLoad) {
    Build(true, false, false);
    auto& relay = app->Relay();
    for (const bool autoSave : {true, false}) {
        app->Options().SetAutoSave(autoSave);
        for (const auto& end : std::vector<std::function<void()>>{
                 [&] { relay.ProjectAppend("a.dsgn"); }, [&] { relay.ProjectLoadAbort(); }}) {
            // Setting the preference may log calls too, so the log is emptied to leave only those
            // from ProjectPreLoad to the ending.
            forms.Take();
            relay.ProjectPreLoad("a.dsgn");
            end();
            const CallLog log = forms.Take();
            // Searches from the back because ProjectPreLoad logs a SetAutoSaveEnabled(0) of its
            // own. Only the last such call tells in which state the sequence ends.
            const auto last = std::find_if(log.rbegin(), log.rend(), [](const std::string& c) {
                return c.rfind("Main.SetAutoSaveEnabled", 0) == 0;
            });
            // Guards the dereference below: with no matching call the iterator would point past
            // the log.
            ASSERT_NE(last, log.rend());
            EXPECT_EQ(*last,
                      autoSave ? "Main.SetAutoSaveEnabled(1)" : "Main.SetAutoSaveEnabled(0)");
        }
    }
}

// A powering finding never stops the model call in a modal box: the main window is told to
// show it later, and a hidden controller only logs it.
TEST_F(RelayFixture, PoweringFindingIsDeferredWhileShownAndLoggedWhileHidden) {
    Build(true, true, false);
    app->Relay().PowerSupplyRecalc(trunk, 1, orvdResultPowerOverload);
    // After the usual two calls of a recalculation come the notice and the focus. "Side" is the
    // branch window that Build opened last.
    EXPECT_EQ(forms.Take(), (CallLog{"Windows.RefreshPower", "Results.UpdateResults(none,0)",
                                     "Main.PoweringNotice(12)", "BW[Side].SetFocus"}));
    EXPECT_TRUE(ui.prompts.empty());

    // One more finding arrives just before the main window goes. All that is logged up to that
    // point is dropped, so the next log shows only what the controller does without its main
    // window.
    app->Relay().PowerSupplyRecalc(trunk, 1, orvdResultPowerVoltageTooLow);
    app->MainFormUnloaded();
    forms.Take();
    app->Relay().PowerSupplyRecalc(trunk, 1, orvdResultPowerOverload);
    // Without a main window neither the results nor the notice call is made, but the branch
    // windows are still refreshed and focused.
    EXPECT_EQ(forms.Take(), (CallLog{"Windows.RefreshPower", "BW[Side].SetFocus"}));
    EXPECT_TRUE(ui.prompts.empty());
    // The text goes to the file named by ORVANE_LOG_FILE, which has to be set by the time the test
    // gets here. The whole file is read, and the message may stand anywhere in it.
    std::ifstream logFile(std::getenv("ORVANE_LOG_FILE"));
    const std::string text((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(text.find("Power Supply overloaded, calculations terminated."), std::string::npos);
}

TEST_F(RelayFixture, ClearingBookmarksOfRemovedItemsTouchesNoWindowAndShowsNoError) {
    Build(true, true, false);
    // These local pointers keep the marked items and their branch alive after removal, so their
    // marks can still be read at the end.
    const auto removed = trunk->Item(3);
    removed->SetMark(orvdMarkUser);
    const auto gone = side;
    gone->AddItem("-4");
    const auto orphan = gone->Item(1);
    orphan->SetMark(orvdMarkUser);
    trunk->RemoveItem(3);
    gone->RemoveItem(1);
    // The splitter is unlinked and the window hidden before the branch is removed, so nothing in
    // the project or on the screen refers to the branch any more.
    trunk->Item(2)->SetBranchTo(2, nullptr);
    forms.branchWindows->SetVisible(gone, false);
    project->Branches()->Remove(gone);
    side.reset();
    // The removals above log calls of their own; from here on the log must stay empty.
    forms.Take();

    // Clearing must reach marks on items that no longer sit in any branch of the project, one from
    // a branch that stayed and one from a branch that was removed.
    project->Bookmarks()->Clear();
    EXPECT_EQ(project->Bookmarks()->Count(), 0);
    EXPECT_EQ(removed->Mark(), orvdMarkNone);
    EXPECT_EQ(orphan->Mark(), orvdMarkNone);
    EXPECT_TRUE(forms.Take().empty());
    EXPECT_TRUE(ui.prompts.empty());
}

TEST_F(RelayFixture, RenamedDeviceAppearsUnderItsNewNameInItsTypesList) {
    Build(false, false, false);
    app->Relay().DevicesLoad();
    const auto type = device->DeviceType();
    const std::string old = device->Name();
    // Makes sure the old name was listed to begin with; otherwise its absence at the end would
    // prove nothing.
    ASSERT_NE(app->EquipList(type).find(old), std::string::npos);
    // The rename goes through the model rather than through a call on the relay, so this also
    // covers the way from the device to the list.
    device->SetName("Renamed One");
    // A tab at each end lets the first and last names be searched like those in the middle. Only a
    // whole name then matches, not one that is part of a longer name.
    const std::string list = "\t" + app->EquipList(type) + "\t";
    EXPECT_NE(list.find("\tRenamed One\t"), std::string::npos);
    EXPECT_EQ(list.find("\t" + old + "\t"), std::string::npos);
}

TEST_F(RelayFixture, EquipListsJoinNamesOfOneTypeByTabAndLeaveOthers) {
    Build(false, false, false);
    app->UpdateEquipLists(0);
    // The expected list is put together in catalogue order, with a tab between names and none at
    // either end.
    std::string taps;
    for (const auto& d : *project->Devices())
        if (d->DeviceType() == orvdDeviceTypeTap)
            taps += (taps.empty() ? "" : "\t") + d->Name();
    EXPECT_EQ(app->EquipList(4), taps);
    EXPECT_EQ(app->EquipList(5), "");
    EXPECT_EQ(app->EquipList(6), "");
    const std::string actives = app->EquipList(1);
    // The project is emptied, but only list 4, the taps, is rebuilt. An empty list 4 beside an
    // unchanged list 1 shows that the rebuild keeps to the type it was given.
    app->ActiveProject()->Clear();
    app->UpdateEquipLists(4);
    EXPECT_EQ(app->EquipList(4), "");
    EXPECT_EQ(app->EquipList(1), actives);  // untouched until its own type is rebuilt
}

TEST(ProjectRelayStatusTest, StatusCodesGiveTheirTextsAndOthersNone) {
    EXPECT_EQ(ProjectRelay::StatusText(orvdStatusLoading), "Loading Project...");
    EXPECT_EQ(ProjectRelay::StatusText(orvdStatusAutoSaving), "Automatic Save...");
    EXPECT_EQ(ProjectRelay::StatusText(orvdStatusLoadingDAProject),
              "Converting Zeze Didade Vuveridud project...");
    // A code without a text gives an empty string rather than an error.
    EXPECT_EQ(ProjectRelay::StatusText(static_cast<orvdStatusEnum>(17)), "");
}

}  // namespace
}  // namespace orvdesk
