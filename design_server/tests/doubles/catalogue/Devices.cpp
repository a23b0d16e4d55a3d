#include "Devices.h"

#include <model/ErrorHandler.h>
#include <model/Project.h>
#include <model/orvdErrorEnum.h>

namespace brannoc {

Devices::DevicePtr Devices::DefaultDevice(orvdDeviceTypeEnum type) const {
    if (const auto found = defaults_.find(type); found != defaults_.end() && found->second) {
        return found->second;
    }
    const auto list = byType_.find(type);
    return list != byType_.end() && list->second.Count() > 0 ? list->second.Item(1) : nullptr;
}

void Devices::SetDefaultDevice(orvdDeviceTypeEnum type, const DevicePtr& device) {
    defaults_[type] = device;
    if (const auto project = project_.lock()) {
        project->RaiseDeviceDefaultChange(type);
    }
}

const Devices::DeviceCollection& Devices::TapFamily(std::int32_t dropCount) const {
    const auto found = families_.find(dropCount < 1 ? 1 : dropCount);
    if (found == families_.end() || found->second.Count() == 0) {
        ErrorHandler::Raise(library_error::TapsOrImportFile, "Taps");
    }
    return found->second;
}

Devices::DevicePtr Devices::AddTest(std::string name, orvdDeviceTypeEnum type, std::int16_t keyin,
                                    std::int16_t outputs) {
    auto device = std::make_shared<Device>();
    device->name = std::move(name);
    device->type = type;
    device->keyin = keyin;
    device->outputs = outputs;
    byType_[type].Add(device, "DV" + std::to_string(keyin));
    return device;
}

}  // namespace brannoc
