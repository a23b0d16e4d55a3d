// Map Stats typed into as a user types, on a real X server with a window manager
// (scripts/with-xvfb.sh): xdotool's keys go through the window system to whichever window has
// the keyboard, into the real file dialogs, while the program goes on taking them. ctest runs
// this file once in English and once under a comma-decimal locale.
#include <engines/tests/MapStatFixtures.h>
#include <maptools/MapStatsWindow.h>
#include <maptools/StatsWindow.h>
#include <kallow/XKeyboard.h>
#include <windows/CellCopyGrid.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <signal.h>
#include <string>
#include <utility>

#include "PromptTestSupport.h"
#include "ToolWindowDesktop.h"
#include "TypedKeys.h"
#include "WindowManagerView.h"
#include "WindowTestEnvironment.h"

namespace fennick {
namespace {

using namespace typed_keys;

class MapStatsKeysDesktopTest : public testing::ToolKeysFixture {
  protected:
    void SetUp() override {
        ToolKeysFixture::SetUp();
        if (setUpStopped()) {
            return;
        }
        // The open dialog starts in the "BOM" folder of the user's folder, the save dialogs in
        // the user's folder.
        ASSERT_TRUE(QDir(environment_.ConfigFolder()).mkpath("BOM"));
        frame_ = qobject_cast<MapStatsWindow*>(testing::OpenTool(orvUtilityMapStat));
        ASSERT_NE(frame_, nullptr);
        ASSERT_FALSE(HasFailure()) << "Map Stats never became the active window";
    }
    void TearDown() override {
        UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
        WindowTestEnvironment::Settle();
        ToolKeysFixture::TearDown();
    }

    void writeMap(const QString& name) const {
        testing::BomFixture bom;
        // Airport and apartments are base items, anchors strand, aerial homes other stats.
        bom.quantities = {{"AIR", "2"}, {"APT", "5"}, {"ANC", "3"}, {"AHS", "7"}};
        bom.Write(userFile("BOM/" + name).toStdString());
    }
    // The frame is in front with the keyboard, as the X server has it, and no dialog is up.
    bool frameInFront() const {
        return QApplication::activeModalWidget() == nullptr &&
               orvdesk::testing::hasKeyboard(frame_);
    }
    void closeLists() {
        for (QMdiSubWindow* child : frame_->Area()->subWindowList()) {
            child->close();
        }
        WindowTestEnvironment::Settle();
    }

    MapStatsWindow* frame_ = nullptr;
};

// Open, Save As and Save Delimited typed in one go, each dialog answered with its name and
// Enter before it has come up: every key lands where it was typed for. Ctrl+S right after the
// open dialog's Enter brings Save As, the list keeps the view chosen before (the Ctrl+A that
// selects the next name never reaches it), and the text export holds that view.
TEST_F(MapStatsKeysDesktopTest, OpenAndTwoExportsTypedInOneGoLandWhereTheyWereTypedFor) {
    writeMap("map1.bom");
    int round = 0;
    for (const auto& machine : kMachines) {
        const BusyMachine busy(machine.busyMs);
        for (int i = 0; i < 3; ++i) {
            ++round;
            SCOPED_TRACE(std::string(machine.name) + ", round " + std::to_string(round));
            ASSERT_TRUE(waitFor([this] { return frameInFront(); }));
            const QString text = QString("view%1").arg(round);
            const QString delimited = QString("all%1").arg(round);
            const Deadline deadline(60000);
            typeAtOnce(QStringList{"ctrl+o"} + keysOf("map1") +
                       QStringList{"Return", "shift+F5", "ctrl+s", "ctrl+a"} + keysOf(text) +
                       QStringList{"Return", "ctrl+d", "ctrl+a"} + keysOf(delimited) +
                       QStringList{"Return"});
            ASSERT_TRUE(waitFor(
                [&] {
                    return deadline.Passed() || (QFile::exists(userFile(delimited + ".DEL")) &&
                                                 QApplication::activeModalWidget() == nullptr);
                },
                65000));
            EXPECT_FALSE(deadline.Passed())
                << "a dialog waited for a key that never came: " << deadline.Waiting()
                << (QFile::exists(userFile(delimited + ".DEL")) ? "the delimited file was written"
                                                                : "no delimited file");
            StatsWindow* stats = frame_->ActiveStats();
            ASSERT_NE(stats, nullptr) << "the map never opened";
            EXPECT_EQ(stats->windowTitle(), "map1");
            EXPECT_EQ(frame_->Record(stats->Slot()).view, 5) << "a key reached the list";
            QFile saved(userFile(text + ".TXT"));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly))
                << "Save As never came; the folder holds: "
                << QDir(userFile({})).entryList(QDir::Files).join(", ").toStdString();
            EXPECT_EQ(QString::fromLatin1(saved.readAll()), "Aerial homes\t7\r\n");
            if (round == 1) {
                testing::GrabWindow(frame_, "frmBOMAfterTypedExports");
            }
            closeLists();
        }
    }
}

