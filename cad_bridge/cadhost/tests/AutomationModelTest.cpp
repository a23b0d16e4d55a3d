/*
 * Drives the automation object model the way a scripting client would, against a HostCore built in
 * the same process. Objects are reached by path: a Get or Call returns a reference, its path is
 * taken out, and that path is the target of the next call. Results are checked both through the
 * model and in the host's own session, and refused calls by their error number. The first test
 * builds on its own earlier steps, so their order matters.
 */
#include <gtest/gtest.h>

#include <automation/Error.h>

#include "AutomationModel.h"
#include "HostFixture.h"

namespace welmar::cadhost::test {
namespace {

// Throws std::bad_variant_access when the value is no object reference, so a wrong result stops
// the test here instead of passing on an empty path.
std::string path(const AutoValue& value) {
    return std::get<ObjectRef>(value).path;
}

// Gives 0 when the call goes through. Only automation::Error is caught; another exception leaves
// the helper and fails the test.
std::uint32_t errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& error) {
        return error.Number();
    }
    return 0;
}

TEST(AutomationModelTest, LayersAreMadeColouredTypedAndSetCurrent) {
    TempFolder folder;
    folder.Write("orvlines.lin", "*ORVSTRAND,Strand\r\nA,1.0,-0.25\r\n");
    HostCore host(*FindPersonality("acad2000"), 1, {folder.path.string()});
    AutomationModel model(host);
    const std::string app = AutomationModel::kRoot;
    EXPECT_EQ(std::get<std::string>(model.Get(app, "Caption")), "AutoCAD 2000 - [Drawing1.dxf]");
    EXPECT_EQ(std::get<std::string>(model.Get(app, "Version")), "15.0");
    const std::string document = path(model.Get(app, "activedocument"));
    EXPECT_EQ(std::get<std::string>(model.Get(document, "Name")), "Drawing1.dxf");
    const std::string layers = path(model.Get(document, "Layers"));

    EXPECT_EQ(errorOf([&] { model.Call(layers, "Item", {std::string("POLES")}); }),
              automation_error::KeyNotFound);
    const std::string poles = path(model.Call(layers, "Add", {std::string("POLES")}));
    model.Set(poles, "Color", std::int64_t{2});
    // The file with ORVSTRAND is in the support folder, yet the name is refused until Load has
    // brought it into the drawing; the same Set succeeds afterwards.
    EXPECT_EQ(errorOf([&] { model.Set(poles, "Linetype", std::string("ORVSTRAND")); }),
              automation_error::LinetypeNotLoaded);
    const std::string types = path(model.Get(document, "LineTypes"));
    model.Call(types, "Load", {std::string("ORVSTRAND"), std::string("orvlines.lin")});
    model.Set(poles, "Linetype", std::string("ORVSTRAND"));
    // ActiveLayer takes the layer object, not its name. Item finds POLES under "poles", and the
    // layer keeps the spelling it was added with.
    model.Set(document, "ActiveLayer", model.Call(layers, "Item", {std::string("poles")}));

    const Drawing& drawing = host.session().Active();
    EXPECT_EQ(drawing.currentLayer, "POLES");
    EXPECT_EQ(drawing.FindLayer("POLES")->color, 2);
    EXPECT_EQ(drawing.FindLayer("POLES")->lineType, "ORVSTRAND");
    EXPECT_EQ(path(model.Get(document, "ActiveLayer")), poles);

    EXPECT_EQ(errorOf([&] { model.Get(app, "Frobnicate"); }), automation_error::UnknownName);
    EXPECT_EQ(errorOf([&] {
                  model.Call(types, "Load", {std::string("X"), std::string("no.lin")});
              }),
              automation_error::FileNotFound);
}

TEST(AutomationModelTest, VisibleAndDocumentsAdd) {
    HostCore host(*FindPersonality("icad98"), 1, {});
    AutomationModel model(host);
    host.SetVisible(false);
    EXPECT_FALSE(std::get<bool>(model.Get("/Application", "Visible")));
    model.Set("/Application", "Visible", true);
    EXPECT_TRUE(host.Visible());
    // Adding a document also makes it the active one, which the caption below shows.
    const std::string added = path(model.Call("/Documents", "Add", {}));
    EXPECT_EQ(added, "/Documents/2");
    EXPECT_EQ(std::get<std::string>(model.Get(added, "Name")), "Drawing2.dxf");
    EXPECT_EQ(std::get<std::string>(model.Get("/Application", "Caption")),
              "IntelliCAD 98 - [Drawing2.dxf]");
}

}  // namespace
}  // namespace welmar::cadhost::test
