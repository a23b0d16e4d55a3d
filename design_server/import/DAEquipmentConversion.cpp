/*
 * Fills the project's catalogue from the four equipment readers of a loaded DAProject. Each
 * Convert method walks its reader's slots from 1, passes over those without a name, obtains a
 * device from DAAddDevice and then sets its values one by one through a local step lambda. A
 * setter that throws therefore costs only its own value. Derived amounts, wattage and loss per
 * foot, are computed in whole numbers by divideHalfEven. The methods keep no state of their own;
 * their results go into the project.
 */
#include "DAEquipmentConversion.h"

#include <cstdint>
#include <string>

#include <automation/Error.h>
#include <catalogue/CadItems.h>
#include <model/orvdErrorEnum.h>
#include <zemtra/ZemtraUtil.h>

#include "DAConversionStep.h"
#include "DAFields.h"
#include "DAProject.h"

namespace brannoc {
namespace {

using automation::Currency;

// DAActiveKeyCode raises for slots above 50, and ConvertActives calls it outside a step, so a
// higher count here would end the conversion of actives.
constexpr std::int32_t kActiveModels = 50;
constexpr std::int32_t kTapValues = 40;
constexpr std::int32_t kTapPortKinds = 4;
// These two counts must match the array sizes in DACouplers (30) and DACables (40).
constexpr std::int32_t kCouplers = 30;
constexpr std::int32_t kCables = 40;
constexpr std::int16_t kMaxOutputs = Device::kMaxOutputs;
// Models up to this one are line extenders; the others amplifiers.
constexpr std::int32_t kLastLineExtender = 12;
// The connector bit that marks a trunk cable.
constexpr std::int32_t kTrunkConnector = 4;

// Wide enough for the product of two fixed-point values.
__extension__ typedef __int128 Wide;

// Raw ten-thousandths rounded to `divisor`ths of them, halves to even.
std::int64_t divideHalfEven(Wide value, Wide divisor) {
    // The division truncates toward zero and the remainder keeps the sign of the value, so
    // rounding away from zero moves the quotient one step in the value's direction. With divisor
    // 100, 250 leaves a half on the even 2 and stays 2, 350 becomes 4 and -350 becomes -4. The
    // divisor must be positive, as it is for both callers.
    Wide quotient = value / divisor;
    const Wide remainder = value % divisor;
    const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) {
        quotient += value < 0 ? -1 : 1;
    }
    // The range is checked while the quotient is still wide, since the cast would silently drop
    // the high bits. The callers run inside a step, so the overflow is logged and only that value
    // is lost.
    if (quotient > INT64_MAX || quotient < INT64_MIN) {
        automation::platform_error::Raise(automation::platform_error::Overflow, "Brannoc");
    }
    return static_cast<std::int64_t>(quotient);
}

// The product of two four-place decimals, rounded to four places.
Currency product(Currency a, Currency b) {
    // Both raw values carry the scale, so their product carries it twice and one division takes it
    // out again: 1.5 times 60 is 15000 * 600000 = 9000000000, which gives raw 900000, or 90.
    return Currency::FromRaw(divideHalfEven(static_cast<Wide>(a.Raw()) * b.Raw(), Currency::Scale));
}

// The spec's cable loss per 100 feet as a loss per foot.
Currency perFoot(Currency per100Feet) {
    // A loss of 1.2345 is raw 12345; divided by 100 it rounds to 123, or 0.0123 per foot.
    return Currency::FromRaw(divideHalfEven(per100Feet.Raw(), 100));
}

// The tests run upward and each relies on those before it: models 2 to 6 give DLE, 8 to 12 DLE2,
// and 13 onward AMP.
const char* activeSymbol(std::int32_t model) {
    if (model == 1) {
        return "LE";
    }
    if (model <= 6) {
        return "DLE";
    }
    if (model == 7) {
        return "LE2";
    }
    return model <= kLastLineExtender ? "DLE2" : "AMP";
}

// A tap's key-in number is written as its port digit followed by the tap value's ID (217, 417,
// 617 and 817 for ID 17). An ID with a fraction is written with a point and the whole number is
// rounded halves to even (ID 17.5 gives 418 for four ports). A number that cannot be a key-in
// code gives 0, which the catalogue replaces by the smallest free tap code.
std::int16_t tapKeyinCode(std::int32_t portDigit, Currency id) {
    try {
        const std::int32_t code =
            zemtra::ZemtraUtil::ToLong(std::to_string(portDigit) + id.ToString('.'));
        return code >= 1 && code <= Device::kMaxKeyinCode ? static_cast<std::int16_t>(code) : 0;
    } catch (const automation::Error&) {
        // ConvertTaps evaluates this function as an argument, before the step inside DAAddDevice
        // begins. An error let out here would end the whole tap conversion; returning 0 costs the
        // tap only its own code.
        return 0;
    }
}

}  // namespace

