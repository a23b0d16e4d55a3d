#pragma once

#include <memory>
#include <string>

#include <model/DAImport.h>

namespace brannoc {

class DAProject;
class Project;

// The import of the other vendor's binary project (extension beginning "9") or clip project
// (extension beginning "@") into the open project: it fixes the meaning of the first four
// frequencies, reads the project and its spec files, converts the equipment and the parameters
// and, for a clip project, rebuilds its branches. One importer serves one import.
class DAImporter : public DAImport {
  public:
    // Returns the imported DAProject as an object. Any failure is logged and raised again under
    // "Brannoc.DAImport.Import (Passed)"; what was converted before it stays in the project.
    automation::Variant Import(const std::shared_ptr<Project>& project,
                               const std::string& Path) override;
    void Check(const std::string& Path) override;

  private:
    void setUpFrequencies();
    void doConvert();
    void releaseLoadingFlags();

    std::shared_ptr<Project> project_;
    std::shared_ptr<DAProject> daProject_;
};

}  // namespace brannoc
