#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Drawing.h"

namespace welmar::cadhost {

// A .lin file: "*NAME,description" followed by "A,dash,gap,..." for each line type.
std::vector<LineType> ParseLineTypes(const std::string& text);

// A line of the bridge's layer file: name, colour word, line type.
struct LayerLine {
    std::string name;
    std::string colorWord;
    std::string lineType;
};
std::vector<LayerLine> ParseLayerFile(const std::string& text);

// RED 1, YELLOW 2, GREEN 3, CYAN 4, BLUE 5, MAGENTA 6, WHITE 7 (any letter case).
std::optional<int> ColorNumber(const std::string& word);

std::string ReadTextFile(const std::string& path);  // throws automation::Error

}  // namespace welmar::cadhost
