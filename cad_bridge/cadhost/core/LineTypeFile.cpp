/*
 * Parses line type definitions and layer lists, and maps colour words to numbers. The two parsers
 * work on text already in memory and pass over lines they cannot use instead of failing;
 * ReadTextFile supplies such text from disk and is the one that throws.
 */
#include "LineTypeFile.h"

#include <automation/Error.h>
#include <zemtra/AnsiText.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/WholeFile.h>

#include <sstream>

#include "Utf8.h"

namespace welmar::cadhost {

namespace {
// Splitting at '\n' leaves the '\r' of a Windows line end in place, so it is stripped here at the
// back. A blank line becomes empty, which the parsers test for.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    const auto first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}
}  // namespace

std::vector<LineType> ParseLineTypes(const std::string& text) {
    std::vector<LineType> types;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '*') {
            // "*DASHED,__ __" has its comma at 7, so the name is the 6 characters from 1 and the
            // rest is the description. Without a comma the whole rest is the name.
            const auto comma = line.find(',');
            types.push_back(
                LineType{line.substr(1, comma == std::string::npos ? std::string::npos : comma - 1),
                         comma == std::string::npos ? "" : line.substr(comma + 1),
                         {}});
        } else if (!types.empty() && (line[0] == 'A' || line[0] == 'a')) {
            // Lengths go to the latest header, so a pattern line before the first header is
            // ignored and a second one extends the pattern. "A,0.5,-0.25" adds 0.5 and -0.25.
            std::istringstream values(line.substr(line.find(',') + 1));
            std::string value;
            // Dash lengths have a point in every locale; anything else reads as 0.
            while (std::getline(values, value, ','))
                types.back().pattern.push_back(zemtra::PlainNumber::ReadLeading(value).value);
        }
    }
    return types;
}

std::vector<LayerLine> ParseLayerFile(const std::string& text) {
    std::vector<LayerLine> layers;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty())
            continue;
        std::istringstream words(line);
        LayerLine layer;
        // Name and colour end at the first blank, while the line type takes the rest and may
        // contain spaces. A line with fewer than three parts is dropped.
        words >> layer.name >> layer.colorWord;
        std::getline(words, layer.lineType);
        layer.lineType = trimmed(layer.lineType);
        if (!layer.lineType.empty())
            layers.push_back(layer);
    }
    return layers;
}

std::optional<int> ColorNumber(const std::string& word) {
    static const char* const words[] = {"RED",  "YELLOW",  "GREEN", "CYAN",
                                        "BLUE", "MAGENTA", "WHITE"};
    const std::string upper = AsciiUpper(word);
    // The place in the table gives the number: "green" is found at index 2 and returns 3.
    for (int i = 0; i < 7; ++i)
        if (upper == words[i])
            return i + 1;
    return std::nullopt;
}

std::string ReadTextFile(const std::string& path) {
    const zemtra::WholeFile file = zemtra::WholeFile::Read(path);
    if (!file.Ok()) {
        std::string message = file.Describe(path) + ".";  // "the file "…" does not exist."
        // The description starts with a lower-case "the"; this makes it a sentence.
        message[0] = 'T';
        throw automation::Error(automation::platform_error::PathFileAccess, "cadhost.ReadTextFile",
                                message);
    }
    return zemtra::AnsiToUtf8(file.bytes);
}

}  // namespace welmar::cadhost
