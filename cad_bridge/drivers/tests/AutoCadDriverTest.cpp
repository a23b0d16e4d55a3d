/*
 * Checks how AutoCadDriver turns command strings into typed keys, calls on the CAD program's
 * automation objects and timed export lines. A fake desktop supplies registry, windows, clock and
 * input log: time moves only with desktop.Advance(), and Typed() compares the keys since the
 * previous look. The drawing is a plain struct behind small automation objects, and its event list
 * records the order of calls. Tests of typing start from Attached(), which installs the program,
 * opens its windows and attaches a driver; tests of discovery and attaching do those steps
 * themselves.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include "DriverFixture.h"
#include "controller/CompileExportFiles.h"
#include "drivers/AutoCadDriver.h"

namespace welmar {
namespace {

using testing_support::HKCU;
using testing_support::HKLM;

// Marked noreturn so that the Get and Call overrides below can end in it without returning a
// value.
[[noreturn]] void fail(const std::string& what) {
    throw automation::Error(0x80200000, "Drawing", what);
}

// A missing or non-text argument reads as empty, so a bad call ends in an error such as "No layer
// " rather than reading past the arguments.
std::string text(const AutomationObject::Arguments& arguments, std::size_t i) {
    return i < arguments.size() && arguments[i].Get<std::string>()
               ? *arguments[i].Get<std::string>()
               : std::string();
}

// The drawing behind the automation objects: layers with colour and line type, loaded line
// types, the current layer, and what happened, in order.
struct Drawing {
    struct Layer {
        // A layer made without a usable colour keeps 7, which the test of layer ODD relies on.
        std::int32_t color = 7;
        std::string linetype = "CONTINUOUS";
    };
    std::map<std::string, Layer> layers{{"0", {}}};
    std::set<std::string> linetypes{"CONTINUOUS"};
    // Line types that Load can supply. They must enter linetypes before a layer may use them.
    std::set<std::string> inOrvlines{"ORVSTRAND", "ORVFEEDER"};
    std::string current = "0";
    std::string name = "Drawing1.dxf";
    std::vector<std::string> events;
};

// Refers to its layer by name and looks it up in the shared Drawing at each write, so several
// objects for one layer change the same entry. Members it does not know raise an error, which
// makes an unexpected call by the driver show up.
class LayerObject : public AutomationObject {
  public:
    LayerObject(Drawing& drawing, std::string name) : drawing_(drawing), name_(std::move(name)) {}
    automation::Variant Get(std::string_view member, const Arguments& = {}) override {
        if (member == "Name")
            return name_;
        fail("Get " + std::string(member));
    }
    void Set(std::string_view member, const automation::Variant& value) override {
        if (member == "Color") {
            drawing_.layers[name_].color = static_cast<std::int32_t>(*value.Get<double>());
        } else if (member == "Linetype") {
            const std::string linetype = *value.Get<std::string>();
            // Refuses a line type that is not loaded, which forces the order the driver has to
            // keep: Load first, then Linetype.
            if (!drawing_.linetypes.count(linetype))
                fail("Line type " + linetype + " is not loaded.");
            drawing_.layers[name_].linetype = linetype;
        } else {
            fail("Set " + std::string(member));
        }
    }
    automation::Variant Call(std::string_view member, const Arguments& = {}) override {
        fail("Call " + std::string(member));
    }
    const std::string& LayerName() const { return name_; }

  private:
    Drawing& drawing_;
    std::string name_;
};

// Documents, Layers, LineTypes and the document itself in one object, told apart by the role.
class DrawingObject : public AutomationObject {
  public:
    enum class Role { Document, Layers, LineTypes };
    DrawingObject(Drawing& drawing, Role role) : drawing_(drawing), role_(role) {}
    automation::Variant Get(std::string_view member, const Arguments& = {}) override {
        if (role_ == Role::Document) {
            if (member == "Name")
                return drawing_.name;
            if (member == "Layers")
                return object(Role::Layers);
            if (member == "LineTypes")
                return object(Role::LineTypes);
        }
        fail("Get " + std::string(member));
    }
    // Accepts only the document's ActiveLayer, and only with a LayerObject; for an object of
    // another class the cast gives null and the call fails. The event lets tests see when the
    // layer became current.
    void Set(std::string_view member, const automation::Variant& value) override {
        const auto layer = std::dynamic_pointer_cast<LayerObject>(value.AsObject());
        if (role_ != Role::Document || member != "ActiveLayer" || !layer)
            fail("Set " + std::string(member));
        drawing_.current = layer->LayerName();
        drawing_.events.push_back("current " + drawing_.current);
    }
    automation::Variant Call(std::string_view member, const Arguments& arguments = {}) override {
        const std::string name = text(arguments, 0);
        if (role_ == Role::Layers && member == "Item") {
            // Item is the only lookup offered here, so an absent layer shows itself to the driver
            // as an error.
            if (!drawing_.layers.count(name))
                fail("No layer " + name);
            return std::shared_ptr<automation::Object>(
                std::make_shared<LayerObject>(drawing_, name));
        }
        if (role_ == Role::Layers && member == "Add") {
            // The subscript makes the entry with default colour and line type, or leaves an
            // existing one unchanged.
            drawing_.layers[name];
            drawing_.events.push_back("add " + name);
            return std::shared_ptr<automation::Object>(
                std::make_shared<LayerObject>(drawing_, name));
        }
        if (role_ == Role::LineTypes && member == "Load") {
            // Recorded before the check, so a failed load appears among the events too.
            drawing_.events.push_back("load " + name + " from " + text(arguments, 1));
            if (text(arguments, 1) != "orvlines.lin" || !drawing_.inOrvlines.count(name))
                fail("No line type " + name);
            drawing_.linetypes.insert(name);
            return {};
        }
        fail("Call " + std::string(member));
    }

  private:
    automation::Variant object(Role role) {
        return std::shared_ptr<automation::Object>(std::make_shared<DrawingObject>(drawing_, role));
    }
    Drawing& drawing_;
    Role role_;
};

// Holds the fake program and the drawing behind it. The document object keeps a reference to
// drawing, so it is usable only while the fixture lives.
class AutoCadDriverTest : public testing_support::DriverFixture {
  protected:
    void SetUp() override {
        DriverFixture::SetUp();
        app = std::make_shared<ScriptedObject>();
        // Has to equal the main window's title in AddAutoCADWindows(): the driver goes by this
        // caption, and a caption without a window makes a command throw.
        app->SetProperty("Caption", "AutoCAD 2000 - [Drawing1.dxf]");
        app->SetProperty("Version", "15.0s (LMS Tech)");
        app->SetProperty("Visible", false);
        app->SetProperty("ActiveDocument",
                         std::shared_ptr<automation::Object>(std::make_shared<DrawingObject>(
                             drawing, DrawingObject::Role::Document)));
        documents = std::make_shared<ScriptedObject>();
        documents->SetMethod("Add", [this](const AutomationObject::Arguments&) {
            drawing.events.push_back("new drawing");
            return automation::Variant();
        });
        app->SetProperty("Documents", std::shared_ptr<automation::Object>(documents));
        // The four layers cover a colour in small letters (red is 1), an unknown colour word, a
        // line type that cannot be loaded, and a second good layer (BLUE is 5).
        addLayer("STRAND", "red", "ORVSTRAND");
        addLayer("ODD", "PINK", "CONTINUOUS");
        addLayer("BROKEN", "BLUE", "ORVNOWHERE");
        addLayer("FEEDER", "BLUE", "ORVFEEDER");
    }
    void addLayer(const std::string& name, const std::string& color, const std::string& linetype) {
        CADLayer layer;
        layer.SetName(name);
        layer.SetColor(color);
        layer.SetLinetype(linetype);
        host.layers->Add(name, layer);
    }
    // Writes the keys discovery follows: CurVer names the release, CurVer below it the product,
    // and the product key holds folder and name. The default value of Profiles names the profile
    // "Designer", whose General key holds the support path. It sets product, which support()
    // needs.
    void InstallAutoCAD(const std::string& release) {
        auto& registry = desktop.Registry();
        const std::string releaseKey = "Software\\Autodesk\\AutoCAD\\" + release;
        product = releaseKey + "\\ACAD-1";
        registry.Write(HKLM, "Software\\Autodesk\\AutoCAD", "CurVer", release);
        registry.Write(HKLM, releaseKey, "CurVer", "ACAD-1");
        registry.Write(HKLM, product, "AcadLocation", "/opt/acad");
        registry.Write(HKLM, product, "ProductName", "AutoCAD " + release);
        registry.Write(HKCU, product + "\\Profiles", "", "Designer");
        registry.Write(HKCU, product + "\\Profiles\\Designer\\General", "ACAD",
                       "/opt/acad/support");
    }
    // The AutoCAD main window: MDIClient > drawing frame > view, and the command line.
    void AddAutoCADWindows() {
        main = desktop.AddWindow(0, "AutoCAD 2000 - [Drawing1.dxf]", "AfxFrame");
        const WindowHandle mdi = desktop.AddWindow(main, "", "MDIClient");
        const WindowHandle frame = desktop.AddWindow(mdi, "Drawing1.dxf", "AfxMDIFrame");
        view = desktop.AddWindow(frame, "", "AfxView");
        commandLine = desktop.AddWindow(main, "Headlands", "AfxControlBar");
    }
    // The order matters: SetInterface() reads the registry, and Attach() looks for the running
    // object and its windows, so these must exist first. Input is cleared last, so that a test
    // sees only the keys of its own commands.
    std::unique_ptr<AutoCadDriver> Attached(const std::string& release = "R15.0") {
        InstallAutoCAD(release);
        AddAutoCADWindows();
        desktop.AddActiveObject("AutoCAD.Application", app);
        auto driver = std::make_unique<AutoCadDriver>(Services());
        driver->SetInterface(1);
        driver->Attach(host);
        desktop.ClearInput();
        return driver;
    }
    // Gives "(none)" for a missing or non-text value, which keeps a lost value apart from an empty
    // one.
    std::string support() {
        const auto value =
            desktop.Registry().Read(HKCU, product + "\\Profiles\\Designer\\General", "ACAD");
        return value && value->Get<std::string>() ? *value->Get<std::string>() : "(none)";
    }

    std::shared_ptr<ScriptedObject> app;
    std::shared_ptr<ScriptedObject> documents;
    Drawing drawing;
    std::string product;
    WindowHandle main = 0, view = 0, commandLine = 0;
};

TEST(CutIntoPiecesTest, CutsAtGroupsAndAtUnderscoresOutsideThem) {
    struct Case {
        const char* command;
        std::vector<std::string> pieces;
    };
    // A "_" outside brackets starts a new piece, and so does a "[". Text behind a "]" stays with
    // its group until the next cut, so "A;" remains on the INSERT piece.
    const Case cases[] = {
        {"_LINE;_CIRCLE;", {"_LINE;", "_CIRCLE;"}},
        {"ERROR_COMMAND_ERROR", {"ERROR", "_COMMAND", "_ERROR"}},
        {"[LAYER,POLES][INSERT,ORV_Tap4,,,]A;", {"[LAYER,POLES]", "[INSERT,ORV_Tap4,,,]A;"}},
        // A "_" in a layer or block name no longer cuts its group.
        {"[LAYER,MY_LAYER]_X;", {"[LAYER,MY_LAYER]", "_X;"}},
        {"[INSERT,ORV_BTap8,@,1,0]_ATTEDIT;", {"[INSERT,ORV_BTap8,@,1,0]", "_ATTEDIT;"}},
        {"\\", {"\\"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoCadDriver::CutIntoPieces(c.command), c.pieces) << c.command;
}

// The first piece is typed within DoCommand() and each later one 20 milliseconds after the one
// before: nothing at 19, _CIRCLE; at 20, _ARC; at 40.
TEST_F(AutoCadDriverTest, PiecesFollowEachOther20MillisecondsApart) {
    auto driver = Attached();
    driver->DoCommand("LINE;_CIRCLE;_ARC;", *options, nullptr);
    EXPECT_TRUE(Typed("LINE;", main));
    desktop.Advance(19);
    EXPECT_TRUE(Typed("", main));
    desktop.Advance(1);
    EXPECT_TRUE(Typed("_CIRCLE;", main));
    desktop.Advance(20);
    EXPECT_TRUE(Typed("_ARC;", main));
    desktop.Advance(1000);
    EXPECT_TRUE(Typed("", main));
}

// A pick that arrives meanwhile waits while the rest of a command is due, not at a pause.
TEST_F(AutoCadDriverTest, TypingLastsWhilePiecesAreDueButNotWhileAPauseWaits) {
    auto driver = Attached();
    EXPECT_FALSE(driver->Typing());
    // The backslash is a pause. LINE; goes at 0 and _CIRCLE; at 20, where the queue stops with
    // _ARC; left and Typing() turns false. The click makes _ARC; due again, so Typing() is true
    // until it is typed 20 milliseconds later.
    driver->DoCommand("LINE;_CIRCLE;\\_ARC;", *options, nullptr);
    EXPECT_TRUE(driver->Typing());
    desktop.Advance(20);
    EXPECT_TRUE(Typed("LINE;_CIRCLE;", main));
    EXPECT_FALSE(driver->Typing()) << "waiting for the designer";
    driver->DoClick(1, 0, 0);
    EXPECT_TRUE(driver->Typing());
    desktop.Advance(20);
    EXPECT_TRUE(Typed("_ARC;", main));
    EXPECT_FALSE(driver->Typing());
}

TEST_F(AutoCadDriverTest, TypedWordsPerKind) {
    struct Case {
        const char* release;
        std::int32_t kind;
        const char* command;
        const char* typed;
    };
    // AutoCAD 14 gets the plain command words and the later kind the hyphenated ones, which prompt
    // on the command line. An INSERT group gives name, point, scale, an empty entry and rotation,
    // so "TAP4,@,2,45" becomes "TAP4;@;2;;45;". The clock stands still here, so the last column is
    // what is typed at once: of "ERROR_COMMAND_ERROR" that is only "ERROR".
    const Case cases[] = {
        {"R14.0", AutoCadDriver::AutoCAD14, "[INSERT,TAP4,@,2,45]", "_INSERT;TAP4;@;2;;45;"},
        {"R15.0", AutoCadDriver::AutoCAD, "[INSERT,TAP4,@,2,45]", "_-INSERT;TAP4;@;2;;45;"},
        {"R14.0", AutoCadDriver::AutoCAD14, "_ATTEDIT;", "_ATTEDIT;"},
        {"R15.0", AutoCadDriver::AutoCAD, "_attedit;", "_-attedit;"},
        {"R15.0", AutoCadDriver::AutoCAD, "[INSERT,TAP4,10,3,R]X", "_-INSERT;TAP4;10;3;;R;"},
        {"R15.0", AutoCadDriver::AutoCAD, "[INSERT,TAP4,@,2,45", "ERROR_INVALID_FORMAT^"},
        {"R15.0", AutoCadDriver::AutoCAD, "[INSERT,,@,2,45]", "ERROR_INVALID_FORMAT^"},
        {"R15.0", AutoCadDriver::AutoCAD, "[CIRCLE,1]", "ERROR_INVALID_COMMAND^"},
        {"R15.0", AutoCadDriver::AutoCAD, "[LAYER", "ERROR_INVALID_FORMAT^"},
        {"R15.0", AutoCadDriver::AutoCAD, "[LAYER,NOWHERE]", "ERROR_INVALID_LAYER^"},
        {"R15.0", AutoCadDriver::AutoCAD, "ERROR_COMMAND_ERROR", "ERROR"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's release; the window goes at the end of the loop for the same
        // reason, so that each driver finds only its own program.
        desktop.Registry() = RegistryFile(std::filesystem::path());
        auto driver = Attached(c.release);
        EXPECT_EQ(driver->Program(), c.kind);
        driver->DoCommand(c.command, *options, nullptr);
        EXPECT_TRUE(Typed(c.typed, main)) << c.release << " " << c.command;
        desktop.DestroyWindow(main);
    }
}

// Under German a fractional point or rotation of the command file is typed as the number it is,
// without a pause for the designer after it.
TEST_F(AutoCadDriverTest, AFractionalRotationIsANumberUnderACommaLocale) {
    // The German decimal sign is a comma, so reading "22.5" by the locale would stop at the point
    // and not take it as a whole number text. Were it not seen as a number, the driver would pause
    // and _LINE; would be missing.
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    auto driver = Attached();
    driver->DoCommand("[INSERT,ORV_Tap4,10.5,2,22.5]_LINE;", *options, nullptr);
    desktop.Advance(100);
    EXPECT_TRUE(Typed("_-INSERT;ORV_Tap4;10.5;2;;22.5;_LINE;", main));
}

TEST_F(AutoCadDriverTest, AnInsertPausesTwiceAtTheMapScaleRoundedHalfToEven) {
    auto driver = Attached();
    // 12.5 lies halfway between 12 and 13, and the even neighbour is taken, hence "12.0" below.
    options->SetMapScale(12.5f);  // inserted at 12, a whole map scale
    driver->DoCommand("[INSERT,ORV_Tap4,,,]_LINE;", *options, nullptr);
    // The empty point stops the typing after the block name, because the designer is to click it.
    // The click brings the scale, the empty rotation stops it again, and Enter lets the rest
    // follow.
    EXPECT_TRUE(Typed("_-INSERT;ORV_Tap4;", main));
    desktop.Advance(100);
    EXPECT_TRUE(Typed("", main));
    // The driver's own keys, Enter among them, come back first: they resume nothing.
    Echo(*driver, "_-INSERT;ORV_Tap4;");
    desktop.Advance(100);
    EXPECT_TRUE(Typed("", main));
    driver->DoClick(1, 5, 5);
    desktop.Advance(20);
    EXPECT_TRUE(Typed("12.0;;", main));
    Echo(*driver, "12.0;;");
    desktop.Advance(100);
    EXPECT_TRUE(Typed("", main));  // the rotation is the designer's
    // Key code 13 is Enter, the designer's answer to the rotation.
    driver->DoKeyPress(13);
    desktop.Advance(20);
    EXPECT_TRUE(Typed("_LINE;", main));
}

TEST_F(AutoCadDriverTest, EscapeDropsThePauseAndTheQueue) {
    auto driver = Attached();
    driver->DoCommand("[INSERT,B,,1,0]_LINE;", *options, nullptr);
    EXPECT_TRUE(Typed("_-INSERT;B;", main));
    // The driver's own keys have to come back first, so that the Escape after them (27) counts as
    // the designer's.
    Echo(*driver, "_-INSERT;B;");
    driver->DoKeyPress(27);
    driver->DoClick(1, 0, 0);
    driver->DoKeyPress(13);
    // Neither the click nor the Enter finds anything to resume, so the rest of the insert and
    // _LINE; are not typed even after a second.
    desktop.Advance(1000);
    EXPECT_TRUE(Typed("", main));
}

TEST_F(AutoCadDriverTest, HashWordsDropTheQueueWhileAnEmptyCommandKeepsIt) {
    auto driver = Attached();
    driver->DoCommand("\\_LINE;", *options, nullptr);
    driver->DoCommand("", *options, nullptr);
    driver->DoClick(1, 0, 0);
    desktop.Advance(20);
    EXPECT_TRUE(Typed("_LINE;", main));
    driver->DoCommand("\\_LINE;", *options, nullptr);
    // The word is matched with its case: "#exportdata" drops the waiting _LINE; but starts no
    // export, so no line has been sent two seconds later.
    driver->DoCommand("#exportdata", *options, nullptr);
    driver->DoClick(1, 0, 0);
    desktop.Advance(2000);
    EXPECT_TRUE(Typed("", main));
    EXPECT_TRUE(desktop.CopyData().empty());
}

TEST_F(AutoCadDriverTest, LayersGoThroughTheDocument) {
    auto driver = Attached();
    drawing.layers["POLES"];

    // In the drawing: switched without a key, and the next piece follows at once.
    driver->DoCommand("[LAYER,POLES]_LINE;", *options, nullptr);
    EXPECT_EQ(drawing.current, "POLES");
    EXPECT_TRUE(Typed("_LINE;", main));

    // Only in the layer file: made with its colour and line type, loaded from orvlines.lin.
    drawing.events.clear();
    // Each new layer is added, its line type loaded and assigned, and only then made current.
    // Switching layers types no keys, so both groups are done before DoCommand() returns, without
    // moving the clock.
    driver->DoCommand("[LAYER,STRAND][LAYER,FEEDER]", *options, nullptr);
    EXPECT_EQ(drawing.layers["STRAND"].color, 1);
    EXPECT_EQ(drawing.layers["STRAND"].linetype, "ORVSTRAND");
    EXPECT_EQ(drawing.layers["FEEDER"].color, 5);
    EXPECT_EQ(drawing.current, "FEEDER");
    EXPECT_EQ(drawing.events,
              (std::vector<std::string>{"add STRAND", "load ORVSTRAND from orvlines.lin",
                                        "current STRAND", "add FEEDER",
                                        "load ORVFEEDER from orvlines.lin", "current FEEDER"}));
    EXPECT_TRUE(Typed("", main));

    // An unknown colour word keeps the colour the program gave.
    driver->DoCommand("[LAYER,ODD]", *options, nullptr);
    EXPECT_EQ(drawing.layers["ODD"].color, 7);
    EXPECT_EQ(drawing.current, "ODD");

    // A line type found nowhere: the layer stays, not current, and the rest waits.
    driver->DoCommand("[LAYER,BROKEN]_LINE;", *options, nullptr);
    // The layer was added and given its colour before the load failed, so it remains with colour 5
    // while ODD stays current.
    EXPECT_EQ(drawing.layers.count("BROKEN"), 1u);
    EXPECT_EQ(drawing.layers["BROKEN"].color, 5);
    EXPECT_EQ(drawing.current, "ODD");
    EXPECT_TRUE(Typed("ERROR_INVALID_LAYER^", main));
    desktop.Advance(100);
    EXPECT_TRUE(Typed("", main));
    // Its keys are not counted, so its own Escape coming back drops the rest.
    Echo(*driver, "ERROR_INVALID_LAYER^");
    driver->DoClick(1, 0, 0);
    desktop.Advance(100);
    EXPECT_TRUE(Typed("", main));

    // Without a layer table nothing can be made.
    host.layers.reset();
    driver->DoCommand("[LAYER,STRAND2]", *options, nullptr);
    EXPECT_TRUE(Typed("ERROR_INVALID_LAYER^", main));
}

TEST_F(AutoCadDriverTest, AfterAnErrorWordAClickRunsTheRest) {
    auto driver = Attached();
    // No echo is given here, unlike in the test above, so the error word's Escape has not come
    // back, the queue is still there, and a click resumes it.
    driver->DoCommand("[LAYER,NOWHERE]_LINE;", *options, nullptr);
    EXPECT_TRUE(Typed("ERROR_INVALID_LAYER^", main));
    driver->DoClick(1, 0, 0);
    desktop.Advance(20);
    EXPECT_TRUE(Typed("_LINE;", main));
}

TEST_F(AutoCadDriverTest, ExportFirstLineAfter20MillisecondsThenEvery500) {
    auto driver = Attached();
    const std::string stem = ExtractStem();
    // A result left from an earlier export must be gone before the first line is sent, or it could
    // be taken for the new one.
    WriteFile(stem + "D.txt", "old");
    driver->DoCommand("#ExportData", *options, nullptr);
    EXPECT_FALSE(std::filesystem::exists(stem + "D.txt"));
    const std::string templates = zemtra::ZemtraSettings::ProgramFolder() + "Symbols/TEMPLT";
    // FILEDIA 0 makes the program ask for file names on the command line, where the lines can
    // answer; the last line sets it back to 1. S and C choose the space- and comma-delimited forms
    // of ATTEXT.
    const std::vector<std::string> lines = {
        "_SETVAR\rFILEDIA\r0\r_-ATTEXT\rS\r" + templates + "A.TXT\r" + stem + "A\r",
        "_-ATTEXT\rC\r" + templates + "B.TXT\r" + stem + "B\r",
        "_-ATTEXT\rC\r" + templates + "D.TXT\r" + stem + "D\r",
        "_SETVAR\rFILEDIA\r1\r",
    };
    desktop.Advance(19);
    EXPECT_TRUE(desktop.CopyData().empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // One millisecond completes the 20 after the command, and each further line takes 500. The
        // four lines go at 20, 520, 1020 and 1520, and the compilation follows at 2020.
        desktop.Advance(i == 0 ? 1 : 500);
        ASSERT_EQ(desktop.CopyData().size(), i + 1);
        EXPECT_EQ(desktop.CopyData()[i].window, main);
        // The last two bytes of the data come after the line's text and are left out of the
        // comparison.
        EXPECT_EQ(
            std::string(desktop.CopyData()[i].data.begin(), desktop.CopyData()[i].data.end() - 2),
            lines[i]);
    }
    desktop.Advance(499);
    EXPECT_TRUE(host.compiled.empty());
    desktop.Advance(1);
    EXPECT_EQ(host.compiled, std::vector<std::string>{"Drawing1.dxf"});

    // Unnamed drawing, failing compilation: "Untitled", and the designer is told.
    drawing.name.clear();
    host.failCompile = true;
    driver->DoCommand("#ExportData", *options, nullptr);
    // Passes the compilation at 2020. The fake host records the name even when it fails, so
    // "Untitled" can be checked along with the message and the log entry.
    desktop.Advance(2100);
    EXPECT_EQ(host.compiled.back(), "Untitled");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Orvane CAD");
    EXPECT_EQ(LoggedBy("Welmar.ORVExtCAD.Timer").size(), 1u);
}

TEST_F(AutoCadDriverTest, DiscoveryAndASecondInterfaceSetting) {
    InstallAutoCAD("R14.0");
    AutoCadDriver r14(Services());
    // Discovery happens here, before any attaching, so version, name and path come from the
    // registry alone.
    r14.SetInterface(1);
    EXPECT_EQ(r14.Program(), AutoCadDriver::AutoCAD14);
    EXPECT_EQ(r14.Version(), "R14.0");
    EXPECT_EQ(r14.Name(), "AutoCAD R14.0");
    EXPECT_EQ(r14.Path(), "/opt/acad/Acad.exe");
    EXPECT_NO_THROW(r14.SetInterface(1));  // kind 0 reads as "not set"

    AutoCadDriver intelli(Services());
    intelli.SetInterface(3);
    EXPECT_EQ(intelli.Program(), AutoCadDriver::IntelliCAD98);
    EXPECT_EQ(intelli.Version(), "");
    // Written after the first IntelliCAD driver looked, so that one stays without a version while
    // the next finds 1.0.
    desktop.Registry().Write(HKLM, "Software\\Visio\\IntelliCAD 98\\1.0", "InstallDir",
                             "/opt/icad");
    AutoCadDriver found(Services());
    found.SetInterface(3);
    EXPECT_EQ(found.Path(), "/opt/icad/Icad.exe");
    EXPECT_EQ(found.Version(), "1.0");
    EXPECT_EQ(found.Name(), "IntelliCAD 98");
    // A set interface is final whether or not the program was found: the second call raises and
    // the kind stays IntelliCAD.
    for (AutoCadDriver* driver : {&intelli, &found}) {
        try {
            driver->SetInterface(1);
            ADD_FAILURE() << "a second setting must raise";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 0x80040000u);
        }
        EXPECT_EQ(driver->Program(), AutoCadDriver::IntelliCAD98);
    }

    desktop.Registry() = RegistryFile(std::filesystem::path());
    AutoCadDriver none(Services());
    none.SetInterface(1);
    // With nothing registered the kind is still set, as the later AutoCAD, and only version and
    // path are empty.
    EXPECT_EQ(none.Program(), AutoCadDriver::AutoCAD);
    EXPECT_EQ(none.Version(), "");
    EXPECT_EQ(none.Path(), "");
}

TEST_F(AutoCadDriverTest, TheSupportPathIsEditedAtAttachOnly) {
    const std::string df = zemtra::ZemtraSettings::ProgramFolder();
    const std::string noSeparator = df.substr(0, df.size() - 1);
    struct Row {
        std::string before, after;
    };
    // The program folder and its Symbols folder are appended once. The second row has both and
    // stays as it is. The third has the folder without its closing separator, which does not count
    // as the same entry, and its final ";" is not doubled.
    const Row rows[] = {
        {"/opt/acad/support", "/opt/acad/support;" + df + ";" + df + "Symbols"},
        {"a;" + df + ";" + df + "Symbols", "a;" + df + ";" + df + "Symbols"},
        {noSeparator + ";", noSeparator + ";" + df + ";" + df + "Symbols"},
    };
    for (const Row& row : rows) {
        desktop.Registry() = RegistryFile(std::filesystem::path());
        InstallAutoCAD("R15.0");
        desktop.Registry().Write(HKCU, product + "\\Profiles\\Designer\\General", "ACAD",
                                 row.before);
        AutoCadDriver driver(Services());
        driver.SetInterface(1);
        // SetInterface() alone must leave the designer's profile untouched; the change belongs to
        // Attach().
        EXPECT_EQ(support(), row.before);
        AddAutoCADWindows();
        desktop.AddActiveObject("AutoCAD.Application", app);
        driver.Attach(host);
        EXPECT_EQ(support(), row.after);
        desktop.DestroyWindow(main);
    }
}

TEST_F(AutoCadDriverTest, AttachUsesTheRunningObjectOrCreatesOne) {
    InstallAutoCAD("R15.0");
    AddAutoCADWindows();
    int created = 0;
    // No running object is registered, so Attach() has to create one; the counter shows how often
    // that happens.
    desktop.AddCreatableObject("AutoCAD.Application", [&] {
        ++created;
        return app;
    });
    AutoCadDriver driver(Services());
    driver.SetInterface(1);
    driver.Attach(host);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(*app->Get("Visible").Get<bool>(), true);
    EXPECT_EQ(driver.hwnd(), main);
    EXPECT_EQ(driver.Version(), "15.0s (LMS Tech)");  // the program's own, once attached
    // The watched windows are the drawing's view and the command line, in that order, not the
    // frames around them.
    EXPECT_EQ(driver.ActionHWnds(), (std::vector<WindowHandle>{view, commandLine}));

    AutoCadDriver second(Services());
    second.SetInterface(1);
    second.Attach(host);  // running now: not created again
    EXPECT_EQ(created, 1);

    // Nothing to create: the failure reaches the controller.
    AutoCadDriver intelli(Services());
    // Neither a running nor a creatable IntelliCAD object exists on this desktop.
    intelli.SetInterface(3);
    EXPECT_THROW(intelli.Attach(host), automation::Error);
}

TEST_F(AutoCadDriverTest, IntelliCADWatchesOnlyItsView) {
    // This caption names no drawing, and the test expects Attach() to ask for a new one, as the
    // "new drawing" event shows.
    app->SetProperty("Caption", "IntelliCAD 98");
    main = desktop.AddWindow(0, "IntelliCAD 98", "IntelliCADApplicationWindow");
    const WindowHandle mdi = desktop.AddWindow(main, "", "MDIClient");
    // A frame without a view comes first, so a search that stopped at the first child would find
    // nothing. The right view lies one level deeper than in AutoCAD, inside a pane.
    desktop.AddWindow(mdi, "Other.dxf", "AfxFrame");
    const WindowHandle frame = desktop.AddWindow(mdi, "Drawing1.dxf", "AfxFrame");
    const WindowHandle pane = desktop.AddWindow(frame, "", "Pane");
    const WindowHandle icadView = desktop.AddWindow(pane, "", "afxFrameOrView42");
    desktop.AddActiveObject("Icad.Application", app);
    AutoCadDriver driver(Services());
    driver.SetInterface(3);
    driver.Attach(host);
    EXPECT_EQ(driver.hwnd(), main);
    EXPECT_EQ(drawing.events, std::vector<std::string>{"new drawing"});
    EXPECT_EQ(driver.ActionHWnds(), std::vector<WindowHandle>{icadView});
}

TEST_F(AutoCadDriverTest, AWindowThatCannotBeActivatedTypesNothing) {
    auto driver = Attached();
    // No window has this title, so the driver cannot bring the program to the front. The command
    // raises before its first key, and the second piece must not follow later either.
    app->SetProperty("Caption", "AutoCAD 2000 - [Gone.dxf]");
    EXPECT_THROW(driver->DoCommand("LINE;_ARC;", *options, nullptr), automation::Error);
    desktop.Advance(100);
    EXPECT_TRUE(Typed("", main));
}

}  // namespace
}  // namespace welmar
