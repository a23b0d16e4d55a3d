#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace welmar::cadhost {

struct Point {
    double x = 0;
    double y = 0;
};

struct LineType {
    std::string name;
    std::string description;
    std::vector<double> pattern;  // dash lengths as a .lin file gives them, gaps negative
};

struct Layer {
    std::string name;
    int color = 7;  // the CAD colour number, 1 to 255
    std::string lineType = "CONTINUOUS";
};

struct Vertex {
    Point at;
    double startWidth = 0;
    double endWidth = 0;
};

struct Polyline {
    std::string layer;
    std::vector<Vertex> vertices;
};

struct Circle {
    std::string layer;
    Point centre;
    double radius = 0;
};

struct AttributeDefinition {
    std::string tag;
    std::string prompt;
    std::string defaultValue;
    Point at;
    double height = 2.5;
};

// A block's own geometry is drawn relative to its base point.
struct Block {
    std::string name;
    Point base;
    std::vector<Polyline> polylines;
    std::vector<Circle> circles;
    std::vector<AttributeDefinition> attributes;
};

struct AttributeValue {
    std::string tag;
    std::string value;
};

struct Insert {
    std::string block;
    std::string layer;
    Point at;
    double xScale = 1;
    double yScale = 1;
    double rotation = 0;                     // degrees, counter-clockwise
    std::vector<AttributeValue> attributes;  // in the block's definition order
};

// One drawing: what the host shows in a document window and writes as DXF. Names of layers,
// line types and blocks are matched regardless of letter case, as CAD programs do.
class Drawing {
  public:
    Drawing();

    std::string name;  // "Drawing1.dxf", the file name without its folder
    std::string path;  // empty until the drawing was opened or saved

    std::vector<Layer> layers;
    std::string currentLayer = "0";
    std::vector<LineType> lineTypes;
    std::vector<Block> blocks;
    std::vector<Insert> inserts;
    std::vector<Polyline> polylines;
    // Model-space geometry and attribute definitions: what a drawing brings as a block when
    // another drawing inserts the whole file.
    std::vector<Circle> circles;
    std::vector<AttributeDefinition> attributeDefinitions;

    Layer* FindLayer(const std::string& layerName);
    const Layer* FindLayer(const std::string& layerName) const;
    // Adds the layer when it is missing; an existing one is left as it is.
    Layer& AddLayer(const std::string& layerName);
    const LineType* FindLineType(const std::string& typeName) const;
    Block* FindBlock(const std::string& blockName);
    const Block* FindBlock(const std::string& blockName) const;

    // Copies the blocks, layers and line types that `other` holds and this drawing lacks, so
    // that a block file inserted into the drawing brings what its symbol needs.
    void MergeDefinitionsFrom(const Drawing& other);
    // The block a file stands for when it is inserted by its name: the block of that name
    // when the file defines one, else the file's model space with its attribute definitions.
    Block AsBlock(const std::string& blockName) const;
};

}  // namespace welmar::cadhost
