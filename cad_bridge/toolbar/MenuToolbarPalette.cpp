#include "MenuToolbarPalette.h"

#include "symbols/qt/PaletteSurface.h"
#include "symbols/qt/PaletteView.h"
#include "symbols/qt/SymbolPictures.h"

namespace welmar {

void MenuToolbarPalette::Create(QWidget* picture) {
    // A picture of another kind is no surface: the palette logs it and stays uncreated.
    palette_.Create(qobject_cast<PaletteSurface*>(picture));
}

void MenuToolbarPalette::Destroy() {
    palette_.Destroy();
}

void MenuToolbarPalette::SizePalette(QWidget*) {
    PaletteView::SizePalette(palette_);
}

void MenuToolbarPalette::SetPicture(QWidget*, int resource) {
    // The palette draws on the surface it holds, whatever picture the caller names.
    if (PaletteSurface* surface = palette_.DropDownObject())
        surface->SetPicture(BridgePicture(resource));
}

ToolbarPalette::Cell MenuToolbarPalette::PaintPalette(QPoint point, int) {
    std::int32_t column = 0;
    std::int32_t row = 0;
    PaletteView::PaintPalette(palette_, point.x(), point.y(), column, row);
    return Cell{column, row};
}

ToolbarPalette::Key MenuToolbarPalette::PaletteKey(int keyCode) {
    const PaletteView::KeyAction action =
        PaletteView::PaletteKey(palette_, PaletteView::PaletteKeyCode(keyCode));
    Key key;
    key.handled = action.handled;
    key.escape = action.escape;
    key.pick = action.pick;
    key.button = action.button;
    key.point = QPoint(action.x, action.y);
    return key;
}

}  // namespace welmar
