/*
 * Answers automation calls that name an object by a path and a member by its name. Get, Set and
 * Call each first resolve the path to a Target, which holds indexes into the session's documents
 * and layers, and then pick the member by the kind of target. Objects are handed back as ObjectRef
 * paths, which the client sends again with its next call. Errors leave as automation::Error, and a
 * member that no branch handles ends in unknown.
 */
#include "AutomationModel.h"

#include <automation/Error.h>
#include <automation/TextCompare.h>

#include <filesystem>

#include "LineTypeFile.h"

namespace welmar::cadhost {

namespace {

constexpr const char* kAutomationSource = "cadhost.Automation";

// Being noreturn, this may end a function that has a result without a return after it.
[[noreturn]] void fail(std::uint32_t number, const std::string& description) {
    throw automation::Error(number, kAutomationSource, description);
}

// Member names are matched without regard to case, while the parts of a path in resolve must match
// exactly.
bool is(const std::string& member, const char* name) {
    return automation::EqualsNoCase(member, name);
}

// Accepts texts and whole numbers only; a double or a truth value is refused.
std::string valueText(const AutoValue& value) {
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    fail(automation_error::InvalidArgument, "A text is needed.");
}

// Turns a value into a whole number where it can. A double loses its fraction, so 2.9 becomes 2,
// and true becomes -1, as in Visual Basic. A text gives its leading number, so "12abc" becomes 12,
// and one without a number falls through to the error.
std::int64_t whole(const AutoValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*d);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? -1 : 0;
    if (const auto* s = std::get_if<std::string>(&value)) {
        try {
            return std::stoll(*s);
        } catch (const std::exception&) {
        }
    }
    fail(automation_error::InvalidArgument, "A number is needed.");
}

bool truth(const AutoValue& value) {
    if (const auto* b = std::get_if<bool>(&value))
        return *b;
    // Anything but zero counts as true, so both 1 and -1 switch a property on.
    return whole(value) != 0;
}

// The parts of an object path: "/Documents/2/Layers/3" -> {"Documents", "2", "Layers", "3"}.
std::vector<std::string> parts(const std::string& path) {
    std::vector<std::string> out;
    std::string part;
    // The first character is dropped without a look at it, as paths start with a slash. An empty
    // path yields no parts.
    for (char c : path.substr(path.empty() ? 0 : 1)) {
        if (c == '/') {
            out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // A slash at the end adds no empty part, so "/Documents/" is the same as "/Documents".
    if (!part.empty())
        out.push_back(part);
    return out;
}

// An object as indexes from 0. Which of them count depends on the kind: layer has a meaning for
// Layer only, and document has none for Application and Documents.
struct Target {
    enum Kind { Application, Documents, Document, Layers, Layer, LineTypes } kind;
    std::size_t document = 0;
    std::size_t layer = 0;
};

std::string documentPath(std::size_t document) {
    // Paths count from 1 as automation clients do, while the indexes inside count from 0;
    // indexPart is the way back.
    return "/Documents/" + std::to_string(document + 1);
}
std::string layerPath(std::size_t document, std::size_t layer) {
    return documentPath(document) + "/Layers/" + std::to_string(layer + 1);
}

// Turns a position counted from 1 into an index below count. With a count of 3, "3" gives 2, while
// "0", "4" and "x" fail. "-1" fails as well, because stoul wraps it to a huge number. With a count
// of 0 nothing gets through.
std::size_t indexPart(const std::string& part, std::size_t count) {
    std::size_t index = 0;
    try {
        index = std::stoul(part);
    } catch (const std::exception&) {
        index = 0;
    }
    if (index < 1 || index > count)
        fail(automation_error::KeyNotFound, "The object no longer exists.");
    return index - 1;
}

// A path holds positions and not identities, so it means whatever stands at that place at the time
// of the call. The indexes are checked here against the present documents and layers, which is why
// the callers use them without another check.
Target resolve(Session& session, const std::string& path) {
    const auto p = parts(path);
    if (p.size() == 1 && p[0] == "Application")
        return {Target::Application};
    if (p.empty() || p[0] != "Documents")
        fail(automation_error::KeyNotFound, "Unknown object " + path + ".");
    if (p.size() == 1)
        return {Target::Documents};
    // The document index is checked before the drawing is looked up below, so a path to a document
    // that is not there fails before it is used.
    Target target{Target::Document, indexPart(p[1], session.Documents().size())};
    if (p.size() == 2)
        return target;
    const Drawing& drawing = *session.Documents()[target.document];
    if (p[2] == "Layers" && p.size() == 3)
        return {Target::Layers, target.document};
    if (p[2] == "Layers" && p.size() == 4)
        return {Target::Layer, target.document, indexPart(p[3], drawing.layers.size())};
    if (p[2] == "LineTypes" && p.size() == 3)
        return {Target::LineTypes, target.document};
    fail(automation_error::KeyNotFound, "Unknown object " + path + ".");
}

// Finds a layer by name without regard to case; a missing name is an error and not a special
// index.
std::size_t layerIndex(const Drawing& drawing, const std::string& name) {
    for (std::size_t i = 0; i < drawing.layers.size(); ++i)
        if (automation::EqualsNoCase(drawing.layers[i].name, name))
            return i;
    fail(automation_error::KeyNotFound, "Key not found");
}

[[noreturn]] void unknown(const std::string& member) {
    fail(automation_error::UnknownName, "Unknown name: " + member + ".");
}

}  // namespace

AutomationModel::AutomationModel(HostCore& host) : host_(host) {}

AutoValue AutomationModel::Get(const std::string& object, const std::string& member) {
    Session& session = host_.session();
    const Target target = resolve(session, object);
    // A member that the kind does not have breaks out of the switch and reaches unknown, which
    // throws, so no path runs off the end.
    switch (target.kind) {
        case Target::Application:
            if (is(member, "Visible"))
                return host_.Visible();
            if (is(member, "Caption"))
                return host_.windows().Find(host_.MainWindow())->title;
            if (is(member, "Version"))
                return host_.personality().version;
            // Only a reference goes out, built from the index that is active now; it does not
            // follow a later change of the active document.
            if (is(member, "ActiveDocument"))
                return ObjectRef{documentPath(session.ActiveIndex())};
            if (is(member, "Documents"))
                return ObjectRef{"/Documents"};
            if (is(member, "Name"))
                return host_.personality().productName;
            break;
        case Target::Documents:
            if (is(member, "Count"))
                return static_cast<std::int64_t>(session.Documents().size());
            break;
        case Target::Document: {
            const Drawing& drawing = *session.Documents()[target.document];
            if (is(member, "Name"))
                return drawing.name;
            if (is(member, "FullName"))
                return drawing.path;
            if (is(member, "ActiveLayer"))
                return ObjectRef{
                    // The drawing keeps its current layer by name, so the name is turned into a
                    // position for the path.
                    layerPath(target.document, layerIndex(drawing, drawing.currentLayer))};
            if (is(member, "Layers"))
                return ObjectRef{documentPath(target.document) + "/Layers"};
            if (is(member, "LineTypes"))
                return ObjectRef{documentPath(target.document) + "/LineTypes"};
            break;
        }
        case Target::Layers:
            if (is(member, "Count"))
                return static_cast<std::int64_t>(
                    session.Documents()[target.document]->layers.size());
            break;
        case Target::Layer: {
            const Layer& layer = session.Documents()[target.document]->layers[target.layer];
            if (is(member, "Name"))
                return layer.name;
            if (is(member, "Color"))
                return static_cast<std::int64_t>(layer.color);
            if (is(member, "Linetype"))
                return layer.lineType;
            break;
        }
        case Target::LineTypes:
            if (is(member, "Count"))
                return static_cast<std::int64_t>(
                    session.Documents()[target.document]->lineTypes.size());
            break;
    }
    unknown(member);
}

void AutomationModel::Set(const std::string& object, const std::string& member,
                          const AutoValue& value) {
    Session& session = host_.session();
    const Target target = resolve(session, object);
    // Only the few members handled here can be written. Others, even those that Get can read such
    // as Caption, end as unknown names.
    if (target.kind == Target::Application && is(member, "Visible")) {
        host_.SetVisible(truth(value));
        return;
    }
    if (target.kind == Target::Document && is(member, "ActiveLayer")) {
        const auto* ref = std::get_if<ObjectRef>(&value);
        if (!ref)
            fail(automation_error::InvalidArgument, "A layer object is needed.");
        const Target layer = resolve(session, ref->path);
        // The reference may point to any kind of object and to any document. Without this check a
        // layer's index from one drawing would be used on the layers of another.
        if (layer.kind != Target::Layer || layer.document != target.document)
            fail(automation_error::InvalidArgument, "A layer of this drawing is needed.");
        Drawing& drawing = *session.Documents()[target.document];
        // The name is stored and not the index, in line with how layerIndex finds the layer again.
        drawing.currentLayer = drawing.layers[layer.layer].name;
        // The callback may be unset, for instance before a window has hooked itself up.
        if (host_.changed)
            host_.changed();
        return;
    }
    if (target.kind == Target::Layer) {
        Drawing& drawing = *session.Documents()[target.document];
        Layer& layer = drawing.layers[target.layer];
        if (is(member, "Color")) {
            const std::int64_t color = whole(value);
            // Both ends are allowed, so 0 and 256 are refused. The check comes before the cast to
            // int, which therefore loses nothing.
            if (color < 1 || color > 255)
                fail(automation_error::InvalidArgument, "Colours are 1 to 255.");
            layer.color = static_cast<int>(color);
            return;
        }
        if (is(member, "Linetype")) {
            const std::string name = valueText(value);
            // A layer can take only a line type that the drawing already holds; LineTypes.Load
            // brings one in.
            const LineType* type = drawing.FindLineType(name);
            if (!type)
                fail(automation_error::LinetypeNotLoaded, "Linetype " + name + " not loaded.");
            // The spelling comes from the loaded type and not from the caller.
            layer.lineType = type->name;
            return;
        }
    }
    unknown(member);
}

AutoValue AutomationModel::Call(const std::string& object, const std::string& member,
                                const std::vector<AutoValue>& arguments) {
    Session& session = host_.session();
    const Target target = resolve(session, object);
    // Arguments are checked only when a member asks for them: Load with a single argument fails at
    // argument(1) and reports that it needs 2 arguments.
    auto argument = [&](std::size_t i) -> const AutoValue& {
        if (i >= arguments.size())
            fail(automation_error::InvalidArgument,
                 member + " needs " + std::to_string(i + 1) + " arguments.");
        return arguments[i];
    };
    switch (target.kind) {
        case Target::Documents:
            if (is(member, "Add")) {
                std::string name = arguments.empty() ? std::string() : valueText(arguments[0]);
                // Folder and extension are replaced, so "maps/field.dwg" becomes "field.dxf". An
                // empty name is passed on as it is.
                if (!name.empty())
                    name = std::filesystem::path(name).stem().string() + ".dxf";
                session.NewDrawing(name);
                host_.DocumentsChanged();
                return ObjectRef{documentPath(session.ActiveIndex())};
            }
            if (is(member, "Item")) {
                const AutoValue& which = argument(0);
                // A text is a name here even if it looks like a number: "2" looks for a drawing of
                // that name, while the number 2 takes the second one.
                if (const auto* name = std::get_if<std::string>(&which)) {
                    for (std::size_t i = 0; i < session.Documents().size(); ++i)
                        if (automation::EqualsNoCase(session.Documents()[i]->name, *name))
                            return ObjectRef{documentPath(i)};
                    fail(automation_error::KeyNotFound, "Key not found");
                }
                return ObjectRef{documentPath(
                    indexPart(std::to_string(whole(which)), session.Documents().size()))};
            }
            break;
        case Target::Layers: {
            Drawing& drawing = *session.Documents()[target.document];
            if (is(member, "Item")) {
                const AutoValue& which = argument(0);
                if (std::holds_alternative<std::string>(which))
                    return ObjectRef{
                        layerPath(target.document, layerIndex(drawing, valueText(which)))};
                return ObjectRef{layerPath(target.document, indexPart(std::to_string(whole(which)),
                                                                      drawing.layers.size()))};
            }
            if (is(member, "Add")) {
                const std::string name = valueText(argument(0));
                if (name.empty())
                    fail(automation_error::InvalidArgument, "A layer needs a name.");
                drawing.AddLayer(name);
                // The new position is looked up by name and not assumed to be the last, so the
                // reference leads to the first layer that bears the name.
                return ObjectRef{layerPath(target.document, layerIndex(drawing, name))};
            }
            break;
        }
        case Target::LineTypes: {
            Drawing& drawing = *session.Documents()[target.document];
            if (is(member, "Load")) {
                const std::string name = valueText(argument(0));
                const std::string file = valueText(argument(1));
                const std::string path = session.FindFile(file);
                if (path.empty())
                    fail(automation_error::FileNotFound, "Cannot find file " + file + ".");
                for (const LineType& type : ParseLineTypes(ReadTextFile(path)))
                    if (automation::EqualsNoCase(type.name, name)) {
                        // A type that the drawing already holds stays as it is, and the call still
                        // succeeds, so loading twice does no harm and adds no duplicate.
                        if (!drawing.FindLineType(type.name))
                            drawing.lineTypes.push_back(type);
                        // An empty value is the reply of a call that has no result.
                        return std::monostate{};
                    }
                fail(automation_error::KeyNotFound,
                     "Linetype " + name + " is not in " + file + ".");
            }
            if (is(member, "Item")) {
                const std::string name = valueText(argument(0));
                if (!drawing.FindLineType(name))
                    fail(automation_error::KeyNotFound, "Key not found");
                // The reply is the name as the drawing spells it and not a reference, since
                // resolve knows no path for a single line type.
                return drawing.FindLineType(name)->name;
            }
            break;
        }
        // The other kinds have properties only, so a call on them ends as an unknown name.
        default:
            break;
    }
    unknown(member);
}

}  // namespace welmar::cadhost
