#include "Project.h"

#include <model/Bookmarks.h>
#include <model/Branch.h>
#include <model/BranchItems.h>
#include <model/Branches.h>

#include "../catalogue/Devices.h"
#include "Frequencies.h"
#include "Settings.h"

namespace brannoc {

std::shared_ptr<Project> Project::Create() {
    std::shared_ptr<Project> project(new Project());
    project->frequencies_ = std::make_shared<brannoc::Frequencies>();
    project->settings_ = std::make_shared<brannoc::Settings>();
    project->bookmarks_ = std::make_shared<brannoc::Bookmarks>();
    project->bookmarks_->SetProject(project);
    project->branches_ = std::make_shared<brannoc::Branches>();
    project->branches_->SetProject(project);
    project->branchItems_ = std::make_shared<brannoc::BranchItems>();
    project->branchItems_->SetProject(project);
    project->devices_ = std::make_shared<brannoc::Devices>(project);
    return project;
}

Project::~Project() = default;

void Project::record(const std::string& name, const BranchPtr& b, const std::string& args) {
    std::string text = name + "(" + (b ? b->Name() : std::string("none"));
    if (!args.empty()) {
        text += "," + args;
    }
    events.push_back(text + ")");
}

void Project::RaiseBranchAdd(const BranchPtr& b) {
    record("BranchAdd", b);
}
void Project::RaiseBranchCommentChange(const BranchPtr& b) {
    record("BranchCommentChange", b);
}
void Project::RaiseBranchCostChange(const BranchPtr& b) {
    record("BranchCostChange", b);
}
void Project::RaiseBranchInputChange(const BranchPtr& b, std::int16_t f) {
    record("BranchInputChange", b, std::to_string(f));
}
void Project::RaiseBranchNameChange(const BranchPtr& b) {
    record("BranchNameChange", b);
}
void Project::RaiseBranchParentChange(const BranchPtr& b) {
    record("BranchParentChange", b);
}
void Project::RaiseBranchReferenceChange(const BranchPtr& b) {
    record("BranchReferenceChange", b);
}
void Project::RaiseBranchRemove(const BranchPtr& b) {
    record("BranchRemove", b);
}
void Project::RaiseBranchSwap(const BranchPtr& b1, const BranchPtr& b2) {
    record("BranchSwap", b1, b2->Name());
}
void Project::RaiseDeviceDefaultChange(std::int32_t type) {
    events.push_back("DeviceDefaultChange(" + std::to_string(type) + ")");
}
void Project::RaiseItemAdd(const BranchPtr& b, std::int32_t i) {
    record("ItemAdd", b, std::to_string(i));
}
void Project::RaiseItemChange(const BranchPtr& b, std::int32_t i) {
    record("ItemChange", b, std::to_string(i));
}
void Project::RaiseItemLockChange(const BranchPtr& b, std::int32_t i) {
    record("ItemLockChange", b, std::to_string(i));
}
void Project::RaiseItemMarkChange(const BranchPtr& b, std::int32_t i) {
    record("ItemMarkChange", b, std::to_string(i));
}
void Project::RaiseItemMove(const BranchPtr& b, std::int32_t from, std::int32_t to) {
    record("ItemMove", b, std::to_string(from) + "," + std::to_string(to));
}
void Project::RaiseItemNameChange(const BranchPtr& b, std::int32_t i) {
    record("ItemNameChange", b, std::to_string(i));
}
void Project::RaiseItemPowerModeChange(const BranchPtr& b, std::int32_t i) {
    record("ItemPowerModeChange", b, std::to_string(i));
}
void Project::RaiseItemRemove(const BranchPtr& b, std::int32_t i) {
    record("ItemRemove", b, std::to_string(i));
}
void Project::RaiseItemSwap(const BranchPtr& b, std::int32_t i1, std::int32_t i2) {
    record("ItemSwap", b, std::to_string(i1) + "," + std::to_string(i2));
}
void Project::RaiseItemThruLegChange(const BranchPtr& b, std::int32_t i) {
    record("ItemThruLegChange", b, std::to_string(i));
}
void Project::RecalcPowerI(const BranchPtr& b, std::int32_t i) {
    NoteCalculationRequest("RecalcPowerI", b, i);
}
void Project::NoteCalculationRequest(const std::string& entry, const BranchPtr& b, std::int32_t i) {
    record(entry, b, std::to_string(i));
}

}  // namespace brannoc
