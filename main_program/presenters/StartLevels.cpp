/*
 * Supplies the start levels for five frequencies from a chosen source and reads typed ones back.
 * One index runs through Sources, FromSource and LegCount: 0 and 1 are the fixed entries, and from
 * 2 on it counts the project's active devices. All three build on the same device filter, so the
 * positions agree as long as the device list does not change between the calls.
 */
#include "StartLevels.h"

#include <zemtra/ZemtraUtil.h>

#include "shell/StringTable.h"

namespace orvdesk::StartLevels {

namespace {

using automation::Currency;

std::vector<std::shared_ptr<brannoc::Device>> actives(const brannoc::Project& project) {
    std::vector<std::shared_ptr<brannoc::Device>> devices;
    for (const auto& device : *project.Devices())
        if (device->DeviceType() == brannoc::orvdDeviceTypeActive)
            devices.push_back(device);
    return devices;
}

// A minimum input level this low marks a frequency the device does not amplify.
const Currency kNoAmplification = Currency::FromInteger(-90);

}  // namespace

// The two fixed names must stay first, because the other functions subtract 2 to find the device:
// index 3 is the second active.
std::vector<std::string> Sources(const brannoc::Project& project) {
    std::vector<std::string> names{StringTable::Text(230), StringTable::Text(231)};
    for (const auto& device : actives(project))
        names.push_back(device->Name());
    return names;
}

Levels FromSource(const brannoc::Branch& branch, std::size_t index, std::int32_t leg) {
    Levels levels{};
    const auto project = branch.Project();
    for (std::int16_t f = 0; f < 5; ++f) {
        auto& level = levels[static_cast<std::size_t>(f)];
        if (index == 0) {
            level = branch.BranchInput(f);
        } else if (index == 1) {
            level = project->Settings()->StartLevelDefault(f);
        } else {
            // An index past the list throws std::out_of_range here, whereas LegCount answers 0 for
            // it.
            const auto devices = actives(*project);
            const auto& device = devices.at(index - 2);
            // The minimum input level is checked first: at -90 or below the result is 0 and the
            // leg's data is not read.
            level =
                device->MinInputLevel(f) <= kNoAmplification
                    ? Currency()
                    : Currency::FromDouble(static_cast<float>(device->LegData(leg, f).ToDouble()));
        }
    }
    return levels;
}

std::int32_t LegCount(const brannoc::Project& project, std::size_t index) {
    if (index < 2)
        return 0;
    const auto devices = actives(project);
    return index - 2 < devices.size() ? devices[index - 2]->NumberOfOutputs() : 0;
}

std::variant<Levels, std::string> Read(const brannoc::Project& project,
                                       const std::array<std::string, 5>& texts) {
    Levels levels{};
    for (std::int16_t f = 0; f < 5; ++f) {
        const auto i = static_cast<std::size_t>(f);
        try {
            // A text that cannot be converted throws, which ends the reading at once; the levels
            // converted before it are dropped, so the caller gets either all five or a message.
            levels[i] = zemtra::ZemtraUtil::ToCurrency(texts[i]);
        } catch (...) {
            return "The start level for " + project.Settings()->FrequencyLabel(f) +
                   " is not a number. No level was stored.";
        }
    }
    return levels;
}

}  // namespace orvdesk::StartLevels
