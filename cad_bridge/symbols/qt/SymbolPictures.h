#pragma once

#include <QImage>
#include <QPixmap>

#include <cstdint>

namespace welmar {

struct SymbolTool;

// The bridge's own pictures, drawn at first use and kept: the toolbar pictures 110 to 236
// (16 x 16, the symbol on white) and the palette pictures 90 to 99 (204 x 170, the palette's
// symbols on black in a 4 x 5 grid of cells 51 x 34 apart, white bands between them). A number
// without a picture gives a null image.
QImage BridgePicture(std::int32_t resId);

// The picture as a button shows it: white is transparent.
QPixmap ToolbarPixmap(std::int32_t resId);

// A symbol button's picture: our own bitmap, or the catalogue symbol's, white transparent in
// both. Null when the tool has neither.
QPixmap SymbolToolPixmap(const SymbolTool& tool);

// White as the transparent colour of a picture.
QPixmap MaskWhite(const QImage& image);

}  // namespace welmar
