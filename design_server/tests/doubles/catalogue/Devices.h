#pragma once

// Test stand-in for the equipment catalogue: per-type lists, defaults and tap families by port
// count, with the members of the real one that the branch tree and its tests use.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <automation/Collection.h>

#include "Device.h"

namespace brannoc {

class Project;

class Devices {
  public:
    using DevicePtr = std::shared_ptr<Device>;
    using DeviceCollection = automation::Collection<DevicePtr>;

    explicit Devices(std::weak_ptr<Project> project) : project_(std::move(project)) {}

    // A new device of a type under the smallest free key-in code.
    DevicePtr Add(const std::string& name, orvdDeviceTypeEnum type);
    DevicePtr ItemType(orvdDeviceTypeEnum type, std::int16_t keyin) const;
    DevicePtr DefaultDevice(orvdDeviceTypeEnum type) const;
    void SetDefaultDevice(orvdDeviceTypeEnum type, const DevicePtr& device);
    // The automatic-pick taps of the port count for a drop count (1..128), else the next larger
    // non-empty family, else the next smaller; "No Taps available" without any.
    std::shared_ptr<const DeviceCollection> TapFamily(std::int32_t dropCount) const;
    void SortTaps();
    void Clear();

  private:
    std::weak_ptr<Project> project_;
    std::vector<DevicePtr> devices_;
    std::map<std::int32_t, DevicePtr> defaults_;
    std::map<std::int32_t, std::shared_ptr<DeviceCollection>> families_;
};

}  // namespace brannoc
