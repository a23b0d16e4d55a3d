#pragma once

#include <brannoc/Brannoc.h>

namespace orvdesk {

class AppClass;

// The controller's handlers of the project's change events: each forwards the change to the
// windows that show it, behind the loading, visibility and open-window gates.
class ProjectRelay : public brannoc::ProjectEvents {
  public:
    explicit ProjectRelay(AppClass& app) : app_(app) {}

  private:
    AppClass& app_;
};

}  // namespace orvdesk
