#pragma once

#include <string>

#include "CadWindows.h"

namespace fennick {

// The main window of AutoCAD or AutoCAD LT with a drawing open: the first top-level window,
// front first, whose title (its first 254 characters) starts with "AutoCAD", in that case, and
// holds a "]". 0 when there is none. Errors pass up under
// "Fennicks.basORVUtils.FindAcadWHandle".
CadWindowId FindAcadWHandle(CadWindows& cad);

// The title of that window as it is read (254 characters at most), empty when there is none.
std::string AcadMainTitle(CadWindows& cad);

// The drawing's name in a main window's title: of its first 100 characters, the text between
// the first "[" and the first "]", without its last extension when that is ".dwg" or ".dxf" in any
// case. A "]" beyond the first 100 characters, or before the "[", raises error 5 under `source`.
std::string DrawingNameOfTitle(const std::string& title, const std::string& source);

// The attribute-edit dialog: the first top-level window whose title starts with
// `dialogTitle` in any letter case; 0 when there is none or the title is empty. Errors pass up
// under "Fennicks.frmAcad.FindAttEditWHandle".
CadWindowId FindAttEditWHandle(CadWindows& cad, const std::string& dialogTitle);

}  // namespace fennick
