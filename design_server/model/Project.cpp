#include "Project.h"

#include "Version.h"

namespace brannoc {

std::string Project::Version() const {
    return LibraryVersion();
}

void Project::ReleaseAll() {}

}  // namespace brannoc
