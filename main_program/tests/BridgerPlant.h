#pragma once

// A trunk fed by a power supply with a three-output bridger (thru leg 1, "Main Street" on leg 3)
// and a line extender on the side street, for the tests of the commands on items and branches.

#include <memory>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "shell/Forms.h"

namespace orvdesk::testing {

struct BridgerPlant {
    // Equips `project`, stops its level calculation and builds the plant on its first branch.
    void buildPlant() {
        project->SetAutoCalc(false);
        plant::Equip(*project);
        trunk = project->Branches()->Item(1);
        trunk->SetName("Trunk");
        trunk->AddItem("+1");
        bridger = trunk->AddItem("*10");
        bridger->SetThruLeg(1);
        street = project->Branches()->Add();
        street->SetName("Main Street");
        bridger->SetBranchTo(3, street);
        extender = street->AddItem("*12");
    }

    std::shared_ptr<brannoc::Project> project;
    BranchPtr trunk, street;
    ItemPtr bridger, extender;
};

}  // namespace orvdesk::testing
