#include "Powering.h"

#include <automation/Error.h>

#include "../catalogue/Device.h"
#include "Branch.h"
#include "BranchItem.h"
#include "ErrorHandler.h"
#include "Project.h"
#include "Results.h"
#include "orvdErrorEnum.h"
#include "orvdLegEnum.h"
#include "orvdPowerModeEnum.h"
#include "orvdStateEnum.h"

namespace brannoc {
namespace {

using automation::Currency;

// The powering's success: no finding.
constexpr auto kSuccess = static_cast<orvdResultEnum>(0);

const Currency kRanOut = Currency::FromInteger(-1);

// The items of one branch that the walks from a start item reach: downstream start..downLast,
// upstream start-1 down to upFirst (empty when upFirst is start). Power modes bound them: going
// down an Input item is the last one in, an Output item is out; going up the other way round.
struct Walks {
    std::int32_t downLast = 0;
    bool downStopped = false;
    bool upWalk = false;
    std::int32_t upFirst = 0;
    bool upStopped = false;

    // Whether the walk that decides the way into the parent branch met a boundary.
    bool lastStopped() const { return upWalk ? upStopped : downStopped; }
};

Walks walksFrom(const Branch& branch, std::int32_t start) {
    Walks walks;
    const std::int32_t count = branch.ItemCount();
    walks.downLast = start;
    for (std::int32_t i = start + 1; i <= count; ++i) {
        const orvdPowerModeEnum mode = branch.Item(i)->PowerMode();
        if (mode == orvdPowerModeOutput) {
            walks.downStopped = true;
            break;
        }
        walks.downLast = i;
        if (mode == orvdPowerModeInput) {
            walks.downStopped = true;
            break;
        }
    }
    walks.upWalk = branch.Item(start)->PowerMode() != orvdPowerModeOutput;
    walks.upFirst = start;
    if (walks.upWalk) {
        for (std::int32_t i = start - 1; i >= 1; --i) {
            const orvdPowerModeEnum mode = branch.Item(i)->PowerMode();
            if (mode == orvdPowerModeInput) {
                walks.upStopped = true;
                break;
            }
            walks.upFirst = i;
            if (mode == orvdPowerModeOutput) {
                walks.upStopped = true;
                break;
            }
        }
    }
    return walks;
}

// The branch on an output leg of the item at `index` that belongs to the same area, or none.
// The walk never turns back into the leg it came in from.
std::shared_ptr<Branch> openLeg(const BranchItem& item, const Device* device, std::int32_t leg,
                                std::int32_t index, std::int32_t fromIndex, std::int32_t fromLeg) {
    if (leg == item.ThruLeg() || item.PowerBlockLeg(leg) ||
        (index == fromIndex && leg == fromLeg) || leg > device->NumberOfOutputs()) {
        return nullptr;
    }
    auto branch = item.BranchTo(leg);
    return branch && branch->ItemCount() > 0 ? branch : nullptr;
}

bool hasLegs(const Device* device) {
    return device != nullptr && device->NumberOfOutputs() > 1;
}

// The parent item through which an upstream walk leaves `branch`, or none when the walk stays.
std::shared_ptr<BranchItem> wayUp(const Branch& branch, std::int32_t fromIndex, bool stopped) {
    if (stopped || fromIndex == -1) {
        return nullptr;
    }
    auto parent = branch.ParentItem();
    if (!parent || !parent->Branch() || parent->PowerBlockLeg(branch.LegNumberOfParent())) {
        return nullptr;
    }
    return parent;
}

}  // namespace

void Powering::addFinding(const BranchPtr& branch, const ItemPtr& item, orvdResultEnum resultID,
                          float level) {
    if (const auto results = project_.Results()) {
        results->AddResults(branch, item, orvdStateUnderSpec, resultID, level);
    }
}

// --- Search ----------------------------------------------------------------------------------

Powering::ItemPtr Powering::FindPowerSupply(const BranchPtr& branch, std::int32_t startIndex,
                                            std::int32_t fromIndex, std::int32_t fromLeg,
                                            ItemPtr found, Mode mode, bool isTop) {
    try {
        if (isTop) {
            powerSupplyIndex_ = 0;
            keptBranch_.reset();
            keptItem_.reset();
        }
        return find(branch, startIndex, fromIndex, fromLeg, std::move(found), mode);
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Project.FindPowerSupply");
    }
}

Powering::ItemPtr Powering::find(const BranchPtr& branch, std::int32_t startIndex,
                                 std::int32_t fromIndex, std::int32_t fromLeg, ItemPtr found,
                                 Mode mode) {
    if (powerSupplyIndex_ == -1) {
        return found;
    }
    ItemPtr mine = found;
    const Walks walks = walksFrom(*branch, startIndex);
    for (std::int32_t i = startIndex; i <= walks.downLast; ++i) {
        if (!visit(branch, i, fromIndex, fromLeg, mine, mode)) {
            return nullptr;
        }
    }
    for (std::int32_t i = startIndex - 1; i >= walks.upFirst; --i) {
        if (!visit(branch, i, fromIndex, fromLeg, mine, mode)) {
            return nullptr;
        }
    }
    if (const auto parent = wayUp(*branch, fromIndex, walks.lastStopped())) {
        const auto parentBranch = parent->Branch();
        const std::int32_t at = parentBranch->IndexOfItem(*parent);
        mine = find(parentBranch, at, at, branch->LegNumberOfParent(), mine, mode);
        if (powerSupplyIndex_ == -1) {
            return nullptr;
        }
    }
    return found ? found : mine;
}

bool Powering::visit(const BranchPtr& branch, std::int32_t index, std::int32_t fromIndex,
                     std::int32_t fromLeg, ItemPtr& found, Mode mode) {
    const ItemPtr item = branch->Item(index);
    const auto device = item->Device();
    if (!device && !keptItem_) {
        keptBranch_ = branch;
        keptItem_ = item;
    }
    if (mode == ResetCurrent) {
        item->SetCurrent(Currency());
    } else if (mode == CheckItems && device) {
        if (item->Voltage() < device->MinVoltage()) {
            addFinding(branch, item, orvdResultPowerVoltageTooLow,
                       static_cast<float>(item->Voltage().ToDouble()));
        }
        if (device->MaxCurrentInput() > Currency() && item->Current() > device->MaxCurrentInput()) {
            addFinding(branch, item, orvdResultPowerTooMuchCurrent,
                       static_cast<float>(item->Current().ToDouble()));
        }
    }
    if (device && device->DeviceType() == orvdDeviceTypePowerSupply) {
        if (powerSupplyIndex_ > 0 && mode != CheckItems) {
            powerSupplyIndex_ = -1;
            return false;
        }
        found = item;
        powerSupplyIndex_ = index;
        return true;
    }
    if (hasLegs(device.get())) {
        for (std::int32_t leg = 1; leg < kLegCount; ++leg) {
            if (const auto legBranch =
                    openLeg(*item, device.get(), leg, index, fromIndex, fromLeg)) {
                found = find(legBranch, 1, -1, 0, found, mode);
                if (powerSupplyIndex_ == -1) {
                    return false;
                }
            }
        }
    }
    return true;
}

// --- Voltages and currents -------------------------------------------------------------------

Powering::Currency Powering::RecalcPower_Voltage(Currency voltage, const BranchPtr& branch,
                                                 std::int32_t startIndex, std::int32_t fromIndex,
                                                 std::int32_t fromLeg) {
    try {
        return this->voltage(voltage, branch, startIndex, fromIndex, fromLeg);
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Project.RecalcPower_Voltage");
    }
}

Powering::Currency Powering::voltage(Currency start, const BranchPtr& branch,
                                     std::int32_t startIndex, std::int32_t fromIndex,
                                     std::int32_t fromLeg) {
    const Walks walks = walksFrom(*branch, startIndex);

    // One item on the way out: the drop over its loop resistance at the current it carried in
    // the previous pass, then the currents of the branches it feeds. False when out of voltage.
    const auto feed = [&](std::int32_t index, Currency& w) {
        const ItemPtr item = branch->Item(index);
        if (item->Resistance() > Currency()) {
            w -= Currency::FromDouble(item->Current().ToDouble() * item->Resistance().ToDouble() /
                                      1000);
        }
        const auto device = item->Device();
        // A powered item at no voltage at all draws nothing it could work on: the area has run
        // out of voltage there as surely as below 0 (a supply whose file gave it no output, say).
        if (w < Currency() || (w == Currency() && device && device->Wattage() > Currency())) {
            return false;
        }
        item->SetVoltage(w);
        item->SetCurrent(Currency());
        if (hasLegs(device.get())) {
            for (std::int32_t leg = 1; leg < kLegCount; ++leg) {
                if (const auto legBranch =
                        openLeg(*item, device.get(), leg, index, fromIndex, fromLeg)) {
                    const Currency drawn = voltage(w, legBranch, 1, -1, 0);
                    if (drawn < Currency()) {
                        return false;
                    }
                    item->SetCurrent(item->Current() + drawn);
                }
            }
        }
        return true;
    };
    // One item on the way back: its own draw and what its legs draw join the current that
    // flows through it towards the supply.
    const auto collect = [&](std::int32_t index, Currency& sum) {
        const ItemPtr item = branch->Item(index);
        const auto device = item->Device();
        if (device && device->Wattage() > Currency()) {
            // Never at 0 V here: the way out ended the walk at such an item.
            sum += Currency::FromDouble(device->Wattage().ToDouble() / item->Voltage().ToDouble());
        }
        sum += item->Current();
        item->SetCurrent(sum);
    };

    Currency w = start;
    for (std::int32_t i = startIndex; i <= walks.downLast; ++i) {
        if (!feed(i, w)) {
            return kRanOut;
        }
    }
    Currency upSum;
    if (walks.upWalk) {
        w = start;
        for (std::int32_t i = startIndex - 1; i >= walks.upFirst; --i) {
            if (!feed(i, w)) {
                return kRanOut;
            }
        }
        if (const auto parent = wayUp(*branch, fromIndex, walks.upStopped)) {
            const auto parentBranch = parent->Branch();
            const std::int32_t at = parentBranch->IndexOfItem(*parent);
            const Currency drawn = voltage(branch->Item(1)->Voltage(), parentBranch, at, at,
                                           branch->LegNumberOfParent());
            if (drawn < Currency()) {
                return kRanOut;
            }
            upSum = drawn;
            parent->SetCurrent(drawn);
        }
    }

    Currency downSum;
    for (std::int32_t i = walks.downLast; i >= startIndex; --i) {
        collect(i, downSum);
    }
    for (std::int32_t i = walks.upFirst; i <= startIndex - 1; ++i) {
        collect(i, upSum);
    }
    return downSum + upSum;
}

// --- The calculation -------------------------------------------------------------------------

void Powering::RecalcPowerI(const BranchPtr& branch, std::int32_t index) {
    try {
        if (!branch) {
            ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, "Brannoc.Project.RecalcPowerI", false);
        }
        const ItemPtr supply = FindPowerSupply(branch, index, 0, 0, nullptr, ResetCurrent, true);
        if (keptItem_ && powerSupplyIndex_ != -1) {
            // An item without its device draws, drops, or even supplies what nobody knows: the
            // area's voltages and currents would all be worked out from it. Its currents stay
            // as the search reset them, its voltages as they were.
            if (const auto results = project_.Results()) {
                results->AddResults(keptBranch_, keptItem_, orvdStateUndetermined,
                                    orvdResultPowerDeviceMissing);
            }
            project_.RaisePowerSupplyRecalc(supply ? supply->Branch() : branch,
                                            supply ? powerSupplyIndex_ : index,
                                            orvdResultPowerDeviceMissing);
            return;
        }
        if (powerSupplyIndex_ <= 0) {
            const orvdResultEnum result = powerSupplyIndex_ == 0 ? orvdResultPowerNoPowerSupply
                                                                 : orvdResultPowerMultipleSupplies;
            addFinding(branch, branch->Item(index), result, 0);
            project_.RaisePowerSupplyRecalc(branch, index, result);
            return;
        }
        const BranchPtr supplyBranch = supply->Branch();
        const std::int32_t supplyIndex = powerSupplyIndex_;
        const auto device = supply->Device();

        // Each pass takes the voltage drops from the currents of the one before; the total
        // settles when a pass repeats it exactly.
        Currency previous = kRanOut;
        Currency total;
        passes_ = 0;
        bool settled = true;
        while (total >= Currency() && total != previous) {
            if (passes_ == kMaxPasses) {
                settled = false;
                break;
            }
            previous = total;
            total = RecalcPower_Voltage(device->PSVoltageOut(), supplyBranch, supplyIndex, 0, 0);
            ++passes_;
            supply->SetCurrent(total > Currency() ? total : Currency());
        }

        orvdResultEnum result = kSuccess;
        if (total > device->PSAmperage()) {
            result = orvdResultPowerOverload;
        } else if (total == kRanOut || !settled) {
            result = orvdResultPowerOutOfVoltage;
        }
        if (result != kSuccess) {
            addFinding(supplyBranch, supply, result, 0);
        }
        FindPowerSupply(supplyBranch, supplyIndex, 0, 0, nullptr, CheckItems, true);
        project_.RaisePowerSupplyRecalc(supplyBranch, powerSupplyIndex_, result);
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Project.RecalcPowerI");
    }
}

}  // namespace brannoc
