// Writes the host's installed data folder from the texts in cad_bridge/data: one DXF file per
// symbol of the block library, the title block, the blank map with every layer, the layers alone
// as a block, and copies of the templates, the layer file and the line types.
//
//   cadhost_make_library <source data folder> <output data folder>

#include <automation/Error.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <utility>

#include "DxfFile.h"
#include "LineTypeFile.h"

using namespace welmar::cadhost;
namespace fs = std::filesystem;

namespace {

// Symbols are drawn in units that the map scale multiplies: at the default scale of 200 a symbol
// of 0.1 units covers 20 units, a few percent of the 800 x 560 blank map, as a map symbol does.
constexpr double kSymbolUnit = 0.025;

Point symbolPoint(double x, double y) {
    return {x * kSymbolUnit, y * kSymbolUnit};
}

Polyline symbolOutline(std::initializer_list<std::pair<double, double>> corners) {
    Polyline outline{"0", {}};
    for (const auto& [x, y] : corners)
        outline.vertices.push_back(Vertex{symbolPoint(x, y)});
    return outline;
}

// A simple outline per symbol, chosen from its name so that neighbours look different.
void addShape(Drawing& symbol, const std::string& name) {
    std::size_t hash = 0;
    for (char c : name)
        hash = hash * 31 + static_cast<unsigned char>(c);
    switch (hash % 4) {
        case 0:
            symbol.circles.push_back(Circle{"0", {0, 0}, 2 * kSymbolUnit});
            break;
        case 1:
            symbol.polylines.push_back(symbolOutline({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-2, -2}}));
            break;
        case 2:
            symbol.polylines.push_back(symbolOutline({{-2, -1.5}, {2, -1.5}, {0, 2}, {-2, -1.5}}));
            break;
        default:
            symbol.polylines.push_back(
                symbolOutline({{0, -2.5}, {2.5, 0}, {0, 2.5}, {-2.5, 0}, {0, -2.5}}));
            symbol.circles.push_back(Circle{"0", {0, 0}, 0.8 * kSymbolUnit});
    }
}

void writeSymbols(const fs::path& source, const fs::path& symbols) {
    std::istringstream lines(ReadTextFile((source / "Symbols" / "Symbols.txt").string()));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '\r')
            continue;
        std::istringstream words(line);
        std::string name, code, tag;
        words >> name >> code;
        Drawing symbol;
        addShape(symbol, name);
        double y = -3.5;
        if (code != "-")
            symbol.attributeDefinitions.push_back(
                {"CODE", "Symbol code", code, symbolPoint(3, 1), 1.5 * kSymbolUnit});
        while (words >> tag) {
            const auto equals = tag.find('=');
            AttributeDefinition definition;
            definition.tag = tag.substr(0, equals);
            definition.prompt = definition.tag;
            if (equals != std::string::npos)
                definition.defaultValue = tag.substr(equals + 1);
            definition.at = symbolPoint(3, y);
            definition.height = 1.5 * kSymbolUnit;
            y -= 3;
            symbol.attributeDefinitions.push_back(definition);
        }
        WriteDxf(symbol, (symbols / (name + ".dxf")).string());
    }
}

void writeTitleBlock(const fs::path& source, const fs::path& symbols) {
    std::istringstream lines(ReadTextFile((source / "TitleBlock.txt").string()));
    Drawing title;
    title.layers.push_back(Layer{"TITLE", 7, "CONTINUOUS"});
    title.polylines.push_back(
        Polyline{"TITLE", {{{0, 0}}, {{280, 0}}, {{280, 60}}, {{0, 60}}, {{0, 0}}}});
    std::string line;
    int index = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '\r')
            continue;
        std::istringstream words(line);
        AttributeDefinition definition;
        words >> definition.tag;
        std::getline(words, definition.prompt);
        definition.prompt.erase(0, definition.prompt.find_first_not_of(' '));
        while (!definition.prompt.empty() && definition.prompt.back() == '\r')
            definition.prompt.pop_back();
        definition.at = {5.0 + (index / 13) * 70.0, 55.0 - (index % 13) * 4.0};
        definition.height = 2;
        title.attributeDefinitions.push_back(definition);
        ++index;
    }
    WriteDxf(title, (symbols / "ORV_TitleBlk.dxf").string());
}

// A drawing holding every layer of the layer file, with its colour and line type.
Drawing layerDrawing(const fs::path& source) {
    Drawing map;
    const auto types = ParseLineTypes(ReadTextFile((source / "orvlines.lin").string()));
    for (const LayerLine& line : ParseLayerFile(ReadTextFile((source / "Layers.txt").string()))) {
        Layer& layer = map.AddLayer(line.name);
        layer.color = ColorNumber(line.colorWord).value_or(7);
        layer.lineType = line.lineType;
        for (const LineType& type : types)
            if (type.name == line.lineType && !map.FindLineType(type.name))
                map.lineTypes.push_back(type);
    }
    return map;
}

void writeBlankMap(const fs::path& source, const fs::path& symbols) {
    Drawing map = layerDrawing(source);
    map.polylines.push_back(
        Polyline{"LIMITS", {{{0, 0}}, {{800, 0}}, {{800, 560}}, {{0, 560}}, {{0, 0}}}});
    WriteDxf(map, (symbols / "BLANKMAP.dxf").string());
}

// The layers alone, as a block: the keystroke driver inserts it so that a drawing not started
// from the blank map gets the layers its commands switch to.
void writeLayerBlock(const fs::path& source, const fs::path& symbols) {
    WriteDxf(layerDrawing(source), (symbols / "ORV_Layers.dxf").string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cadhost_make_library <source data folder> <output data folder>\n";
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path output = argv[2];
    try {
        const fs::path symbols = output / "Symbols";
        fs::create_directories(symbols);
        writeSymbols(source, symbols);
        writeTitleBlock(source, symbols);
        writeBlankMap(source, symbols);
        writeLayerBlock(source, symbols);
        for (const char* name : {"TEMPLTA.TXT", "TEMPLTB.TXT", "TEMPLTD.TXT"})
            fs::copy_file(source / "Symbols" / name, symbols / name,
                          fs::copy_options::overwrite_existing);
        for (const char* name : {"Layers.txt", "orvlines.lin"})
            fs::copy_file(source / name, output / name, fs::copy_options::overwrite_existing);
    } catch (const automation::Error& error) {
        std::cerr << error.Description() << "\n";
        return 1;
    } catch (const fs::filesystem_error& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
