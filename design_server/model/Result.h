#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include <automation/Variant.h>

#include "orvdResultEnum.h"
#include "orvdStateEnum.h"

namespace brannoc {

class Branch;
class BranchItem;
class Project;

// One finding of the last calculation: which item, what kind, the level or value behind it and
// the frequency it concerns (-1 for none). Findings describe the calculation that made them and
// are not updated when the model changes later; they keep their branch and item alive.
class Result {
  public:
    Result() = default;
    Result(const Result& other) { *this = other; }
    Result(Result&&) noexcept = default;
    Result& operator=(const Result& other);
    Result& operator=(Result&&) noexcept = default;
    ~Result() = default;

    // Free for the client; the library never reads it.
    const automation::Variant& Tag() const;
    void SetTag(automation::Variant tag);

    std::shared_ptr<brannoc::Branch> Branch() const { return branch_; }
    std::shared_ptr<brannoc::BranchItem> BranchItem() const { return branchItem_; }
    orvdResultEnum ResultID() const { return resultID_; }
    float Level() const { return level_; }
    std::int16_t Frequency() const { return frequency_; }
    orvdStateEnum State() const { return state_; }
    // The project of the branch; none once the branch has left its project.
    std::shared_ptr<brannoc::Project> Project() const;

    // Library-internal: only Results::AddResults fills a finding.
    void SetBranch(std::shared_ptr<brannoc::Branch> branch) { branch_ = std::move(branch); }
    void SetBranchItem(std::shared_ptr<brannoc::BranchItem> item) { branchItem_ = std::move(item); }
    void SetResultID(orvdResultEnum id) { resultID_ = id; }
    void SetLevel(float level) { level_ = level; }
    void SetFrequency(std::int16_t frequency) { frequency_ = frequency; }
    void SetState(orvdStateEnum state) { state_ = state; }

  private:
    friend class Results;  // compares the links without taking them

    // Held apart: a plant's findings are many and their tags few.
    std::unique_ptr<automation::Variant> tag_;
    std::shared_ptr<brannoc::Branch> branch_;
    std::shared_ptr<brannoc::BranchItem> branchItem_;
    orvdResultEnum resultID_ = orvdResultOutOfSignal;
    float level_ = 0;
    std::int16_t frequency_ = -1;
    orvdStateEnum state_ = orvdStateUndetermined;
};

}  // namespace brannoc
