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
        } else if (results_[count_].use_count() == 1) {
            *results_[count_] = Result();
        } else {
            // A client still holds that earlier finding: it stays as it was.
            results_[count_] = std::make_shared<Result>();
        }
        Result& result = *results_[count_];
        result.SetBranch(branch);
        result.SetBranchItem(item);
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
