#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>

#include <automation/Error.h>

#include "PaletteSurface.h"

namespace welmar {

// The drop-down symbol palette. One object serves all ten palettes: Index picks the palette
// whose cell captions and codes it answers. It borrows the toolbar's palette surface: while
// shown, the surface is a frameless popup window of its own, holding the keyboard and the
// mouse, and any activation change of the toolbar window closes it.
//
// The surface stays the toolbar's: the palette only watches it, so a surface that goes away
// first leaves the palette uncreated instead of holding a dangling pointer.
//
// Positions and sizes are in screen pixels.
class MenuToolbar : public QObject {
    Q_OBJECT
  public:
    explicit MenuToolbar(QObject* parent = nullptr);
    // Gives the surface back to its home window, as Destroy does.
    ~MenuToolbar() override;

    // The caption and command key of a cell of palette Index: empty for a cell without a symbol,
    // for an Index outside 1 to 10 and a row outside 1 to 5. A column outside 1 to 4 is logged
    // as a failure and answers the empty text as well.
    std::string Caption(std::int32_t column, std::int32_t row) const;
    std::string Command(std::int32_t column, std::int32_t row) const;

    std::int32_t Index() const { return index_; }
    void SetIndex(std::int32_t index) { index_ = index; }

    // The surface held, or none.
    PaletteSurface* DropDownObject() const { return surface_; }
    bool IsCreated() const { return surface_ != nullptr; }

    // Adopts the surface: its parent widget becomes the home window it goes back to. A palette
    // holding a surface destroys first. A surface that is none or has no home window leaves
    // the palette uncreated; the failure is logged and kept in LastCreateError, never thrown.
    void Create(PaletteSurface* surface);
    const std::optional<automation::Error>& LastCreateError() const { return createError_; }
    // Stops watching the toolbar window and gives the surface back to its home window.
    void Destroy();

    // Shows the palette with its top-left corner at the screen position (x, y).
    void Show(int x, int y);
    // Closes the palette and raises Hidden, also when it was not shown.
    void Hide();
    bool IsShown() const { return isShown_; }

    // Whether the point, relative to the surface, lies on it while shown: its right and bottom
    // edges are outside.
    bool InRect(int x, int y) const;
    // Gives the shown surface a new size, its top-left corner kept, cut at the screen's work
    // area.
    void Resize(int width, int height);

    // The cell last pointed at by PaintPalette, (0, 0) when none. It outlives Hide and changes
    // of Index.
    std::int32_t CurrentColumn() const { return currentColumn_; }
    std::int32_t CurrentRow() const { return currentRow_; }
    void SetCurrentCell(std::int32_t column, std::int32_t row);

    static constexpr const char* kSourcePrefix = "Welmar.DropDownToolWindow.";

  signals:
    // Raised at the end of every Hide.
    void Hidden();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::string cellText(std::int32_t column, std::int32_t row, bool caption,
                         const char* member) const;
    void unhook();
    void forgetSurface();

    std::int32_t index_ = 0;
    QPointer<PaletteSurface> surface_;
    QPointer<QWidget> home_;
    QPointer<QWidget> watched_;
    QPointer<PaletteSurface> paletteWindow_;
    bool isShown_ = false;
    bool hiding_ = false;
    std::int32_t currentColumn_ = 0;
    std::int32_t currentRow_ = 0;
    std::optional<automation::Error> createError_;
    QMetaObject::Connection surfaceGone_;
};

}  // namespace welmar
