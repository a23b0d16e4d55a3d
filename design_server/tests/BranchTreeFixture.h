/*
 * Supplies the branch tree tests with a filled project, an event recorder and a helper that
 * catches errors. BranchTreeTest makes the devices, then connects the recorder to the project's
 * events and to its calculation requests. Tests build trees with NewBranch and AddItems, which
 * both empty the recorded list, then act and read the list through events(). The destructor
 * disconnects the recorder while the project still exists.
 */
#pragma once

// A project with a small equipment catalogue for the branch tree tests. Events are read back as
// text with branches by name, for example "ItemAdd(Main,2)"; requests that reach the powering
// entry point appear in the same list, in order, as "RecalcPowerI(Main,2)".

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <automation/Currency.h>
#include <automation/Error.h>
#include <catalogue/Device.h>
#include <catalogue/Devices.h>
#include <model/Bookmarks.h>
#include <model/Branch.h>
#include <model/BranchItem.h>
#include <model/BranchItems.h>
#include <model/Branches.h>
#include <model/Project.h>
#include <model/ProjectEvents.h>
#include <model/Settings.h>
#include <model/Workspace.h>
#include <model/orvdErrorEnum.h>

namespace brannoc::testing {

using automation::Currency;
using BranchPtr = std::shared_ptr<Branch>;
using ItemPtr = std::shared_ptr<BranchItem>;
using DevicePtr = std::shared_ptr<Device>;

inline Currency Cur(double value) {
    return Currency::FromDouble(value);
}

// The number, source and message of the error a call raises; number 0 when it raises none.
struct Raised {
    std::uint32_t number = 0;
    std::string source;
    std::string description;
};

// Only automation::Error becomes a result. Any other exception passes through, so it fails the
// test instead of looking like a call that raised nothing.
inline Raised RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& e) {
        return {e.Number(), e.Source(), e.Description()};
    }
    return {};
}

// The events of the branch tree as text, in the order raised.
class TreeEvents : public ProjectEvents {
  public:
    std::vector<std::string> texts;

    // Puts the name, the branch and the numbers together, so ItemMove with 2 and 4 gives
    // "ItemMove(Main,2,4)". The branch name is read when the event arrives: a branch not yet named
    // shows as an empty text, as in "BranchInputChange(,0)", and a null branch as "none".
    void Add(const std::string& name, const BranchPtr& branch,
             std::initializer_list<std::int64_t> numbers = {}) {
        std::string text = name + "(" + (branch ? branch->Name() : std::string("none"));
        for (const auto number : numbers) {
            text += "," + std::to_string(number);
        }
        texts.push_back(text + ")");
    }

    void BranchAdd(const BranchPtr& b) override { Add("BranchAdd", b); }
    void BranchCommentChange(const BranchPtr& b) override { Add("BranchCommentChange", b); }
    void BranchCostChange(const BranchPtr& b) override { Add("BranchCostChange", b); }
    void BranchInputChange(const BranchPtr& b, std::int16_t f) override {
        Add("BranchInputChange", b, {f});
    }
    void BranchNameChange(const BranchPtr& b) override { Add("BranchNameChange", b); }
    void BranchParentChange(const BranchPtr& b) override { Add("BranchParentChange", b); }
    void BranchRecalc(const BranchPtr& b, std::int32_t start) override {
        Add("BranchRecalc", b, {start});
    }
    void BranchReferenceChange(const BranchPtr& b) override { Add("BranchReferenceChange", b); }
    void BranchRemove(const BranchPtr& b) override { Add("BranchRemove", b); }
    // Names two branches, which Add cannot do, so the text is built here. Both pointers must be
    // set, as they are used without a check.
    void BranchSwap(const BranchPtr& b1, const BranchPtr& b2) override {
        texts.push_back("BranchSwap(" + b1->Name() + "," + b2->Name() + ")");
    }
    void DeviceDefaultChange(orvdDeviceTypeEnum type) override {
        texts.push_back("DeviceDefaultChange(" + std::to_string(type) + ")");
    }
    void ItemAdd(const BranchPtr& b, std::int32_t i) override { Add("ItemAdd", b, {i}); }
    void ItemAutoAdd(const BranchPtr& b, std::int32_t i) override { Add("ItemAutoAdd", b, {i}); }
    void ItemAutoRemove(const BranchPtr& b, std::int32_t i) override {
        Add("ItemAutoRemove", b, {i});
    }
    void ItemChange(const BranchPtr& b, std::int32_t i) override { Add("ItemChange", b, {i}); }
    void ItemLockChange(const BranchPtr& b, std::int32_t i) override {
        Add("ItemLockChange", b, {i});
    }
    void ItemMarkChange(const BranchPtr& b, std::int32_t i) override {
        Add("ItemMarkChange", b, {i});
    }
    // The second number is where the item ends up, not the target given to MoveItem: a move from 2
    // to 5 is reported as 2,4.
    void ItemMove(const BranchPtr& b, std::int32_t from, std::int32_t to) override {
        Add("ItemMove", b, {from, to});
    }
    void ItemNameChange(const BranchPtr& b, std::int32_t i) override {
        Add("ItemNameChange", b, {i});
    }
    void ItemPowerModeChange(const BranchPtr& b, std::int32_t i) override {
        Add("ItemPowerModeChange", b, {i});
    }
    void ItemRemove(const BranchPtr& b, std::int32_t i) override { Add("ItemRemove", b, {i}); }
    void ItemSwap(const BranchPtr& b, std::int32_t i1, std::int32_t i2) override {
        Add("ItemSwap", b, {i1, i2});
    }
    void ItemThruLegChange(const BranchPtr& b, std::int32_t i) override {
        Add("ItemThruLegChange", b, {i});
    }
};

