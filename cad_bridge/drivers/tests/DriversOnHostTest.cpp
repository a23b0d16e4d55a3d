#include <gtest/gtest.h>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include <fstream>
#include <tuple>

#include "DesktopRigs.h"
#include "DxfFile.h"
#include "controller/CadOptions.h"
#include "controller/CommandTables.h"
#include "controller/CompileExportFiles.h"
#include "controller/ExpandMacros.h"
#include "drivers/CadSettingsPresenter.h"
#include "drivers/NewDriver.h"
#include "drivers/RegisteredDWGPath.h"
#include "engines/MapStatFile.h"
#include "engines/StreetList.h"
#include "platform/SubClass.h"

namespace welmar::testing_support {
namespace {

// The CAD controller as far as the drivers reach it: the layer table of the data folder, and
// the export compiled into a data folder of the test's own.
class Controller : public DriverHost {
  public:
    explicit Controller(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
        LoadLayers(layers_, WELMAR_CADHOST_DATA "/Layers.txt");
    }
    const LayerTable* Layers() const override { return layers_.get(); }
    void CompileExportFiles(const std::string& drawingName) override {
        welmar::CompileExportFiles(drawingName, ExtractStem(), dataFolder_);
        compiled.push_back(drawingName);
    }
    std::vector<std::string> compiled;

  private:
    std::string dataFolder_;
    std::unique_ptr<LayerTable> layers_;
};

// What the controller does with the driver's windows: their typed characters and clicks go to
// the driver.
class DriverWatch : public ISubclass {
  public:
    DriverWatch(Platform& platform, ICADProgram& driver)
        : watch_(platform, *this), driver_(driver) {
        for (WindowHandle window : driver.ActionHWnds())
            if (window)
                watch_.AddTargetWindow(window);
    }
    void WndMessageX(WindowHandle, std::uint32_t message, std::int64_t wParam, std::int64_t lParam,
                     bool&) override {
        if (message == WM_CHAR)
            driver_.DoKeyPress(static_cast<std::int32_t>(wParam));
        else if (message == WM_LBUTTONUP)
            driver_.DoClick(1, static_cast<std::int16_t>(lParam & 0xFFFF),
                            static_cast<std::int16_t>(lParam >> 16));
    }

