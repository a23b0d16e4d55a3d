#pragma once

#include <memory>

namespace brannoc {

class DAProject;
class Project;

// The other vendor's project that the last import left in the project's ExData, for the windows
// that show its raw data; none when ExData holds anything else.
std::shared_ptr<const DAProject> ImportedDAProject(const Project& project);

}  // namespace brannoc
