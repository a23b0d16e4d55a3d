// The Street List and the noise and distortion calculator typed into in one go, on a real X server
// with a window manager (scripts/with-xvfb.sh): the key that opens a dialog and the keys meant for
// it leave xdotool together, before the dialog is up. ctest runs this file once in English and
// once under a comma-decimal locale.
#include <maptools/StreetListWindow.h>
#include <windows/CellCopyGrid.h>
#include <windows/NoiseDistortionWindow.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "PromptTestSupport.h"
#include "ToolWindowDesktop.h"
#include "TypedKeys.h"

namespace fennick {
namespace {

using namespace typed_keys;

class ToolKeysDesktopTest : public testing::ToolKeysFixture {
  protected:
    void SetUp() override {
        ::setenv("ORVANE_DATA_DIR", (data_.path() + "/").toLocal8Bit().constData(), 1);
        ToolKeysFixture::SetUp();
    }
    void TearDown() override {
        for (const int tool : {orvUtilityStreetList, orvUtilityNoiseDistortionCalc}) {
            UtilitiesServer::Instance().HideTool(tool);
        }
        WindowTestEnvironment::Settle();
        ::unsetenv("ORVANE_DATA_DIR");
        ToolKeysFixture::TearDown();
    }

    static QWidget* open(int tool) { return testing::OpenTool(tool); }
    static void close(int tool) { testing::CloseTool(tool); }
    // Keys typed after the last command, once they have all been taken: no dialog left waiting.
    static bool inFront(const QWidget* window) {
        return QApplication::activeModalWidget() == nullptr && window->isActiveWindow();
    }

    QTemporaryDir data_;
};

// Ctrl+L, Ctrl+A and Enter typed in one go compile every street file, and a name typed in one go
// after Ctrl+D reaches Save Delimited, on an idle machine and on one that the program's own work
// holds up.
TEST_F(ToolKeysDesktopTest, StreetListCompilesAndSavesDelimitedTypedInOneGo) {
    const QString streets = userFile("Streets");
    ASSERT_TRUE(QDir().mkpath(streets));
    for (const auto& [name, text] :
         {std::pair{"A.txt", "'ELM'\r\n"}, {"B.txt", "'OAK'\r\n"}, {"C.txt", "'ELM'\r\n"}}) {
        QFile file(streets + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    int round = 0;
    for (const auto& machine : kMachines) {
        const BusyMachine busy(machine.busyMs);
        for (int i = 0; i < 3; ++i) {
            ++round;
            SCOPED_TRACE(std::string(machine.name) + ", round " + std::to_string(round));
            // Each round opens a list that was never compiled: no question before the dialog.
            QFile::remove(streets + "/Street2.lst");
            auto* list = static_cast<StreetListWindow*>(open(orvUtilityStreetList));
            ASSERT_NE(list, nullptr);
            ASSERT_FALSE(list->ListCompiled());
            const QString delimited = QString("streets%1").arg(round);
            const Deadline deadline(60000);
            typeInOneGo(QStringList{"ctrl+l", "ctrl+a", "Return", "ctrl+d", "ctrl+a"} +
                        keysOf(delimited) + QStringList{"Return"});
            ASSERT_TRUE(waitFor(
                [&] {
                    return deadline.Passed() ||
                           (QFile::exists(userFile(delimited + ".DEL")) && inFront(list));
                },
                65000));
            EXPECT_FALSE(deadline.Passed())
                << "a dialog waited for a key that never came: " << deadline.Waiting();
            EXPECT_EQ(testing::GridRows(list->Grid()), QStringList({"ELM=A, C", "OAK=B"}));
            EXPECT_TRUE(QFile::exists(userFile(delimited + ".DEL"))) << "Save Delimited";
            if (round == 1) {
                testing::GrabWindow(list, "frmStreetListAfterTypedCompile");
            }
            close(orvUtilityStreetList);
        }
    }
}

// Ctrl+P and the name of the file to print to, typed in one go, reach the print box.
TEST_F(ToolKeysDesktopTest, NoiseAndDistortionPrintBoxTakesTheKeysTypedInOneGo) {
    QWidget* window = open(orvUtilityNoiseDistortionCalc);
    ASSERT_NE(window, nullptr);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(waitFor([&] { return inFront(window); }));
        const QString name = QString("budget%1").arg(round);
        const QString printed = QDir::homePath() + "/" + name + ".pdf";
        const Deadline deadline(60000);
        typeInOneGo(QStringList{"ctrl+p", "ctrl+a"} + keysOf(name) + QStringList{"Return"});
        ASSERT_TRUE(waitFor(
            [&] { return deadline.Passed() || (QFile::exists(printed) && inFront(window)); },
            65000));
        EXPECT_FALSE(deadline.Passed())
            << "the print box waited for a key that never came: " << deadline.Waiting();
        EXPECT_TRUE(QFile::exists(printed));
        if (round == 1) {
            testing::GrabWindow(window, "frmSNDCalcAfterTypedPrint");
        }
    }
}

}  // namespace
}  // namespace fennick