  private:
    SubClass watch_;
    ICADProgram& driver_;
};

std::int32_t InterfaceOf(const cadhost::Personality& p) {
    return p.progId == "AutoCAD.Application" ? 1 : p.progId == "Icad.Application" ? 3 : 2;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DriversOnHostTest : public ::testing::Test {
  protected:
    std::unique_ptr<ICADProgram> Driver(const cadhost::Personality& p) {
        rig.Install(p, folders.Folder(p.key));
        DriverServices services;
        services.platform = &rig.desktop();
        services.settings = zemtra::ZemtraSettings(fs::path(folders.Folder("config/settings.ini")));
        services.tell = [this](const std::string& title, const std::string& text) {
            told.push_back(title + ": " + text);
        };
        return NewDriver(InterfaceOf(p), services);
    }
    // The user's hand and the driver's timers take turns until the host has settled.
    void Settle(int milliseconds = 400) { rig.desktop().Pause(milliseconds); }
    // A driver attached to its host with a map open to insert into: the keystroke driver's
    // drawing is the blank map, as the note of the CAD program's choice tells a user to start.
    std::unique_ptr<ICADProgram> DriverWithMap(const cadhost::Personality& p) {
        auto driver = Driver(p);
        driver->Attach(controller);
        if (driver->hwnd() != 0 && InterfaceOf(p) == 2) {
            driver->DoCommand("_SETVAR;FILEDIA;0;_OPEN;" WELMAR_CADHOST_DATA
                              "/Symbols/BLANKMAP.dxf;",
                              options, nullptr);
            Settle();
        }
        return driver;
    }
    QJsonObject LastInsert(WindowHandle main) {
        const QJsonArray inserts = rig.State(main)["inserts"].toArray();
        return inserts.isEmpty() ? QJsonObject() : inserts.last().toObject();
    }
    QStringList History(WindowHandle main) {
        QStringList lines;
        for (const auto& line : rig.State(main)["history"].toArray())
            lines.append(line.toString());
        return lines;
    }

    RigFolders folders;
    HostRig rig{folders};
    Controller controller{folders.Folder("data") + "/"};
    CadOptions options;
    std::vector<std::string> told;
};

TEST_F(DriversOnHostTest, EachPersonalityIsFoundStartedAndAttachedWithItsViewAndCommandLine) {
    for (const cadhost::Personality& p : cadhost::Personalities()) {
        SCOPED_TRACE(p.key);
        auto driver = Driver(p);
        ASSERT_TRUE(driver);
        EXPECT_FALSE(driver->Version().empty());
        EXPECT_FALSE(driver->Name().empty());
        driver->Attach(controller);
        const WindowHandle main = driver->hwnd();
        ASSERT_NE(main, 0);
        Platform& d = rig.desktop();
        // IntelliCAD is given a drawing of its own at attach.
        EXPECT_EQ(d.WindowText(main),
                  cadhost::MainTitle(p, InterfaceOf(p) == 3 ? "Drawing2.dxf" : "Drawing1.dxf"));
        const auto windows = driver->ActionHWnds();
        ASSERT_EQ(windows.size(), InterfaceOf(p) == 3 ? 1u : 2u);
        EXPECT_EQ(d.ClassName(windows[0]), p.viewClass);
        if (windows.size() == 2) {
            EXPECT_EQ(d.WindowText(windows[1]), cadhost::kCommandLineTitle);
        }
        // A second driver finds the running program instead of starting another. Release 13's
        // first search looks for LT titles only, so it starts another copy and takes whichever
        // "AutoCAD - [" window the wait finds first.
        auto again = Driver(p);
        again->Attach(controller);
        if (p.key == "r13") {
            EXPECT_TRUE(d.WindowText(again->hwnd()).starts_with("AutoCAD - ["));
        } else {
            EXPECT_EQ(again->hwnd(), main);
        }
        driver->Quit();
        again->Quit();
        rig.EndPrograms();
        // Each program alone on the machine: discovery reads what is installed.
        fs::remove(rig.RegistryPath());
    }
    EXPECT_TRUE(told.empty()) << told.front();
}

TEST_F(DriversOnHostTest, TheChoiceShowsEachInstalledProgramsNameVersionAndPath) {
    for (const char* key : {"acad2000", "lt2000", "icad98"})
        Driver(*cadhost::FindPersonality(key));
    CadOptions stored;
    CadSettingsPresenter::ForgetDetection();
    CadSettingsPresenter choice(
        stored,
        [this](std::int32_t kind) {
            DriverServices services;
            services.platform = &rig.desktop();
            return NewDriver(kind, services);
        },
        [this] { return CadBridge::RegisteredDWGPath(rig.desktop()); });
    choice.Activate();
    EXPECT_EQ(choice.Option(1).caption, "AutoCAD 2000 (R15.0):");
    EXPECT_EQ(choice.Option(1).path, folders.Folder("acad2000") + "/Acad.exe");
    EXPECT_EQ(choice.Option(2).caption, "AutoCAD LT 2000 (R2000):");
    EXPECT_EQ(choice.Option(2).path, folders.Folder("lt2000") + "/Aclt.exe");
    EXPECT_EQ(choice.Option(3).caption, "IntelliCAD 98 (1.0):");
    EXPECT_EQ(choice.Option(3).path, folders.Folder("icad98") + "/Icad.exe");
    CadSettingsPresenter::ForgetDetection();
}

// Inserting a tap the designer places, then the export, through each kind of driver.
class DriverInsertTest : public DriversOnHostTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(DriverInsertTest, ATapInsertsOnItsLayerWhereTheDesignerClicksAndTheExportCountsIt) {
    const cadhost::Personality& p = *cadhost::FindPersonality(GetParam());
    auto driver = DriverWithMap(p);
    const WindowHandle main = driver->hwnd();
    ASSERT_NE(main, 0);
    DriverWatch watch(rig.desktop(), *driver);
    const WindowHandle view = driver->ActionHWnds()[0];

    driver->DoCommand("[LAYER,PASSIVE][INSERT,ORV_Tap4,,,];17;", options, nullptr);
    Settle();
    rig.UserClicks(view, 200, 150);  // the insertion point
    Settle();
    rig.UserTypes(view, ";");  // the rotation as offered
    Settle();

    const QJsonObject tap = LastInsert(main);
    EXPECT_EQ(tap["block"].toString(), "ORV_Tap4") << History(main).join("\n").toStdString();
    EXPECT_EQ(tap["layer"].toString(), "PASSIVE");
    EXPECT_TRUE(tap["values"].toArray().contains("17")) << History(main).join("\n").toStdString();
    for (const QString& line : History(main)) {
        EXPECT_FALSE(line.contains("Unknown command")) << line.toStdString();
        EXPECT_FALSE(line.contains("not found")) << line.toStdString();
    }
    // The layer comes from the blank map, or the automation driver makes it from the layer table.
    int passive = 0;
    for (const auto& layer : rig.State(main)["layers"].toArray())
        if (layer.toObject()["name"].toString() == "PASSIVE") {
            ++passive;
            EXPECT_EQ(layer.toObject()["color"].toInt(), 5);  // blue
            EXPECT_EQ(layer.toObject()["lineType"].toString(), "CONTINUOUS");
        }
    EXPECT_EQ(passive, 1);

    driver->DoCommand("#ExportData", options, nullptr);
    for (int i = 0; i < 40 && controller.compiled.empty(); ++i)
        Settle(250);
    ASSERT_EQ(controller.compiled.size(), 1u) << (told.empty() ? "" : told.front());
    const std::string drawing = fs::path(controller.compiled[0]).stem().string();
    const std::string bomFile = folders.Folder("data/BOM/" + drawing + ".bom");
    const std::string bom = ReadFile(bomFile);
    EXPECT_NE(bom.find("\r\nT4 '17'\r\n1\r\n"), std::string::npos) << bom;
    // The map statistics and street list readers take what the export wrote.
    const fennick::MapStatRecord record = fennick::MapStatFile::Read(bomFile, "test");
    EXPECT_GT(record.EntryCount(), 100);
    EXPECT_TRUE(
        fennick::StreetList::Compile(folders.Folder("data/Streets"), {drawing + ".txt"}).readAFile);

    // The drawing saved as DXF holds the tap. (No "_" in the name: the automation driver starts
    // a new command word at every "_".)
    const std::string saved = (fs::temp_directory_path() /
                               ("welmarsaved" + std::to_string(::getpid()) + GetParam() + ".dxf"))
                                  .string();
    driver->DoCommand("_SETVAR;FILEDIA;0;_SAVEAS;" + saved + ";", options, nullptr);
    Settle();
    const cadhost::Drawing read = cadhost::ReadDxf(saved);
    fs::remove(saved);
    int taps = 0;
    for (const cadhost::Insert& insert : read.inserts)
        if (insert.block == "ORV_Tap4" && insert.layer == "PASSIVE") {
            ++taps;
            ASSERT_FALSE(insert.attributes.empty());
            EXPECT_EQ(insert.attributes.back().value, "17");
        }
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(told.empty()) << told.front();
}

// The automation drivers make a missing layer from the layer table, with its line type loaded
// from the bridge's line type file.
class MissingLayerTest : public DriversOnHostTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingLayerTest, AMissingLayerIsMadeWithItsColourAndLineTypeAndMadeCurrent) {
    auto driver = Driver(*cadhost::FindPersonality(GetParam()));
    driver->Attach(controller);
    const WindowHandle main = driver->hwnd();
    ASSERT_NE(main, 0);
    driver->DoCommand("[LAYER,STRAND]", options, nullptr);
    Settle();
    const QJsonObject state = rig.State(main);
    EXPECT_EQ(state["currentLayer"].toString(), "STRAND");
    int found = 0;
    for (const auto& layer : state["layers"].toArray())
        if (layer.toObject()["name"].toString() == "STRAND") {
            ++found;
            EXPECT_EQ(layer.toObject()["color"].toInt(), 1);  // red
            EXPECT_EQ(layer.toObject()["lineType"].toString(), "ORVSTRAND");
        }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(told.empty()) << told.front();
}

INSTANTIATE_TEST_SUITE_P(Drivers, MissingLayerTest, ::testing::Values("acad2000", "icad98"));

// A symbol clicked on a new drawing, not started from the blank map: every driver gives the
// drawing the layer first, as the layer file describes it, and inserts on it.
class NewDrawingTest : public DriversOnHostTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(NewDrawingTest, ASymbolClickedOnANewDrawingInsertsOnItsLayerMadeAsTheLayerFileSays) {
    auto driver = Driver(*cadhost::FindPersonality(GetParam()));
    driver->Attach(controller);
    const WindowHandle main = driver->hwnd();
    ASSERT_NE(main, 0);
    DriverWatch watch(rig.desktop(), *driver);
    const WindowHandle view = driver->ActionHWnds()[0];
    const auto layer = [&](const QString& name) {
        for (const auto& entry : rig.State(main)["layers"].toArray())
            if (entry.toObject()["name"].toString() == name)
                return entry.toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(layer("PASSIVE").isEmpty()) << "a new drawing has none of the program's layers";

    driver->DoCommand("[LAYER,PASSIVE][INSERT,ORV_Tap4,,,];17;", options, nullptr);
    Settle();
    rig.UserClicks(view, 200, 150);  // the insertion point
    Settle();
    rig.UserTypes(view, ";");  // the rotation as offered
    Settle();

    const QString history = History(main).join("\n");
    EXPECT_EQ(LastInsert(main)["block"].toString(), "ORV_Tap4") << history.toStdString();
    EXPECT_EQ(LastInsert(main)["layer"].toString(), "PASSIVE") << history.toStdString();
    EXPECT_FALSE(history.contains("Cannot find layer")) << history.toStdString();
    EXPECT_EQ(layer("PASSIVE")["color"].toInt(), 5);  // blue
    // A layer with a line type of the bridge's own comes with it.
    driver->DoCommand("[LAYER,STRAND]", options, nullptr);
    Settle();
    EXPECT_EQ(rig.State(main)["currentLayer"].toString(), "STRAND");
    EXPECT_EQ(layer("STRAND")["color"].toInt(), 1);  // red
    EXPECT_EQ(layer("STRAND")["lineType"].toString(), "ORVSTRAND");
    EXPECT_TRUE(told.empty()) << told.front();
}

INSTANTIATE_TEST_SUITE_P(Drivers, NewDrawingTest,
                         ::testing::Values("lt3", "lt4", "lt98", "lt2000", "r13", "acad14",
                                           "acad2000", "icad98"));

// Every command of the bridge's command file, typed through the driver with no item picked, the
// designer answering each wait: a pick for a point, Enter for anything else. The whole file takes
// minutes over the bus, so it is typed in twelve slices that can run side by side.
constexpr std::size_t kCommandSlices = 12;

class CommandsFileOnHostTest
    : public DriversOnHostTest,
      public ::testing::WithParamInterface<std::tuple<const char*, std::size_t>> {};

TEST_P(CommandsFileOnHostTest, CommandsInsertTheirBlocksWithNoUnknownWordOrMissingBlockOrLayer) {
    const auto [personality, slice] = GetParam();
    const cadhost::Personality& p = *cadhost::FindPersonality(personality);
    std::unique_ptr<CommandTable> commands;
    LoadCommands(commands, WELMAR_DATA_SOURCE "/Commands.txt");
    ASSERT_NE(commands, nullptr);
    auto driver = DriverWithMap(p);
    const WindowHandle main = driver->hwnd();
    ASSERT_NE(main, 0);
    DriverWatch watch(rig.desktop(), *driver);
    const WindowHandle view = driver->ActionHWnds()[0];

    std::size_t commandCount = 0;
    std::size_t index = 0;
    for (const auto& [key, text] : commands->Entries()) {
        if (key == "#ExportData" || index++ % kCommandSlices != slice)
            continue;
        ++commandCount;
        driver->DoCommand(ExpandMacros(text, options, nullptr), options, nullptr);
        bool lineDrawn = false;
        for (int round = 0; round < 20; ++round) {
            Settle(80);
            const QString prompt = rig.State(main)["prompt"].toString();
            if (prompt == "Command:")
                break;
            const int x = 100 + 3 * static_cast<int>(commandCount % 50);
            if (prompt.startsWith("Specify insertion point") ||
                prompt.startsWith("Specify start point")) {
                rig.UserClicks(view, x, 200);
            } else if (prompt.startsWith("Specify next point") && !lineDrawn) {
                rig.UserClicks(view, x, 250);
                lineDrawn = true;
            } else {
                rig.UserTypes(view, ";");
            }
        }
    }
    const QJsonObject state = rig.State(main);
    for (const auto& line : state["history"].toArray()) {
        const QString text = line.toString();
        EXPECT_FALSE(text.startsWith("Unknown command") || text.startsWith("Cannot find layer") ||
                     (text.startsWith("Block ") && text.endsWith("not found.")))
            << text.toStdString();
    }
    // Measures insert the unit block of the map's measure units.
    const QStringList unitBlocks = {"FMEAS", "MMEAS", "RISERF", "RISERM",
                                    "DSFTG", "DSLEN", "TRFTG",  "TRLEN"};
    std::size_t inserts = 0;
    for (const auto& insert : state["inserts"].toArray()) {
        const QString block = insert.toObject()["block"].toString();
        inserts += block.startsWith("ORV_") || unitBlocks.contains(block) ? 1 : 0;
    }
    EXPECT_EQ(inserts, commandCount);
    EXPECT_TRUE(told.empty()) << told.front();
}

INSTANTIATE_TEST_SUITE_P(Drivers, CommandsFileOnHostTest,
                         ::testing::Combine(::testing::Values("lt2000", "acad2000"),
                                            ::testing::Range<std::size_t>(0, kCommandSlices)));

INSTANTIATE_TEST_SUITE_P(Drivers, DriverInsertTest,
                         ::testing::Values("lt2000", "acad14", "acad2000", "icad98"));

// A second symbol picked while the first still waits for its insertion point: the first is
// cancelled, the second lands on its own layer, and none of its words reach the first's prompt.
class SecondPickTest : public DriversOnHostTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(SecondPickTest, ASecondSymbolPickedAtTheFirstsInsertionPromptCancelsTheFirst) {
    const cadhost::Personality& p = *cadhost::FindPersonality(GetParam());
    auto driver = DriverWithMap(p);
    const WindowHandle main = driver->hwnd();
    ASSERT_NE(main, 0);
    DriverWatch watch(rig.desktop(), *driver);
    const WindowHandle view = driver->ActionHWnds()[0];
    const auto inserts = [&] { return rig.State(main)["inserts"].toArray().size(); };
    const qsizetype before = inserts();