void DAEquipmentConversion::ConvertActives(const DAProject& daProject, Project& project) {
    constexpr const char* kSource = "Brannoc.DAImport.DoConvertActives";
    const DAActives& actives = daProject.Actives();
    const DAParameters& parameters = daProject.Parameters();
    for (std::int32_t m = 1; m <= kActiveModels; ++m) {
        const std::string& name = actives.ForwardModule(m);
        if (name.empty()) {
            continue;
        }
        const auto device = DAAddDevice(project, kSource, name, orvdDeviceTypeActive,
                                        DAActiveKeyCode(m), activeSymbol(m));
        // The refusal is already logged; the setters below need a device, so the whole model is
        // passed over.
        if (!device) {
            continue;
        }
        // Each setter gets its own step. The lambdas capture by reference, which is sound because
        // a step runs at once, within the same loop pass.
        const auto step = [&](auto&& set) { DAConversionStep(kSource, set); };
        step([&] { device->SetStockCode(name); });
        step([&] { device->SetComment("RetMod: " + actives.ReturnModule(m)); });
        // Only line extenders get a cascade limit, and they use one current limit for input and
        // output. Amplifiers take the output limit from the bridger port instead.
        if (m <= kLastLineExtender) {
            step([&] {
                device->SetMaxCascade(zemtra::ZemtraUtil::ToInteger(parameters.MaxLECascade()));
            });
            step([&] { device->SetMaxCurrentInput(parameters.MaxAmpLineExtender()); });
            step([&] { device->SetMaxCurrentOutput(parameters.MaxAmpLineExtender()); });
        } else {
            step([&] { device->SetMaxCurrentInput(parameters.MaxAmpAmplifier()); });
            step([&] { device->SetMaxCurrentOutput(parameters.MaxAmpBridgerPort()); });
        }
        // Both bridged outputs take the first bridger's levels, whatever the model.
        const daLevel input = actives.InputLevel(m);
        const daLevel output = actives.OutputLevel(m);
        const daLevel bridger = actives.BridgerLevels(1);
        for (std::int32_t f = 0; f < kDASpecFrequencies; ++f) {
            step([&] { device->SetMinInputLevel(f, input.daLevels[f]); });
            step([&] { device->SetLegData(1, f, output.daLevels[f]); });
            step([&] { device->SetLegData(2, f, bridger.daLevels[f]); });
            step([&] { device->SetLegData(3, f, bridger.daLevels[f]); });
        }
        step([&] { device->SetInToolbox(true); });
        step([&] { device->SetMinVoltage(actives.Voltage(m, 1)); });
        // Watts are the current times the voltage of the model's first entry, the same voltage
        // that is set as the minimum above.
        step([&] { device->SetWattage(product(actives.Current(m, 1), actives.Voltage(m, 1))); });
    }
}

// One tap value yields up to four devices, one for each port count. They share the ID of the
// value, and the port digit keeps their key-in codes apart.
void DAEquipmentConversion::ConvertTaps(const DAProject& daProject, Project& project) {
    constexpr const char* kSource = "Brannoc.DAImport.DoConvertTaps";
    static constexpr const char* kSymbols[kTapPortKinds] = {"Tap2", "Tap4", "Tap8", "Tap8"};
    const DATaps& taps = daProject.Taps();
    const Currency maxAmpTap = daProject.Parameters().MaxAmpTap();
    for (std::int32_t t = 1; t <= kTapValues; ++t) {
        for (std::int32_t p = 0; p < kTapPortKinds; ++p) {
            const std::string& name = taps.PartNumber(p, t);
            // "0" marks an empty slot as well.
            if (name.empty() || name == "0") {
                continue;
            }
            // Port kinds 0 to 3 stand for 2, 4, 6 and 8 ports. The number also leads the key-in
            // code, so kind 2 with ID 17 gives 617; kinds 2 and 3 share the Tap8 symbol.
            const auto ports = static_cast<std::int16_t>(2 * (p + 1));
            const auto device = DAAddDevice(project, kSource, name, orvdDeviceTypeTap,
                                            tapKeyinCode(ports, taps.ID(t)), kSymbols[p]);
            if (!device) {
                continue;
            }
            const auto step = [&](auto&& set) { DAConversionStep(kSource, set); };
            step([&] { device->SetNumberOfPorts(ports); });
            step([&] { device->SetStockCode(name); });
            const daLevel portLoss = taps.PortLoss(p, t);
            const daLevel thruLoss = taps.ThruLoss(p, t);
            for (std::int32_t f = 0; f < kDASpecFrequencies; ++f) {
                step([&] { device->SetPortLoss(f, portLoss.daLevels[f]); });
                step([&] { device->SetThruLoss(f, thruLoss.daLevels[f]); });
            }
            // A tap with no thru loss at the first frequency is taken as self-terminating. The
            // loss is read back from the device, so this must follow the loop that sets it.
            step([&] {
                if (device->ThruLoss(0) == Currency()) {
                    device->SetSelfTermTap(true);
                }
            });
            step([&] { device->SetMaxCurrentInput(maxAmpTap); });
            step([&] { device->SetMaxCurrentOutput(maxAmpTap); });
            // Voltage and current depend on the port kind alone, not on the tap value.
            step([&] { device->SetMinVoltage(taps.MinVoltage(p, 1)); });
            step([&] { device->SetWattage(product(taps.Current(p, 1), taps.MinVoltage(p, 1))); });
            // Last, so that the tap joins the tap families only at their next rebuild.
            step([&] { device->SetAutoPick(true); });
        }
    }
}

