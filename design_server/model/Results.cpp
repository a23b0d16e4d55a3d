#include "Results.h"

#include <automation/Error.h>

#include "ErrorHandler.h"

namespace brannoc {

namespace {
constexpr const char* kCollectionSource = "Brannoc.Results";
}

Results::ResultPtr Results::Item(long index) const {
    if (index < 1 || static_cast<std::size_t>(index) > count_) {
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                          kCollectionSource);
    }
    return results_[static_cast<std::size_t>(index - 1)];
}

void Results::Reset() {
    count_ = 0;
}

void Results::AddResults(const std::shared_ptr<Branch>& branch,
                         const std::shared_ptr<BranchItem>& item, orvdStateEnum state,
                         orvdResultEnum resultID, float level, std::int16_t frequency) {
    try {
        if (count_ == results_.size()) {
            results_.push_back(std::make_shared<Result>());
        } else if (results_[count_].use_count() != 1) {
            // A client still holds that earlier finding: it stays as it was.
            results_[count_] = std::make_shared<Result>();
        }
        Result& result = *results_[count_];
        // A walk that confirms the last one finds the same things in the same order: the
        // finding then keeps its branch and item rather than letting go of them and taking
        // them again, which a threaded process pays atomically, twice per link.
        if (result.branch_ != branch) {
            result.SetBranch(branch);
        }
        if (result.branchItem_ != item) {
            result.SetBranchItem(item);
        }
        result.SetTag({});
        result.SetState(state);
        result.SetResultID(resultID);
        result.SetLevel(level);
        result.SetFrequency(frequency);
        ++count_;
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Results.AddResults");
    }
}

}  // namespace brannoc
