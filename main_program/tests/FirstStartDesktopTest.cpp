// The start dialog a newcomer meets at a first start, on a real X server: its Existing page
// opens where the designs are, whatever folder the desktop started the program in.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScopedVariable.h"
#include "ShellFixture.h"
#include "windows/frame/StartupOptionsDialog.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;

class FirstStartDesktopTest : public doubles::ShellFixture {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
    }
};

TEST_F(FirstStartDesktopTest, TheExistingPageShowsTheDocumentsFolderWithItsDesigns) {
    const fs::path home = folder / "home";
    const fs::path documents = home / "Documents";
    fs::create_directories(documents / "Archive");
    for (const char* name : {"North trunk.dsgn", "Old plant.des", "notes.txt"})
        std::ofstream(documents / name) << "x";
    const orvane::testing::ScopedVariable homeVariable("HOME",
                                                       QByteArray::fromStdString(home.string()));
    // No user-dirs.dirs here: the documents folder is the home's "Documents".
    const orvane::testing::ScopedVariable config(
        "XDG_CONFIG_HOME", QByteArray::fromStdString((folder / "config").string()));
    // A desktop starts programs in the root folder.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QStringLiteral("/"));

    Start();
    StartupOptionsDialog dialog;
    dialog.SetAppObject(app.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QTabBar*>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);

    auto* folders = dialog.findChild<QListWidget*>(QStringLiteral("Dir1"));
    ASSERT_NE(folders->currentItem(), nullptr);
    EXPECT_EQ(folders->currentItem()->data(Qt::UserRole).toString(),
              QString::fromStdString(documents.string()));
    auto* files = dialog.findChild<QTreeWidget*>(QStringLiteral("lvwMain"));
    QStringList listed;
    for (int i = 0; i < files->topLevelItemCount(); ++i)
        listed << files->topLevelItem(i)->text(0);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"North trunk.dsgn", "Old plant.des"}));
    QDir::setCurrent(before);
}

}  // namespace
}  // namespace orvdesk
