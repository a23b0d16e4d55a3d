/*
 * Drives the dialog that picks a window on a fake desktop, with a host that notes what the dialog
 * asks of it. Tick gets a pointer position directly, so no real mouse is needed, and a key or a
 * close then ends the dialog. The order of the noted calls is what the tests compare.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "controller/CadUi.h"
#include "controller/qt/AddTargetWindowDialog.h"
#include "platform/FakePlatform.h"

namespace welmar {
namespace {

struct SpyHost : WindowSpyHost {
    void DoConfigSubclass(WindowHandle window) override {
        calls.push_back("add " + std::to_string(window));
    }
    void ShowConfigSubclass() override { calls.push_back("list"); }
    std::vector<std::string> calls;
};

class FrmWindowSpyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame =
            desktop.AddWindow(0, {"AutoCAD LT - [a.dxf]", "CadHostFrame", 0, 0, 0, 0, 800, 600});
        // The view lies inside the frame, so the point (50, 50) falls in both; Enter must add the
        // inner one.
        view = desktop.AddWindow(frame, {"a.dxf", "CadHostView", 0, 0, 10, 10, 300, 300});
        spy = new AddTargetWindowDialog(desktop, host);
        spy->show();
        QApplication::setActiveWindow(spy);
        EXPECT_TRUE(QTest::qWaitForWindowActive(spy));
    }
    void TearDown() override { delete spy.data(); }

    FakePlatform desktop;
    SpyHost host;
    WindowHandle frame = 0, view = 0;
    // Turns null once the dialog is deleted, so the delete in TearDown does nothing after a dialog
    // that removed itself.
    QPointer<AddTargetWindowDialog> spy;
};

TEST_F(FrmWindowSpyTest, EnterAddsTheWindowUnderThePointerThenShowsTheList) {
    spy->Tick(QPoint(50, 50));
    EXPECT_TRUE(spy->findChild<QLabel*>(QStringLiteral("lblView"))
                    ->text()
                    .startsWith(QStringLiteral("Window Handle:  ")));
    QDir().mkpath(WELMAR_PICTURE_DIR);
    spy->grab().save(WELMAR_PICTURE_DIR "/frmWindowSpy.png");
    QTest::keyClick(spy, Qt::Key_Return);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"add " + std::to_string(view), "list"}));
    QTest::qWait(0);
    // deleteLater only posts an event; sending it here lets the next line see the dialog gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(spy.isNull());
}

TEST_F(FrmWindowSpyTest, EscapeOnlyShowsTheListAndTheCloseBoxNothing) {
    spy->Tick(QPoint(50, 50));
    QTest::keyClick(spy, Qt::Key_Escape);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"list"}));

    // Drops the "list" that Escape left, so whatever is noted below comes from the close.
    host.calls.clear();
    auto* other = new AddTargetWindowDialog(desktop, host);
    other->show();
    other->close();
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace welmar
