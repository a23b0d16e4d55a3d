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

#include "DesktopFixture.h"
#include "WindowManagerView.h"
#include "shell/Options.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"

namespace orvdesk {
namespace {

using testing::waitFor;

class QtMainWindowKeysTest : public testing::DesktopFixture {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped())
            return;
        showMain();
        ASSERT_TRUE(waitFor([&] { return testing::hasKeyboard(window_); }));
    }
};

TEST_F(QtMainWindowKeysTest, CtrlNReachesNewBranch) {
    const auto branches = app().ActiveProject()->Branches()->Count();
    type("ctrl+n");
    EXPECT_TRUE(
        waitFor([&] { return app().ActiveProject()->Branches()->Count() == branches + 1; }));
}

TEST_F(QtMainWindowKeysTest, ADisabledCtrlCLeavesTheKeyToTheFocusedField) {
    // A field in the MDI area stands in for the branch sheet.
    auto* field = new QLineEdit(QStringLiteral("Main Street"));
    QMdiSubWindow* sheet = window_->MdiArea()->addSubWindow(field);
    sheet->show();
    field->setFocus();
    field->selectAll();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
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
