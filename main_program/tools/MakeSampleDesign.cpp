// Writes the sample design that new projects take their settings and equipment from by default:
// a small catalogue (an amplifier, a line extender, two cables, a coupler, a splitter, taps of
// two, four and eight ports, a power supply) and one short branch that uses it.
//
//     orvdesk_make_sample <output.dsgn>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <brannoc/Brannoc.h>

namespace {

using automation::Currency;
using namespace brannoc;

Currency dB(double value) {
    return Currency::FromDouble(value);
}

void equip(Project& project) {
    auto& devices = *project.Devices();
    auto& settings = *project.Settings();
    // Two forward and two return frequencies, as a small system carries them.
    const int mhz[4] = {750, 54, 40, 5};
    const char* const labels[4] = {"750 MHz", "54 MHz", "40 MHz", "5 MHz"};
    const double tapMin[4] = {14, 10, 25, 25};
    const double tapMax[4] = {22, 18, 55, 55};
    for (std::int16_t f = 0; f < 4; ++f) {
        settings.SetFrequency(f, mhz[f]);
        settings.SetFrequencyLabel(f, labels[f]);
        settings.SetFrequencyForward(f, f < 2);
        settings.SetTapMinLevel(f, dB(tapMin[f]));
        settings.SetTapMaxLevel(f, dB(tapMax[f]));
        settings.SetTapMargin(f, dB(1));
        settings.SetTapAllowance(f, dB(1));
    }
    // The fifth frequency is unused: shown, its 0 MHz would fill every window and report.
    settings.SetDisplayFrequency(4, false);

    const auto amplifier = [&](const char* name, std::int16_t code, std::int16_t outputs) {
        const double output[4] = {46, 38, 18, 18};
        auto amp = devices.Add(name, orvdDeviceTypeActive);
        amp->SetKeyinCode(code);
        if (outputs > 1)
            amp->SetNumberOfOutputs(outputs);
        for (std::int16_t f = 0; f < 4; ++f) {
            amp->SetMinInputLevel(f, dB(f < 2 ? 12 : 40));
            for (std::int32_t leg = 1; leg <= outputs; ++leg)
                amp->SetLegData(leg, f, dB(output[f]));
        }
        amp->SetCost(dB(850));
        // Powered through the cable: what it draws and the least voltage it works on.
        amp->SetWattage(Currency::FromDouble(outputs > 1 ? 45 : 22));
        amp->SetMinVoltage(Currency::FromDouble(38));
    };
    amplifier("Bridger amplifier", 10, 3);
    amplifier("Line extender", 12, 1);

    // Loop resistance in ohms per thousand units of length.
    const auto cable = [&](const char* name, std::int16_t code, double perFoot750,
                           double loopResistance) {
        const double scale[4] = {1.0, 0.27, 0.23, 0.11};
        auto device = devices.Add(name, orvdDeviceTypeCable);
        device->SetKeyinCode(code);
        device->SetAutoActiveKeyIn(12);
        for (std::int16_t f = 0; f < 4; ++f)
            device->SetThruLoss(f, dB(perFoot750 * scale[f]));
        device->SetCost(dB(0.45));
        device->SetLoopResistance(Currency::FromDouble(loopResistance));
    };
    cable("Trunk .750", 7, 0.0135, 1.35);
    cable("Feeder .500", 5, 0.0190, 2.4);

    const auto coupler = [&](const char* name, std::int16_t code, double thru, double leg) {
        auto device = devices.Add(name, orvdDeviceTypeCoupler);
        device->SetKeyinCode(code);
        device->SetNumberOfOutputs(2);
        for (std::int16_t f = 0; f < 4; ++f) {
            device->SetLegData(1, f, dB(thru));
            device->SetLegData(2, f, dB(leg));
        }
        device->SetCost(dB(24));
    };
    coupler("DC-8", 8, 1.0, 8);
    coupler("Splitter", 2, 3.8, 3.8);

    for (const std::int16_t ports : {2, 4, 8}) {
        for (int step = 0; step < 6; ++step) {
            const int value = 26 - 3 * step;
            auto tap = devices.Add("Tap " + std::to_string(ports) + "-" + std::to_string(value),
                                   orvdDeviceTypeTap);
            tap->SetKeyinCode(static_cast<std::int16_t>(ports * 100 + value));
            tap->SetNumberOfPorts(ports);
            tap->SetAutoPick(true);
            for (std::int16_t f = 0; f < 4; ++f) {
                tap->SetPortLoss(f, dB(value));
                tap->SetThruLoss(f, dB(0.5 + 0.3 * step + 0.1 * ports / 2.0));
            }
            tap->SetCost(dB(18 + ports));
        }
    }
    auto supply = devices.Add("PS60", orvdDeviceTypePowerSupply);
    supply->SetKeyinCode(1);
    // A 60 volt supply, as its name says, of 15 amperes.
    supply->SetPSVoltageOut(Currency::FromDouble(60));
    supply->SetPSAmperage(Currency::FromDouble(15));
    devices.SortTaps();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.dsgn>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        std::filesystem::create_directories(out.parent_path());
        // Written beside the target and moved into place, so that a failed run leaves no half file.
        const std::filesystem::path part = out.parent_path() / ("~" + out.filename().string());
        std::filesystem::remove(part);
        Workspace workspace;
        auto project = workspace.ActiveProject();
        equip(*project);
        project->SetName("Sample");
        auto branch = project->Branches()->Add();
        branch->SetName("Main Street");
        for (const char* code : {"*10", "150.7", "8", "120.5", "4", "100.5", "2"})
            branch->AddItem(code);
        project->Save(part.string());
        std::filesystem::rename(part, out);
        return 0;
    } catch (const automation::Error& error) {
        std::fprintf(stderr, "%s: %s (%s)\n", argv[0], error.Description().c_str(),
                     error.Source().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    }
    return 1;
}
