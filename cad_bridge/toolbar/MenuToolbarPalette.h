#pragma once

#include "ToolbarPalette.h"
#include "symbols/qt/MenuToolbar.h"

namespace welmar {

// The toolbar's palette: the drop-down palette object and its module behind the interface the
// toolbar window drives. The toolbar's palette picture must be a PaletteSurface.
class MenuToolbarPalette : public ToolbarPalette {
  public:
    void Create(QWidget* picture) override;
    void Destroy() override;
    void SetIndex(int index) override { palette_.SetIndex(index); }
    void Show(QPoint screen) override { palette_.Show(screen.x(), screen.y()); }
    void Hide() override { palette_.Hide(); }
    bool IsShown() const override { return palette_.IsShown(); }
    bool InRect(QPoint point) const override { return palette_.InRect(point.x(), point.y()); }
    std::string Command(int column, int row) const override {
        return palette_.Command(column, row);
    }
    void SizePalette(QWidget* picture) override;
    void SetPicture(QWidget* picture, int resource) override;
    Cell PaintPalette(QPoint point, int button) override;
    // Takes a Qt key.
    Key PaletteKey(int keyCode) override;

    MenuToolbar& Palette() { return palette_; }

  private:
    MenuToolbar palette_;
};

}  // namespace welmar
