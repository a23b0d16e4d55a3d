#include "DAParametersConversion.h"

#include <cstdint>

#include <model/Project.h>
#include <model/Settings.h>

#include "DAConversionStep.h"
#include "DAParameters.h"

namespace brannoc {
namespace {

constexpr const char* kSource = "Brannoc.DAImport.DoConvertParameters";
// The spec gives port counts for up to 32 drops; the project's later entries keep their values.
constexpr std::int16_t kSpecDropCounts = 32;
// Every level of the spec comes at the four frequency indexes 0 to 3.
constexpr std::int16_t kSpecFrequencies = 4;

}  // namespace

void DAParametersConversion::Convert(const DAParameters& parameters, Project& project) {
    const auto settings = project.Settings();
    for (std::int16_t n = 1; n <= kSpecDropCounts; ++n) {
        DAConversionStep(kSource, [&] {
            settings->SetTapSelect(n, static_cast<std::int16_t>(parameters.MinPortsForDrops(n)));
        });
    }
    DAConversionStep(kSource, [&] { settings->SetLineEQTriggerTilt(parameters.MaxCrossover()); });
    // Only the first test signal sets the tap levels; its window lies above it.
    for (std::int16_t f = 0; f < kSpecFrequencies; ++f) {
        DAConversionStep(
            kSource, [&] { settings->SetTapMinLevel(f, parameters.TestSignal(1).daLevels[f]); });
    }
    for (std::int16_t f = 0; f < kSpecFrequencies; ++f) {
        DAConversionStep(kSource, [&] {
            settings->SetTapMaxLevel(
                f, parameters.TestSignal(1).daLevels[f] + parameters.TapWindow().daLevels[f]);
        });
    }
}

}  // namespace brannoc
