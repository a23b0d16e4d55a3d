// Tap selection: the device of one tap item chosen from the levels that reach it, and the
// amplifier or line equalizer that automatic design puts before it.
#include <array>
#include <optional>
#include <string>

#include <automation/Error.h>

#include "../catalogue/Device.h"
#include "../catalogue/Devices.h"
#include "Branch.h"
#include "BranchItem.h"
#include "ErrorHandler.h"
#include "Project.h"
#include "WalkSettings.h"
#include "orvdErrorEnum.h"
#include "orvdMarkEnum.h"

namespace brannoc {
namespace {

using automation::Currency;

constexpr const char* kSelectTapSource = "Brannoc.Branch.SelectTap";

// A tap fits when its port level stays within the limits widened by the allowance at every
// design frequency; a level exactly on a widened limit fits.
bool fits(const Device& tap, const std::array<Currency, 5>& running, const WalkSettings& settings) {
    for (std::int16_t d = 0; d < settings.designCount; ++d) {
        const std::int16_t f = settings.designFrequencies[static_cast<std::size_t>(d)];
        const auto i = static_cast<std::size_t>(f);
        const Currency loss = tap.PortLoss(f);
        const Currency port = settings.forward[i] ? running[i] - loss : running[i] + loss;
        if (port < settings.tapMinLevel[i] - settings.tapAllowance[i] ||
            port > settings.tapMaxLevel[i] + settings.tapAllowance[i]) {
            return false;
        }
    }
    return true;
}

orvdDeviceTypeEnum typeAt(const Branch& branch, std::int32_t index) {
    const auto device = branch.Item(index)->Device();
    return device ? device->DeviceType() : static_cast<orvdDeviceTypeEnum>(0);
}

// The active a cable asks for after itself, else the default active; none when neither exists.
std::shared_ptr<Device> amplifierFor(const Device& cable, const Devices& devices) {
    try {
        const auto* found = devices.TypeCollection(orvdDeviceTypeActive)
                                .Find("DV" + std::to_string(cable.AutoActiveKeyIn()));
        if (found && *found) {
            return *found;
        }
    } catch (...) {
        // A failed look-up is no error: the default active serves.
    }
    try {
        return devices.DefaultDevice(orvdDeviceTypeActive);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void Branch::SelectTap(std::int32_t index) {
    std::optional<WalkSettings> settings;
    try {
        settings.emplace(*requireProject(kSelectTapSource));
    } catch (...) {
        ErrorHandler::PassUpError(kSelectTapSource);
    }
    selectTap(index, *settings, false);
}

void Branch::selectTap(std::int32_t index, const WalkSettings& settings, bool afterEqualizer) {
    bool restart = false;
    try {
        // Most picks inside a walk confirm the tap in place, and without automatic equalizers
        // nothing else happens then: that is answered before the tap or the device is held, so
        // a confirming walk pays no reference counting per tap.
        if (recalculating_ && !settings.autoEqualize) {
            const BranchItem& listed = *items_.Item(index);
            const auto& family = settings.TapFamily(listed.Device()->NumberOfPorts());
            for (const auto& member : *family) {
                if (fits(*member, runningLevel_, settings)) {
                    if ((!member->SelfTermTapAt(settings.optimizeFrequency) ||
                         index >= ItemCount()) &&
                        listed.HoldsTap(*member, settings.forward, settings.frequencyCount,
                                        settings.optimizeFrequency)) {
                        return;
                    }
                    break;
                }
            }
        }
        const ItemPtr tap = items_.Item(index);
        const auto& family = settings.TapFamily(tap->Device()->NumberOfPorts());
        std::shared_ptr<Device> candidate;
        for (const auto& member : *family) {
            if (fits(*member, runningLevel_, settings)) {
                candidate = member;
                break;
            }
        }
        // A self-terminating tap ends the branch, so it may only stand last; the search does not
        // go on past it.
        if (candidate && candidate->SelfTermTapAt(settings.optimizeFrequency) &&
            index < ItemCount()) {
            candidate.reset();
        }
        if (!candidate) {
            restart = insertAmplifier(index, settings, afterEqualizer);
            if (!restart && family->Count() > 0) {
                candidate = family->Item(family->Count());  // the largest thru loss
            }
        }
        if (candidate) {
            // Inside a walk, the tap already in place is left as it is: a recalculation that
            // confirms every tap changes nothing and leaves the design unchanged. Outside one, a
            // client asked for the choice and gets the device given anew.
            if (!recalculating_ ||
                !tap->HoldsTap(*candidate, settings.forward, settings.frequencyCount,
                               settings.optimizeFrequency)) {
                tap->DeviceSet(candidate);
            }
            insertEqualizer(index, *candidate, settings);
        }
    } catch (...) {
        ErrorHandler::PassUpError(kSelectTapSource);
    }
    // The walk's own signal to go on from the amplifier: no failure, so it is not logged here.
    if (restart) {
        throw automation::Error(library_error::RestartWalk, kSelectTapSource,
                                "Restart the level calculation at the inserted amplifier");
    }
}

bool Branch::insertAmplifier(std::int32_t index, const WalkSettings& settings,
                             bool afterEqualizer) {
    // Right after an active no amplifier is added, nor right after an item whose device the
    // equipment lacks, which may well be one. Behind an equalizer just put in for this tap the
    // item that counts is the one before the equalizer: an amplifier there already feeds the
    // tap, and another one would only be followed by another equalizer and another amplifier,
    // without end.
    const std::int32_t before = afterEqualizer ? index - 2 : index - 1;
    if (!settings.autoDesign || before < 1 || typeAt(*this, before) == orvdDeviceTypeActive ||
        !items_.Item(before)->Device()) {
        return false;
    }
    std::shared_ptr<Device> cable;
    for (std::int32_t j = index; j >= 1 && !cable; --j) {
        const auto device = items_.Item(j)->Device();
        if (device && device->DeviceType() == orvdDeviceTypeCable) {
            cable = device;
        }
    }
    if (!cable) {
        return false;
    }
    const auto amplifier = amplifierFor(*cable, *settings.devices);
    if (!amplifier) {
        return false;
    }
    insertDesignItem(amplifier, index, settings);
    return true;
}

void Branch::insertEqualizer(std::int32_t index, const Device& tap, const WalkSettings& settings) {
    const auto& equalizer = settings.lineEQDevice;
    if (!settings.autoEqualize || !equalizer ||
        (index > 1 && items_.Item(index - 1)->Device() == equalizer)) {
        return;
    }
    const std::int16_t low = settings.lineEQForwardFreqLow;
    const std::int16_t high = settings.lineEQForwardFreqHigh;
    // Forward port levels whatever the direction flags of the two frequencies say.
    const Currency tilt =
        (RunningLevel(low) - tap.PortLoss(low)) - (RunningLevel(high) - tap.PortLoss(high));
    if (tilt < settings.lineEQTriggerTilt) {
        return;
    }
    const auto item = insertDesignItem(equalizer, index, settings);
    for (std::int16_t f = 0; f < settings.frequencyCount; ++f) {
        const auto i = static_cast<std::size_t>(f);
        const Currency loss = equalizer->ThruLoss(f);
        runningLevel_[i] = settings.forward[i] ? runningLevel_[i] - loss : runningLevel_[i] + loss;
        item->SetThruLevel(f, runningLevel_[i]);
    }
    // Against the lowered levels; the equalizer now before the tap keeps a second one out.
    selectTap(index + 1, settings, true);
}

Branch::ItemPtr Branch::insertDesignItem(const std::shared_ptr<Device>& device, std::int32_t index,
                                         const WalkSettings& settings) {
    const auto item = AddItem({}, device, index, {}, false);
    item->SetLockedI(false);
    item->SetMarkI(orvdMarkDesign);
    settings.project->RaiseItemAutoAdd(shared_from_this(), index);
    return item;
}

}  // namespace brannoc
