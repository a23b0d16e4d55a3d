#pragma once

#include <string>

namespace welmar {

// The private per-user folder the CAD program writes its attribute extracts to (created, mode
// 0700, when missing), joined with "ORVExtract_": the extracts are this stem followed by "A.txt",
// "B.txt" and "D.txt". Other users can neither plant nor read files there.
std::string ExtractStem();

// Turns the drawing's three attribute extracts into its map statistics file ("BOM" folder of
// the given folder, the drawing's base name and ".bom") and its street export ("Streets" folder,
// base name and ".txt"). Every extract is checked before anything is written, and both outputs
// are written beside their targets and then renamed over them: a failed compilation raises,
// naming the extract or record at fault, and leaves the previous files as they were.
void CompileExportFiles(const std::string& drawingName, const std::string& extractStem,
                        const std::string& dataFolder);

}  // namespace welmar
