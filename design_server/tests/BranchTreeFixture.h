#pragma once

// A project with a small equipment catalogue for the branch tree tests. Events are read back as
// text, for example "ItemAdd(Main,2)"; the power recalculation requests appear in the same list
// as "RecalcPowerI(Main,2)".

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
#include <model/Settings.h>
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

inline Raised RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& e) {
        return {e.Number(), e.Source(), e.Description()};
    }
    return {};
}

class BranchTreeTest : public ::testing::Test {
  protected:
    BranchTreeTest() {
        amp = devices().AddTest("Amp", orvdDeviceTypeActive, 12, 2);
        coupler3 = devices().AddTest("DC3", orvdDeviceTypeCoupler, 7, 3);
        coupler4 = devices().AddTest("DC4", orvdDeviceTypeCoupler, 8, 4);
        coupler2 = devices().AddTest("DC2", orvdDeviceTypeCoupler, 9, 2);
        cable = devices().AddTest("Cable 500", orvdDeviceTypeCable, 3);
        cable2 = devices().AddTest("Cable 750", orvdDeviceTypeCable, 5);
        tap4a = devices().AddTest("Tap4-23", orvdDeviceTypeTap, 21);
        tap4b = devices().AddTest("Tap4-20", orvdDeviceTypeTap, 22);
        tap2 = devices().AddTest("Tap2-17", orvdDeviceTypeTap, 31);
        supply = devices().AddTest("PS60", orvdDeviceTypePowerSupply, 4);
        devices().AddToFamily(4, tap4a);
        devices().AddToFamily(4, tap4b);
        devices().AddToFamily(1, tap2);
        devices().AddToFamily(2, tap2);
        coupler3->cost = Cur(40);
        coupler4->cost = Cur(55);
        coupler2->cost = Cur(30);
        cable->cost = Cur(0.5);
        tap4a->cost = Cur(12);
    }

    Devices& devices() { return *project->Devices(); }
    Branches& branches() { return *project->Branches(); }
    std::vector<std::string>& events() { return project->events; }

    // A new root branch with its name, without the events of its making.
    BranchPtr NewBranch(const std::string& name) {
        auto branch = branches().Add();
        branch->SetNameI(name);
        events().clear();
        return branch;
    }

    // Items from key-in codes, events of the adding dropped.
    void AddItems(const BranchPtr& branch, const std::vector<std::string>& codes) {
        for (const auto& code : codes) {
            branch->AddItem(code);
        }
        events().clear();
    }

    std::vector<std::string> CodesOf(const Branch& branch) {
        std::vector<std::string> codes;
        for (const auto& item : branch) {
            codes.push_back(item->KeyinCode());
        }
        return codes;
    }

    std::shared_ptr<Project> project = Project::Create();
    DevicePtr amp, coupler2, coupler3, coupler4, cable, cable2, tap4a, tap4b, tap2, supply;
};

}  // namespace brannoc::testing
