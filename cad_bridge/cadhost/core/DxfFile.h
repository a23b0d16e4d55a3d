#pragma once

#include <string>

#include "Drawing.h"

namespace welmar::cadhost {

// Drawings are DXF (release 2000 layout) in the Windows-1252 code page, so that any CAD
// program opens what the host saves; a character outside it is written as CAD programs write
// one (DxfText.h), and numbers always with a point. dxflib reads and writes the tables and
// entities it knows; attribute definitions, block references with their attributes and wide
// polylines go through its group-code writer, and are picked up beside its reader, which skips
// them. Both throw automation::Error when the file cannot be read or written; a text too long
// for one line of the file fails the save with a message that names it and its entity.
Drawing ReadDxf(const std::string& path);
void WriteDxf(const Drawing& drawing, const std::string& path);

}  // namespace welmar::cadhost
