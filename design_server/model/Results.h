#pragma once

#include <cstdint>
#include <memory>

#include <automation/Collection.h>

#include "Result.h"

namespace brannoc {

// The findings of the last calculation, in the order they were made. The level calculation and
// the powering fill it; clients read it afterwards. It raises no events of its own.
class Results {
  public:
    using ResultPtr = std::shared_ptr<Result>;
    using ResultCollection = automation::Collection<ResultPtr>;

    Results();

    long Count() const { return results_.Count(); }
    // By 1-based position; a bad position fails with the collection's own error.
    ResultPtr Item(long index) const { return results_.Item(index); }
    ResultCollection::const_iterator begin() const { return results_.begin(); }
    ResultCollection::const_iterator end() const { return results_.end(); }
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    // Library-internal.
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }
    // Starts an empty list; the findings held so far are let go.
    void Reset();
    void AddResults(const std::shared_ptr<Branch>& branch, const std::shared_ptr<BranchItem>& item,
                    orvdStateEnum state, orvdResultEnum resultID, float level = 0,
                    std::int16_t frequency = -1);

  private:
    ResultCollection results_;
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
