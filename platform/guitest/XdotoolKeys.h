#pragma once

// Keys and clicks made with xdotool on the test's X server: they take a user's path through the
// window manager, the shortcut map and the focus to whichever window has the keyboard.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvane::testing {

// Runs xdotool with `arguments` and waits until it has done.
inline void Xdotool(const QStringList& arguments) {
    QProcess run;
    run.start("xdotool", arguments);
    ASSERT_TRUE(run.waitForFinished(10000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
}

// Keys by xdotool's names, apart by spaces ("ctrl+s Return"), as a user types them.
inline void TypeKeys(const QString& keys) {
    Xdotool(QStringList{"key", "--clearmodifiers", "--delay", "50"} + keys.split(' '));
}

// A text typed as it reads, `delay` milliseconds between keys (0: as fast as xdotool sends
// them); "--" so that one that starts with a minus is typed, not read as an option.
inline void TypeText(const QString& text, int delay = 30) {
    Xdotool({"type", "--delay", QString::number(delay), "--", text});
}

}  // namespace orvane::testing
