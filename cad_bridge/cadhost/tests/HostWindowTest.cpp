#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <kallow/ScriptedPromptService.h>

#include "AttributeDialogWidget.h"
#include "DrawingView.h"
#include "HostBus.h"
#include "HostCore.h"
#include "HostWindow.h"

namespace welmar::cadhost::test {
namespace {

void savePicture(QWidget& widget, const QString& name) {
    QDir().mkpath(CADHOST_PICTURE_DIR);
    widget.grab().save(QString(CADHOST_PICTURE_DIR) + "/" + name);
}

// The host on a real X server: a small map with symbols, wide polylines and the title block,
// typed as the bridge types it and by the user's own keys.
TEST(HostWindowTest, ShowsAMapWithSymbolsAndTakesTheUsersKeys) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    HostCore core(*FindPersonality("acad14"), 1, {std::string(CADHOST_DATA_DIR) + "/Symbols"});
    HostBus hostBus(core, bus, false);
    HostWindow window(core, hostBus);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::string script =
        "_SETVAR\rATTREQ\r0\r_INSERT\rBLANKMAP\r0,0\r0.3\r\r0\r"
        "_SETVAR\rATTREQ\r1\r"
        "_LAYER\rS\rSTRAND\r\r_PLINE\r20,140\rW\r0.8\r0.8\r220,140\r\r"
        "_LAYER\rS\rFEEDER\r\r_PLINE\r60,140\r60,60\r160,60\r\r"
        "_LAYER\rS\rACTIVE\r\r_INSERT\rORV_TAmp\r40,140\r40\r\r0\r\r"
        "_LAYER\rS\rPASSIVE\r\r_INSERT\rORV_Tap4\r90,140\r40\r\r0\r\r17\r"
        "_INSERT\rORV_Tap8\r60,100\r40\r\r0\r\r23\r"
        "_INSERT\rORV_DSplit\r60,60\r40\r\r0\r\r"
        "_LAYER\rS\rPOLES\r\r_INSERT\rORV_APowPole\r140,140\r40\r\r0\r\r"
        "_INSERT\rORV_ATelPole\r190,140\r40\r\r0\r\r"
        "_LAYER\rS\rUNDERGROUND\r\r_INSERT\rORV_UGPed\r160,60\r40\r\r0\r\r\rP-7\r"
        "_LAYER\rS\rSTREETS\r\r_INSERT\rORV_BaseRName\r100,150\r40\r\r0\rMain St\r"
        "_LAYER\rS\rTITLE\r\r_SETVAR\rATTREQ\r0\r_INSERT\rORV_TitleBlk\r0,-70\r0.85\r\r0\r";
    core.CopyData(1, script);
    EXPECT_EQ(core.session().Active().inserts.size(), 10u);
    EXPECT_EQ(core.session().Active().polylines.size(), 2u);

    // The user's own keys on the window go to the command line.
    window.activateWindow();
    QTest::keyClicks(&window, "_LAYER");
    QTest::keyClick(&window, Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_Escape);
    const auto& history = core.commandLine().History();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2], "Command: _LAYER");
    EXPECT_EQ(history.back(), "Enter an option [?/Make/Set]: *Cancel*");
    EXPECT_EQ(window.windowTitle(), "AutoCAD - [Drawing1.dxf]");
    savePicture(window, "cadhost-map.png");

    // DDATTE on the title block opens the top-level dialog with a field per attribute.
    core.CopyData(1, "_DDATTE\rL\r");
    auto* dialog = window.findChild<AttributeDialogWidget*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->windowTitle(), "Edit Attributes");
    EXPECT_EQ(dialog->findChildren<QLineEdit*>().size(), 51);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // The keys go to the fields themselves, and the field checked is the one the dialog gives its
    // keyboard to: which window the window manager has made active by then is its own affair.
    QTest::keyClicks(dialog->findChild<QLineEdit*>("txtSYSTEM"), "Lakeside");
    QTest::keyClick(dialog->findChild<QLineEdit*>("txtSYSTEM"), Qt::Key_Return);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("txtSYSTEM")->text(), "Lakeside");
    EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QLineEdit*>("txtCITY"));
    savePicture(*dialog, "cadhost-edit-attributes.png");
    QTest::keyClick(dialog->findChild<QLineEdit*>("txtCITY"), Qt::Key_Escape);
    EXPECT_FALSE(core.session().Dialog().has_value());
    EXPECT_EQ(core.session().Active().inserts.back().attributes[0].value, "");

    // The window under a screen point: the view's handle over the drawing, none elsewhere.
    auto* view = window.findChild<DrawingView*>();
    ASSERT_NE(view, nullptr);
    const QPoint onView = view->mapToGlobal(QPoint(20, 20));
    EXPECT_EQ(window.WindowAt(onView.x(), onView.y()), core.ViewOf(0));
    EXPECT_EQ(window.WindowAt(-500, -500), 0);
}

