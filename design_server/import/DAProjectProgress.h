#pragma once

#include <cstdint>
#include <memory>

#include "DAProjectEvents.h"

namespace brannoc {

class Project;

// Shows the progress of an import in its project: the total and each step go to the project's
// progress count, which raises StatusBar and StatusProgressUpdate. A progress report never stops
// the import, so every failure here is ignored.
class DAProjectProgress : public DAProjectEvents {
  public:
    explicit DAProjectProgress(std::weak_ptr<Project> project) : project_(std::move(project)) {}

    void SetProgressMax(std::int32_t Total) override;
    void IncrementProgress() override;

  private:
    std::weak_ptr<Project> project_;
};

}  // namespace brannoc
