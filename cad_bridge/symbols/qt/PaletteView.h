#pragma once

#include <cstdint>

namespace welmar {

class MenuToolbar;

// Sizing, painting and keys of the drop-down palette, for the toolbar window that hosts it.
// A palette without a surface fails with error 91; the host logs it under its own source.
namespace PaletteView {

inline constexpr int kPaletteWidth = 206;
inline constexpr int kPaletteHeight = 196;

// Gives the surface its palette size and clears it to its picture.
void SizePalette(MenuToolbar& palette);

// Repaints the frame and the caption strip over the picture for the point (x, y) in palette
// pixels, makes the cell under it current and shows its caption. `column` and `row` are written
// only when the point lies in a column or a row, so callers pass them in as 0.
void PaintPalette(MenuToolbar& palette, int x, int y, std::int32_t& column, std::int32_t& row);

// A key as a pointer action on the current cell: Enter and Space pick it, Escape closes the
// palette, the arrows move to the neighbouring cell. Key codes: 13 Enter, 32 Space, 27 Escape,
// 37 to 40 Left, Up, Right, Down; any other key is not handled.
struct KeyAction {
    bool handled = false;
    bool escape = false;
    bool pick = false;
    int button = 1;
    int x = 0;
    int y = 0;
};
KeyAction PaletteKey(const MenuToolbar& palette, int keyCode);

// The key code PaletteKey takes for a Qt key.
int PaletteKeyCode(int qtKey);

}  // namespace PaletteView
}  // namespace welmar
