#pragma once

// A three-level plant for the tests of the windows that show the branch tree: Trunk's coupler
// feeds Feeder on leg 2, Feeder's splitter feeds Street on leg 2; Spare is a second root.

#include <memory>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "shell/Forms.h"

namespace orvdesk::testing {

struct ThreeLevelPlant {
    // Equips `project`, stops its calculations and builds the plant in it; `trunkEnd` closes the
    // trunk after its second cable.
    void buildPlant(const std::vector<std::string>& trunkEnd = {}) {
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunk = add("Trunk");
        trunk->AddItem("+1");
        trunk->AddItem("150.7");
        coupler = trunk->AddItem("/8.1");
        trunk->AddItem("150.7");
        for (const auto& code : trunkEnd)
            trunk->AddItem(code);
        feeder = add("Feeder");
        coupler->SetBranchTo(2, feeder);
        feeder->AddItem("90.5");
        splitter = feeder->AddItem("/2.1");
        feeder->AddItem("-4");
        street = add("Street");
        splitter->SetBranchTo(2, street);
        street->AddItem("70.5");
        street->AddItem("-2");
        spare = add("Spare");
        spare->AddItem("150.7");
    }

    BranchPtr add(const std::string& name) {
        auto branch = project->Branches()->Add();
        branch->SetName(name);
        return branch;
    }

    std::shared_ptr<brannoc::Project> project;
    BranchPtr trunk, feeder, street, spare;
    ItemPtr coupler, splitter;
};

}  // namespace orvdesk::testing
