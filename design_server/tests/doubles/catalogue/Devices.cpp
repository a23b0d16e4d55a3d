/*
 * Keeps devices in the order they were added and finds them by type and key-in code, by default or
 * by tap size. Adding a device touches only the flat list; the tap families are a separate index
 * that SortTaps rebuilds, so it must run after taps are added or changed and before TapFamily is
 * asked.
 */
#include "Devices.h"

#include <model/ErrorHandler.h>
#include <model/Project.h>
#include <model/orvdErrorEnum.h>

namespace brannoc {

Devices::DevicePtr Devices::Add(const std::string& name, orvdDeviceTypeEnum type) {
    auto device = std::make_shared<Device>();
    device->name_ = name;
    device->type_ = type;
    std::int16_t code = 1;
    // With codes 1 and 2 taken for this type, the loop stops at 3. Codes are counted per type, so
    // a tap and a coupler may share one.
    while (ItemType(type, code)) {
        ++code;
    }
    device->keyin_ = code;
    devices_.push_back(device);
    return device;
}

Devices::DevicePtr Devices::ItemType(orvdDeviceTypeEnum type, std::int16_t keyin) const {
    for (const auto& device : devices_) {
        if (device->DeviceType() == type && device->KeyinCode() == keyin) {
            return device;
        }
    }
    return nullptr;
}

Devices::DevicePtr Devices::DefaultDevice(orvdDeviceTypeEnum type) const {
    // A default stored as null counts as unset, and the first device added of that type is used.
    if (const auto found = defaults_.find(type); found != defaults_.end() && found->second) {
        return found->second;
    }
    for (const auto& device : devices_) {
        if (device->DeviceType() == type) {
            return device;
        }
    }
    return nullptr;
}

void Devices::SetDefaultDevice(orvdDeviceTypeEnum type, const DevicePtr& device) {
    defaults_[type] = device;
    // The default is stored first, so a client that asks for it while handling the event gets the
    // new one.
    if (const auto project = project_.lock()) {
        project->RaiseDeviceDefaultChange(type);
    }
}

void Devices::SortTaps() {
    families_.clear();
    for (const auto& device : devices_) {
        if (device->DeviceType() == orvdDeviceTypeTap && device->AutoPick()) {
            auto& family = families_[device->NumberOfPorts()];
            if (!family) {
                family = std::make_shared<DeviceCollection>();
            }
            family->Add(device);
        }
    }
}

std::shared_ptr<const Devices::DeviceCollection> Devices::TapFamily(std::int32_t dropCount) const {
    // With families of 2 and 8 ports, a count of 4 finds 8 on the way up, and 16 finds 8 on the
    // way down.
    const std::int32_t ports = dropCount < 1 ? 1 : dropCount > 128 ? 128 : dropCount;
    for (std::int32_t p = ports; p <= 128; ++p) {
        if (const auto found = families_.find(p); found != families_.end()) {
            return found->second;
        }
    }
    for (std::int32_t p = ports - 1; p >= 1; --p) {
        if (const auto found = families_.find(p); found != families_.end()) {
            return found->second;
        }
    }
    ErrorHandler::Raise(library_error::TapsOrImportFile, "Taps");
}

void Devices::Clear() {
    devices_.clear();
    defaults_.clear();
    families_.clear();
}

}  // namespace brannoc
