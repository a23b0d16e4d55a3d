#include "Results.h"

#include "ErrorHandler.h"

namespace brannoc {

namespace {
constexpr const char* kCollectionSource = "Brannoc.Results";
}

Results::Results() : results_(automation::KeyCompare::Text, kCollectionSource) {}

void Results::Reset() {
    results_ = ResultCollection(automation::KeyCompare::Text, kCollectionSource);
}

void Results::AddResults(const std::shared_ptr<Branch>& branch,
                         const std::shared_ptr<BranchItem>& item, orvdStateEnum state,
                         orvdResultEnum resultID, float level, std::int16_t frequency) {
    try {
        auto result = std::make_shared<Result>();
        result->SetBranch(branch);
        result->SetBranchItem(item);
        result->SetState(state);
        result->SetResultID(resultID);
        result->SetLevel(level);
        result->SetFrequency(frequency);
        results_.Add(std::move(result));
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Results.AddResults");
    }
}

}  // namespace brannoc
