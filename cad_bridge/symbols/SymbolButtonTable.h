#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace welmar {

// One fixed symbol button: the band (named only by the first row of each band, empty on the
// others), a separator before it, its caption, the command key it sends and its picture.
struct ButtonRow {
    std::string_view band;
    bool beginGroup;
    std::string_view caption;
    std::string_view code;
    std::int32_t picture;
};

// The rows in the order the bands are filled. The "Design" band takes its rows in three runs,
// with the catalogue's symbol groups between them.
std::span<const ButtonRow> BaseRows();
std::span<const ButtonRow> StrandRows();
std::span<const ButtonRow> DesignCableRows();
std::span<const ButtonRow> DesignDataBlockRows();
std::span<const ButtonRow> DesignPowerRows();

}  // namespace welmar
