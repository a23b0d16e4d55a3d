#pragma once

#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "EventRecorder.h"

namespace brannoc::testing {

// Short names for the device types, which the catalogue's tests name on almost every line.
inline constexpr orvdDeviceTypeEnum kActive = orvdDeviceTypeActive;
inline constexpr orvdDeviceTypeEnum kCable = orvdDeviceTypeCable;
inline constexpr orvdDeviceTypeEnum kCoupler = orvdDeviceTypeCoupler;
inline constexpr orvdDeviceTypeEnum kTap = orvdDeviceTypeTap;
inline constexpr orvdDeviceTypeEnum kPower = orvdDeviceTypePowerSupply;

// The error a call raises, or nothing when it succeeds.
inline std::optional<automation::Error> ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& error) {
        return error;
    }
    return std::nullopt;
}

inline automation::Currency Cy(double value) {
    return automation::Currency::FromDouble(value);
}

// A fresh project with its empty equipment catalogue; events are recorded from the moment a
// test asks for the recorder, with each device described by its name.
class CatalogueTest : public ::testing::Test {
  protected:
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
    std::shared_ptr<Devices> devices = project->Devices();

    EventRecorder& Record() {
        if (!recorder_) {
            recorder_ = std::make_unique<EventRecorder>(project);
            recorder_->DescribeDevice = [](const std::shared_ptr<Device>& device) {
                return device ? device->Name() : std::string("none");
            };
        }
        return *recorder_;
    }

    std::shared_ptr<Device> AddTap(const std::string& name, std::int16_t ports, double thruLoss,
                                   bool autoPick = true) {
        auto tap = devices->Add(name, orvdDeviceTypeTap);
        tap->SetThruLoss(project->Settings()->OptimizeFrequency(), Cy(thruLoss));
        tap->SetAutoPick(autoPick);
        tap->SetNumberOfPorts(ports);
        return tap;
    }

  private:
    std::unique_ptr<EventRecorder> recorder_;
};

}  // namespace brannoc::testing