void DAEquipmentConversion::ConvertCouplers(const DAProject& daProject, Project& project) {
    constexpr const char* kSource = "Brannoc.DAImport.DoConvertCouplers";
    const DACouplers& couplers = daProject.Couplers();
    const Currency maxAmpCoupler = daProject.Parameters().MaxAmpCoupler();
    for (std::int32_t c = 1; c <= kCouplers; ++c) {
        const std::string& name = couplers.PartNumber(c);
        if (name.empty()) {
            continue;
        }
        const auto device = DAAddDevice(project, kSource, name, orvdDeviceTypeCoupler,
                                        static_cast<std::int16_t>(c), "User2");
        if (!device) {
            continue;
        }
        const auto step = [&](auto&& set) { DAConversionStep(kSource, set); };
        step([&] { device->SetStockCode(name); });
        const std::int16_t legs = couplers.NumberOfLegs(c);
        // Too many legs is reported but is no failure: the coupler is still imported with the
        // outputs that fit.
        if (legs > kMaxOutputs) {
            ErrorHandler::WriteError(library_error::TapsOrImportFile, kSource,
                                     "Coupler " + name + " has " + std::to_string(legs) +
                                         " legs; only its first " + std::to_string(kMaxOutputs) +
                                         " were imported.");
        }
        // The count must be set before the losses and the symbol, because both read it back from
        // the device.
        step([&] {
            device->SetNumberOfOutputs(legs <= 0 ? 1 : legs >= kMaxOutputs ? kMaxOutputs : legs);
        });
        // Leg 1 continues the branch and takes the tap-leg losses; the others the thru-leg ones.
        const daLevel tapLeg = couplers.TapLeg(c);
        const daLevel thruLeg = couplers.ThruLeg(c);
        for (std::int32_t f = 0; f < kDASpecFrequencies; ++f) {
            step([&] { device->SetLegData(1, f, tapLeg.daLevels[f]); });
            // The bound comes from the device and not from the file's leg count, so a count that
            // was cut or refused never leads to a leg the device lacks.
            for (std::int32_t leg = 2; leg <= device->NumberOfOutputs(); ++leg) {
                step([&] { device->SetLegData(leg, f, thruLeg.daLevels[f]); });
            }
        }
        const auto symbol = [&](const char* symbolName) {
            step([&] { device->SetCadItem(project.CadItems()->Item(symbolName)); });
        };
        // Two and three outputs get a drawing symbol and a place in the toolbox. Any other count
        // keeps the User2 symbol it was created with.
        if (device->NumberOfOutputs() == 2) {
            // Equal losses on both legs at forward high make a splitter, else a directional
            // coupler.
            symbol(tapLeg.daLevels[0] == thruLeg.daLevels[0] ? "Split2" : "DC");
            step([&] { device->SetInToolbox(true); });
        } else if (device->NumberOfOutputs() == 3) {
            symbol("Split3");
            step([&] { device->SetInToolbox(true); });
        }
        step([&] { device->SetMaxCurrentInput(maxAmpCoupler); });
        step([&] { device->SetMaxCurrentOutput(maxAmpCoupler); });
    }
}

void DAEquipmentConversion::ConvertCables(const DAProject& daProject, Project& project) {
    constexpr const char* kSource = "Brannoc.DAImport.DoConvertCables";
    const DACables& cables = daProject.Cables();
    for (std::int32_t c = 1; c <= kCables; ++c) {
        const std::string& name = cables.PartNumber(c);
        if (name.empty()) {
            continue;
        }
        // A connector word of 0x0104 contains bit 4 and gives the trunk symbol; 0x0051 (64 + 16 +
        // 1) does not and gives the feeder symbol.
        const char* symbol =
            (cables.ConnectorType(c) & kTrunkConnector) != 0 ? "Trunk-Blue" : "Feeder-Blue";
        const auto device = DAAddDevice(project, kSource, name, orvdDeviceTypeCable,
                                        static_cast<std::int16_t>(c), symbol);
        if (!device) {
            continue;
        }
        const auto step = [&](auto&& set) { DAConversionStep(kSource, set); };
        step([&] { device->SetStockCode(name); });
        step([&] { device->SetLoopResistance(cables.LoopR(c)); });
        // DACables has already turned the sign of the last two losses, so perFoot only has to
        // scale them.
        const daLevel loss = cables.Loss(c);
        for (std::int32_t f = 0; f < kDASpecFrequencies; ++f) {
            step([&] { device->SetThruLoss(f, perFoot(loss.daLevels[f])); });
        }
        step([&] { device->SetInToolbox(true); });
    }
}

}  // namespace brannoc
