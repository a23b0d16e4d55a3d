/*
 * Finds a drawing's layers, line types and blocks by name, ignoring letter case, and adds a
 * definition only when its name is not yet taken.
 */
#include "Drawing.h"

#include <automation/TextCompare.h>

namespace welmar::cadhost {

namespace {
// The return type is deduced without running front(), so an empty list is fine, and a const list
// gives a const pointer. The pointer may dangle once the list grows.
template <typename Items>
auto findNamed(Items& items, const std::string& name) -> decltype(&items.front()) {
    for (auto& item : items)
        if (automation::EqualsNoCase(item.name, name))
            return &item;
    return nullptr;
}
}  // namespace

// ReadDxf clears both lists before loading and puts back whichever entry the file lacks.
Drawing::Drawing() {
    layers.push_back(Layer{"0", 7, "CONTINUOUS"});
    lineTypes.push_back(LineType{"CONTINUOUS", "Solid line", {}});
}

Layer* Drawing::FindLayer(const std::string& layerName) {
    return findNamed(layers, layerName);
}
const Layer* Drawing::FindLayer(const std::string& layerName) const {
    return findNamed(layers, layerName);
}

Layer& Drawing::AddLayer(const std::string& layerName) {
    if (Layer* found = FindLayer(layerName))
        return *found;
    layers.push_back(Layer{layerName, 7, "CONTINUOUS"});
    return layers.back();
}

const LineType* Drawing::FindLineType(const std::string& typeName) const {
    return findNamed(lineTypes, typeName);
}

Block* Drawing::FindBlock(const std::string& blockName) {
    return findNamed(blocks, blockName);
}
const Block* Drawing::FindBlock(const std::string& blockName) const {
    return findNamed(blocks, blockName);
}

// On a name clash this drawing's definition stays, even if the contents differ: with "Valve" here,
// an incoming "VALVE" is dropped.
void Drawing::MergeDefinitionsFrom(const Drawing& other) {
    for (const LineType& type : other.lineTypes)
        if (!FindLineType(type.name))
            lineTypes.push_back(type);
    for (const Layer& layer : other.layers)
        if (!FindLayer(layer.name))
            layers.push_back(layer);
    for (const Block& block : other.blocks)
        if (!FindBlock(block.name))
            blocks.push_back(block);
}

Block Drawing::AsBlock(const std::string& blockName) const {
    if (const Block* own = FindBlock(blockName))
        return *own;
    // The base stays at 0,0, and the drawing's own inserts are not carried over.
    Block block;
    block.name = blockName;
    block.polylines = polylines;
    block.circles = circles;
    block.attributes = attributeDefinitions;
    return block;
}

}  // namespace welmar::cadhost
