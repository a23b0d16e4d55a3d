#include "DxfFile.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/ScratchFile.h>
#include <zemtra/TextEncoding.h>
#include <zemtra/WholeFile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <utility>
#include <vector>

#include "DxfText.h"

namespace welmar::cadhost {

namespace {

constexpr const char* kReadSource = "cadhost.ReadDxf";
constexpr const char* kWriteSource = "cadhost.WriteDxf";
// The longest line dxflib reads whole, with its line end.
constexpr std::size_t kLongestLine = DL_DXF_MAXLINE;

// A text shown in a message: a control character as CAD programs show one, "^" and the letter
// of its key ("^I" for a tab), so that it can be seen.
std::string visible(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            shown += '^';
            shown += static_cast<char>(c + '@');
        } else {
            shown += c;
        }
    }
    return shown;
}

// A text that does not fit on one line of the file: dxflib would read it cut short, and the
// host's reader refuses it, so the drawing would not open again. `where` says which text of
// which entity it is, so that the designer can find it.
struct TextTooLong {
    std::string text;
    std::string where;
    // Its start, for a message.
    std::string Start() const {
        constexpr std::size_t kShown = 40;
        std::size_t at = 0;
        for (std::size_t shown = 0; at < text.size() && shown < kShown; ++shown)
            zemtra::NextUtf8(text, at);
        return visible(text.substr(0, at)) + (at < text.size() ? "..." : "");
    }
};

// The text as the file holds it; `where` names it for the message when it does not fit, and is
// only asked then.
template <typename Where>
std::string ansi(const std::string& text, Where&& where) {
    std::string written = EncodeDxfText(text);
    // The escape of a tab at an end takes six bytes more than the tab: a text that fits on the
    // line as it is is not refused for it, and keeps the tab as its own byte instead.
    if (written.size() >= kLongestLine)
        written = EncodeDxfText(text, true);
    if (written.size() >= kLongestLine)
        throw TextTooLong{text, where()};
    return written;
}
std::string ansi(const std::string& text, const char* where) {
    return ansi(text, [where] { return std::string(where); });
}

// A point of the drawing, for a message.
std::string place(Point at) {
    return zemtra::PlainNumber::Shortest(at.x) + "," + zemtra::PlainNumber::Shortest(at.y);
}

std::string utf8(const std::string& text) {
    return DecodeDxfText(text);
}

// Numbers in the file have a point in every locale, and read as strtod reads them in the "C"
// locale: the leading number of the value, 0 when there is none.
double readReal(const std::string& text) {
    return zemtra::PlainNumber::ReadLeading(text).value;
}

DL_Attributes byLayer(const std::string& layer) {
    return DL_Attributes(ansi(layer, "the layer name of an entity"), 256, -1, "BYLAYER", 1.0);
}

// ---------------------------------------------------------------------------------------------
// Reading

class Reader : public DL_CreationAdapter {
  public:
    explicit Reader(Drawing& drawing) : drawing_(drawing) {}

    int currentBlock() const { return block_; }

    void addLayer(const DL_LayerData& data) override {
        const std::string name = utf8(data.name);
        Layer& layer = drawing_.AddLayer(name);
        const int color = std::abs(getAttributes().getColor());
        layer.color = color >= 1 && color <= 255 ? color : 7;
        const std::string type = utf8(getAttributes().getLinetype());
        if (!type.empty())
            layer.lineType = type;
    }
    void addLinetype(const DL_LinetypeData& data) override {
        const std::string name = utf8(data.name);
        if (name == "BYBLOCK" || name == "BYLAYER" || drawing_.FindLineType(name))
            return;
        drawing_.lineTypes.push_back(LineType{name, utf8(data.description), {}});
    }
    // From the table entry as written: dxflib reports CONTINUOUS as a plain solid line.
    void setPattern(const std::string& typeName, const std::string& description,
                    const std::vector<double>& pattern) {
        for (LineType& type : drawing_.lineTypes) {
            if (type.name == typeName) {
                type.description = description;
                type.pattern = pattern;
            }
        }
    }
    void addBlock(const DL_BlockData& data) override {
        const std::string name = utf8(data.name);
        block_ = -1;
        if (name.empty() || name[0] == '*')
            return;
        Block block;
        block.name = name;
        block.base = {data.bpx, data.bpy};
        drawing_.blocks.push_back(std::move(block));
        block_ = static_cast<int>(drawing_.blocks.size()) - 1;
    }
    void endBlock() override { block_ = -1; }

