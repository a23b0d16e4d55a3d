#pragma once

#include <memory>
#include <string>

#include <automation/Variant.h>

namespace brannoc {

class Project;

// The import of the other vendor's project and clip files into a project. One importer is made
// for each import.
class DAImport {
  public:
    virtual ~DAImport() = default;

    // Reads `file` into `project` (frequencies, catalogue, settings and, for a clip file, its
    // branches) and returns the imported project object that the project keeps in ExData.
    virtual automation::Variant Import(const std::shared_ptr<Project>& project,
                                       const std::string& file) = 0;
    // Raises the reader's error when `file` is no project of the other vendor at all; called
    // before the open design is emptied, so a refused file leaves it as it was.
    virtual void Check(const std::string& file) { (void)file; }
};

}  // namespace brannoc
