#pragma once

#include <cstdint>
#include <memory>

#include <cstddef>
#include <vector>

#include "Result.h"

namespace brannoc {

// The findings of the last calculation, in the order they were made. The level calculation and
// the powering fill it; clients read it afterwards. It raises no events of its own.
class Results {
  public:
    using ResultPtr = std::shared_ptr<Result>;
    using const_iterator = std::vector<ResultPtr>::const_iterator;

    long Count() const { return static_cast<long>(count_); }
    // By 1-based position; a bad position fails with error 9 "Subscript out of range".
    ResultPtr Item(long index) const;
    const_iterator begin() const { return results_.begin(); }
    const_iterator end() const { return results_.begin() + static_cast<std::ptrdiff_t>(count_); }
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    // Library-internal.
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }
    // Starts an empty list.
    void Reset();
    void AddResults(const std::shared_ptr<Branch>& branch, const std::shared_ptr<BranchItem>& item,
                    orvdStateEnum state, orvdResultEnum resultID, float level = 0,
                    std::int16_t frequency = -1);

  private:
    // The findings of the last calculation are the first `count_`. The rest are left from earlier
    // calculations and are filled again by the next ones, so that a recalculation neither frees
    // nor makes its findings anew, and one edit's walk does not pay for letting go of the whole
    // plant's findings: what they name is let go when they are refilled or the project cleared.
    std::vector<ResultPtr> results_;
    std::size_t count_ = 0;
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
