// The compile dialogs of the map tools look for the CAD bridge's map data where the bridge writes
// it, the per-user folder, and fall back on the data folder of an older installation.
#include <maptools/frmCompile.h>
#include <maptools/frmTotal.h>

#include <engines/tests/MapStatFixtures.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>

#include "PromptTestSupport.h"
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
        kallow::PromptService::Install(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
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

TEST_F(MapDataFoldersTest, TotalsListTheMapDataOfTheUsersFolderFirstAndWriteTotalsToTheDataFolder) {
    BomFixture older;
    older.quantities = {{"AIR", "7"}};
    older.Write(data("older.bom"));
    {
        // No map data written yet for this user: the data folder's files, as before.
        frmTotal dialog;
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

    frmTotal dialog;
    EXPECT_EQ(QDir(dialog.SourceFolder()), QDir(QString::fromStdString(user("BOM").string())));
    EXPECT_EQ(names(*dialog.File1()), QStringList({"Town.bom", "Village.bom"}));
    dialog.findChild<QPushButton*>("btnSelectAll")->click();
    testing::GrabWindow(&dialog, "mapstat_total_userfolder");
    dialog.findChild<QPushButton*>("btnCompile")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Open Totals reads them from the data folder; the older file's 7 airports are not counted.
    const std::string totals = testing::ReadBytes(data("BOM.TOT"));
    EXPECT_NE(totals.find("\r\nAIR\r\n 5 \r\n"), std::string::npos) << totals;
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
        frmCompile dialog;
        dialog.show();
        EXPECT_EQ(QDir(dialog.SourceFolder()), QDir(QString::fromStdString(c.folder.string())));
        EXPECT_EQ(names(*dialog.findChild<QListWidget*>("File1")), c.listed);
        dialog.reject();
    }
    EXPECT_TRUE(testing::MessagePrompts(*prompts_).empty());
}

}  // namespace
}  // namespace fennick
