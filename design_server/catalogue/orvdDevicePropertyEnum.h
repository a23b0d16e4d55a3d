/*
 * Gives each reportable device property a fixed number, running from 1 to 32 without gaps.
 * Listeners compare these numbers, so an existing one must keep its meaning.
 */
#pragma once

#include <cstdint>

namespace brannoc {

// Which property of a device changed, as DevicePropertyChange reports it.
enum orvdDevicePropertyEnum : std::int32_t {
    // Numbering starts at 1, so a zeroed value matches no property.
    orvdDevicePropertyAutoActiveKeyIn = 1,
    orvdDevicePropertyAutoPick = 2,
    orvdDevicePropertyCableType = 3,
    orvdDevicePropertyCadItem = 4,
    orvdDevicePropertyComment = 5,
    orvdDevicePropertyCost = 6,
    orvdDevicePropertyKeyInCode = 7,
    orvdDevicePropertyLaborAerial = 8,
    orvdDevicePropertyLaborUG = 9,
    orvdDevicePropertyLegData = 10,
    orvdDevicePropertyLoopResistance = 11,
    orvdDevicePropertyMaxCascade = 12,
    orvdDevicePropertyMaxCurrentInput = 13,
    orvdDevicePropertyMaxCurrentOutput = 14,
    orvdDevicePropertyMTBF = 15,
    orvdDevicePropertyMinInputLevel = 16,
    orvdDevicePropertyMinVoltage = 17,
    orvdDevicePropertyName = 18,
    orvdDevicePropertyNumberOfOutputs = 19,
    orvdDevicePropertyOperatingCost = 20,
    orvdDevicePropertyPortLoss = 21,
    orvdDevicePropertyPowerPorts = 22,
    orvdDevicePropertyPSAmperage = 23,
    orvdDevicePropertyPSEfficiency = 24,
    orvdDevicePropertyPSMaxPercentLoad = 25,
    orvdDevicePropertyPSVoltageIn = 26,
    orvdDevicePropertyPSVoltageOut = 27,
    orvdDevicePropertySelfTermTap = 28,
    orvdDevicePropertyStockCode = 29,
    orvdDevicePropertyThruLoss = 30,
    // Sits at 31, away from its alphabetical place after Cost. Sorting it in and renumbering would
    // move KeyInCode through ThruLoss from 7-30 to 8-31.
    orvdDevicePropertyInToolbox = 31,
    orvdDevicePropertyWattage = 32,
};

}  // namespace brannoc
