#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <automation/Collection.h>
#include <automation/Currency.h>

namespace brannoc {

class Device;
class Devices;
class Project;
class Results;

// What the level calculation and tap selection read from the project, taken once when a walk
// starts instead of once per item and frequency: the walk of a large plant visits every item,
// and these values do not change while it runs. The objects are held, so a client that clears
// the project from inside an event cannot pull them from under the walk.
struct WalkSettings {
    using Currency = automation::Currency;

    using TapFamilyPtr = std::shared_ptr<const automation::Collection<std::shared_ptr<Device>>>;

    explicit WalkSettings(Project& project);

    // The catalogue's tap family for a drop count, looked up once per walk and drop count: every
    // other item of a plant is a tap that asks for it.
    const TapFamilyPtr& TapFamily(std::int32_t dropCount) const;

    std::shared_ptr<brannoc::Project> project;
    std::shared_ptr<brannoc::Results> results;
    std::shared_ptr<brannoc::Devices> devices;

    // Every per-frequency store has five slots; a project never has more frequencies.
    std::int16_t frequencyCount = 0;
    // The frequencies whose levels are calculated, in index order.
    std::array<std::int16_t, 5> designFrequencies{};
    std::int16_t designCount = 0;
    std::array<bool, 5> forward{};
    // Orders the tap families and marks self-terminating taps.
    std::int16_t optimizeFrequency = 0;

    std::array<Currency, 5> tapMinLevel{};
    std::array<Currency, 5> tapMaxLevel{};
    std::array<Currency, 5> tapMargin{};
    std::array<Currency, 5> tapAllowance{};

    bool autoTap = false;
    bool autoDesign = false;
    bool autoEqualize = false;
    std::shared_ptr<Device> lineEQDevice;
    std::int16_t lineEQForwardFreqLow = 0;
    std::int16_t lineEQForwardFreqHigh = 0;
    Currency lineEQTriggerTilt;

  private:
    static constexpr std::size_t kCachedFamilies = 129;  // drop counts 1 to 128
    mutable std::array<TapFamilyPtr, kCachedFamilies> tapFamilies_{};
};

}  // namespace brannoc
