#pragma once

#include <memory>
#include <string>

namespace brannoc {

class Workspace;

// The root of the design model. Only a workspace creates one; clearing and loading refill the
// same object, so every holder keeps seeing the current design.
class Project : public std::enable_shared_from_this<Project> {
  public:
    std::string Version() const;

    // Drops every collection the project owns, breaking the project's reference cycles.
    void ReleaseAll();

  private:
    friend class Workspace;
    Project() = default;
};

}  // namespace brannoc
