// The compile dialogs of the map tools look for the CAD bridge's map data where the bridge writes
// it, the per-user folder, and fall back on the data folder of an older installation.
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <maptools/CompileStreetsDialog.h>
#include <maptools/CompileTotalsDialog.h>
#include <maptools/MapStatsWindow.h>
#include <maptools/StatsWindow.h>
#include <maptools/StreetListWindow.h>
#include <windows/CellCopyGrid.h>

#include <engines/StreetList.h>
#include <engines/TextAttributes.h>
#include <engines/tests/MapStatFixtures.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "PromptTestSupport.h"
#include "WindowTestEnvironment.h"
#include "WindowTestFolder.h"

namespace fennick {
namespace {

namespace fs = std::filesystem;
using testing::BomFixture;

class MapDataFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("ORVANE_DATA_DIR", (data_.path() + "/").toLocal8Bit().constData(), 1);
        prompts_ = testing::InstallPdfPrompts(data_.filePath("unused.pdf"));
    }
    void TearDown() override {
        for (const int tool : {orvUtilityStreetList, orvUtilityMapStat}) {
            UtilitiesServer::Instance().HideTool(tool);
        }
        WindowTestEnvironment::Settle();
        ::chmod(data_.path().toLocal8Bit().constData(), 0700);
        kallow::PromptService::Install(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
    }
    // Every file below the data folder with its bytes: what a user's installation must keep.
    std::map<std::string, std::string> dataFolderContent() const {
        std::map<std::string, std::string> content;
        for (const auto& entry : fs::recursive_directory_iterator(data(""))) {
            content[entry.path().string()] =
                entry.is_regular_file() ? testing::ReadBytes(entry.path()) : std::string("/");
        }
        return content;
    }
    template <class Window>
    Window* showTool(int tool) {
        UtilitiesServer::Instance().ShowTool(tool);
        return qobject_cast<Window*>(UtilitiesServer::Instance().Window(tool));
    }
    void hideTool(int tool) {
        UtilitiesServer::Instance().HideTool(tool);
        WindowTestEnvironment::Settle();
    }
    void scriptPickAll() {
        prompts_->AnswerDialog([](QDialog& dialog) {
            dialog.show();
            dialog.findChild<QPushButton*>("btnSelectAll")->click();
            dialog.findChild<QPushButton*>("btnCompile")->click();
        });
    }

    fs::path user(const std::string& below) const {
        return fs::path(config_.Path().toStdString()) / below;
    }
    fs::path data(const std::string& below) const {
        return fs::path(data_.path().toStdString()) / below;
    }
    static QStringList names(const QListWidget& list) {
        QStringList shown;
        for (int i = 0; i < list.count(); ++i) {
            shown << list.item(i)->text();
        }
        return shown;
    }

    testing::WindowTestFolder config_;  // the per-user folder
    QTemporaryDir data_;
    testing::PdfPromptService* prompts_ = nullptr;
};

TEST_F(MapDataFoldersTest, TotalsListTheMapDataOfTheUsersFolderFirstAndAreWrittenBesideThem) {
    BomFixture older;
    older.quantities = {{"AIR", "7"}};
    older.Write(data("older.bom"));
    {
        // No map data written yet for this user: the data folder's files, as before.
        CompileTotalsDialog dialog;
        EXPECT_EQ(QDir(dialog.SourceFolder()), QDir(data_.path()));
        EXPECT_EQ(names(*dialog.File1()), QStringList({"older.bom"}));
    }

    fs::create_directories(user("BOM"));
    BomFixture town;
    town.quantities = {{"AIR", "2"}, {"AHS", "10"}};
    town.Write(user("BOM/Town.bom"));
    BomFixture village;
    village.quantities = {{"AIR", "3"}};
    village.Write(user("BOM/Village.bom"));

    CompileTotalsDialog dialog;
    EXPECT_EQ(QDir(dialog.SourceFolder()), QDir(QString::fromStdString(user("BOM").string())));
    EXPECT_EQ(names(*dialog.File1()), QStringList({"Town.bom", "Village.bom"}));
    dialog.findChild<QPushButton*>("btnSelectAll")->click();
    testing::GrabWindow(&dialog, "mapstat_total_userfolder");
    dialog.findChild<QPushButton*>("btnCompile")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Beside the maps, where Open Totals reads them; the older file's 7 airports are not counted.
    EXPECT_EQ(CompileTotalsDialog::TotalsFile(), user("BOM/BOM.TOT"));
    const std::string totals = testing::ReadBytes(user("BOM/BOM.TOT"));
    EXPECT_NE(totals.find("\r\nAIR\r\n 5 \r\n"), std::string::npos) << totals;
    EXPECT_FALSE(fs::exists(data("BOM.TOT")));

    // A per-user folder that holds only the totals does not hide the maps of the data folder.
    fs::remove(user("BOM/Town.bom"));
    fs::remove(user("BOM/Village.bom"));
    CompileTotalsDialog again;
    EXPECT_EQ(QDir(again.SourceFolder()), QDir(data_.path()));
    EXPECT_EQ(names(*again.File1()), QStringList({"older.bom"}));
}

// A user's installation: the CAD bridge's exports and map statistics in the per-user folder, a
// data folder the user may not write. The list compiled survives the window and the process,
// and the totals compiled open through Open Totals; the data folder is never written. (Tests
// may run as root, which a read-only folder does not stop: the comparison of its content
// catches a write all the same.)
TEST_F(MapDataFoldersTest, AUsersInstallationKeepsItsStreetListAndTotalsBesideItsMaps) {
    fs::create_directories(user("Streets"));
    // 40 maps of 28 streets; the first two share two streets.
    for (int map = 1; map <= 40; ++map) {
        std::string streets;
        for (int street = 0; street < 28; ++street) {
            streets += "'STREET " + std::to_string(map * 28 + street - (map > 1 ? 2 : 0)) +
                       "'\r\n";
        }
        BomFixture::WriteBytes(user("Streets/MAP" + std::to_string(map) + ".txt"), streets);
    }
    fs::create_directories(user("BOM"));
    BomFixture town;
    town.quantities = {{"AIR", "2"}, {"AHS", "10"}};
    town.Write(user("BOM/Town.bom"));
    BomFixture village;
    village.quantities = {{"AIR", "3"}, {"AHS", "4"}};
    village.Write(user("BOM/Village.bom"));
    const auto untouched = dataFolderContent();
    ASSERT_EQ(::chmod(data_.path().toLocal8Bit().constData(), 0555), 0);
    RegisterToolWindows(UtilitiesServer::Instance());
    StreetListState::Current() = StreetListState();

    auto* list = showTool<StreetListWindow>(orvUtilityStreetList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Grid().rowCount(), 0);
    scriptPickAll();
    list->findChild<QAction*>("mnuFileCompile")->trigger();
    const QStringList compiled = testing::GridRows(list->Grid());
    EXPECT_EQ(compiled.size(), 1118);
    hideTool(orvUtilityStreetList);
    EXPECT_TRUE(fs::exists(user("Streets/Street2.lst")));

    // The next session: nothing in memory, the list comes back from the cache.
    StreetListState::Current() = StreetListState();
    list = showTool<StreetListWindow>(orvUtilityStreetList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(testing::GridRows(list->Grid()), compiled);
    hideTool(orvUtilityStreetList);

    auto* stats = showTool<MapStatsWindow>(orvUtilityMapStat);
    ASSERT_NE(stats, nullptr);
    scriptPickAll();
    stats->findChild<QAction*>("mnuCompile")->trigger();
    ASSERT_NE(stats->ActiveStats(), nullptr) << "the compile opens the totals";
    stats->ActiveStats()->close();
    WindowTestEnvironment::Settle();
    ASSERT_EQ(stats->OpenWindowCount(), 0);
    stats->findChild<QAction*>("mnuTotals")->trigger();
    ASSERT_NE(stats->ActiveStats(), nullptr);
    EXPECT_EQ(stats->ActiveStats()->windowTitle(), "TOTALS");
    EXPECT_EQ(testing::GridRows(stats->ActiveStats()->Grid()),
              QStringList({"Airport=5", "Aerial homes=14"}));
    hideTool(orvUtilityMapStat);

    EXPECT_TRUE(testing::MessagePrompts(*prompts_).empty())
        << testing::MessagePrompts(*prompts_).front().text.toStdString();
    EXPECT_EQ(dataFolderContent(), untouched) << "the data folder is not the user's to write";
}

// A list kept by an older installation in the data folder is read once; from then on it lives
// beside the exports in the user's folder.
TEST_F(MapDataFoldersTest, AStreetCacheInTheDataFolderIsReadOnceAndThenKeptInTheUsersFolder) {
    RegisterToolWindows(UtilitiesServer::Instance());
    StreetListState::Current() = StreetListState();
    fs::create_directories(data("Streets"));
    // Two streets: "ELM ST" on maps A and B, "OAK AVE" on C.
    const std::string older = std::string("\x02\x00", 2) + std::string("\x06\x00", 2) + "ELM ST" +
                              std::string("\x04\x00", 2) + "A, B" + std::string("\x07\x00", 2) +
                              "OAK AVE" + std::string("\x01\x00", 2) + "C";
    BomFixture::WriteBytes(data("Streets/Street2.lst"), older);

    auto* list = showTool<StreetListWindow>(orvUtilityStreetList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(testing::GridRows(list->Grid()), QStringList({"ELM ST=A, B", "OAK AVE=C"}));
    hideTool(orvUtilityStreetList);
    EXPECT_EQ(testing::ReadBytes(user("Streets/Street2.lst")), older);
    EXPECT_EQ(testing::ReadBytes(data("Streets/Street2.lst")), older) << "left as it was";

    // The user's copy wins from now on.
    BomFixture::WriteBytes(data("Streets/Street2.lst"), std::string("\x00\x00", 2));
    StreetListState::Current() = StreetListState();
    list = showTool<StreetListWindow>(orvUtilityStreetList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(testing::GridRows(list->Grid()), QStringList({"ELM ST=A, B", "OAK AVE=C"}));
}

TEST_F(MapDataFoldersTest, StreetCompileTakesTheUsersStreetsBeforeTheDataFolders) {
    fs::create_directories(data("Streets"));
    BomFixture::WriteBytes(data("Streets/Older.txt"), "'Old Rd'\r\n");
    const struct {
        const char* name;
        bool userStreets;
        fs::path folder;
        QStringList listed;
    } cases[] = {
        {"only the data folder has exports", false, data("Streets"), {"Older.txt"}},
        {"the user's folder has exports too", true, user("Streets"), {"Town.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.userStreets) {
            fs::create_directories(user("Streets"));
            BomFixture::WriteBytes(user("Streets/Town.txt"), "'Main St'\r\n");
        }
        CompileStreetsDialog dialog;
        dialog.show();
        EXPECT_EQ(QDir(dialog.SourceFolder()), QDir(QString::fromStdString(c.folder.string())));
        EXPECT_EQ(names(*dialog.findChild<QListWidget*>("File1")), c.listed);
        dialog.reject();
    }
    EXPECT_TRUE(testing::MessagePrompts(*prompts_).empty());
}

}  // namespace
}  // namespace fennick
