/*
 * Copies the project's settings into plain members on construction, failing if the project lacks
 * its parts. Tap families are instead fetched on first request and then kept.
 */
#include "WalkSettings.h"

#include <algorithm>

#include "../catalogue/Devices.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "Project.h"
#include "Results.h"
#include "Settings.h"
#include "orvdErrorEnum.h"

namespace brannoc {

// shared_from_this needs a project already owned by a shared_ptr, so this cannot run inside the
// project's own constructor.
WalkSettings::WalkSettings(Project& owner)
    : project(owner.shared_from_this()), results(owner.Results()), devices(owner.Devices()) {
    const auto settings = owner.Settings();
    // A project that has let go of its parts (its workspace has ended) calculates nothing.
    if (!settings || !owner.Frequencies() || !results || !devices) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, "Brannoc.Branch.Recalc_I");
    }
    frequencyCount = static_cast<std::int16_t>(std::min<long>(owner.Frequencies()->Count(), 5));
    for (std::int16_t f = 0; f < frequencyCount; ++f) {
        const auto i = static_cast<std::size_t>(f);
        forward[i] = settings->FrequencyForward(f);
        if (settings->DesignWithFrequency(f)) {
            // Packs the chosen indexes together: if only 0 and 2 are designed, the array starts 0,
            // 2 and designCount is 2. Entries from designCount on carry no meaning.
            designFrequencies[static_cast<std::size_t>(designCount++)] = f;
        }
        tapMinLevel[i] = settings->TapMinLevel(f);
        tapMaxLevel[i] = settings->TapMaxLevel(f);
        tapMargin[i] = settings->TapMargin(f);
        tapAllowance[i] = settings->TapAllowance(f);
    }
    optimizeFrequency = settings->OptimizeFrequency();
    autoTap = owner.AutoTap();
    autoDesign = owner.AutoDesign();
    lineEQDevice = settings->LineEQDevice();
    // The device test must stand before the call on it, as the pointer may be null.
    autoEqualize = owner.AutoEqualize() && lineEQDevice && lineEQDevice->NumberOfOutputs() <= 1;
    lineEQForwardFreqLow = settings->LineEQForwardFreqLow();
    lineEQForwardFreqHigh = settings->LineEQForwardFreqHigh();
    lineEQTriggerTilt = settings->LineEQTriggerTilt();
}

const WalkSettings::TapFamilyPtr& WalkSettings::TapFamily(std::int32_t dropCount) const {
    // The catalogue clamps the drop count the same way before it looks.
    const auto slot = static_cast<std::size_t>(std::clamp<std::int32_t>(dropCount, 1, 128));
    // Drop counts 0 and 1 share slot 1, and 200 uses slot 128.
    auto& family = tapFamilies_[slot];
    if (!family) {
        family = devices->TapFamily(dropCount);
    }
    return family;
}

}  // namespace brannoc
