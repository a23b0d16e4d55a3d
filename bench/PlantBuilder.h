#pragma once

// A realistic cable plant for the benchmarks: trunks fed by a power supply and a bridger
// amplifier, with line extenders along the way; directional couplers on the trunks feed
// feeders, splitters on the feeders feed side streets, couplers there feed short drops. Cables
// and taps alternate along every branch, so the tree is four levels deep and about half of its
// items are taps for automatic tap choice. Five frequencies: three forward, two reverse.
//
// Reused by the level calculation, storage and powering benchmarks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

namespace plant {

using automation::Currency;
using brannoc::Branch;
using brannoc::Device;
using brannoc::Project;

inline Currency dB(double value) {
    return Currency::FromDouble(value);
}

// The catalogue, frequencies and tap limits of the plant; key-in codes as used by Build.
inline void Equip(Project& project) {
    auto& devices = *project.Devices();
    auto& settings = *project.Settings();
    const int mhz[5] = {55, 550, 750, 5, 40};
    const double cableLoss[5] = {0.005, 0.015, 0.018, 0.002, 0.004};  // per foot
    // Drops take less at the low end; reverse ports are what the homes must send.
    const double tapMin[5] = {10, 13, 14, 25, 25};
    const double tapMax[5] = {18, 21, 22, 55, 55};
    for (std::int16_t f = 0; f < 5; ++f) {
        settings.SetFrequency(f, mhz[f]);
        settings.SetFrequencyForward(f, f < 3);
        settings.SetTapMinLevel(f, dB(tapMin[f]));
        settings.SetTapMaxLevel(f, dB(tapMax[f]));
        settings.SetTapMargin(f, dB(1));
        settings.SetTapAllowance(f, dB(1));
    }

    // Amplifiers put out more at the high frequencies, which the cables lose more.
    const auto amplifier = [&](const char* name, std::int16_t code, std::int16_t outputs,
                               double shift) {
        const double output[5] = {38, 44, 46, 18, 18};
        auto amp = devices.Add(name, brannoc::orvdDeviceTypeActive);
        amp->SetKeyinCode(code);
        if (outputs > 1) {
            amp->SetNumberOfOutputs(outputs);
        }
        for (std::int16_t f = 0; f < 5; ++f) {
            amp->SetMinInputLevel(f, dB(f < 3 ? 12 : 40));
            for (std::int32_t leg = 1; leg <= outputs; ++leg) {
                amp->SetLegData(leg, f, dB(output[f] + (f < 3 ? shift : 0)));
            }
        }
        amp->SetCost(dB(850));
    };
    amplifier("Bridger", 10, 3, 2);
    amplifier("Line extender", 12, 1, 0);

    const auto cable = [&](const char* name, std::int16_t code, double scale) {
        auto device = devices.Add(name, brannoc::orvdDeviceTypeCable);
        device->SetKeyinCode(code);
        device->SetAutoActiveKeyIn(12);
        for (std::int16_t f = 0; f < 5; ++f) {
            device->SetThruLoss(f, dB(cableLoss[f] * scale));
        }
        device->SetCost(dB(0.45));
    };
    cable("Trunk 750", 7, 0.7);
    cable("Feeder 500", 5, 1.0);

    const auto coupler = [&](const char* name, std::int16_t code, double thru, double leg) {
        auto device = devices.Add(name, brannoc::orvdDeviceTypeCoupler);
        device->SetKeyinCode(code);
        device->SetNumberOfOutputs(2);
        for (std::int16_t f = 0; f < 5; ++f) {
            device->SetLegData(1, f, dB(thru));
            device->SetLegData(2, f, dB(leg));
        }
        device->SetCost(dB(24));
    };
    coupler("DC-8", 8, 1.0, 8);
    coupler("SP-2", 2, 3.8, 3.8);

    // Tap families of 2, 4 and 8 ports, port losses 29 down to 8 dB, larger thru losses for the
    // smaller port losses.
    for (const std::int16_t ports : {2, 4, 8}) {
        for (int step = 0; step < 8; ++step) {
            auto tap =
                devices.Add("Tap" + std::to_string(ports) + "-" + std::to_string(29 - 3 * step),
                            brannoc::orvdDeviceTypeTap);
            tap->SetKeyinCode(static_cast<std::int16_t>(ports * 100 + 29 - 3 * step));
            tap->SetNumberOfPorts(ports);
            tap->SetAutoPick(true);
            for (std::int16_t f = 0; f < 5; ++f) {
                tap->SetPortLoss(f, dB(29 - 3 * step));
                tap->SetThruLoss(f, dB(0.4 + 0.3 * step + 0.1 * ports / 2.0));
            }
            tap->SetCost(dB(18 + ports));
        }
    }
    auto supply = devices.Add("PS60", brannoc::orvdDeviceTypePowerSupply);
    supply->SetKeyinCode(1);
    devices.SortTaps();
}

// Adds cable and tap pairs, with a line extender every `extenderEvery` pairs.
inline void AddSpans(Branch& branch, int pairs, const std::string& cable, int ports,
                     int extenderEvery) {
    for (int p = 1; p <= pairs; ++p) {
        if (extenderEvery > 0 && p % extenderEvery == 0) {
            branch.AddItem("*12");
        }
        branch.AddItem(cable);
        branch.AddItem("-" + std::to_string(ports));
    }
}

// A plant of about `itemCount` items; returns its trunks, in order.
inline std::vector<std::shared_ptr<Branch>> Build(Project& project, long itemCount) {
    auto& branches = *project.Branches();
    std::vector<std::shared_ptr<Branch>> trunks;
    long made = 0;
    while (made < itemCount) {
        auto trunk = branches.Add();
        for (std::int16_t f = 0; f < 5; ++f) {
            trunk->SetBranchInput(f, dB(f < 3 ? 38 : 30));
        }
        trunk->AddItem("+1");
        trunk->AddItem("*10.1");
        // Twenty sections of span, span, coupler; a line extender every third section.
        for (int section = 0; section < 20; ++section) {
            if (section % 3 == 2) {
                trunk->AddItem("*12");
            }
            AddSpans(*trunk, 2, "150.7", 8, 0);
            auto coupler = trunk->AddItem("/8.1");
            auto feeder = branches.Add();
            coupler->SetBranchTo(2, feeder);
            // A feeder: spans of four-port taps, a splitter in the middle feeding a street.
            AddSpans(*feeder, 8, "90.5", 4, 4);
            auto splitter = feeder->AddItem("/2.1");
            AddSpans(*feeder, 8, "90.5", 4, 4);
            auto street = branches.Add();
            splitter->SetBranchTo(2, street);
            AddSpans(*street, 6, "70.5", 2, 3);
            auto drop = street->AddItem("/8.1", nullptr, 2);
            auto end = branches.Add();
            drop->SetBranchTo(2, end);
            AddSpans(*end, 2, "60.5", 2, 0);
        }
        long count = 0;
        for (const auto& b : trunk->DownstreamBranches()) {
            count += b->ItemCount();
        }
        made += count + trunk->ItemCount();
        trunks.push_back(trunk);
    }
    return trunks;
}

}  // namespace plant
