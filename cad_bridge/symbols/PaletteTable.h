#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace welmar {

// One cell of a symbol palette: the name shown in the caption strip and the command key it
// sends; both empty for a cell without a symbol.
struct PaletteCell {
    std::string_view caption;
    std::string_view code;
};

// One of the ten drop-down palettes: its entry in the toolbar's "Symbols" menu (tool id
// 10000 + its number, named "Menu" + short name), its picture and its 4 x 5 cells by row.
struct Palette {
    std::string_view shortName;
    std::string_view caption;
    std::int32_t picture;
    std::array<std::array<PaletteCell, 4>, 5> rows;
};

inline constexpr int kPaletteCount = 10;
inline constexpr int kPaletteColumns = 4;
inline constexpr int kPaletteRows = 5;
inline constexpr std::int32_t kPaletteToolBase = 10000;

// The palettes in their order, palette 1 first.
std::span<const Palette> Palettes();

}  // namespace welmar
