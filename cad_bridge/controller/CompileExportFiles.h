#pragma once

#include <ctime>
#include <string>

namespace welmar {

// The private per-user folder the CAD program writes its attribute extracts to (created, mode
// 0700, when missing), joined with "ORVExtract_": the extracts are this stem followed by "A.txt",
// "B.txt" and "D.txt". Other users can neither plant nor read files there.
std::string ExtractStem();

// The second line of a map statistics file: the long date, " at " and the long time of `when`,
// names and order from the named locale ("" for the one the environment names).
std::string MapStatDateLine(const std::tm& when, const std::string& localeName);

// The most item and quantity pairs a map statistics file may hold: the map tools read no more.
inline constexpr int kMaxMapStatPairs = 10000;

// Turns the drawing's three attribute extracts into its map statistics file ("BOM" folder of
// the given folder, the drawing's base name and ".bom") and its street export ("Streets" folder,
// base name and ".txt"). Every extract is checked before anything is written, and both outputs
// are written beside their targets and then renamed over them: a failed compilation raises,
// naming the extract or record at fault, and leaves the previous files as they were. A drawing
// whose values would make more than kMaxMapStatPairs pairs, or whose name is too long for a file
// name, is refused with why, rather than written into a file nobody can open.
void CompileExportFiles(const std::string& drawingName, const std::string& extractStem,
                        const std::string& dataFolder);

}  // namespace welmar