    void addLine(const DL_LineData& data) override {
        Polyline line{layer(), {Vertex{{data.x1, data.y1}}, Vertex{{data.x2, data.y2}}}};
        polylines().push_back(std::move(line));
    }
    void addPolyline(const DL_PolylineData&) override {
        polylines().push_back(Polyline{layer(), {}});
    }
    void addVertex(const DL_VertexData& data) override {
        if (!polylines().empty())
            polylines().back().vertices.push_back(Vertex{{data.x, data.y}});
    }
    void addCircle(const DL_CircleData& data) override {
        circles().push_back(Circle{layer(), {data.cx, data.cy}, data.radius});
    }
    void addInsert(const DL_InsertData& data) override {
        if (block_ >= 0)
            return;  // nested blocks are not kept
        Insert insert;
        insert.block = utf8(data.name);
        insert.layer = layer();
        insert.at = {data.ipx, data.ipy};
        insert.xScale = data.sx;
        insert.yScale = data.sy;
        insert.rotation = data.angle;
        drawing_.inserts.push_back(std::move(insert));
    }
    void addAttribute(const DL_AttributeData& data) override {
        if (block_ >= 0 || drawing_.inserts.empty())
            return;
        drawing_.inserts.back().attributes.push_back({utf8(data.tag), utf8(data.text)});
    }

    // Entities that dxflib passes over, collected from the same group stream.
    void addAttributeDefinition(int block, AttributeDefinition definition) {
        if (block >= 0)
            drawing_.blocks[block].attributes.push_back(std::move(definition));
        else
            drawing_.attributeDefinitions.push_back(std::move(definition));
    }
    void setWidths(int block, const std::vector<std::pair<double, double>>& widths) {
        auto& list = block >= 0 ? drawing_.blocks[block].polylines : drawing_.polylines;
        if (list.empty())
            return;
        auto& vertices = list.back().vertices;
        for (std::size_t i = 0; i < vertices.size() && i < widths.size(); ++i) {
            vertices[i].startWidth = widths[i].first;
            vertices[i].endWidth = widths[i].second;
        }
    }

  private:
    std::string layer() { return utf8(getAttributes().getLayer()); }
    std::vector<Polyline>& polylines() {
        return block_ >= 0 ? drawing_.blocks[block_].polylines : drawing_.polylines;
    }
    std::vector<Circle>& circles() {
        return block_ >= 0 ? drawing_.blocks[block_].circles : drawing_.circles;
    }

    Drawing& drawing_;
    int block_ = -1;
};

// The groups of one entity that dxflib does not keep.
struct RawEntity {
    std::string type;
    int block = -1;
    std::vector<std::pair<int, std::string>> groups;

    double real(int code, double fallback = 0) const {
        for (const auto& [c, v] : groups)
            if (c == code)
                return readReal(v);
        return fallback;
    }
    std::string text(int code) const {
        for (const auto& [c, v] : groups)
            if (c == code)
                return utf8(v);
        return {};
    }
};

void finishRaw(Reader& reader, const RawEntity& raw) {
    if (raw.type == "ATTDEF") {
        AttributeDefinition definition;
        definition.tag = raw.text(2);
        definition.prompt = raw.text(3);
        definition.defaultValue = raw.text(1);
        definition.at = {raw.real(10), raw.real(20)};
        definition.height = raw.real(40, 2.5);
        reader.addAttributeDefinition(raw.block, std::move(definition));
    } else if (raw.type == "LTYPE") {
        std::vector<double> pattern;
        for (const auto& [code, value] : raw.groups)
            if (code == 49)
                pattern.push_back(readReal(value));
        reader.setPattern(raw.text(2), raw.text(3), pattern);
    } else if (raw.type == "LWPOLYLINE") {
        std::vector<std::pair<double, double>> widths;
        const double constant = raw.real(43);
        for (const auto& [code, value] : raw.groups) {
            const double number = readReal(value);
            if (code == 10)
                widths.emplace_back(constant, constant);
            else if (code == 40 && !widths.empty())
                widths.back().first = number;
            else if (code == 41 && !widths.empty())
                widths.back().second = number;
        }
        reader.setWidths(raw.block, widths);
    }
}

void trimLine(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' ||
                             line.back() == '\t'))
        line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    line.erase(0, start);
}

