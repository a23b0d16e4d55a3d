#pragma once

#include <cstdint>
#include <memory>

#include <automation/Currency.h>

#include "orvdResultEnum.h"

namespace brannoc {

class Branch;
class BranchItem;
class Project;

// The powering of one power area: the area's supply, the voltage at every item and the
// current through it, and the area's findings, which join the project's results. The project
// runs one for each request.
class Powering {
  public:
    using Currency = automation::Currency;
    using BranchPtr = std::shared_ptr<Branch>;
    using ItemPtr = std::shared_ptr<BranchItem>;

    // What the search does at every item it visits besides looking for supplies.
    enum Mode : std::int16_t { SearchOnly = 0, ResetCurrent = 1, CheckItems = 2 };

    // A design whose supply current has not settled after this many passes has no operating
    // point the calculation can find (the voltage drops swing instead of converging).
    static constexpr int kMaxPasses = 1000;

    explicit Powering(Project& project) : project_(project) {}

    // The whole calculation for the area around item `index` of `branch`; adds its findings and
    // ends with PowerSupplyRecalc.
    void RecalcPowerI(const BranchPtr& branch, std::int32_t index);
    // The area's supply, walking from `startIndex`; none when there is none or more than one
    // (then PowerSupplyIndex() tells which). `fromIndex` and `fromLeg` name the item and leg the
    // walk came in from (0: none; `fromIndex` -1: from the parent branch).
    ItemPtr FindPowerSupply(const BranchPtr& branch, std::int32_t startIndex,
                            std::int32_t fromIndex, std::int32_t fromLeg, ItemPtr found, Mode mode,
                            bool isTop);
    // Sets the voltages and currents of the area walked from `startIndex` with `voltage` there;
    // the total current drawn from that point, or -1 when the voltage runs out.
    Currency RecalcPower_Voltage(Currency voltage, const BranchPtr& branch, std::int32_t startIndex,
                                 std::int32_t fromIndex, std::int32_t fromLeg);

    // After a search: 0 when no supply was found, -1 when more than one was, else the
    // supply's position in its branch.
    std::int32_t PowerSupplyIndex() const { return powerSupplyIndex_; }
    // Passes of the current iteration in the last RecalcPowerI.
    int Passes() const { return passes_; }

  private:
    ItemPtr find(const BranchPtr& branch, std::int32_t startIndex, std::int32_t fromIndex,
                 std::int32_t fromLeg, ItemPtr found, Mode mode);
    // False when a second supply ended the search.
    bool visit(const BranchPtr& branch, std::int32_t index, std::int32_t fromIndex,
               std::int32_t fromLeg, ItemPtr& found, Mode mode);
    Currency voltage(Currency start, const BranchPtr& branch, std::int32_t startIndex,
                     std::int32_t fromIndex, std::int32_t fromLeg);
    void addFinding(const BranchPtr& branch, const ItemPtr& item, orvdResultEnum resultID,
                    float level);

    Project& project_;
    std::int32_t powerSupplyIndex_ = 0;
    // The first item without its device that the last search met, with its branch.
    BranchPtr keptBranch_;
    ItemPtr keptItem_;
    int passes_ = 0;
};

}  // namespace brannoc
