/*
 * Copies a loaded parameters spec into the open project, partly as settings and partly as new
 * catalogue devices. Convert runs through the drop counts, the fittings, the trigger tilt, the tap
 * levels and the power supplies in that order. Each setter call is wrapped in a DAConversionStep
 * of its own, so one refused value costs only itself. Devices are added first and then filled
 * property by property; an entry with no part number, or whose device could not be added, is
 * passed over.
 */
#include "DAParametersConversion.h"

#include <cstdint>

#include <catalogue/Device.h>
#include <model/Project.h>
#include <model/Settings.h>

#include "DAConversionStep.h"
#include "DAFields.h"
#include "DAParameters.h"

namespace brannoc {
namespace {

constexpr const char* kConvertParametersSource = "Brannoc.DAImport.DoConvertParameters";
// The spec gives port counts for up to 32 drops; the project's later entries keep their values.
constexpr std::int16_t kSpecDropCounts = 32;
// Every level of the spec comes at the four frequency indexes 0 to 3.
constexpr std::int32_t kPowerSupplies = 15;

// The three fittings the spec names by part number; each becomes a coupler of its own.
struct Fitting {
    // A pointer to the accessor instead of the text itself, since these constants exist before any
    // spec is loaded.
    const std::string& (DAParameters::*partNumber)() const;
    const char* name;
    // The codes 97 to 99 stay clear of the power supplies, which take 1 to 15, and must differ
    // from one another.
    std::int16_t keyinCode;
    const char* cadSymbol;
    bool inToolbox;
};
constexpr Fitting kSplice{&DAParameters::StraightSplicePartNum, "S-Splice", 97, "Splice", true};
constexpr Fitting kTerminator{&DAParameters::TerminatorPartNum, "Terminator", 99, "User0", false};
constexpr Fitting kHTH{&DAParameters::HTHPartNum, "HTH", 98, "User1", false};

// The device gets the fixed name of the fitting, and the part number from the spec becomes only
// its stock code.
void addFitting(const DAParameters& parameters, Project& project, const Fitting& fitting) {
    const std::string& partNumber = (parameters.*fitting.partNumber)();
    if (partNumber.empty()) {
        return;
    }
    const auto device = DAAddDevice(project, kConvertParametersSource, fitting.name,
                                    orvdDeviceTypeCoupler, fitting.keyinCode, fitting.cadSymbol);
    // Without a device the steps below would have nothing to work on, so the fitting ends here and
    // the next one still gets its turn.
    if (!device) {
        return;
    }
    DAConversionStep(kConvertParametersSource, [&] { device->SetStockCode(partNumber); });
    if (fitting.inToolbox) {
        DAConversionStep(kConvertParametersSource, [&] { device->SetInToolbox(true); });
    }
}

// Here the part number serves as both device name and stock code. The number n selects the ratings
// and is also the key-in code, so supply 3 keeps code 3 even when entries 1 and 2 are blank.
void addPowerSupply(const DAParameters& parameters, Project& project, std::int32_t n) {
    const std::string& partNumber = parameters.PowerSupply(n);
    if (partNumber.empty()) {
        return;
    }
    const auto device =
        DAAddDevice(project, kConvertParametersSource, partNumber, orvdDeviceTypePowerSupply,
                    static_cast<std::int16_t>(n), "Power Supply");
    if (!device) {
        return;
    }
    DAConversionStep(kConvertParametersSource, [&] { device->SetStockCode(partNumber); });
    // The ratings are set one by one, so a refused voltage still leaves the supply with its
    // current and load limit.
    DAConversionStep(kConvertParametersSource,
                     [&] { device->SetPSVoltageOut(parameters.PSVoltage(n)); });
    DAConversionStep(kConvertParametersSource,
                     [&] { device->SetPSAmperage(parameters.PSCurrent(n)); });
    DAConversionStep(kConvertParametersSource,
                     [&] { device->SetPSMaxPercentLoad(parameters.PSCapacity(n)); });
    DAConversionStep(kConvertParametersSource, [&] { device->SetInToolbox(true); });
}

}  // namespace

void DAParametersConversion::Convert(const DAParameters& parameters, Project& project) {
    const auto settings = project.Settings();
    for (std::int16_t n = 1; n <= kSpecDropCounts; ++n) {
        DAConversionStep(kConvertParametersSource, [&] {
            // The narrowing cast loses nothing, as the count was read from a single byte. A count
            // of 0 is written too and replaces the project's value.
            settings->SetTapSelect(n, static_cast<std::int16_t>(parameters.MinPortsForDrops(n)));
        });
    }
    // The order of this list is the order in which the devices are added.
    for (const Fitting* fitting : {&kSplice, &kTerminator, &kHTH}) {
        addFitting(parameters, project, *fitting);
    }
    DAConversionStep(kConvertParametersSource,
                     [&] { settings->SetLineEQTriggerTilt(parameters.MaxCrossover()); });
    // Only the first test signal sets the tap levels; its window lies above it.
    for (std::int16_t f = 0; f < kDASpecFrequencies; ++f) {
        // The frequency index f starts at 0 while the signal number starts at 1.
        DAConversionStep(kConvertParametersSource, [&] {
            settings->SetTapMinLevel(f, parameters.TestSignal(1).daLevels[f]);
        });
    }
    for (std::int16_t f = 0; f < kDASpecFrequencies; ++f) {
        DAConversionStep(kConvertParametersSource, [&] {
            // The window is added per frequency: a test signal of 10 with a window of 3 gives a
            // minimum of 10 and a maximum of 13.
            settings->SetTapMaxLevel(
                f, parameters.TestSignal(1).daLevels[f] + parameters.TapWindow().daLevels[f]);
        });
    }
    // Blank entries may lie between used ones, so all 15 are visited instead of stopping at the
    // first empty name.
    for (std::int32_t n = 1; n <= kPowerSupplies; ++n) {
        addPowerSupply(parameters, project, n);
    }
}

}  // namespace brannoc