// A line as dxflib takes it: read as a C string, so it ends at the first NUL byte.
std::string asDxflibReadsIt(std::string_view line) {
    std::string text(line.substr(0, line.find('\0')));
    trimLine(text);
    return text;
}

// A value line as dxflib takes it: cut at the first NUL byte, without its line end, and with the
// blanks and tabs at its ends, which belong to the text.
std::string valueAsDxflibReadsIt(std::string_view line) {
    std::string text(line.substr(0, line.find('\0')));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// The entity an object line starts, as dxflib might see it and then some: dxflib starts an object
// on a group 0 or 9 and matches its name exactly, so a name taken without blanks and in capitals
// catches every spelling dxflib acts on.
std::string entityName(std::string_view line) {
    std::string name = asDxflibReadsIt(line);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// The counts by which dxflib sizes its buffers before it reads what they count: the vertices of
// a light polyline, a spline's knots, control and fit points, a leader's vertices, a hatch's
// loops and edges. A count larger than the groups left in the file cannot be honest, and
// believing it makes dxflib allocate (and fill) memory without bound. Before the first object
// line any of them counts: what dxflib takes them for there is not known (see ZeroedDxf).
constexpr const char* kBeforeAnyObject = "";
bool isBufferCount(const std::string& entity, long code) {
    if (entity == kBeforeAnyObject)
        return code == 72 || code == 73 || code == 74 || code == 76 || code == 90 || code == 91 ||
               code == 93;
    if (entity == "LWPOLYLINE")
        return code == 90;
    if (entity == "SPLINE")
        return code == 72 || code == 73 || code == 74;
    if (entity == "LEADER")
        return code == 76;
    if (entity == "HATCH")
        return code == 91 || code == 93;
    return false;
}

[[noreturn]] void notADrawing(const std::string& path) {
    throw automation::Error(automation::platform_error::InputPastEndOfFile, kReadSource,
                            "\"" + path + "\" is not a DXF drawing.");
}

[[noreturn]] void cannotRead(const std::string& path, const std::string& why) {
    throw automation::Error(
        automation::platform_error::InputPastEndOfFile, kReadSource,
        "\"" + path + "\" is not a DXF drawing this program can read: " + why + ".");
}

// The lines of a file in turn, each without its line feed, as views into the file's bytes.
class LineCursor {
  public:
    explicit LineCursor(std::string_view content) : content_(content) {}
    bool Next(std::string_view& line) {
        if (at_ >= content_.size())
            return false;
        std::size_t end = content_.find('\n', at_);
        if (end == std::string_view::npos)
            end = content_.size();
        line = content_.substr(at_, end - at_);
        at_ = end + 1;
        ++number_;
        return true;
    }
    std::size_t Number() const { return number_; }

  private:
    std::string_view content_;
    std::size_t at_ = 0;
    std::size_t number_ = 0;
};

// Checks the group stream before dxflib sees it: every code line a number, no line longer than
// dxflib reads whole, every buffer count within what the rest of the file can hold. It keeps
// nothing of the file but the current entity's name, so a refusal costs no memory to speak of.
void checkGroups(std::string_view content, const std::string& path) {
    std::size_t lineCount =
        static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
    if (!content.empty() && content.back() != '\n')
        ++lineCount;
    const std::size_t groups = lineCount / 2;
    LineCursor lines(content);
    std::string entity = kBeforeAnyObject;
    for (std::size_t group = 0; group < groups; ++group) {
        std::string_view codeText;
        std::string_view valueText;
        lines.Next(codeText);
        if (codeText.size() >= kLongestLine)
            cannotRead(path, "the group code on line " + std::to_string(lines.Number()) + " is " +
                                 std::to_string(codeText.size()) +
                                 " characters long, and a line holds at most " +
                                 std::to_string(kLongestLine - 1));
        const std::string codeLine = asDxflibReadsIt(codeText);
        char* end = nullptr;
        errno = 0;
        const long code = std::strtol(codeLine.c_str(), &end, 10);
        if (codeLine.empty() || *end != '\0' || errno == ERANGE || code < -32768 || code > 32767)
            notADrawing(path);
        lines.Next(valueText);
        // dxflib reads a line into a buffer of fixed size and cuts what does not fit; a longer
        // value is refused by name rather than taken cut.
        if (valueText.size() >= kLongestLine) {
            const bool layerName = code == 8 || (entity == "LAYER" && code == 2);
            cannotRead(path, (layerName ? std::string("the layer name")
                                        : "the value of group " + std::to_string(code)) +
                                 " on line " + std::to_string(lines.Number()) + " is " +
                                 std::to_string(valueText.size()) +
                                 " characters long, and a line holds at most " +
                                 std::to_string(kLongestLine - 1));
        }
        if (code == 0 || code == 9) {
            entity = entityName(valueText);
        } else if (isBufferCount(entity, code)) {
            // dxflib reads a count with strtol and keeps it in an int; a count that does not
            // fit one could come out as any number there.
            const std::string value = asDxflibReadsIt(valueText);
            errno = 0;
            const long long count = std::strtoll(value.c_str(), nullptr, 10);
            const long long left = static_cast<long long>(groups - group - 1);
            const std::string where = "the count " + value + " of group " +
                                      std::to_string(code) + " on line " +
                                      std::to_string(lines.Number());
            // One below what an int holds comes out of dxflib as some large count instead.
            if (errno != ERANGE && count < 0 && count >= std::numeric_limits<int>::min())
                cannotRead(path, where + " is negative, and a count is never less than 0");
            if (errno == ERANGE || count < 0 || count > left ||
                count > std::numeric_limits<int>::max())
                cannotRead(path, where + " is more than the rest of the file holds");
        }
    }
}

// dxflib's reader leaves the kind of object it reads unset until the first object line, so that
// groups before one are taken for whatever the memory held: in memory where an earlier reader
// read a spline, a count there sized its buffer. Made in zeroed memory, the reader starts with no
// object.
class ZeroedDxf {
  public:
    ZeroedDxf() : dxf_(new (storage_) DL_Dxf) {}
    ~ZeroedDxf() { dxf_->~DL_Dxf(); }
    ZeroedDxf(const ZeroedDxf&) = delete;
    ZeroedDxf& operator=(const ZeroedDxf&) = delete;
    DL_Dxf& operator*() { return *dxf_; }

  private:
    alignas(DL_Dxf) unsigned char storage_[sizeof(DL_Dxf)] = {};
    DL_Dxf* dxf_;
};

// A stream over bytes held elsewhere, so that dxflib and the host's own cursor read the file
// without a copy each.
class ViewBuffer : public std::streambuf {
  public:
    explicit ViewBuffer(std::string_view bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

// ---------------------------------------------------------------------------------------------
// Writing

// dxflib writes a real with printf, so in the C library's locale, and mends only a "," after
// it, with sixteen decimals that lose a small number. Every real here is the shortest text that
// reads back as the same number, with a point, and with ".0" on a whole number as CAD programs
// write one.
class PlainWriter : public DL_WriterA {
  public:
    using DL_WriterA::DL_WriterA;
    void dxfReal(int gc, double value) const override {
        std::string text = zemtra::PlainNumber::Shortest(value);
        if (text.find_first_of(".en") == std::string::npos)
            text += ".0";
        dxfString(gc, text);
    }
};

void writeLwPolyline(DL_WriterA& dw, const Polyline& polyline) {
    dw.entity("LWPOLYLINE");
    dw.subClass("AcDbEntity");
    dw.entityAttributes(byLayer(polyline.layer));
    dw.subClass("AcDbPolyline");
    dw.dxfInt(90, static_cast<int>(polyline.vertices.size()));
    dw.dxfInt(70, 0);
    for (const Vertex& vertex : polyline.vertices) {
        dw.dxfReal(10, vertex.at.x);
        dw.dxfReal(20, vertex.at.y);
        dw.dxfReal(40, vertex.startWidth);
        dw.dxfReal(41, vertex.endWidth);
    }
}

// dxflib writes every line type called CONTINUOUS as a plain solid line; one that a drawing
// gave dashes keeps them here, under the handle dxflib reserves for that name.
void writeLineType(DL_Dxf& dxf, DL_WriterA& dw, const LineType& type) {
    std::vector<double> pattern = type.pattern;
    double length = 0;
    for (double dash : pattern)
        length += std::abs(dash);
    const auto description = [&] { return "the description of line type " + visible(type.name); };
    if (automation::FoldCase(type.name) != automation::FoldCase("CONTINUOUS")) {
        dxf.writeLinetype(dw, DL_LinetypeData(ansi(type.name, "the name of a line type"),
                                              ansi(type.description, description), 0,
                                              static_cast<int>(pattern.size()), length,
                                              pattern.empty() ? nullptr : pattern.data()));
        return;
    }
    dw.tableLinetypeEntry(0x16);
    dw.dxfString(2, ansi(type.name, "the name of a line type"));
    dw.dxfInt(70, 0);
    dw.dxfString(3, ansi(type.description, description));
    dw.dxfInt(72, 65);
    dw.dxfInt(73, static_cast<int>(pattern.size()));
    dw.dxfReal(40, length);
    for (double dash : pattern) {
        dw.dxfReal(49, dash);
        dw.dxfInt(74, 0);
    }
}

template <typename Where>
void writeTextBody(DL_WriterA& dw, const std::string& layer, Point at, double height,
                   const std::string& text, Where&& where) {
    dw.subClass("AcDbEntity");
    dw.entityAttributes(byLayer(layer));
    dw.subClass("AcDbText");
    dw.coord(10, at.x, at.y);
    dw.dxfReal(40, height);
    dw.dxfString(1, ansi(text, where));
}

// `block` is the block that holds the definition; none for one in the drawing itself.
void writeAttributeDefinition(DL_WriterA& dw, const std::string& layer,
                              const AttributeDefinition& definition, const Block* block) {
    const auto in = [&] {
        return block ? " in block " + visible(block->name) : std::string(" in the drawing");
    };
    const auto of = [&] { return " of attribute definition " + visible(definition.tag) + in(); };
    dw.entity("ATTDEF");
    writeTextBody(dw, layer, definition.at, definition.height, definition.defaultValue,
                  [&] { return "the default value" + of(); });
    dw.subClass("AcDbAttributeDefinition");
    dw.dxfString(3, ansi(definition.prompt, [&] { return "the prompt" + of(); }));
    dw.dxfString(2,
                 ansi(definition.tag, [&] { return "the tag of an attribute definition" + in(); }));
    dw.dxfInt(70, 0);
}

void writeGeometry(DL_Dxf& dxf, DL_WriterA& dw, const std::vector<Polyline>& polylines,
                   const std::vector<Circle>& circles) {
    for (const Polyline& polyline : polylines)
        writeLwPolyline(dw, polyline);
    for (const Circle& circle : circles)
        dxf.writeCircle(dw, DL_CircleData(circle.centre.x, circle.centre.y, 0, circle.radius),
                        byLayer(circle.layer));
}

void writeInsert(DL_WriterA& dw, const Drawing& drawing, const Insert& insert) {
    const bool withAttributes = !insert.attributes.empty();
    dw.entity("INSERT");
    dw.subClass("AcDbEntity");
    dw.entityAttributes(byLayer(insert.layer));
    dw.subClass("AcDbBlockReference");
    if (withAttributes)
        dw.dxfInt(66, 1);
    dw.dxfString(2, ansi(insert.block,
                         [&] { return "the block name of the insertion at " + place(insert.at); }));
    dw.coord(10, insert.at.x, insert.at.y);
    dw.dxfReal(41, insert.xScale);
    dw.dxfReal(42, insert.yScale);
    dw.dxfReal(43, 1.0);
    dw.dxfReal(50, insert.rotation);
    if (!withAttributes)
        return;
    const Block* block = drawing.FindBlock(insert.block);
    const double radians = insert.rotation * M_PI / 180.0;
    for (std::size_t i = 0; i < insert.attributes.size(); ++i) {
        Point at = insert.at;
        double height = 2.5;
        if (block && i < block->attributes.size()) {
            const AttributeDefinition& definition = block->attributes[i];
            const double dx = (definition.at.x - block->base.x) * insert.xScale;
            const double dy = (definition.at.y - block->base.y) * insert.yScale;
            at = {insert.at.x + dx * std::cos(radians) - dy * std::sin(radians),
                  insert.at.y + dx * std::sin(radians) + dy * std::cos(radians)};
            height = definition.height * insert.yScale;
        }
        dw.entity("ATTRIB");
        const auto of = [&] {
            return " of the " + visible(insert.block) + " block at " + place(insert.at);
        };
        writeTextBody(dw, insert.layer, at, height, insert.attributes[i].value, [&] {
            return "the value of attribute " + visible(insert.attributes[i].tag) + of();
        });
        dw.subClass("AcDbAttribute");
        dw.dxfString(2, ansi(insert.attributes[i].tag, [&] { return "an attribute tag" + of(); }));
        dw.dxfInt(70, 0);
    }
    dw.entity("SEQEND");
    dw.subClass("AcDbEntity");
    dw.entityAttributes(byLayer(insert.layer));
}

}  // namespace

Drawing ReadDxf(const std::string& path) {
    const zemtra::WholeFile file = zemtra::WholeFile::Read(path);
    switch (file.problem) {
        case zemtra::WholeFile::Problem::None:
            break;
        case zemtra::WholeFile::Problem::Folder:
            throw automation::Error(automation::platform_error::PathFileAccess, kReadSource,
                                    "\"" + path + "\" is a folder, not a DXF drawing.");
        case zemtra::WholeFile::Problem::Missing:
            throw automation::Error(automation::platform_error::PathFileAccess, kReadSource,
                                    "Cannot open \"" + path + "\": " + std::strerror(ENOENT) + ".");
        case zemtra::WholeFile::Problem::Denied:
            throw automation::Error(automation::platform_error::PathFileAccess, kReadSource,
                                    "Cannot open \"" + path + "\": " + std::strerror(EACCES) + ".");
        case zemtra::WholeFile::Problem::Unreadable:
            throw automation::Error(automation::platform_error::PathFileAccess, kReadSource,
                                    "Cannot open \"" + path + "\": " + file.reason + ".");
    }
    checkGroups(file.bytes, path);
    Drawing drawing;
    drawing.layers.clear();
    drawing.lineTypes.clear();
    Reader reader(drawing);
    ZeroedDxf zeroed;
    DL_Dxf& dxf = *zeroed;
    // dxflib reads the file group by group; a second cursor over the same lines sees each group
    // as dxflib takes it, for the entities that dxflib does not keep.
    ViewBuffer dxflibBytes(file.bytes);
    ViewBuffer ownBytes(file.bytes);
    std::istream dxflibStream(&dxflibBytes);
    std::istream own(&ownBytes);
    RawEntity raw;
    std::string codeLine;
    std::string value;
    bool sawEnd = false;
    bool more = true;
    try {
        while (more && !sawEnd) {
            more = dxf.readDxfGroups(dxflibStream, &reader);
            if (!std::getline(own, codeLine) || !std::getline(own, value))
                break;
            codeLine = asDxflibReadsIt(codeLine);
            const long code = std::strtol(codeLine.c_str(), nullptr, 10);
            value = code == 0 ? asDxflibReadsIt(value) : valueAsDxflibReadsIt(value);
            if (code == 0) {
                finishRaw(reader, raw);
                raw = RawEntity{value, reader.currentBlock(), {}};
                if (value == "EOF")
                    sawEnd = true;
            } else {
                raw.groups.emplace_back(static_cast<int>(code), value);
            }
        }
    } catch (const automation::Error&) {
        throw;
    } catch (const std::exception&) {
        // What dxflib throws on groups it cannot take (a number out of range, for one).
        notADrawing(path);
    }
    if (!sawEnd)
        throw automation::Error(automation::platform_error::InputPastEndOfFile, kReadSource,
                                "\"" + path + "\" is not a complete DXF drawing.");
    if (!drawing.FindLayer("0"))
        drawing.layers.insert(drawing.layers.begin(), Layer{"0", 7, "CONTINUOUS"});
    if (!drawing.FindLineType("CONTINUOUS"))
        drawing.lineTypes.insert(drawing.lineTypes.begin(),
                                 LineType{"CONTINUOUS", "Solid line", {}});
    const std::size_t slash = path.find_last_of('/');
    drawing.name = slash == std::string::npos ? path : path.substr(slash + 1);
    drawing.path = path;
    return drawing;
}

void WriteDxf(const Drawing& drawing, const std::string& path) {
    // dxflib writes only to a path of its own opening: it writes a private file, which then
    // replaces the drawing whole, so a failed save keeps the old one.
    const zemtra::ScratchFile scratch("drawing.dxf");
    const std::string temporary = scratch.Path().string();
    try {
        DL_Dxf dxf;
        const auto dw = std::make_unique<PlainWriter>(temporary.c_str(), DL_VERSION_2000);
        if (dw->openFailed())
            throw automation::Error(automation::platform_error::PathFileAccess, kWriteSource,
                                    "Cannot write \"" + path + "\".");
        dxf.writeHeader(*dw);
        dw->dxfString(9, "$DWGCODEPAGE");
        dw->dxfString(3, "ANSI_1252");
        dw->sectionEnd();

        dw->sectionTables();
        dxf.writeVPort(*dw);
        std::vector<const LineType*> types;
        for (const LineType& type : drawing.lineTypes)
            if (type.name != "BYBLOCK" && type.name != "BYLAYER")
                types.push_back(&type);
        dw->tableLinetypes(static_cast<int>(types.size()) + 2);
        dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
        dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
        for (const LineType* type : types)
            writeLineType(dxf, *dw, *type);
        dw->tableEnd();
        dw->tableLayers(static_cast<int>(drawing.layers.size()));
        for (const Layer& layer : drawing.layers)
            dxf.writeLayer(
                *dw, DL_LayerData(ansi(layer.name, "the name of a layer"), 0),
                DL_Attributes("", layer.color, -1,
                              ansi(layer.lineType,
                                   [&] { return "the line type of layer " + visible(layer.name); }),
                              1.0));
        dw->tableEnd();
        dw->tableStyle(1);
        dxf.writeStyle(*dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
        dw->tableEnd();
        dxf.writeView(*dw);
        dxf.writeUcs(*dw);
        dw->tableAppid(1);
        dxf.writeAppid(*dw, "ACAD");
        dw->tableEnd();
        dxf.writeDimStyle(*dw, 2.5, 0.625, 0.625, 0.625, 2.5);
        dxf.writeBlockRecord(*dw);
        for (const Block& block : drawing.blocks)
            dxf.writeBlockRecord(*dw, ansi(block.name, "the name of a block"));
        dw->tableEnd();
        dw->sectionEnd();

        dw->sectionBlocks();
        for (const char* space : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
            dxf.writeBlock(*dw, DL_BlockData(space, 0, 0.0, 0.0, 0.0));
            dxf.writeEndBlock(*dw, space);
        }
        for (const Block& block : drawing.blocks) {
            const std::string name = ansi(block.name, "the name of a block");
            dxf.writeBlock(*dw, DL_BlockData(name, 0, block.base.x, block.base.y, 0));
            writeGeometry(dxf, *dw, block.polylines, block.circles);
            for (const AttributeDefinition& definition : block.attributes)
                writeAttributeDefinition(*dw, "0", definition, &block);
            dxf.writeEndBlock(*dw, name);
        }
        dw->sectionEnd();

        dw->sectionEntities();
        writeGeometry(dxf, *dw, drawing.polylines, drawing.circles);
        for (const AttributeDefinition& definition : drawing.attributeDefinitions)
            writeAttributeDefinition(*dw, "0", definition, nullptr);
        for (const Insert& insert : drawing.inserts)
            writeInsert(*dw, drawing, insert);
        dw->sectionEnd();
        dxf.writeObjects(*dw);
        dxf.writeObjectsEnd(*dw);
        dw->dxfEOF();
        dw->close();
    } catch (const TextTooLong& tooLong) {
        throw automation::Error(automation::platform_error::PathFileAccess, kWriteSource,
                                "Cannot write \"" + path + "\": " + tooLong.where + " (\"" +
                                    tooLong.Start() +
                                    "\") is longer than a line of a drawing holds (" +
                                    std::to_string(kLongestLine - 1) +
                                    " characters as written); the file is left " + "as it was.");
    }
    // dxflib does not say when a write failed (a full disk): a drawing that does not end with
    // its end-of-file mark was cut short, and replaces nothing.
    const zemtra::WholeFile written = zemtra::WholeFile::Read(temporary);
    const std::string_view end = "EOF\n";
    if (!written.Ok() || written.bytes.size() < end.size() ||
        written.bytes.compare(written.bytes.size() - end.size(), end.size(), end) != 0)
        throw automation::Error(automation::platform_error::PathFileAccess, kWriteSource,
                                "Cannot write \"" + path + "\": the drawing could not be written " +
                                    "in full; the file is left as it was.");
    if (const auto failure = zemtra::WholeFile::Replace(path, written.bytes))
        throw automation::Error(automation::platform_error::PathFileAccess, kWriteSource,
                                "Cannot write \"" + path + "\": the file " + failure->what + ".");
}

}  // namespace welmar::cadhost
