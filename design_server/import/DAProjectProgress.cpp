/*
 * Passes import progress on to a weakly held project; once that project is gone, or when a call
 * throws, the step is dropped without notice.
 */
#include "DAProjectProgress.h"

#include <model/Project.h>

namespace brannoc {

void DAProjectProgress::SetProgressMax(std::int32_t Total) {
    try {
        if (const auto project = project_.lock()) {
            project->SetProgressTotal(static_cast<float>(Total));
        }
    } catch (...) {
    }
}

void DAProjectProgress::IncrementProgress() {
    try {
        if (const auto project = project_.lock()) {
            project->StatusProgressIncrement();
        }
    } catch (...) {
    }
}

}  // namespace brannoc
