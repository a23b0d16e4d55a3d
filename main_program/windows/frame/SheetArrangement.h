#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

class QMdiArea;

namespace orvdesk {

// How the Window menu lays out the branch sheets in the frame. The tool windows that share the
// frame's area keep their places, and the sheets are laid out beside them: the tool windows are
// arranged by their own command.
enum class SheetArrangement { Cascade, Tile, Icons };

// Places for `count` windows in an area of `area`, the first window first.
// Cascade: each window down and right of the one before by `step`, all of one size.
std::vector<QRect> CascadePlaces(QSize area, int count, int step);
// Tile: up to three windows as full-width bands one above the other, more in a grid of
// columns whose rows share the height.
std::vector<QRect> TilePlaces(QSize area, int count);

// The place of a new sheet among the windows at `taken`: the part of the area that no window
// covers and that holds most of `wanted` (at least `minimum`), with a sheet of up to `wanted`
// centred in it. Where no such part is free, a sheet of `minimum` where it covers the least.
QRect FreePlace(QSize area, const std::vector<QRect>& taken, QSize wanted, QSize minimum);

// The place of a new branch sheet, the first of a cascade: FreePlace among the tool windows at
// `tools`, with room left in the free part for `cascadeRoom` (the steps of the sheets that
// cascade from it) where the part holds more than `minimum`. The windows at `coverable` (the diagram, which a designer opens beside the
// sheets and closes again) are kept clear where a place as large is free of them; else the
// sheet goes over them rather than open smaller.
QRect NewSheetPlace(QSize area, const std::vector<QRect>& tools,
                    const std::vector<QRect>& coverable, QSize wanted, QSize minimum,
                    QSize cascadeRoom);

// The place of a sheet that cascades from the one at `before`: a `step` down and right at its
// size, or only right, while that covers no more of the tool windows at `tools` and no more of
// the area's outside; else back at `home`, where the cascade began, at the same size.
QRect CascadedSheetPlace(QSize area, const std::vector<QRect>& tools, const QRect& before,
                         const QRect& home, QPoint step);

// The place of a tool window that opens among the others: up to `wanted` (at least `minimum`)
// in the part of the area that no window of `tools` covers, at the corner of it where it covers
// least of the `sheets`. Where no part is free, one of `minimum` where it covers the least of
// the tool windows and none of `keepClear` (windows whose contents a designer reads while
// working: the item detail's levels, the toolbox's rows).
QRect ToolWindowPlace(QSize area, const std::vector<QRect>& tools,
                      const std::vector<QRect>& keepClear, const std::vector<QRect>& sheets,
                      QSize wanted, QSize minimum);

// The part of the area that Cascade and Tile lay the sheets out in: the largest that none of the
// tool windows at `tools` covers, holding at least `minimum`. The windows at `coverable` (the
// diagram) are kept clear where the part is as large without them, as a new sheet keeps clear
// of them. The whole area where no part that size is free.
QRect SheetsRoom(QSize area, const std::vector<QRect>& tools, const std::vector<QRect>& coverable,
                 QSize minimum);
// SheetsRoom's part where one that size is free; none where none is.
std::optional<QRect> FreeSheetsRoom(QSize area, const std::vector<QRect>& tools,
                                    const std::vector<QRect>& coverable, QSize minimum);

// Arranges the open, not minimised branch sheets of the area, the most recently active first,
// in the room the docked tool windows leave them; Icons puts the minimised ones in a row along
// the bottom edge instead.
void ArrangeSheets(QMdiArea& area, SheetArrangement how);

}  // namespace orvdesk
