// The level calculation: one walk down a branch computes, at every design frequency, the level
// after each item, the states of taps and actives, the inputs of the sub-branches it feeds (each
// walked in full on the way) and the branch output, and collects the findings.
#include <algorithm>
#include <optional>

#include <automation/Error.h>

#include "../catalogue/Device.h"
#include "Branch.h"
#include "BranchItem.h"
#include "ErrorHandler.h"
#include "Project.h"
#include "Results.h"
#include "WalkSettings.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

using automation::Currency;

constexpr const char* kRecalcSource = "Brannoc.Branch.Recalc";
constexpr const char* kWalkSource = "Brannoc.Branch.Recalc_I";
constexpr std::int32_t kPrefetchAhead = 4;

struct Judgement {
    orvdStateEnum state;
    orvdResultEnum result;
};

// A tap's port level outside its limits, by how far and on which side, at a forward and at a
// reverse frequency: the reverse path is judged mirrored, as its levels rise where the forward
// levels fall.
enum PortLevelCase { kFarBelow, kJustBelow, kFarAbove, kJustAbove };
constexpr Judgement kTapJudgements[4][2] = {
    {{orvdStateUnderSpec, orvdResultTapLow}, {orvdStateOverSpec, orvdResultTapHigh}},
    {{orvdStateUnderMarginal, orvdResultTapMarginalLow},
     {orvdStateOverMarginal, orvdResultTapMarginalHigh}},
    {{orvdStateOverSpec, orvdResultTapHigh}, {orvdStateUnderSpec, orvdResultTapLow}},
    {{orvdStateOverMarginal, orvdResultTapMarginalHigh},
     {orvdStateUnderMarginal, orvdResultTapMarginalLow}},
};

float levelOf(Currency value) {
    return static_cast<float>(value.ToDouble());
}

}  // namespace

// Where the walk stands: the item being processed, whether the branch has ended, and whether
// the item at k is an amplifier that tap selection has just inserted.
struct Branch::Walk {
    std::int32_t startIndex = 0;
    std::int32_t k = 1;
    bool terminated = false;
    bool restart = false;
    // Taken once for the findings and events of the whole branch.
    std::shared_ptr<Branch> self;
};

void Branch::Recalc(std::int32_t startItem) {
    try {
        if (const auto results = requireProject(kRecalcSource)->Results()) {
            results->Reset();
        }
        Recalc_I(startItem);
    } catch (...) {
        ErrorHandler::PassUpError(kRecalcSource);
    }
}

void Branch::Recalc_I(std::int32_t startIndex, bool design) {
    if (ItemCount() == 0 || startIndex > ItemCount()) {
        return;
    }
    std::optional<WalkSettings> settings;
    try {
        settings.emplace(*requireProject(kWalkSource));
    } catch (...) {
        ErrorHandler::PassUpError(kWalkSource);
    }
    if (!design) {
        settings->autoTap = false;
        settings->autoDesign = false;
        settings->autoEqualize = false;
    }
    recalcWith(startIndex, *settings);
}

void Branch::recalcWith(std::int32_t startIndex, const WalkSettings& settings, bool fedKnown) {
    if (ItemCount() == 0 || startIndex > ItemCount()) {
        return;
    }
    try {
        walk(startIndex, settings, fedKnown);
    } catch (...) {
        recalculating_ = false;
        ErrorHandler::PassUpError(kWalkSource);
    }
}

bool Branch::IsTermination(std::int32_t index) const {
    try {
        if (index < 1 || index > ItemCount()) {
            return false;
        }
        if (index == ItemCount()) {
            return true;
        }
        const auto device = items_.Item(index)->Device();
        return device && device->SelfTermTap();
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.Branch.IsTermination");
    }
}

