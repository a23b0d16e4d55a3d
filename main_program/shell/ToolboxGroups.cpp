/*
 * Sorts equipment devices into the toolbox's rows and builds the captions of their buttons. RowOf
 * counts rows from 1, and At subtracts one to index the table, so the order of the table and the
 * numbers in the switch must be changed together. The one piece of state is a constant table,
 * built on first use.
 */
#include "ToolboxGroups.h"

namespace orvdesk {

const std::array<ToolboxGroups::Row, ToolboxGroups::kRows>& ToolboxGroups::Rows() {
    static const std::array<Row, kRows> rows = {{
        {220, "*", "*", brannoc::orvdDeviceTypeActive},
        {221, "n", "c", brannoc::orvdDeviceTypeCable},
        {222, "/", "/", brannoc::orvdDeviceTypeCoupler},
        {223, "-2", "t2", brannoc::orvdDeviceTypeTap},
        {224, "-4", "t4", brannoc::orvdDeviceTypeTap},
        {225, "-8", "t8", brannoc::orvdDeviceTypeTap},
        {226, "+", "+", brannoc::orvdDeviceTypePowerSupply},
    }};
    return rows;
}

int ToolboxGroups::RowOf(const brannoc::Device& device) {
    switch (device.DeviceType()) {
        case brannoc::orvdDeviceTypeActive:
            return 1;
        case brannoc::orvdDeviceTypeCable:
            return 2;
        case brannoc::orvdDeviceTypeCoupler:
            return 3;
        case brannoc::orvdDeviceTypeTap:
            // Four ports give row 5 and eight give row 6; any other count, two included, falls to
            // row 4.
            return device.NumberOfPorts() == 4 ? 5 : device.NumberOfPorts() == 8 ? 6 : 4;
        case brannoc::orvdDeviceTypePowerSupply:
            return 7;
        default:
            return 0;
    }
}

std::string ToolboxGroups::ButtonCaption(const brannoc::Device& device,
                                         const std::string& decimalSeparator) {
    std::string marker;
    switch (device.DeviceType()) {
        case brannoc::orvdDeviceTypeActive:
            marker = "*";
            break;
        case brannoc::orvdDeviceTypeCable:
            marker = decimalSeparator;
            break;
        case brannoc::orvdDeviceTypeCoupler:
            marker = "/";
            break;
        case brannoc::orvdDeviceTypeTap:
            // With "." as the separator and key-in code 12, a tap reads "-.12". The port count is
            // not part of the caption.
            marker = "-" + decimalSeparator;
            break;
        case brannoc::orvdDeviceTypePowerSupply:
            marker = "+";
            break;
        default:
            break;
    }
    return marker + std::to_string(device.KeyinCode());
}

}  // namespace orvdesk
