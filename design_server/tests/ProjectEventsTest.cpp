/*
 * Checks how a project hands its events to connected clients: which arguments arrive, in what
 * order, and what happens when a handler changes the connections or the project itself. Building
 * an EventRecorder on the project connects it, and destroying it disconnects it, so the order in
 * which a test declares its recorders is the order in which they hear an event. Each recorder
 * turns an event into a short text such as "ItemMove(b1,3,1)", and most checks compare lists of
 * these texts. Recorders with an OnEvent hook run code in the middle of a raise, which is how the
 * nested and reentrant cases are made.
 */
#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EventRecorder.h"

namespace brannoc {
namespace {

using testing::EventRecorder;
using Texts = std::vector<std::string>;

// Distinct branch and device handles that are only compared, never used: the events must hand
// on exactly the objects they were given.
struct Handles {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    // Gives three different addresses: 0 and 1 stand for branches, 2 for the device, so branch(2)
    // would share the device's address.
    int slots[3] = {};
    // The aliasing constructor shares ownership of owner but stores the slot's address, so two
    // handles with one owner still compare unequal. The slots belong to this struct and not to
    // owner, so the struct must outlive the use of its handles, and nothing may dereference them.
    std::shared_ptr<Branch> branch(int i) {
        return std::shared_ptr<Branch>(owner, reinterpret_cast<Branch*>(&slots[i]));
    }
    std::shared_ptr<Device> device() {
        return std::shared_ptr<Device>(owner, reinterpret_cast<Device*>(&slots[2]));
    }
};

class ProjectEventsTest : public ::testing::Test {
  protected:
    // Declared before project, because members are initialised in this order and project is
    // fetched from the workspace.
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
};

TEST_F(ProjectEventsTest, EveryRaiserRaisesItsEventWithItsArgumentsUnchanged) {
    Handles h;
    const auto b1 = h.branch(0);
    const auto b2 = h.branch(1);
    const auto dv = h.device();
    EventRecorder recorder(project);
    // A pointer other than the expected ones is written as "?", so a swapped or replaced handle
    // shows up as a text mismatch.
    recorder.DescribeBranch = [&](const auto& b) { return b == b1 ? "b1" : b == b2 ? "b2" : "?"; };
    recorder.DescribeDevice = [&](const auto& d) { return d == dv ? "dv" : "?"; };

    const struct {
        std::function<void(Project&)> raise;
        const char* expected;
    } cases[] = {
        {[&](Project& p) { p.RaiseBranchAdd(b1); }, "BranchAdd(b1)"},
        {[&](Project& p) { p.RaiseBranchCommentChange(b2); }, "BranchCommentChange(b2)"},
        {[&](Project& p) { p.RaiseBranchCostChange(b1); }, "BranchCostChange(b1)"},
        {[&](Project& p) { p.RaiseBranchInputChange(b1, 4); }, "BranchInputChange(b1,4)"},
        {[&](Project& p) { p.RaiseBranchNameChange(b1); }, "BranchNameChange(b1)"},
        {[&](Project& p) { p.RaiseBranchParentChange(b1); }, "BranchParentChange(b1)"},
        {[&](Project& p) { p.RaiseBranchRecalc(b2, 7); }, "BranchRecalc(b2,7)"},
        {[&](Project& p) { p.RaiseBranchReferenceChange(b1); }, "BranchReferenceChange(b1)"},
        {[&](Project& p) { p.RaiseBranchRemove(b1); }, "BranchRemove(b1)"},
        {[&](Project& p) { p.RaiseBranchSwap(b2, b1); }, "BranchSwap(b2,b1)"},
        {[&](Project& p) { p.RaiseDeviceAdd(dv); }, "DeviceAdd(dv)"},
        {[&](Project& p) {
             // The cast picks a plain number, and the recorded text shows that same number, 12.
             p.RaiseDevicePropertyChange(static_cast<orvdDevicePropertyEnum>(12), dv);
         },
         "DevicePropertyChange(12,dv)"},
        {[&](Project& p) { p.RaiseDeviceDefaultChange(static_cast<orvdDeviceTypeEnum>(4)); },
         "DeviceDefaultChange(4)"},
        {[&](Project& p) { p.RaiseDevicesLoad(); }, "DevicesLoad"},
        {[&](Project& p) { p.RaiseDeviceRemove(dv); }, "DeviceRemove(dv)"},
        {[&](Project& p) { p.RaiseDevicesReposition(static_cast<orvdDeviceTypeEnum>(7)); },
         "DevicesReposition(7)"},
        {[&](Project& p) { p.RaiseItemAdd(b1, 1); }, "ItemAdd(b1,1)"},
        {[&](Project& p) { p.RaiseItemAutoAdd(b1, 2); }, "ItemAutoAdd(b1,2)"},
        {[&](Project& p) { p.RaiseItemAutoRemove(b1, 3); }, "ItemAutoRemove(b1,3)"},
        {[&](Project& p) { p.RaiseItemChange(b2, 4); }, "ItemChange(b2,4)"},
        {[&](Project& p) { p.RaiseItemLockChange(b1, 5); }, "ItemLockChange(b1,5)"},
        {[&](Project& p) { p.RaiseItemMarkChange(b1, 6); }, "ItemMarkChange(b1,6)"},
        {[&](Project& p) { p.RaiseItemMove(b1, 3, 1); }, "ItemMove(b1,3,1)"},
        {[&](Project& p) { p.RaiseItemNameChange(b1, 8); }, "ItemNameChange(b1,8)"},
        {[&](Project& p) { p.RaiseItemPowerModeChange(b1, 9); }, "ItemPowerModeChange(b1,9)"},
        {[&](Project& p) { p.RaiseItemRemove(b1, 10); }, "ItemRemove(b1,10)"},
        {[&](Project& p) { p.RaiseItemSwap(b1, 2, 5); }, "ItemSwap(b1,2,5)"},
        {[&](Project& p) { p.RaiseItemThruLegChange(b1, 11); }, "ItemThruLegChange(b1,11)"},
        {[&](Project& p) { p.RaiseProjectSave("/d/net.dsgn"); }, "ProjectSave(/d/net.dsgn)"},
        {[&](Project& p) { p.RaiseSettingChange(orvdSettingTapMargin); }, "SettingChange(15)"},
    };
    for (const auto& tc : cases) {
        // Emptying the recorder for each row makes the comparison strict: a raiser that sent its
        // event twice, or a second event with it, would fail its own row.
        recorder.Reset();
        tc.raise(*project);
        EXPECT_EQ(recorder.Texts(), Texts{tc.expected});
    }
    recorder.Reset();
    // Compares the pointers themselves and not their descriptions; the order b2, b1 also shows
    // that the two arguments are not exchanged on the way.
    project->RaiseBranchSwap(b2, b1);
    EXPECT_EQ(recorder.Events().at(0).branches, (std::vector<std::shared_ptr<Branch>>{b2, b1}));
}

TEST_F(ProjectEventsTest, EveryConnectedClientHearsEachEventOnceInConnectionOrder) {
    Texts order;
    EventRecorder first(project);
    EventRecorder second(project);
    first.OnEvent = [&](const auto& e) { order.push_back("first " + e.Text()); };
    second.OnEvent = [&](const auto& e) { order.push_back("second " + e.Text()); };
    project->Advise(&first);  // already connected: no second connection
    project->RaiseDevicesLoad();
    // A second connection from the Advise above would add another "first DevicesLoad" here.
    EXPECT_EQ(order, (Texts{"first DevicesLoad", "second DevicesLoad"}));

    project->Unadvise(&first);
    project->RaiseSettingChange(orvdSettingTapMargin);
    EXPECT_EQ(first.Texts(), Texts{"DevicesLoad"});
    EXPECT_EQ(second.Texts(), (Texts{"DevicesLoad", "SettingChange(15)"}));
}

// A client that connects or disconnects clients from inside a handler must not disturb the
// event being raised: clients disconnected there hear nothing more (and may be gone), clients
// connected there hear the next event.
TEST_F(ProjectEventsTest, ConnectingAndDisconnectingInsideAHandlerKeepsTheRaiseSound) {
    auto doomed = std::make_unique<EventRecorder>(project);
    EventRecorder changer(project);
    // Connected by its construction and taken off at once, so that the Advise in the handler is a
    // real new connection made during a raise.
    auto late = std::make_unique<EventRecorder>(project);
    project->Unadvise(late.get());
    changer.OnEvent = [&](const auto&) {
        if (doomed) {
            doomed.reset();  // disconnects and destroys a client that already heard the event
        }
        // The changer leaves while its own handler is still running, so the handler runs just once
        // and the second raise below does not reach it.
        project->Unadvise(&changer);
        project->Advise(late.get());
    };
    EventRecorder last(project);
    project->RaiseDevicesLoad();
    EXPECT_EQ(changer.Texts(), Texts{"DevicesLoad"});
    // A client connected during a raise is not part of that raise, while last, which was connected
    // before it, still hears the event once although entries ahead of it have gone.
    EXPECT_TRUE(late->Texts().empty());
    EXPECT_EQ(last.Texts(), Texts{"DevicesLoad"});

    project->RaiseSettingChange(orvdSettingTapMargin);
    EXPECT_EQ(changer.Texts(), Texts{"DevicesLoad"});
    EXPECT_EQ(late->Texts(), Texts{"SettingChange(15)"});
}

TEST_F(ProjectEventsTest, AClientThatDisconnectsALaterClientSparesItTheEvent) {
    EventRecorder first(project);
    auto second = std::make_unique<EventRecorder>(project);
    // The second client is destroyed before its turn, so the raise must check that a client is
    // still connected just before calling it.
    first.OnEvent = [&](const auto&) { second.reset(); };
    project->RaiseDevicesLoad();  // would touch a destroyed client if the snapshot were trusted
    EXPECT_EQ(first.Texts(), Texts{"DevicesLoad"});
}

// Events are synchronous: an edit made inside a handler raises its own event at once, inside
// the first, before later clients hear the first.
TEST_F(ProjectEventsTest, AnEditInsideAHandlerRaisesItsEventsInsideTheFirst) {
    EventRecorder editor(project);
    EventRecorder watcher(project);
    editor.OnEvent = [&](const auto& e) {
        // The edits below raise events that reach this same handler, so without this check it
        // would start its edits again from inside them.
        if (e.Text() == "PropertyChange(6)") {
            project->SetAuthor("Ann");
            project->Clear();
        }
    };
    project->SetName("Plant");
    // For the watcher the order is turned round: SetName raises PropertyChange(6), the editor
    // hears it first and edits, and PropertyChange(1) and the events of Clear reach the watcher
    // before the 6 that caused them.
    const Texts watched = watcher.Texts();
    // Needed before the indexing below, which reads the last but one text.
    ASSERT_GE(watched.size(), 3u);
    EXPECT_EQ(watched.front(), "PropertyChange(1)");
    EXPECT_EQ(watched[watched.size() - 2], "ProjectClear");
    EXPECT_EQ(watched.back(), "PropertyChange(6)");
    EXPECT_EQ(project->Frequencies()->Count(), 5);
}

}  // namespace
}  // namespace brannoc
