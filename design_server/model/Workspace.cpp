/*
 * Installs the error log and decimal separator before creating the first project, and releases the
 * projects when destroyed.
 */
#include "Workspace.h"

#include <quorva/QuorvaManager.h>

#include "Globals.h"
#include "Project.h"
#include "Version.h"

namespace brannoc {

Workspace::Workspace() : projects_(automation::KeyCompare::Text, "Brannoc") {
    Globals::SetErrorLog(std::make_shared<const quorva::QuorvaManager>());
    Globals::SetDecimalSeparator(Globals::LocaleDecimalSeparator());
    projects_.Add(Project::Create());
}

Workspace::~Workspace() {
    for (const auto& project : projects_) {
        // The try block sits inside the loop so that one failure does not skip the rest; an
        // exception leaving the destructor would terminate the program.
        try {
            project->ReleaseAll();
        } catch (...) {
            // Ending a workspace never fails; the next project is still released.
        }
    }
}

std::shared_ptr<Project> Workspace::ActiveProject() const {
    return projects_.Item(1);
}

std::shared_ptr<Project> Workspace::Projects(std::int32_t index) const {
    return projects_.Item(index);
}

std::string Workspace::Version() const {
    return LibraryVersion();
}

}  // namespace brannoc
