/*
 * Builds a project with its parts tied back to it, and finds the power inserter by key-in code
 * through the project's device list.
 */
#include "Project.h"

#include <catalogue/Devices.h>
#include <model/Bookmarks.h>
#include <model/Branch.h>
#include <model/BranchItems.h>
#include <model/Branches.h>

#include "Frequencies.h"
#include "Settings.h"

namespace brannoc {

std::shared_ptr<Project> Project::Create() {
    // The shared owner must exist before the parts, because each of those tied to the project is
    // handed it. The private constructor rules out make_shared here.
    std::shared_ptr<Project> project(new Project());
    project->frequencies_ = std::make_shared<brannoc::Frequencies>();
    project->settings_ = std::make_shared<brannoc::Settings>(project);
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

}  // namespace brannoc

namespace brannoc {

void Settings::SetPowerInserterKeyinCode(std::int16_t code) {
    const auto project = project_.lock();
    // A code that no coupler has leaves the power inserter null, replacing the earlier one.
    powerInserter_ = project->Devices()->ItemType(orvdDeviceTypeCoupler, code);
}

}  // namespace brannoc
