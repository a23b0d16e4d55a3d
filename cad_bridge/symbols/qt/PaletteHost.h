#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <string>

#include "MenuToolbar.h"

class QWidget;

namespace welmar {

class PaletteSurface;

// What the toolbar window does with its palette: opens palette n below its top-left corner,
// hands the surface's pointer and key events to it, and passes a picked cell's command key on.
// Each handler logs a failing step under the toolbar's source for it and goes on.
class PaletteHost : public QObject {
    Q_OBJECT
  public:
    // Where a picked cell's key goes: the toolbar's delayed command, with no design item. An
    // empty key is handed on too (a column picked outside the rows); the controller ignores it.
    using CommandSink = std::function<void(const std::string& code)>;

    // Adopts `surface` (a child of the toolbar window) as the palette's surface.
    PaletteHost(QWidget* toolbarWindow, PaletteSurface* surface, CommandSink command,
                QObject* parent = nullptr);
    ~PaletteHost() override;

    MenuToolbar& Palette() { return palette_; }

    // Opens palette 1 to 10 (the toolbar's tool 10000 + n) with no cell current, 35 px right of
    // and 45 px below the toolbar window's top-left corner.
    void OpenPalette(int index);

    // The surface's events, in its pixels.
    void MouseDown(QPoint position);
    void MouseMove(QPoint position);
    void MouseUp(QPoint position);
    // A key pressed while the palette is shown; the codes of PaletteView::PaletteKey.
    void KeyDown(int keyCode);

    static constexpr QPoint kDropOffset{35, 45};

  private:
    QPointer<QWidget> window_;
    MenuToolbar palette_;
    CommandSink command_;
};

}  // namespace welmar