    driver->DoCommand("[LAYER,PASSIVE][INSERT,ORV_Tap4,,,];17;", options, nullptr);
    Settle();
    EXPECT_TRUE(driver->Busy()) << "the tap waits for its point";
    driver->DoCommand("[LAYER,POLES][INSERT,ORV_AStlPole,,,];", options, nullptr);
    Settle();
    rig.UserClicks(view, 200, 150);  // the pole's insertion point
    Settle();
    rig.UserTypes(view, ";");  // the rotation as offered
    Settle();

    const QString history = History(main).join("\n");
    ASSERT_EQ(inserts(), before + 1) << history.toStdString();
    const QJsonObject pole = LastInsert(main);
    EXPECT_EQ(pole["block"].toString(), "ORV_AStlPole") << history.toStdString();
    EXPECT_EQ(pole["layer"].toString(), "POLES");
    EXPECT_EQ(rig.State(main)["currentLayer"].toString(), "POLES");
    EXPECT_FALSE(history.contains("Unknown command")) << history.toStdString();
    EXPECT_FALSE(history.contains("not found")) << history.toStdString();
    EXPECT_FALSE(driver->Busy());
    EXPECT_TRUE(told.empty()) << told.front();
}

// The keystroke driver is the model the automation drivers follow.
INSTANTIATE_TEST_SUITE_P(Drivers, SecondPickTest,
                         ::testing::Values("lt2000", "acad2000", "icad98"));

}  // namespace
}  // namespace welmar::testing_support
