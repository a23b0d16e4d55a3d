// The main window's shortcut keys on a real X server with a window manager
// (scripts/with-xvfb.sh): keys typed with xdotool take a user's path through the shortcut map
// and the focus.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <functional>

#include "WindowFixture.h"
#include "shell/Options.h"
#include "windows/CommandBars.h"
#include "windows/frmDesign.h"
#include "windows/frmSplash.h"

namespace orvdesk {
namespace {

// Tests the condition before it looks at the clock, so a condition that already holds passes
// without a wait. qWait runs the event loop between tests, which is what lets the window under
// test handle the typed keys.
bool waitFor(const std::function<bool()>& done, int milliseconds = 3000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > milliseconds)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The program runs inside the test process while xdotool types from another one, so the keys reach
// the window through the X server.
class frmDesignKeysTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
        // Comes after both skips, so that a skipped test has built nothing that needs taking down.
        WindowFixture::SetUp();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        // The settings and the placement are written before SetVisible, so that they are in place
        // when the main window first comes up.
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
        settings_->SavePlacement(1, "", {40, 40, 1000, 600, false});
        app().SetVisible(true);
        window_ = dynamic_cast<frmDesign*>(app().MainForm());
        ASSERT_NE(window_, nullptr);
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        // Leaves the event loop time to deliver the activation before Activated() is asked.
        QTest::qWait(100);
        ASSERT_TRUE(window_->Activated());
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skip in SetUp too, so the same two conditions are
        // tested again here.
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            return;
        frmSplash::UnloadSplash();
        app_.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }

    // Takes one or more xdotool key names separated by spaces. The wait for xdotool runs no event
    // loop of this program, so the keys are handled later, in the caller's waitFor.
    static void type(const QString& keys) {
        QProcess xdotool;
        xdotool.start("xdotool",
                      QStringList{"key", "--clearmodifiers", "--delay", "50"} + keys.split(' '));
        ASSERT_TRUE(xdotool.waitForFinished(5000));
        ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    }

    frmDesign* window_ = nullptr;
};

TEST_F(frmDesignKeysTest, CtrlNReachesNewBranch) {
    const auto branches = app().ActiveProject()->Branches()->Count();
    type("ctrl+n");
    EXPECT_TRUE(
        waitFor([&] { return app().ActiveProject()->Branches()->Count() == branches + 1; }));
}

TEST_F(frmDesignKeysTest, ADisabledCtrlCLeavesTheKeyToTheFocusedField) {
    // A field in the MDI area stands in for the branch sheet.
    auto* field = new QLineEdit(QStringLiteral("Main Street"));
    QMdiSubWindow* sheet = window_->MdiArea()->addSubWindow(field);
    sheet->show();
    field->setFocus();
    field->selectAll();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    // The point of the test: with Copy enabled the shortcut could take the key. The clipboard then
    // gets another text, so that finding "Main Street" proves the field did the copying.
    ASSERT_FALSE(window_->Bars().Action("Edit Menu", "Copy")->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("nothing copied yet"));
    type("ctrl+c");
    EXPECT_TRUE(waitFor([] { return QApplication::clipboard()->text() == "Main Street"; }))
        << QApplication::clipboard()->text().toStdString();
    // A picture of the frame with its bars on the real display.
    const QPixmap picture = window_->screen()->grabWindow(window_->winId());
    EXPECT_TRUE(picture.save(QString::fromStdString(this->picture("frmDesign-xvfb").string())));
}

}  // namespace
}  // namespace orvdesk
