#pragma once

#include <QPoint>

#include <string>

class QWidget;

namespace welmar {

// The drop-down symbol palettes as the toolbar window drives them: the palette object and the
// procedures of its module. Points are in palette pixels. Seam: the palettes themselves come with
// the next issue; until then the toolbar runs on IdlePalette, which never shows.
class ToolbarPalette {
  public:
    struct Cell {
        int column = 0;  // 0: no cell under the point
        int row = 0;
    };
    struct Key {
        bool handled = false;
        QPoint point;
        int button = 0;
        bool escape = false;
        bool pick = false;
    };

    virtual ~ToolbarPalette() = default;

    // The palette object.
    virtual void Create(QWidget* picture) = 0;
    virtual void Destroy() = 0;
    virtual void SetIndex(int index) = 0;
    virtual void Show(QPoint screen) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual bool InRect(QPoint point) const = 0;
    // The block code of a cell; empty outside the grid.
    virtual std::string Command(int column, int row) const = 0;

    // The palette module.
    virtual void SizePalette(QWidget* picture) = 0;
    // The palette picture shows one of the program's palette bitmaps (90 to 99).
    virtual void SetPicture(QWidget* picture, int resource) = 0;
    virtual Cell PaintPalette(QPoint point, int button) = 0;
    virtual Key PaletteKey(int keyCode) = 0;
};

// The palette before there are palettes: never shown, no cells.
class IdlePalette : public ToolbarPalette {
  public:
    void Create(QWidget*) override {}
    void Destroy() override {}
    void SetIndex(int) override {}
    void Show(QPoint) override {}
    void Hide() override {}
    bool IsShown() const override { return false; }
    bool InRect(QPoint) const override { return false; }
    std::string Command(int, int) const override { return {}; }
    void SizePalette(QWidget*) override {}
    void SetPicture(QWidget*, int) override {}
    Cell PaintPalette(QPoint, int) override { return {}; }
    Key PaletteKey(int) override { return {}; }
};

}  // namespace welmar