// A window manager held up while Save As is in front: the X server's keyboard goes back to the
// frame under the dialog (as a list of completions gives it back), while Qt still takes the
// dialog for active. The name and Enter typed then still reach the dialog, and once it has gone
// the frame is in front with its shortcuts: Ctrl+D brings the delimited export.
TEST_F(MapStatsKeysDesktopTest, ADialogThatLostTheKeyboardToTheFrameLeavesItsShortcutsAlive) {
    writeMap("map1.bom");
    const pid_t manager = qEnvironmentVariableIntValue("ORVANE_WM_PID");
    if (manager <= 0) {
        GTEST_SKIP() << "needs the window manager of scripts/with-xvfb.sh";
    }
    ASSERT_TRUE(waitFor([this] { return frameInFront(); }));
    typeAtOnce(QStringList{"ctrl+o"} + keysOf("map1") + QStringList{"Return"});
    ASSERT_TRUE(waitFor([this] { return frame_->ActiveStats() != nullptr && frameInFront(); }));
    struct HeldUp {
        pid_t manager;
        bool held = false;
        void Hold() { held = kill(manager, SIGSTOP) == 0; }
        void Release() {
            if (std::exchange(held, false)) {
                kill(manager, SIGCONT);
            }
        }
        ~HeldUp() { Release(); }
    } heldUp{manager};
    bool focusMoved = false;
    const QWidget* activeThen = nullptr;
    // Looked for from a timer: Save As runs its own event loop.
    QTimer inDialog;
    QObject::connect(&inDialog, &QTimer::timeout, [&] {
        if (fileDialogInFront(QFileDialog::AcceptSave) == nullptr) {
            return;
        }
        inDialog.stop();
        heldUp.Hold();
        kallow::XKeyboardTo(frame_);
        focusMoved = waitFor([&] { return orvdesk::testing::xFocusIn(frame_); }, 10000);
        activeThen = QApplication::activeWindow();
        typeAtOnce(QStringList{"ctrl+a"} + keysOf("view1") + QStringList{"Return"});
    });
    inDialog.start(20);
    {
        const Deadline deadline(30000);
        typeAtOnce({"ctrl+s"});
        ASSERT_TRUE(waitFor(
            [&] {
                return deadline.Passed() || (QFile::exists(userFile("view1.TXT")) &&
                                             QApplication::activeModalWidget() == nullptr);
            },
            35000));
        EXPECT_FALSE(deadline.Passed()) << "the name typed never reached Save As: "
                                        << deadline.Waiting();
    }
    heldUp.Release();
    ASSERT_TRUE(heldUp.manager > 0 && focusMoved) << "the keyboard never went back to the frame";
    ASSERT_TRUE(activeThen != nullptr && qobject_cast<const QFileDialog*>(activeThen) != nullptr)
        << "Qt no longer took the dialog for active";
    EXPECT_TRUE(waitFor([this] { return frameInFront(); }, 20000))
        << "the frame never came back in front once Save As had gone";
    const Deadline deadline(30000);
    typeAtOnce(QStringList{"ctrl+d", "ctrl+a"} + keysOf("all1") + QStringList{"Return"});
    EXPECT_TRUE(waitFor(
        [&] { return deadline.Passed() || QFile::exists(userFile("all1.DEL")); }, 35000));
    EXPECT_FALSE(deadline.Passed()) << "Ctrl+D brought no delimited export: "
                                    << deadline.Waiting();
    closeLists();
}

// A map named without its extension opens whatever the case of the extension on disk. The name
// is typed once the open dialog is in front. The dialog gives the keyboard back to the frame
// before its own window leaves the screen, so that a key typed in that moment is not lost.
TEST_F(MapStatsKeysDesktopTest, AMapNamedWithoutItsExtensionOpens) {
    // Installed after the program's own filters, so it sees the dialog's going before they do.
    struct AtGoing : QObject {
        MapStatsWindow* frame = nullptr;
        int gone = 0;
        int handedOn = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Hide && qobject_cast<QFileDialog*>(watched) != nullptr) {
                ++gone;
                handedOn += orvdesk::testing::xFocusIn(frame) ? 1 : 0;
            }
            return false;
        }
    } atGoing;
    atGoing.frame = frame_;
    qApp->installEventFilter(&atGoing);
    const struct {
        const char* typed;
        const char* file;
    } maps[] = {{"map1", "map1.bom"}, {"MAP2", "MAP2.BOM"}, {"Map3", "Map3.Bom"}};
    for (const auto& map : maps) {
        writeMap(map.file);
    }
    for (const auto& map : maps) {
        SCOPED_TRACE(map.typed);
        ASSERT_TRUE(waitFor([this] { return frameInFront(); }));
        // Looked for from a timer: the dialog's own event loop runs it.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (fileDialogInFront(QFileDialog::AcceptOpen) != nullptr) {
                answer.stop();
                typeAtOnce(keysOf(map.typed) + QStringList{"Return"});
            }
        });
        answer.start(20);
        const Deadline deadline(60000);
        typeAtOnce({"ctrl+o"});
        ASSERT_TRUE(waitFor(
            [&] {
                return deadline.Passed() || (frame_->ActiveStats() != nullptr &&
                                             QApplication::activeModalWidget() == nullptr);
            },
            65000));
        EXPECT_FALSE(deadline.Passed()) << "the open dialog did not take the name";
        ASSERT_NE(frame_->ActiveStats(), nullptr);
        EXPECT_EQ(frame_->ActiveStats()->windowTitle(), map.typed);
        EXPECT_EQ(frame_->ActiveStats()->Grid().rowCount(), 4);
        closeLists();
    }
    qApp->removeEventFilter(&atGoing);
    EXPECT_EQ(atGoing.gone, 3);
    EXPECT_EQ(atGoing.handedOn, 3) << "the frame had the keyboard as each open dialog went";
}

}  // namespace
}  // namespace fennick
