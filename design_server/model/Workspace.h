#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <automation/Collection.h>

namespace brannoc {

class Project;

// The creatable root of the library: it holds exactly one project for as long as it lives.
// Creating one also sets the library-wide error log and decimal separator.
class Workspace {
  public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::shared_ptr<Project> ActiveProject() const;
    // Only index 1 exists; any other fails with the collection's error 9.
    std::shared_ptr<Project> Projects(std::int32_t index) const;
    std::string Version() const;

  private:
    automation::Collection<std::shared_ptr<Project>> projects_;
};

}  // namespace brannoc
