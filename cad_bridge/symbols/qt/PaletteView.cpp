#include "PaletteView.h"

#include <qdrawutil.h>
#include <QPainter>

#include <algorithm>

#include <automation/Error.h>

#include "MenuToolbar.h"

namespace welmar::PaletteView {
namespace {

constexpr int kColumnPitch = 51;
constexpr int kRowPitch = 34;

PaletteSurface& SurfaceOf(const MenuToolbar& palette, const char* member) {
    PaletteSurface* surface = palette.DropDownObject();
    if (!surface)
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          std::string("Welmar.modMenuToolbar.") + member);
    return *surface;
}

}  // namespace

void SizePalette(MenuToolbar& palette) {
    PaletteSurface& surface = SurfaceOf(palette, "SizePalette");
    surface.resize(kPaletteWidth, kPaletteHeight);
    surface.Clear();
}

void PaintPalette(MenuToolbar& palette, int x, int y, std::int32_t& column, std::int32_t& row) {
    PaletteSurface& surface = SurfaceOf(palette, "PaintPalette");
    QImage& image = surface.Image();
    const int w = image.width();
    const int h = image.height();
    const QPalette colours = surface.palette();

    QPainter p(&image);
    // A raised frame: dark on all four edges, light just inside the left and top ones. The
    // picture inside is never repainted.
    p.setPen(colours.color(QPalette::Dark));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(colours.color(QPalette::Light));
    p.drawLine(1, h - 2, 1, 2);
    p.drawLine(1, 1, w - 2, 1);

    // The grid and the caption strip follow from the client size: four columns and five rows
    // at 206 x 196.
    const QRect grid(QPoint(3, 3), QPoint(w - 9 - 1, h - 51 - 1));
    const int gridRight = grid.right() + 1;
    const int gridBottom = grid.bottom() + 1;
    for (int left = grid.left(), n = 1; left <= gridRight; left += kColumnPitch, ++n)
        if (x >= left + 1 && x <= left + kColumnPitch - 1)
            column = n;
    for (int top = grid.top(), n = 1; top <= gridBottom; top += kRowPitch, ++n)
        if (y >= top + 1 && y <= top + kRowPitch - 1)
            row = n;

    QString text;
    if (column <= 0 || row <= 0) {
        palette.SetCurrentCell(0, 0);
    } else {
        palette.SetCurrentCell(column, row);
        text = QString::fromStdString(palette.Caption(column, row));
    }

    // The strip is a sunken status pane with the caption at its left.
    const QRect strip(QPoint(grid.left() + 1, gridBottom + 27),
                      QPoint(gridRight + 6 - 1, gridBottom + 27 + 20 - 1));
    p.fillRect(strip, colours.color(QPalette::Window));
    qDrawShadePanel(&p, strip, colours, true, 1);
    p.setFont(surface.font());
    p.setPen(colours.color(QPalette::WindowText));
    p.drawText(strip.adjusted(3, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.end();
    surface.Refresh();
}

KeyAction PaletteKey(const MenuToolbar& palette, int keyCode) {
    KeyAction action;
    // One pixel past the grid lines at the current cell's top-left corner; with no cell current
    // that lies one pitch left of and above the first cell, which no arrow brings back.
    action.x = kColumnPitch * (palette.CurrentColumn() - 1) + 4;
    action.y = kRowPitch * (palette.CurrentRow() - 1) + 4;
    switch (keyCode) {
        case 13:
        case 32:
            action.handled = true;
            action.pick = true;
            break;
        case 27:
            action.handled = true;
            action.escape = true;
            break;
        case 37:
            action.handled = true;
            action.x = std::max(0, action.x - kColumnPitch);
            break;
        case 38:
            action.handled = true;
            action.y = std::max(0, action.y - kRowPitch);
            break;
        case 39:
            action.handled = true;
            action.x += kColumnPitch;
            break;
        case 40:
            action.handled = true;
            action.y += kRowPitch;
            break;
        default:
            break;
    }
    return action;
}

int PaletteKeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        default:
            // Letters and digits share their codes with Qt's.
            return qtKey;
    }
}

}  // namespace welmar::PaletteView
