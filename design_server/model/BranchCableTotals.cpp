#include <algorithm>
#include <array>
#include <cmath>

#include "../catalogue/Device.h"
#include "Branch.h"
#include "BranchItem.h"
#include "CEval.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "Project.h"
#include "Settings.h"

namespace brannoc {
namespace {

using automation::Currency;

// Signed per-slot sums, as thru losses are stored (negative at forward frequencies), so that a
// cascade through several branches adds up before the magnitudes are taken.
struct Cascade {
    std::int32_t toBranch = 0;
    std::int32_t toActive = 0;
    std::array<Currency, 5> cable{};
    std::array<Currency, 5> passive{};
};

struct Context {
    const Settings& settings;
    std::int16_t slots;
    std::int16_t optimize;
};

// The cascade from item `index` of `branch` back to the previous amplifying active. `legIn` is
// the output leg through which the signal leaves the start item when the cascade continues
// into a sub-branch: the loss that counts there is that leg's, not the thru leg's.
Cascade cascadeTo(const Branch& branch, std::int32_t index, std::int32_t legIn,
                  const Context& context) {
    Cascade sums;
    const auto item = branch.Item(index);
    const auto device = item->Device();
    if (!device) {
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          "Brannoc.Branch.CableTotals");
    }
    if (device->DeviceType() == orvdDeviceTypeCable) {
        sums.toBranch = sums.toActive = item->CableLength();
        for (std::int16_t s = 0; s < context.slots; ++s) {
            sums.cable[s] = item->ThruLoss(s);
        }
    } else {
        for (std::int16_t s = 0; s < context.slots; ++s) {
            if (item->Active(s)) {
                continue;
            }
            if (legIn > 0) {
                const Currency loss = device->LegData(legIn, s);
                sums.passive[s] = context.settings.FrequencyForward(s) ? -loss : loss;
            } else {
                sums.passive[s] = item->ThruLoss(s);
            }
        }
    }

    const auto addAll = [&context](std::array<Currency, 5>& sum, const BranchItem& passed) {
        for (std::int16_t s = 0; s < context.slots; ++s) {
            sum[s] += passed.ThruLoss(s);
        }
    };
    bool branchingPassed = false;
    for (std::int32_t i = index - 1; i >= 1; --i) {
        const auto passed = branch.Item(i);
        const auto passedDevice = passed->Device();
        if (!passedDevice) {
            continue;
        }
        switch (passedDevice->DeviceType()) {
            case orvdDeviceTypeActive:
            case orvdDeviceTypeCoupler:
                if (passed->Active(context.optimize)) {
                    return sums;
                }
                if (passedDevice->NumberOfOutputs() > 1) {
                    branchingPassed = true;
                }
                addAll(sums.passive, *passed);
                break;
            case orvdDeviceTypeCable:
                if (!branchingPassed) {
                    sums.toBranch += passed->CableLength();
                }
                sums.toActive += passed->CableLength();
                addAll(sums.cable, *passed);
                break;
            case orvdDeviceTypeTap:
            case orvdDeviceTypePowerSupply:
                addAll(sums.passive, *passed);
                break;
            default:
                break;
        }
    }

    // No amplifier in this branch: the cascade goes on through the item that feeds it, unless
    // that item's device is missing: what lies above it cannot be told through it.
    const auto parent = branch.ParentItem();
    const auto parentBranch = parent && parent->Device() ? parent->Branch() : nullptr;
    if (parentBranch && !parent->Active(context.optimize)) {
        const Cascade above = cascadeTo(*parentBranch, parentBranch->IndexOfItem(*parent),
                                        branch.LegNumberOfParent(), context);
        sums.toActive += above.toActive;
        for (std::int16_t s = 0; s < context.slots; ++s) {
            sums.cable[s] += above.cable[s];
            sums.passive[s] += above.passive[s];
        }
    }
    return sums;
}

float magnitude(Currency value) {
    return static_cast<float>(std::fabs(value.ToDouble()));
}

// A formula's value, or the text of the error it raised; empty for an empty formula.
automation::Variant evaluate(CEval& evaluator, const std::string& formula) {
    if (formula.empty()) {
        return {};
    }
    try {
        return evaluator.Evaluate(formula);
    } catch (...) {
        return ErrorHandler::CurrentError().Description();
    }
}

}  // namespace

brannoc::CableTotals Branch::CableTotals(std::int32_t index) const {
    constexpr const char* kSource = "Brannoc.Branch.CableTotals";
    try {
        const auto project = requireProject(kSource);
        const auto settings = project->Settings();
        const Context context{
            *settings,
            static_cast<std::int16_t>(std::min<std::int32_t>(project->Frequencies()->Count(), 5)),
            settings->OptimizeFrequency()};
        const Cascade sums = cascadeTo(*this, index, 0, context);

        brannoc::CableTotals totals;
        totals.ToBranch = sums.toBranch;
        totals.ToActive = sums.toActive;
        for (std::int16_t s = 0; s < context.slots; ++s) {
            totals.CableLoss[s] = magnitude(sums.cable[s]);
            totals.PassiveLoss[s] = magnitude(sums.passive[s]);
            totals.TotalLoss[s] = magnitude(sums.cable[s] + sums.passive[s]);
        }

        const auto item = Item(index);
        const auto device = item->Device();
        if (device->DeviceType() == orvdDeviceTypeActive) {
            CEval& evaluator = *project->Evaluator();
            evaluator.SetSymbols(totals, *item);
            totals.PadFwd = evaluate(evaluator, device->PadFwdFormula());
            totals.EQFwd = evaluate(evaluator, device->EQFwdFormula());
            totals.PadRev = evaluate(evaluator, device->PadRevFormula());
            totals.EQRev = evaluate(evaluator, device->EQRevFormula());
        }
        return totals;
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

}  // namespace brannoc
