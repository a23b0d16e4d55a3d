#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// The equipment toolbox's seven rows, one per device group: the device types, with taps split
// by their port count.
class ToolboxGroups {
  public:
    static constexpr int kRows = 7;

    struct Row {
        std::int32_t word;          // string table text naming the group in tool tips
        const char* insertCaption;  // the insert button
        const char* insertWord;     // what the insert button hands to the insertion
        brannoc::orvdDeviceTypeEnum type;
    };
    // Rows 1 to 7 at indexes 0 to 6.
    static const std::array<Row, kRows>& Rows();
    static const Row& At(int row) { return Rows()[static_cast<std::size_t>(row - 1)]; }

    // The row that lists a device; 0 for a type the toolbox does not show.
    static int RowOf(const brannoc::Device& device);
    // The toolbar button's caption: the type's marker and the key-in code.
    static std::string ButtonCaption(const brannoc::Device& device,
                                     const std::string& decimalSeparator);
    // A pick in rows 1 to 4 and 7 chooses the default device of the row's type; rows 5 and 6
    // list taps only and choose nothing.
    static bool PickSetsDefault(int row) { return row >= 1 && row <= 7 && row != 5 && row != 6; }
};

}  // namespace orvdesk
