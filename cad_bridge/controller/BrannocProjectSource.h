#pragma once

#include <memory>

#include "ProjectSource.h"

namespace brannoc {
class Branch;
class BranchItem;
class Project;
}  // namespace brannoc

namespace welmar {

// A design project held in this process: a design file the designer opened from the bridge.
// Nodes are named by the branch and item keys.
class BrannocProjectSource : public ProjectSource {
  public:
    explicit BrannocProjectSource(std::shared_ptr<brannoc::Project> project);

    std::vector<ProjectNode> Roots() override;
    std::vector<ProjectNode> Children(const ProjectNode& parent) override;
    std::vector<ProjectNode> PathTo(const std::string& itemId) override;
    std::shared_ptr<const ItemValues> Values(const std::string& itemId) override;

    const std::shared_ptr<brannoc::Project>& Model() const { return project_; }
    // The item of that key; null when it is not in the project.
    std::shared_ptr<brannoc::BranchItem> Item(const std::string& itemId) const;

  private:
    std::shared_ptr<brannoc::Project> project_;
};

// The model behind a source, when it lives in this process; null otherwise.
std::shared_ptr<brannoc::Project> ModelOf(const std::shared_ptr<ProjectSource>& source);

}  // namespace welmar