void Branch::walk(std::int32_t startIndex, const WalkSettings& settings, bool fedKnown) {
    const std::int16_t n = settings.frequencyCount;
    Walk w;
    w.self = shared_from_this();
    w.startIndex = startIndex;
    w.k = std::max(startIndex, 1);
    // A walk that starts past an item without its device, in this branch or above the item that
    // feeds it, has no level to start from: what a file or an earlier walk left in the items
    // before it is no level the program knows. A parent's walk feeds only from known levels.
    const auto [stopBranch, stopItem] =
        fedKnown ? std::pair<BranchPtr, ItemPtr>() : unknownStretchAt(w.k);
    if (stopItem) {
        recalculating_ = true;
        settings.results->AddResults(stopBranch, stopItem, orvdStateUndetermined,
                                     orvdResultDeviceMissing);
        leaveUnknown(w.k, settings);
        recalculating_ = false;
        settings.project->RaiseBranchRecalc(w.self, startIndex);
        return;
    }
    if (startIndex >= 1) {
        const auto& start = items_.Item(startIndex);
        for (std::int16_t f = 0; f < n; ++f) {
            start->SetState(f, orvdStateInSpec);
        }
    }
    recalculating_ = true;
    for (std::int16_t f = 0; f < n; ++f) {
        const auto i = static_cast<std::size_t>(f);
        runningLevel_[i] = w.k == 1 ? branchInput_[i] : items_.Item(w.k - 1)->ThruLevel(f);
    }
    for (;;) {
        if (w.terminated) {
            recalculating_ = false;
            settings.project->RaiseBranchRecalc(w.self, startIndex);
            return;
        }
        const ItemPtr& listed = items_.Item(w.k);
        // Items live apart on the heap: asking for the ones ahead early hides most of the wait
        // for memory, which is most of a large plant's walk.
        if (w.k + kPrefetchAhead <= ItemCount()) {
            const auto* ahead =
                reinterpret_cast<const char*>(items_.Item(w.k + kPrefetchAhead).get());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        const Device* device = listed->Device().get();
        // Where the list can change under an item, the walk holds a copy of it: automatic design
        // inserts before a tap, a design mark let go and a thru leg moved raise events that a
        // client may answer with any edit, an active's sub-branches raise events too, and an
        // equalizer is removed. Elsewhere it spares the count, which a threaded process pays
        // atomically.
        switch (device ? device->DeviceType() : static_cast<orvdDeviceTypeEnum>(0)) {
            case orvdDeviceTypePowerSupply:
            case orvdDeviceTypeCable:
                walkThrough(*listed, settings);
                break;
            case orvdDeviceTypeTap:
                if (settings.autoDesign || settings.autoEqualize ||
                    listed->Mark() == orvdMarkDesign || device->NumberOfOutputs() > 1) {
                    const ItemPtr item = listed;
                    walkTap(w, item, settings);
                } else {
                    walkTap(w, listed, settings);
                }
                break;
            case orvdDeviceTypeCoupler:
            case orvdDeviceTypeActive: {
                const ItemPtr item = listed;
                walkActiveOrCoupler(w, item, settings);
                break;
            }
            default:
                if (!device) {
                    const ItemPtr item = listed;
                    walkPast(w, item, settings);
                    // The branch output stays as it was: no level reaches the end.
                    continue;
                }
                break;
        }
        ++w.k;
        if (w.k > ItemCount()) {
            w.terminated = true;
            std::copy_n(runningLevel_.begin(), n, branchOutput_.begin());
        } else if (w.terminated) {
            std::fill_n(branchOutput_.begin(), n, Currency());
        }
    }
}

void Branch::walkThrough(BranchItem& item, const WalkSettings& settings) {
    for (std::int16_t d = 0; d < settings.designCount; ++d) {
        const std::int16_t f = settings.designFrequencies[static_cast<std::size_t>(d)];
        Currency& level = runningLevel_[static_cast<std::size_t>(f)];
        level += item.ThruLoss(f);
        item.SetThruLevel(f, level);
    }
    item.SetLevelKnownI(true);
}

void Branch::walkPast(Walk& w, const ItemPtr& item, const WalkSettings& settings) {
    // No level is computed through a device the program does not have: the item passes on the
    // level entering it, is judged at no frequency, and is named among the findings as what
    // stopped the design. Whatever comes after it, and every branch fed from there, is left as
    // it stands.
    for (std::int16_t d = 0; d < settings.designCount; ++d) {
        const std::int16_t f = settings.designFrequencies[static_cast<std::size_t>(d)];
        item->SetState(f, orvdStateUndetermined);
        item->SetThruLevel(f, runningLevel_[static_cast<std::size_t>(f)]);
    }
    item->SetLevelKnownI(false);
    settings.results->AddResults(w.self, item, orvdStateUndetermined, orvdResultDeviceMissing);
    leaveFedUnknown(*item, settings);
    leaveUnknown(w.k + 1, settings);
    w.terminated = true;
}

std::pair<Branch::BranchPtr, Branch::ItemPtr> Branch::unknownStretchAt(std::int32_t index) {
    // The stretch is named by the item that starts it, the one nearest the root: a walk of the
    // whole tree names that one and goes no further.
    std::pair<BranchPtr, ItemPtr> cause;
    BranchPtr branch = shared_from_this();
    std::int32_t last = index - 1;
    for (;;) {
        for (std::int32_t i = 1; i <= last; ++i) {
            const ItemPtr& item = branch->items_.Item(i);
            if (!item->Device()) {
                cause = {branch, item};
                break;
            }
        }
        const ItemPtr feeder = branch->ParentItem();
        BranchPtr above = feeder ? feeder->Branch() : nullptr;
        if (!above) {
            return cause;
        }
        last = above->IndexOfItem(*feeder);
        branch = std::move(above);
    }
}

void Branch::leaveUnknown(std::int32_t from, const WalkSettings& settings) {
    // Nothing is chosen, inserted, removed, unmarked or judged here, and no level is walked: the
    // items keep the levels they hold, which the views no longer show.
    for (std::int32_t j = from; j <= ItemCount(); ++j) {
        const ItemPtr& item = items_.Item(j);
        for (std::int16_t d = 0; d < settings.designCount; ++d) {
            item->SetState(settings.designFrequencies[static_cast<std::size_t>(d)],
                           orvdStateUndetermined);
        }
        item->SetLevelKnownI(false);
        if (item->NumberOfLegs() > 0) {
            const ItemPtr held = item;
            leaveFedUnknown(*held, settings);
        }
    }
}

void Branch::leaveFedUnknown(const BranchItem& item, const WalkSettings& settings) {
    for (std::int32_t leg = 1; leg <= 8; ++leg) {
        const BranchPtr child = item.BranchTo(leg);
        if (child && child->ItemCount() > 0) {
            child->leaveUnknown(1, settings);
            settings.project->RaiseBranchRecalc(child, 0);
        }
    }
}

void Branch::walkTap(Walk& w, const ItemPtr& item, const WalkSettings& settings) {
    if (item->Mark() == orvdMarkDesign) {
        item->SetMark(orvdMarkNone);
    }
    if (!item->Locked() && (settings.autoTap || w.k == w.startIndex)) {
        try {
            selectTap(w.k, settings, false);
        } catch (const automation::Error& error) {
            if (error.Number() == library_error::RestartWalk) {
                // The next pass processes the amplifier now standing at k.
                w.restart = true;
                --w.k;
                return;
            }
            // Tap selection has logged it; the tap is judged with the device it holds.
        }
    }
    // A line equalizer inserted before the tap has moved it one down.
    if (items_.Item(w.k) != item) {
        w.k = item->ItemIndex();
    }

    const Device& device = *item->Device();
    const auto& self = w.self;
    for (std::int16_t d = 0; d < settings.designCount; ++d) {
        const std::int16_t f = settings.designFrequencies[static_cast<std::size_t>(d)];
        const auto i = static_cast<std::size_t>(f);
        const bool forward = settings.forward[i];
        Currency& level = runningLevel_[i];
        const Currency port = forward ? level - device.PortLoss(f) : level + device.PortLoss(f);
        const Currency min = settings.tapMinLevel[i];
        const Currency max = settings.tapMaxLevel[i];
        const Currency margin = settings.tapMargin[i];
        int found = -1;
        if (port < min) {
            found = port < min - margin ? kFarBelow : kJustBelow;
        } else if (port > max) {
            found = port > max + margin ? kFarAbove : kJustAbove;
        }
        if (found < 0) {
            item->SetState(f, orvdStateInSpec);
        } else {
            const Judgement& judged = kTapJudgements[found][forward ? 0 : 1];
            item->SetState(f, judged.state);
            settings.results->AddResults(self, item, judged.state, judged.result, levelOf(port), f);
        }
        level += item->ThruLoss(f);
        item->SetThruLevel(f, level);
    }
    item->SetLevelKnownI(true);

    const std::int32_t count = ItemCount();
    if (w.k < count && !device.SelfTermTapAt(settings.optimizeFrequency)) {
        return;
    }
    w.terminated = true;
    if (w.k < count) {
        settings.results->AddResults(self, item, orvdStateOutOfSignal, orvdResultOutOfSignal);
        for (std::int32_t j = w.k + 1; j <= count; ++j) {
            const auto& later = items_.Item(j);
            for (std::int16_t f = 0; f < settings.frequencyCount; ++f) {
                later->SetState(f, orvdStateOutOfSignal);
                later->SetThruLevel(f, Currency());
            }
            later->SetLevelKnownI(true);
        }
    }
}

void Branch::walkActiveOrCoupler(Walk& w, const ItemPtr& item, const WalkSettings& settings) {
    if (w.restart) {
        // An amplifier just inserted by tap selection keeps its design mark for this walk.
        w.restart = false;
    } else if (item->Mark() == orvdMarkDesign) {
        item->SetMark(orvdMarkNone);
    }
    const auto device = item->Device();

    // The sub-branches first, in leg order, fed from the level entering this item.
    const std::int32_t outputs = std::min<std::int32_t>(device->NumberOfOutputs(), 8);
    for (std::int32_t leg = 1; leg <= outputs; ++leg) {
        const auto child = item->BranchTo(leg);
        if (!child) {
            continue;
        }
        for (std::int16_t d = 0; d < settings.designCount; ++d) {
            const std::int16_t f = settings.designFrequencies[static_cast<std::size_t>(d)];
            const auto i = static_cast<std::size_t>(f);
            const Currency legValue = device->LegData(leg, f);
            Currency input = legValue;
            if (!item->Active(f)) {
                input =
                    settings.forward[i] ? runningLevel_[i] - legValue : runningLevel_[i] + legValue;
            }
            // As SetBranchInputI, with the project and branch the walk already holds.
            child->branchInput_[i] = input;
            settings.project->RaiseBranchInputChange(child, f);
        }
        child->recalcWith(0, settings, true);
    }

    // An automatic line equalizer lasts until the next walk reaches it; where the tilt still
    // calls for one, tap selection puts a new one in. Only the equalizer device itself goes: an
    // amplifier that shares its key-in code would take every branch it feeds with it.
    if (settings.autoEqualize && settings.lineEQDevice && device == settings.lineEQDevice &&
        !item->Locked()) {
        RemoveItem(w.k, false);
        settings.project->RaiseItemAutoRemove(w.self, w.k);
        --w.k;
        return;
    }

    const auto& self = w.self;
    for (std::int16_t d = 0; d < settings.designCount; ++d) {
        const std::int16_t f = settings.designFrequencies[static_cast<std::size_t>(d)];
        const auto i = static_cast<std::size_t>(f);
        Currency& level = runningLevel_[i];
        if (!item->Active(f)) {
            item->SetState(f, orvdStateInSpec);
            level += item->ThruLoss(f);
        } else {
            const Currency minInput = device->MinInputLevel(f);
            const bool tooLow = settings.forward[i] ? level < minInput : level > minInput;
            if (tooLow) {
                item->SetState(f, orvdStateUnderSpec);
                settings.results->AddResults(self, item, orvdStateUnderSpec, orvdResultActiveTooLow,
                                             levelOf(minInput), f);
            } else {
                item->SetState(f, orvdStateInSpec);
            }
            // The active's output level replaces whatever reached it.
            level = item->ThruLoss(f);
        }
        item->SetThruLevel(f, level);
    }
    item->SetLevelKnownI(true);
}

}  // namespace brannoc
