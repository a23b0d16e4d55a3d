/*
 * Loads the command and layer files into tables through one shared template. The file is read and
 * filtered first, then each kept line goes to a callback that splits it and adds it to a fresh
 * table, which reaches the caller only when every line was accepted.
 */
#include "CommandTables.h"

#include <fstream>
#include <iterator>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>
#include <zemtra/ZemtraSettings.h>

#include "AnsiLines.h"

namespace welmar {
namespace {

const std::string kExportData = "#ExportData";

// Thrown by splitField and the fill callbacks, which do not know the path; load catches it and
// raises the error that names the file.
struct InvalidFormat {};

// The lines the loaders keep: tabs as blanks, trimmed, neither empty nor a "//" comment.
std::vector<std::string> keptLines(const std::string& path, const std::string& source) {
    std::vector<std::string> lines;
    if (const zemtra::WholeFile read = ReadAnsiLines(path, lines); !read.Ok())
        RaiseUnreadable(read, path, source);
    std::vector<std::string> kept;
    for (std::string& line : lines) {
        for (char& c : line) {
            if (c == '\t')
                c = ' ';
        }
        line = TrimBlanks(line);
        if (line.empty() || line.rfind("//", 0) == 0)
            continue;
        kept.push_back(std::move(line));
    }
    return kept;
}

// The text before the first blank, and the trimmed rest; no blank breaks the format.
std::pair<std::string, std::string> splitField(const std::string& text) {
    const auto blank = text.find(' ');
    if (blank == std::string::npos)
        throw InvalidFormat{};
    // Only the first blank separates, so the rest may hold blanks itself: "KEY  some text" gives
    // "KEY" and "some text".
    return {text.substr(0, blank), TrimBlanks(std::string_view(text).substr(blank + 1))};
}

template <typename Table, typename Fill>
void load(std::unique_ptr<Table>& table, const std::string& fileName, const std::string& fallback,
          const std::string& source, Fill fill) {
    const std::string path = fileName.empty() ? fallback : fileName;
    const std::vector<std::string> lines = keptLines(path, source);
    // An unreadable file has already thrown by now, with the old table intact; from here on a
    // broken line leaves the caller's pointer null.
    table.reset();
    auto fresh = std::make_unique<Table>();
    try {
        for (const std::string& line : lines)
            fill(*fresh, line);
    } catch (const InvalidFormat&) {
        throw automation::Error(kInvalidFormat, source, "Invalid file format: \"" + path + "\"");
    }
    table = std::move(fresh);
}

}  // namespace

std::string DefaultCommandFile() {
    // Plain concatenation, which relies on the folder text ending in a separator.
    return zemtra::ZemtraSettings::ProgramFolder() + "Commands.txt";
}

std::string DefaultLayerFile() {
    return zemtra::ZemtraSettings::ProgramFolder() + "Layers.txt";
}

void LoadCommands(std::unique_ptr<CommandTable>& table, const std::string& fileName) {
    load(table, fileName, DefaultCommandFile(), "WelmarclsCAD.LoadCommands",
         [](CommandTable& commands, const std::string& line) {
             auto [key, text] = splitField(line);
             // The loader files "#ExportData" itself, after the last line.
             if (automation::EqualsNoCase(key, kExportData) || !commands.Add(key, text))
                 throw InvalidFormat{};
         });
    // The callback refused this key in any letter case, so this Add cannot meet a duplicate.
    table->Add(kExportData, kExportData);
}

void LoadLayers(std::unique_ptr<LayerTable>& table, const std::string& fileName) {
    load(table, fileName, DefaultLayerFile(), "WelmarclsCAD.LoadLayers",
         [](LayerTable& layers, const std::string& line) {
             auto [name, rest] = splitField(line);
             // Splitting the rest again makes all three parts compulsory; a linetype may contain
             // blanks, a name or colour may not.
             auto [color, linetype] = splitField(rest);
             CADLayer layer;
             layer.SetName(name);
             layer.SetColor(color);
             layer.SetLinetype(linetype);
             if (!layers.Add(name, std::move(layer)))
                 throw InvalidFormat{};
         });
}

}  // namespace welmar
