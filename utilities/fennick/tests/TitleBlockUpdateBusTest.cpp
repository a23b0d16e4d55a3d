/*
 * Runs the Map Stats window of this process against a cadhost process and checks what the host's
 * title block holds afterwards. SetUp starts the host, inserts the block by typed commands and
 * opens the tool window. The tests queue scripted answers and trigger menu actions, and the
 * answers run while the action is under way. Results are read back from the host's own state, so
 * they show what crossed the bus. An answer therefore has to be queued before the action that asks
 * for it.
 */
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <maptools/MapStatsWindow.h>
#include <maptools/TitleBlockUpdateDialog.h>

#include <engines/MapStatFile.h>
#include <engines/tests/MapStatFixtures.h>

#include <controller/CompileExportFiles.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>

#include "BusClient.h"
#include "WindowTestFolder.h"

namespace fennick {
namespace {

using welmar::cadhost::test::Handles;
using welmar::cadhost::test::HostProcess;

// Waits for the host to reach a state, serving this side's events meanwhile.
bool waitFor(const std::function<bool()>& reached) {
    // The limit is 10000 milliseconds. A timeout gives false, so callers assert on the result and
    // a stuck host fails the test instead of hanging it.
    return QTest::qWaitFor(reached, 10000);
}

// The Map Stats window of this process and a real CAD host on the test's own session bus,
// showing MAP12 with the title block inserted.
class TitleBlockUpdateBusTest : public ::testing::Test {
  protected:
    // The order matters: the host has to run before its window handles can be asked for, and the
    // handles are needed for the commands and the title. A failed ASSERT here skips the test body,
    // though TearDown still runs.
    void SetUp() override {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ORVANE_CONFIG_DIR", host_.path());
        environment.insert("ORVANE_DATA_DIR", CADHOST_DATA_DIR);
        environment.insert("ORVANE_REGISTRY_FILE", host_.filePath("registry.reg"));
        host = std::make_unique<HostProcess>(
            CADHOST_PROGRAM, QStringList{"--personality", "lt3", "--test"}, environment);
        ASSERT_TRUE(host->Running()) << "cadhost did not take its bus name";
        // The handles are found by walking down the first child at each level: main window, MDI
        // area, drawing frame, view. Commands go to the main window, while clicks go to the view.
        main = Handles(host->Call("Windows", "TopWindows")).value(0);
        const auto mdi = Handles(host->Call("Windows", "Children", {main})).value(0);
        const auto frame = Handles(host->Call("Windows", "Children", {mdi})).value(0);
        view = Handles(host->Call("Windows", "Children", {frame})).value(0);
        // Each carriage return stands for Enter. ATTREQ 0 makes the insertion take the attribute
        // defaults without asking for them; the block then goes to 0,0, and the three empty
        // answers accept both scales and the rotation.
        host->Call("Input", "CopyData",
                   {main, qlonglong(1),
                    QByteArray("_SETVAR\rATTREQ\r0\r_INSERT\r") + CADHOST_DATA_DIR +
                        "/Symbols/ORV_TitleBlk\r0,0\r\r\r\r"});
        // The host keeps its drawings as DXF; the title reads as AutoCAD LT's would.
        host->Call("Windows", "SetTitle", {main, "AutoCAD LT - [MAP12.dwg]"});

        ::setenv("ORVANE_DATA_DIR", (data_.path() + "/").toLocal8Bit().constData(), 1);
        // Install takes ownership of the service. The raw pointer is kept so that tests can queue
        // answers, and it must not be used after TearDown has installed nullptr.
        auto prompts = std::make_unique<kallow::ScriptedPromptService>();
        prompts_ = prompts.get();
        kallow::PromptService::Install(std::move(prompts));
        RegisterToolWindows(UtilitiesServer::Instance());
        // The window has to be registered and shown before it can be fetched; the cast gives null
        // if the server holds a window of another type.
        UtilitiesServer::Instance().ShowTool(orvUtilityMapStat);
        map = qobject_cast<MapStatsWindow*>(UtilitiesServer::Instance().Window(orvUtilityMapStat));
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override {
        // The window is hidden and its events settled while the scripted prompts are still
        // installed, so a late prompt would still meet the script.
        UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
        WindowTestEnvironment::Settle();
        kallow::PromptService::Install(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
    }
    void trigger(const char* name) { map->findChild<QAction*>(name)->trigger(); }
    // Update Titleblock as the user runs it: the box types _DDATTE, the user picks the title
    // block and continues. Answers whether the frame was hidden while the box was up.
    bool updateTitleBlock() {
        bool hidden = false;
        // The script is queued first and runs inside the trigger below, which is why it may
        // capture the local by reference. A failed ASSERT in it leaves the lambda, not the test.
        // If the box never comes up, the answer stays false.
        prompts_->AnswerDialog([&](QDialog& box) {
            hidden = map->isHidden();
            box.show();
            // The user picks the title block on its lower edge.
            ASSERT_TRUE(waitFor([&] {
                return host->State()["prompt"].toString() == "Select block:";
            })) << host->State()["prompt"].toString().toStdString();
            // The click goes to the view because the host is waiting for a pick there; sent before
            // the prompt had appeared, it would not answer that prompt.
            host->Call("Test", "Click", {view, 362, 436});
            // The attribute dialog is now the last activated window and so heads the list. The
            // title check makes sure the handle is not that of the main window.
            const qlonglong dialog = Handles(host->Call("Windows", "TopWindows")).value(0);
            ASSERT_EQ(host->Call("Windows", "Title", {dialog}).toString(), "Edit Attributes");
            box.findChild<QPushButton*>("cmdContinue")->click();
            EXPECT_EQ(box.result(), QDialog::Accepted);
            // Continue has to finish the dialog as well as fill it, so its handle must be gone by
            // the time the click returns.
            EXPECT_FALSE(host->Call("Windows", "IsWindow", {dialog}).toBool());
        });
        trigger("mnuEditUpdate");
        return hidden;
    }
    QStringList attributes() {
        QStringList values;
        // The first insert is the title block from SetUp, and its values come in the block's own
        // attribute order. Without an insert the list is empty.
        const QJsonArray inserts = host->State()["inserts"].toArray();
        for (const auto& value : inserts.first().toObject()["values"].toArray()) {
            values << value.toString();
        }
        return values;
    }

    testing::WindowTestFolder config_;
    QTemporaryDir host_;
    QTemporaryDir data_;
    // Declared after the folders, so it is destroyed before them and the host has ended by the
    // time its configuration folder is removed.
    std::unique_ptr<HostProcess> host;
    qlonglong main = 0;
    qlonglong view = 0;
    kallow::ScriptedPromptService* prompts_ = nullptr;
    MapStatsWindow* map = nullptr;
};

TEST_F(TitleBlockUpdateBusTest, UpdateTitleblockFillsTheHostsBlockWithTheSettingsAndTotals) {
    // The settings, saved as the user would; the system name holds every character that a
    // send-keys facility would take for a key.
    prompts_->AnswerDialog([](QDialog& box) {
        // The names on the left are the object names of the box's line edits; a renamed edit would
        // make findChild return null.
        const std::pair<const char*, const char*> fields[] = {
            {"txtSystem", "Orvane +^%~(){}[] Cable"},
            {"txtCity", "Springfield"},
            {"txtState", "IL"},
            {"txtDrawnBy", "J. Doe"},
            {"txtDate", "12/12/2026"},
            {"txtMapScale", "200"},
            {"txtDCBL1", ".500 P3"},
            {"txtDCBL2", ".750 P3"},
            {"txtTCBL1", "QR 540"},
            {"txtTCBL2", "QR 715"},
        };
        for (const auto& [name, text] : fields) {
            box.findChild<QLineEdit*>(name)->setText(text);
        }
        box.findChild<QPushButton*>("cmdOK")->click();
    });
    trigger("mnuEditTBlockSet");

    testing::BomFixture bom;
    // The quantities are picked so that a wrong sum shows. Homes are 120 + 30 = 150, and adding
    // the 3 commercial and 1 institutional units would make 154. The footage is 5280 + 2640 aerial
    // plus 2640 underground, 10560 in total; the 300 of FM-GU stays out of it.
    bom.quantities = {{"FM-AR", "5280"}, {"FM-ST", "2640"}, {"FM-GU", "300"}, {"FM-UG", "2640"},
                      {"DFTG", "4000"},  {"TFTG", "1500"},  {"LFTG", "800"},  {"AHS", "120"},
                      {"UHS", "30"},     {"COMM", "3"},     {"INST", "1"},    {"ANC", "3"},
                      {"BUA", "1.5"},    {"TRA", "0.4"},    {"PPG", "6"},     {"OHG", "2"},
                      {"JOI", "5"},      {"POL", "7"},      {"POW", "9"},     {"TVP", "1"},
                      {"CON", "2"},      {"PED", "3"},      {"PEA", "1"},     {"VLT", "1"},
                      {"LOC", "2"},      {"RIS", "3"}};
    const QString file = data_.filePath("MAP12.bom");
    bom.Write(file.toStdString());
    prompts_->AnswerFile(file);
    trigger("mnuFileOpen");

    const bool hidden = updateTitleBlock();

    // The comparison is by position, 51 values in attribute order. For the anchors, rounding after
    // each addition matters: 3 + 1.5 = 4.5 goes to the even 4, and 4.4 goes to 4, whereas a single
    // rounding of 4.9 would give 5. The pedestals are 3 + 1 = 4.
    const QStringList expected = {"Orvane +^%~(){}[] Cable",
                                  "Springfield",
                                  "IL",
                                  "MAP12",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "MAP12",
                                  "",
                                  "",
                                  "",
                                  "",  // no neighbours set
                                  "J. Doe",
                                  "12/12/2026",
                                  "200",
                                  ".500 P3",
                                  ".750 P3",
                                  "QR 540",
                                  "QR 715",
                                  "7920",  // aerial 5280 and strand 2640
                                  "300",
                                  "2640",
                                  "0",
                                  "4000",
                                  "0",
                                  "1500",
                                  "0",
                                  "800",
                                  "0",
                                  "120",
                                  "30",
                                  "0",
                                  "0",
                                  "3",
                                  "1",
                                  "75.0",  // 150 homes over 10560 ft, two miles
                                  "4",     // anchors: 3, then 4.5 rounds to 4, then 4.4 to 4
                                  "6",
                                  "2",
                                  "5",
                                  "7",
                                  "9",
                                  "1",
                                  "0",
                                  "2",
                                  "4",  // both pedestals
                                  "1",
                                  "2",
                                  "3"};
    EXPECT_EQ(attributes(), expected);
    EXPECT_TRUE(hidden) << "the frame hides while the box is up";
    EXPECT_TRUE(map->isVisible());
    // Three answers were queued: the settings box, the file and the update box. One left over
    // would mean that a step did not ask.
    EXPECT_TRUE(prompts_->ScriptUsedUp());
}

TEST_F(TitleBlockUpdateBusTest, TheWindowsOfEveryHostComeLastActivatedFirstAndNoHostIsNone) {
    // This is a second client beside the window's own, so the order of the list can be checked
    // directly as well as through the drawing name.
    const auto cad = CadWindows::OnSessionBus();
    const auto windows = cad->TopWindows();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.front().id, main);
    EXPECT_EQ(windows.front().title, "AutoCAD LT - [MAP12.dwg]");
    EXPECT_EQ(map->GetAcadDrawingName(), "MAP12");

    // A second host started later is in front; bringing the first forward puts it back there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // ORVANE_DATA_DIR is not overridden here, so this host inherits the value SetUp put into the
    // test's own environment.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ORVANE_CONFIG_DIR", host_.path());
    environment.insert("ORVANE_REGISTRY_FILE", host_.filePath("registry.reg"));
    auto second = std::make_unique<HostProcess>(
        CADHOST_PROGRAM, QStringList{"--personality", "acad14", "--test"}, environment, 2);
    ASSERT_TRUE(second->Running());
    const auto secondMain = Handles(second->Call("Windows", "TopWindows")).value(0);
    EXPECT_EQ(cad->TopWindows().front().id, secondMain);
    EXPECT_TRUE(cad->BringForward(main));
    EXPECT_EQ(cad->TopWindows().front().id, main);
    EXPECT_EQ(map->GetAcadDrawingName(), "MAP12");

    // With both hosts gone, the calls below must answer false, an empty list and an empty name
    // rather than throw.
    host.reset();
    second.reset();
    EXPECT_FALSE(cad->BringForward(main)) << "a window of a host that has ended";
    EXPECT_TRUE(cad->TopWindows().empty());
    EXPECT_EQ(map->GetAcadDrawingName(), "");
}

TEST_F(TitleBlockUpdateBusTest, TheNextExportCountsNothingOfTheUpdatedTitleBlock) {
    testing::BomFixture bom;
    bom.quantities = {{"AHS", "120"}, {"UHS", "30"}, {"COMM", "3"}, {"INST", "1"}};
    const QString file = data_.filePath("MAP12.bom");
    bom.Write(file.toStdString());
    prompts_->AnswerFile(file);
    trigger("mnuFileOpen");
    updateTitleBlock();
    const QStringList typed = attributes();
    // The size is asserted first so that the slice below means what it should: positions 31 to 36
    // hold the homes and units. They prove that the block carries nonzero numbers which an export
    // could pick up by mistake.
    ASSERT_EQ(typed.size(), 51);
    EXPECT_EQ(typed.mid(31, 6), (QStringList{"120", "30", "0", "0", "3", "1"}))
        << "homes and units typed into the title block";

    // The map data export of the same drawing, as the bridge runs it: the host's three extracts,
    // then their compilation into the drawing's map statistics.
    const std::string stem = host_.filePath("ORVExtract_").toStdString();
    const std::string templates = std::string(CADHOST_DATA_DIR) + "/Symbols/TEMPLT";
    // FILEDIA 0 makes _ATTEXT ask for its file names on the command line instead of opening a file
    // dialog, which the script could not answer.
    std::string script = "_SETVAR\rFILEDIA\r0\r";
    // Layout A is extracted as SDF (S), the others as CDF (C). For B the script types _ATTEXT, C,
    // the template ending in TEMPLTB.TXT and the output name ending in ORVExtract_B.
    for (const char* layout : {"A", "B", "D"}) {
        script += std::string("_ATTEXT\r") + (layout[0] == 'A' ? "S" : "C") + "\r" + templates +
                  layout + ".TXT\r" + stem + layout + "\r";
    }
    host->Call("Input", "CopyData", {main, qlonglong(1), QByteArray::fromStdString(script)});
    // The layouts are extracted in script order, so the file of D, the last one, tells that the
    // host has reached the end of the script.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QString::fromStdString(stem + "D.txt")); }));
    const std::string exported = host_.filePath("export/").toStdString();
    welmar::CompileExportFiles("MAP12.dwg", stem, exported);

    const MapStatRecord counted =
        MapStatFile::Read(exported + "BOM/MAP12.bom", "TitleBlockUpdateBusTest");
    // Counts the entries compared. Without it, a record lacking these four names would pass with
    // nothing checked.
    int checked = 0;
    for (const MapStatEntry& entry : counted.entries) {
        for (const char* name :
             {"Aerial homes", "Underground homes", "Commercial units", "Institutional units"}) {
            if (entry.name == name) {
                EXPECT_EQ(entry.quantity, 0.0f) << name << " counted from the title block";
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 4);
}

}  // namespace
}  // namespace fennick
