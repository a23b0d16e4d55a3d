#pragma once

#include <cstdint>

namespace brannoc {

// What the project is busy with; the project only stores and announces it.
enum orvdStatusEnum : std::int32_t {
    orvdStatusIdle = 0,
    orvdStatusLoading = 10,
    orvdStatusConvertingOldFormat = 11,
    orvdStatusLoadingEquipment = 12,
    orvdStatusLoadingSettings = 13,
    orvdStatusLoadingDAProject = 14,
    orvdStatusRemovingDevice = 15,
    orvdStatusUpdatingBranchConnections = 16,
    orvdStatusSaving = 20,
    orvdStatusAutoSaving = 21,
};

}  // namespace brannoc
