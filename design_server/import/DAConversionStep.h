#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <catalogue/Device.h>
#include <catalogue/Devices.h>
#include <model/ErrorHandler.h>
#include <model/Project.h>

namespace brannoc {

// Runs one step of an import's conversion. A step that fails is logged under `source` and
// skipped, so one bad value of the other vendor's files never costs the rest of the import.
// Returns whether the step succeeded, for the steps that later ones depend on.
template <class Step>
bool DAConversionStep(const std::string& source, Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        ErrorHandler::LogError(source);
        return false;
    }
}

// A device of the import, made quietly by the catalogue; none when the catalogue refuses it
// (an empty or numeric name, an unknown CAD symbol), which is logged under `source`.
inline std::shared_ptr<Device> DAAddDevice(Project& project, const std::string& source,
                                           const std::string& name, orvdDeviceTypeEnum type,
                                           std::int16_t keyinCode, const std::string& cadSymbol) {
    std::shared_ptr<Device> device;
    DAConversionStep(source, [&] {
        device = project.Devices()->AddFromImport(name, type, keyinCode, cadSymbol);
    });
    return device;
}

}  // namespace brannoc
