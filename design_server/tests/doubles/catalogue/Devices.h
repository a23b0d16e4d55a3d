#pragma once

// Test stand-in for the equipment catalogue: per-type lists, defaults and one tap family per
// drop count, filled by the tests.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <automation/Collection.h>

#include "Device.h"

namespace brannoc {

class Project;

class Devices {
  public:
    using DevicePtr = std::shared_ptr<Device>;
    using DeviceCollection = automation::Collection<DevicePtr>;

    explicit Devices(std::weak_ptr<Project> project) : project_(std::move(project)) {}

    DevicePtr ItemType(orvdDeviceTypeEnum type, std::int16_t keyin) const {
        return byType_.at(type).Item("DV" + std::to_string(keyin));
    }
    DevicePtr DefaultDevice(orvdDeviceTypeEnum type) const;
    void SetDefaultDevice(orvdDeviceTypeEnum type, const DevicePtr& device);
    const DeviceCollection& TapFamily(std::int32_t dropCount) const;

    // Test helpers.
    DevicePtr AddTest(std::string name, orvdDeviceTypeEnum type, std::int16_t keyin,
                      std::int16_t outputs = 1);
    void AddToFamily(std::int32_t dropCount, const DevicePtr& tap) {
        families_[dropCount].Add(tap);
    }

  private:
    std::weak_ptr<Project> project_;
    std::map<std::int32_t, DeviceCollection> byType_;
    std::map<std::int32_t, DevicePtr> defaults_;
    std::map<std::int32_t, DeviceCollection> families_;
};

}  // namespace brannoc
