/*
 * Turns the palette surface's pointer and key events into painting, closing and commands. The
 * constructor gives the surface to palette_ and connects its signals to the handlers; OpenPalette
 * then shows one palette on it. The pointer handlers leave finding the cell to
 * PaletteView::PaintPalette, and a release closes the palette and sends the cell's key to
 * command_. Keys are replayed through MouseMove and MouseUp, so both kinds of input share one
 * path.
 */
#include "PaletteHost.h"

#include <QWidget>

#include "PaletteSurface.h"
#include "PaletteView.h"
#include "SymbolPictures.h"
#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

// Opening a palette is part of a tool click, which goes on quietly past a failing step.
template <typename Step>
void Quietly(Step&& step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

PaletteHost::PaletteHost(QWidget* toolbarWindow, PaletteSurface* surface, CommandSink command,
                         QObject* parent)
    : QObject(parent), window_(toolbarWindow), command_(std::move(command)) {
    // Runs before the null check on purpose: Create accepts null, logs the failure and keeps it in
    // LastCreateError. The check only guards the connections.
    palette_.Create(surface);
    if (!surface)
        return;
    connect(surface, &PaletteSurface::Pressed, this,
            [this](QPoint position, Qt::MouseButton) { MouseDown(position); });
    connect(surface, &PaletteSurface::Moved, this,
            [this](QPoint position, Qt::MouseButtons) { MouseMove(position); });
    connect(surface, &PaletteSurface::Released, this,
            [this](QPoint position, Qt::MouseButton) { MouseUp(position); });
    connect(surface, &PaletteSurface::KeyPressed, this,
            [this](int key, Qt::KeyboardModifiers) { KeyDown(PaletteView::PaletteKeyCode(key)); });
}

PaletteHost::~PaletteHost() {
    Quietly([&] { palette_.Destroy(); });
}

void PaletteHost::OpenPalette(int index) {
    Quietly([&] { PaletteView::SizePalette(palette_); });
    palette_.SetIndex(index);
    Quietly([&] {
        // Palette 1 takes picture 90 and palette 10 picture 99.
        if (PaletteSurface* surface = palette_.DropDownObject())
            surface->SetPicture(BridgePicture(89 + index));
    });
    Quietly([&] {
        // With the window frame at (100, 200) the palette opens at (135, 245). If the window is
        // gone, the offset counts from (0, 0).
        const QPoint corner = window_ ? window_->frameGeometry().topLeft() : QPoint();
        palette_.Show(corner.x() + kDropOffset.x(), corner.y() + kDropOffset.y());
    });
    Quietly([&] {
        std::int32_t column = 0;
        std::int32_t row = 0;
        PaletteView::PaintPalette(palette_, 0, 0, column, row);
    });
}

void PaletteHost::MouseDown(QPoint position) {
    if (!palette_.IsShown())
        return;
    CadBridge::Logged("WelmarfrmToolbar.MouseDown", [&] {
        if (palette_.InRect(position.x(), position.y())) {
            std::int32_t column = 0;
            std::int32_t row = 0;
            PaletteView::PaintPalette(palette_, position.x(), position.y(), column, row);
        } else {
            palette_.Hide();
        }
    });
}

void PaletteHost::MouseMove(QPoint position) {
    CadBridge::Logged("WelmarfrmToolbar.MouseMove", [&] {
        std::int32_t column = 0;
        std::int32_t row = 0;
        PaletteView::PaintPalette(palette_, position.x(), position.y(), column, row);
    });
}

void PaletteHost::MouseUp(QPoint position) {
    std::int32_t column = 0;
    std::int32_t row = 0;
    CadBridge::Logged("WelmarfrmToolbar.MouseUp", [&] {
        PaletteView::PaintPalette(palette_, position.x(), position.y(), column, row);
    });
    // Closing comes after the cell is read and before the command runs, in a step of its own, so
    // that a failed painting does not leave the palette open. Command can still answer afterwards,
    // since Hide leaves the index alone.
    CadBridge::Logged("WelmarfrmToolbar.MouseUp", [&] { palette_.Hide(); });
    CadBridge::Logged("WelmarfrmToolbar.MouseUp", [&] {
        if (column > 0 && command_)
            command_(palette_.Command(column, row));
    });
}

void PaletteHost::KeyDown(int keyCode) {
    if (!palette_.IsShown())
        return;
    const PaletteView::KeyAction action = [&] {
        try {
            return PaletteView::PaletteKey(palette_, keyCode);
        } catch (...) {
            CadBridge::LogError("WelmarfrmToolbar.KeyDown");
            return PaletteView::KeyAction{};
        }
    }();
    if (!action.handled)
        return;
    // Escape is replayed as a release at (-1, -1), a point off the surface, so it closes the
    // palette through MouseUp like a release outside it.
    if (action.pick)
        MouseUp(QPoint(action.x, action.y));
    else if (action.escape)
        MouseUp(QPoint(-1, -1));
    else
        MouseMove(QPoint(action.x, action.y));
}

}  // namespace welmar