TEST(HostWindowTest, FileCommandsWithFiledia1AskThroughTheFileDialog) {
    auto prompts = std::make_unique<kallow::ScriptedPromptService>();
    kallow::ScriptedPromptService& script = *prompts;
    kallow::PromptService::Install(std::move(prompts));
    const QString file = QDir::temp().filePath("cadhost-window-saved.dxf");
    script.AnswerFile(file);
    QDBusConnection bus = QDBusConnection::sessionBus();
    HostCore core(*FindPersonality("lt98"), 1, {});
    HostBus hostBus(core, bus, false);
    HostWindow window(core, hostBus);
    core.CopyData(1, "_SAVEAS\r");
    EXPECT_TRUE(script.ScriptUsedUp());
    EXPECT_EQ(window.windowTitle(), "AutoCAD LT - [cadhost-window-saved.dxf]");
    QFile::remove(file);
    kallow::PromptService::Install(nullptr);
}

TEST(HostWindowTest, OpenStartsInTheFolderOfTheBlankMap) {
    struct Recorder : kallow::ScriptedPromptService {
        QString folder;
        std::optional<QString> OpenFile(QWidget* owner, const kallow::FileRequest& request) override {
            folder = request.folder;
            return ScriptedPromptService::OpenFile(owner, request);
        }
    };
    auto prompts = std::make_unique<Recorder>();
    Recorder& recorder = *prompts;
    kallow::PromptService::Install(std::move(prompts));
    QDBusConnection bus = QDBusConnection::sessionBus();
    const std::string symbols = std::string(CADHOST_DATA_DIR) + "/Symbols";
    HostCore core(*FindPersonality("lt98"), 1, {std::string(CADHOST_DATA_DIR), symbols});
    HostBus hostBus(core, bus, false);
    HostWindow window(core, hostBus);
    core.CopyData(1, "_OPEN\r");
    EXPECT_EQ(recorder.folder, QString::fromStdString(symbols));
    kallow::PromptService::Install(nullptr);
}

// A watcher that shows help for the highlighted entry must hear when the menu closes, by a pick
// or without one, or the help stays on after it.
TEST(HostWindowTest, ClosingAMenuHighlightsNothing) {
    struct Sink : MessageSink {
        std::vector<std::string> seen;
        bool Call(const WatchEntry&, std::uint32_t message, std::int64_t wParam,
                  std::int64_t lParam) override {
            seen.push_back(std::to_string(message) + " " + std::to_string(wParam) + " " +
                           std::to_string(lParam));
            return false;
        }
        void Notice(const WatchEntry&, std::uint32_t, std::int64_t, std::int64_t) override {}
    } sink;
    QDBusConnection bus = QDBusConnection::sessionBus();
    HostCore core(*FindPersonality("acad2000"), 1, {});
    HostBus hostBus(core, bus, false);
    HostWindow window(core, hostBus);
    core.SetSink(&sink);
    core.Watch(":1.9", "/w", core.MainWindow());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu* file = window.menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    file->popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 30000));
    file->hide();
    ASSERT_FALSE(sink.seen.empty());
    EXPECT_EQ(sink.seen.back(), "287 " + std::to_string(0xFFFFLL << 16) + " 0");
}

}  // namespace
}  // namespace welmar::cadhost::test
