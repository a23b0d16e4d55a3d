/*
 * Carries the leg choices for one multi-output item from the item, through editing, back into the
 * model. FromItem reads the item, ChooseDevice, ChooseConnection and SetTexts change only the
 * plan, Check compares the plan with the project as it stands, and Apply writes it. Branches are
 * kept by number and not by pointer, so they are looked up afresh and may have gone in the
 * meantime. Apply uses the item's project without testing it, so Check has to pass first.
 */
#include "ModifyBranchesPlan.h"

#include <algorithm>

#include <automation/Error.h>

#include "shell/MainProgram.h"
#include "shell/StringTable.h"

namespace orvdesk {

namespace {

using BranchPtr = std::shared_ptr<brannoc::Branch>;

std::string legText(std::int32_t leg) {
    return StringTable::Text(298) + " " + std::to_string(leg);
}

// The branch filed under a branch number; none when the project no longer has it.
BranchPtr branchNumbered(const brannoc::Project& project, std::int32_t number) {
    const std::string key = MainProgram::MakeBranchKey(number);
    for (const auto& branch : *project.Branches())
        if (branch->Key() == key)
            return branch;
    return nullptr;
}

// True when `candidate` is the item's own branch or one that feeds it: hanging it below the
// item would make the network feed itself.
bool feedsItem(const brannoc::BranchItem& item, const brannoc::Branch& candidate) {
    // Climbs from the item's branch through each parent item to that item's branch, and ends at
    // the branch that has no parent item.
    for (BranchPtr branch = item.Branch(); branch;) {
        if (branch.get() == &candidate)
            return true;
        const auto parent = branch->ParentItem();
        branch = parent ? parent->Branch() : nullptr;
    }
    return false;
}

}  // namespace

ModifyBranchesPlan ModifyBranchesPlan::FromItem(const brannoc::BranchItem& item,
                                                bool createByDefault) {
    ModifyBranchesPlan plan;
    plan.thruLeg_ = item.ThruLeg();
    const auto project = item.Project();
    const auto own = item.Branch();
    const BranchPtr ownRoot = own ? own->Root() : nullptr;

    // This entry has to stay first, because EntryIndex answers 0 for a value that is not listed.
    plan.entries_.push_back({"Not Connected", kNotConnected});
    plan.entries_.push_back({StringTable::Text(375), kCreateNew});
    for (std::int32_t leg = 1; leg <= kLegs; ++leg)
        if (const auto& fed = item.BranchTo(leg))
            plan.entries_.push_back({fed->Name(), MainProgram::BranchKeyNumber(fed->Key())});
    if (project) {
        // The root of the item's own network is left out: it feeds the item, so Check would refuse
        // it on any leg. An item without a branch has no own root, and then every root is listed.
        for (const auto& branch : *project->Branches())
            if (branch->Depth() == 1 && branch != ownRoot)
                plan.entries_.push_back(
                    {branch->Name(), MainProgram::BranchKeyNumber(branch->Key())});
    }

    // Going through ChooseConnection also fills the leg's name and reference. That needs a project
    // to look the branch up in, so without one only the value is kept.
    for (std::int32_t leg = 1; leg <= kLegs; ++leg) {
        const auto& fed = item.BranchTo(leg);
        const std::int32_t value = fed               ? MainProgram::BranchKeyNumber(fed->Key())
                                   : createByDefault ? kCreateNew
                                                     : kNotConnected;
        if (project)
            plan.ChooseConnection(*project, leg, value);
        else
            plan.legs_[static_cast<std::size_t>(leg - 1)].value = value;
    }
    // The device comes last and may lower the thru leg read from the item.
    if (item.Device())
        plan.ChooseDevice(*item.Device());
    return plan;
}

std::vector<std::shared_ptr<brannoc::Device>> ModifyBranchesPlan::Devices(
    const brannoc::Project& project) {
    std::vector<std::shared_ptr<brannoc::Device>> devices;
    for (const auto& device : *project.Devices())
        if (device->NumberOfOutputs() > 1)
            devices.push_back(device);
    return devices;
}

int ModifyBranchesPlan::EntryIndex(std::int32_t value) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return e.value == value; });
    return found == entries_.end() ? 0 : static_cast<int>(found - entries_.begin());
}

void ModifyBranchesPlan::ChooseDevice(const brannoc::Device& device) {
    device_ = device.Name();
    const std::int32_t outputs = device.NumberOfOutputs();
    // With thru leg 4, a device with 2 outputs moves it to 2. A device reporting no outputs leaves
    // it alone, as it would otherwise become 0, which is no leg.
    if (outputs >= 1 && thruLeg_ > outputs)
        thruLeg_ = outputs;
}

