/*
 * The cast is checked at run time, so an object of another type yields null.
 */
#include "ImportedDAProject.h"

#include <model/Project.h>

#include "DAProject.h"

namespace brannoc {

std::shared_ptr<const DAProject> ImportedDAProject(const Project& project) {
    return std::dynamic_pointer_cast<const DAProject>(project.ExData().AsObject());
}

}  // namespace brannoc
