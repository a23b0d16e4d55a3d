#pragma once

// A project with an empty catalogue for the level calculation tests: devices are made with the
// losses and levels a test names, one design frequency (index 0, forward) unless a test asks for
// more, and events and findings read back as text with branches by name.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <model/Result.h>
#include <model/Results.h>

#include "BranchTreeFixture.h"

namespace brannoc::testing {

class LevelTest : public ::testing::Test {
  protected:
    LevelTest() {
        project->SetBranchDefaultName("Branch");
        DesignFrequencies({0});
        project->Advise(&recorder);
    }
    ~LevelTest() override { project->Unadvise(&recorder); }

    Devices& devices() { return *project->Devices(); }
    Settings& settings() { return *project->Settings(); }
    Results& results() { return *project->Results(); }
    std::vector<std::string>& events() { return recorder.texts; }

    // Design on for these frequency indexes only.
    void DesignFrequencies(std::initializer_list<std::int16_t> design) {
        for (std::int16_t f = 0; f < 5; ++f) {
            bool on = false;
            for (const auto d : design) {
                on = on || d == f;
            }
            settings().SetDesignWithFrequency(f, on);
        }
    }

    // The same tap limits at every frequency.
    void TapLimits(double min, double max, double margin = 0, double allowance = 0) {
        for (std::int16_t f = 0; f < 5; ++f) {
            settings().SetTapMinLevel(f, Cur(min));
            settings().SetTapMaxLevel(f, Cur(max));
            settings().SetTapMargin(f, Cur(margin));
            settings().SetTapAllowance(f, Cur(allowance));
        }
    }

    // Devices with the same values at every frequency.
    DevicePtr Tap(const std::string& name, std::int16_t code, std::int16_t ports, double thruLoss,
                  double portLoss) {
        auto tap = devices().Add(name, orvdDeviceTypeTap);
        tap->SetKeyinCode(code);
        tap->SetNumberOfPorts(ports);
        tap->SetAutoPick(true);
        for (std::int16_t f = 0; f < 5; ++f) {
            tap->SetThruLoss(f, Cur(thruLoss));
            tap->SetPortLoss(f, Cur(portLoss));
        }
        devices().SortTaps();
        return tap;
    }
    DevicePtr Cable(const std::string& name, std::int16_t code, double lossPerUnit,
                    std::int32_t autoActiveKeyIn = 0) {
        auto cable = devices().Add(name, orvdDeviceTypeCable);
        cable->SetKeyinCode(code);
        cable->SetAutoActiveKeyIn(autoActiveKeyIn);
        for (std::int16_t f = 0; f < 5; ++f) {
            cable->SetThruLoss(f, Cur(lossPerUnit));
        }
        return cable;
    }
    // An amplifier: its legs give output levels where it amplifies (minimum input above -90).
    DevicePtr Amp(const std::string& name, std::int16_t code, double output, double minInput,
                  std::int16_t outputs = 1) {
        auto amp = devices().Add(name, orvdDeviceTypeActive);
        amp->SetKeyinCode(code);
        if (outputs > 1) {
            amp->SetNumberOfOutputs(outputs);
        }
        for (std::int16_t f = 0; f < 5; ++f) {
            amp->SetMinInputLevel(f, Cur(minInput));
            for (std::int32_t leg = 1; leg <= outputs; ++leg) {
                amp->SetLegData(leg, f, Cur(output));
            }
        }
        return amp;
    }
    DevicePtr Coupler(const std::string& name, std::int16_t code, double thruLoss, double legLoss,
                      std::int16_t outputs = 2) {
        auto coupler = devices().Add(name, orvdDeviceTypeCoupler);
        coupler->SetKeyinCode(code);
        if (outputs > 1) {
            coupler->SetNumberOfOutputs(outputs);
        }
        for (std::int16_t f = 0; f < 5; ++f) {
            coupler->SetLegData(1, f, Cur(thruLoss));
            for (std::int32_t leg = 2; leg <= outputs; ++leg) {
                coupler->SetLegData(leg, f, Cur(legLoss));
            }
        }
        return coupler;
    }

    // A root branch with the same input level at every frequency; its making is not recorded.
    BranchPtr NewBranch(const std::string& name, double input = 0) {
        auto branch = project->Branches()->Add();
        branch->SetNameI(name);
        for (std::int16_t f = 0; f < 5; ++f) {
            branch->SetBranchInput(f, Cur(input));
        }
        events().clear();
        return branch;
    }
    ItemPtr Add(const BranchPtr& branch, const DevicePtr& device, bool locked = false) {
        auto item = branch->AddItem({}, device, 0, {}, locked);
        events().clear();
        return item;
    }
    ItemPtr Add(const BranchPtr& branch, const std::string& keyinCode) {
        auto item = branch->AddItem(keyinCode);
        events().clear();
        return item;
    }

    // "Main:3 id 2 state 2 f0 12.5": branch, item position, result, state, frequency, level.
    std::vector<std::string> Findings() {
        std::vector<std::string> texts;
        for (const auto& result : results()) {
            char level[32];
            std::snprintf(level, sizeof level, "%g", static_cast<double>(result->Level()));
            const auto item = result->BranchItem();
            texts.push_back(result->Branch()->Name() + ":" +
                            std::to_string(item ? item->ItemIndex() : 0) + " id " +
                            std::to_string(result->ResultID()) + " state " +
                            std::to_string(result->State()) + " f" +
                            std::to_string(result->Frequency()) + " " + level);
        }
        return texts;
    }

    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
    TreeEvents recorder;
};

using Texts = std::vector<std::string>;

}  // namespace brannoc::testing