// Googletest makes a new object for each test, so each starts with its own workspace, key counters
// at the beginning and an empty event list.
class BranchTreeTest : public ::testing::Test {
  protected:
    BranchTreeTest() {
        project->SetBranchDefaultName("Branch");
        // The third argument is the number used in key-in codes, so "/7.1" means DC3 and "250.3"
        // the 500 cable. The fourth is the number of outputs, which limits the legs a test can
        // hang branches on. Changing either breaks the codes and legs written in the tests.
        amp = MakeDevice("Amp", orvdDeviceTypeActive, 12, 2);
        coupler3 = MakeDevice("DC3", orvdDeviceTypeCoupler, 7, 3);
        coupler4 = MakeDevice("DC4", orvdDeviceTypeCoupler, 8, 4);
        coupler2 = MakeDevice("DC2", orvdDeviceTypeCoupler, 9, 2);
        cable = MakeDevice("Cable 500", orvdDeviceTypeCable, 3);
        cable2 = MakeDevice("Cable 750", orvdDeviceTypeCable, 5);
        tap4a = MakeTap("Tap4-23", 21, 4);
        tap4b = MakeTap("Tap4-20", 22, 4);
        tap2 = MakeTap("Tap2-17", 31, 2);
        supply = MakeDevice("PS60", orvdDeviceTypePowerSupply, 4);
        // Sorting waits until the last tap has its code and port count. The tests rely on the
        // result: key-in code "4" must pick Tap4-23, not Tap4-20.
        devices().SortTaps();
        // Expected costs in the tests are worked out from these amounts. Devices left out here add
        // nothing to a sum, and the cable's 0.5 is multiplied by its length.
        coupler3->SetCost(Cur(40));
        coupler4->SetCost(Cur(55));
        coupler2->SetCost(Cur(30));
        cable->SetCost(Cur(0.5));
        tap4a->SetCost(Cur(12));
        project->Advise(&recorder);
        // Requests for powering do not come in as project events, so this second route writes them
        // to the same recorder.
        project->SetCalculationRequestObserver(
            [this](const std::string& entry, const BranchPtr& branch, std::int32_t index) {
                recorder.Add(entry, branch, {index});
            });
        // Drops whatever connecting may have recorded, so the first check in a test sees only its
        // own events.
        events().clear();
    }
    // Members are destroyed in reverse order, so the recorder goes before the project. Without
    // this call the project would be left holding a pointer to a destroyed recorder.
    ~BranchTreeTest() override { project->Unadvise(&recorder); }

    DevicePtr MakeDevice(const std::string& name, orvdDeviceTypeEnum type, std::int16_t code,
                         std::int16_t outputs = 1) {
        auto device = devices().Add(name, type);
        device->SetKeyinCode(code);
        // For a single output the device keeps the number it was created with.
        if (outputs > 1) {
            device->SetNumberOfOutputs(outputs);
        }
        return device;
    }

    DevicePtr MakeTap(const std::string& name, std::int16_t code, std::int16_t ports) {
        auto tap = MakeDevice(name, orvdDeviceTypeTap, code);
        // The port count decides which tap a bare number of drops selects: "4" needs four ports,
        // while "1" is met by the tap with two.
        tap->SetNumberOfPorts(ports);
        tap->SetAutoPick(true);
        return tap;
    }

    Devices& devices() { return *project->Devices(); }
    Branches& branches() { return *project->Branches(); }
    std::vector<std::string>& events() { return recorder.texts; }

    // A new root branch with its name, without the events of its making.
    BranchPtr NewBranch(const std::string& name) {
        auto branch = branches().Add();
        branch->SetNameI(name);
        // This also drops anything recorded earlier in the test, so a branch made after the action
        // under test would wipe its events.
        events().clear();
        return branch;
    }

    // Items from key-in codes, events of the adding dropped.
    void AddItems(const BranchPtr& branch, const std::vector<std::string>& codes) {
        for (const auto& code : codes) {
            // Each code is appended, so the order of the list is the order of the items, and keys
            // are handed out in that order too.
            branch->AddItem(code);
        }
        events().clear();
    }

    std::vector<std::string> CodesOf(const Branch& branch) {
        std::vector<std::string> codes;
        for (const auto& item : branch) {
            // Reads the code the item reports now, which can differ from what was typed: "4" comes
            // back as "-4.21" and "100+50-20" as "130.3".
            codes.push_back(item->KeyinCode());
        }
        return codes;
    }

    // Must stay declared before the project, whose initializer already calls it.
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
    TreeEvents recorder;
    // Kept as pointers so that tests can check which very device an item has got.
    DevicePtr amp, coupler2, coupler3, coupler4, cable, cable2, tap4a, tap4b, tap2, supply;
};

}  // namespace brannoc::testing
