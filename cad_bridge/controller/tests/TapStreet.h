#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include <brannoc/Brannoc.h>

namespace welmar::testing_support {

// The design project of the bridge's tests: one branch, "Main", of four-way taps ("TAP 4-23")
// with the given names, in a workspace of its own; nothing is calculated or powered as it is
// built.
struct TapStreet {
    explicit TapStreet(std::initializer_list<const char*> names) {
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        tap = project->Devices()->Add("TAP 4-23", brannoc::orvdDeviceTypeTap);
        branch = project->Branches()->Add();
        branch->SetName("Main");
        for (const char* name : names) {
            items.push_back(branch->AddItem({}, tap));
            items.back()->SetName(name);
        }
    }

    brannoc::Workspace workspace;
    std::shared_ptr<brannoc::Project> project = workspace.ActiveProject();
    std::shared_ptr<brannoc::Device> tap;
    std::shared_ptr<brannoc::Branch> branch;
    std::vector<std::shared_ptr<brannoc::BranchItem>> items;
};

}  // namespace welmar::testing_support
