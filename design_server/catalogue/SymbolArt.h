#pragma once

#include "SymbolCanvas.h"

namespace brannoc {

// The drawings of the built-in CAD symbols: for each symbol id a pictogram of the equipment it
// stands for, described as a few shapes on the canvas's design grid.
class SymbolArt {
  public:
    // Whether the id has a drawing.
    static bool Has(int symbol);
    // Draws the symbol onto the canvas; returns false, drawing nothing, for an id without one.
    static bool Draw(int symbol, SymbolCanvas& canvas);
};

}  // namespace brannoc
