// The desktop-wide hot key on a real X server (scripts/with-xvfb.sh): xdotool types the key as a
// keyboard would, while no window of the program has the focus.
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "windows/frame/GlobalHotKey.h"

namespace orvdesk {
namespace {

void typeKeys(const QString& keys) {
    QProcess xdotool;
    xdotool.start("xdotool", QStringList{"key"} + keys.split(' '));
    ASSERT_TRUE(xdotool.waitForFinished(10'000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

TEST(GlobalHotKeyTest, TheKeyReachesTheProgramWhateverHasTheFocusUntilItIsLetGo) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
    GlobalHotKey key;
    QSignalSpy pressed(&key, &GlobalHotKey::Activated);
    QString why;
    ASSERT_TRUE(key.Register(QKeySequence("Ctrl+Alt+C"), &why)) << why.toStdString();
    typeKeys("ctrl+alt+c");
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, 10'000));

    key.Unregister();
    EXPECT_FALSE(key.Registered());
    // Let go, the key is free for other programs: grabbing it again works.
    EXPECT_TRUE(key.Register(QKeySequence("Ctrl+Alt+C"), &why)) << why.toStdString();
}

TEST(GlobalHotKeyTest, AKeyTheKeyboardLacksIsRefusedWithWhy) {
    GlobalHotKey key;
    QString why;
    EXPECT_FALSE(key.Register(QKeySequence(Qt::CTRL | Qt::Key_Launch0), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(key.Registered());
}

}  // namespace
}  // namespace orvdesk