void ModifyBranchesPlan::ChooseConnection(const brannoc::Project& project, std::int32_t leg,
                                          std::int32_t value) {
    // Legs count from 1 and the array from 0. A leg outside 1 to kLegs makes at() throw, leg 0
    // included, since it wraps to a huge index.
    Leg& row = legs_.at(static_cast<std::size_t>(leg - 1));
    row.value = value;
    // Cleared first, so that "Not Connected" or a branch no longer in the project leaves both
    // texts blank instead of those of the previous choice.
    row.name.clear();
    row.reference.clear();
    if (value == kCreateNew) {
        // Only the reference is proposed. The name stays empty, which tells Apply to keep the name
        // the new branch comes with.
        row.reference = legText(leg);
    } else if (value >= 1) {
        if (const auto branch = branchNumbered(project, value)) {
            row.name = branch->Name();
            row.reference = branch->Reference();
        }
    }
}

void ModifyBranchesPlan::SetTexts(std::int32_t leg, std::string name, std::string reference) {
    Leg& row = legs_.at(static_cast<std::size_t>(leg - 1));
    row.name = std::move(name);
    row.reference = std::move(reference);
}

std::optional<ModifyBranchesPlan::Refusal> ModifyBranchesPlan::Check(
    const brannoc::BranchItem& item) const {
    const std::string title = StringTable::Text(236);
    const auto project = item.Project();
    if (!project || !item.Branch())
        return Refusal{title, "The item is no longer part of the design."};
    std::shared_ptr<brannoc::Device> device;
    for (const auto& d : *project->Devices())
        if (d->Name() == device_)
            device = d;
    if (!device || device->NumberOfOutputs() < 2)
        return Refusal{title,
                       device_ + " is not a device with more than one output in the catalogue."};
    const std::int32_t outputs = device->NumberOfOutputs();
    if (thruLeg_ < 1 || thruLeg_ > outputs)
        return Refusal{title, "The device " + device_ + " has no output " +
                                  std::to_string(thruLeg_) + " to keep in the branch."};
    // Legs beyond the device's outputs are not examined, because Apply disconnects them. The thru
    // leg is skipped too, and so are values below 1: several legs may all be unconnected or all
    // ask for a new branch.
    for (std::int32_t leg = 1; leg <= outputs; ++leg) {
        const std::int32_t value = LegAt(leg).value;
        if (leg == thruLeg_ || value < 1)
            continue;
        // Looking only at later legs is enough, as each pair is met once: if legs 1 and 3 both
        // hold branch 12, this is found while leg is 1.
        for (std::int32_t other = leg + 1; other <= outputs; ++other)
            if (other != thruLeg_ && LegAt(other).value == value)
                return Refusal{title, StringTable::Text(247)};
        const auto branch = branchNumbered(*project, value);
        if (!branch)
            return Refusal{
                title, "The branch chosen for " + legText(leg) + " is no longer in the design."};
        if (feedsItem(item, *branch))
            return Refusal{title, "The branch " + branch->Name() + " chosen for " + legText(leg) +
                                      " feeds this item itself."};
    }
    return std::nullopt;
}

void ModifyBranchesPlan::Apply(brannoc::BranchItem& item) const {
    const auto project = item.Project();
    const auto device = project->Devices()->Item(device_);
    if (item.Device() != device)
        item.SetDevice(device);
    // Set after the device, because the model refuses a thru leg beyond the device's outputs: leg
    // 4 has to wait until a device with four outputs is in place.
    item.SetThruLeg(thruLeg_);
    const std::int32_t outputs = item.Device()->NumberOfOutputs();
    // Runs over all kLegs and not just the outputs, so that a change to a smaller device also
    // takes off the branches on legs it does not have.
    for (std::int32_t leg = 1; leg <= kLegs; ++leg) {
        const Leg& row = LegAt(leg);
        if (leg > outputs || leg == thruLeg_ || row.value == kNotConnected) {
            if (item.BranchTo(leg))
                item.SetBranchTo(leg, nullptr);
            continue;
        }
        // A new branch is added to the project only here, so a plan that is dropped leaves no
        // unused branch behind.
        const BranchPtr branch = row.value == kCreateNew ? project->Branches()->Add()
                                                         : branchNumbered(*project, row.value);
        if (!branch)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.frmModCoupler.Process");
        item.SetBranchTo(leg, branch);
        // An empty name means keep the present one. The reference is written regardless, so
        // emptying its box clears it on the branch.
        if (!row.name.empty() && row.name != branch->Name())
            branch->SetName(row.name);
        branch->SetReference(row.reference);
    }
}

}  // namespace orvdesk
