#pragma once

// Keys and clicks made with xdotool on the test's X server: they take a user's path through the
// window manager, the shortcut map and the focus to whichever window has the keyboard.

#include <QLocale>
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

// What xdotool printed for a question (a search, the active window's name); empty when it found
// nothing or failed. xdotool asks the X server about one window after another and gives up at the
// first request that fails: a window that the program under test destroys meanwhile (a dialog it
// deletes a moment after it closed, a window of a script's Application that quit) ends a search
// with nothing, however many windows match. Such an answer says nothing about the windows asked
// for, and the question is asked again; a command that acts (keys, a window activated) is run
// once.
inline QString XdotoolAnswer(const QStringList& arguments) {
    const bool asks = !arguments.isEmpty() && (arguments.first() == QLatin1String("search") ||
                                               arguments.first().startsWith(QLatin1String("get")));
    for (int attempt = 0;; ++attempt) {
        QProcess run;
        run.start("xdotool", arguments);
        if (!run.waitForFinished(30000)) {
            run.kill();
            run.waitForFinished();
            return {};
        }
        if (run.exitCode() == 0)
            return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
        const bool windowWent = run.readAllStandardError().contains("BadWindow");
        if (!asks || !windowWent || attempt == 20)
            return {};
    }
}

// Keys by xdotool's names, apart by spaces ("ctrl+s Return"), as a user types them.
inline void TypeKeys(const QString& keys) {
    Xdotool(QStringList{"key", "--clearmodifiers", "--delay", "50"} + keys.split(' '));
}

// A number ("122.7") as the designer types it in the running locale, key by key by xdotool's
// names: the decimal mark is the locale's key.
inline QStringList NumberKeys(const char* digits) {
    const QString mark = QLocale().decimalPoint() == QLatin1String(",") ? "comma" : "period";
    QStringList keys;
    for (const char* c = digits; *c != '\0'; ++c)
        keys << (*c == '.' ? mark : QString(QChar(*c)));
    return keys;
}

// A text typed as it reads, `delay` milliseconds between keys (0: as fast as xdotool sends
// them); "--" so that one that starts with a minus is typed, not read as an option.
inline void TypeText(const QString& text, int delay = 30) {
    Xdotool({"type", "--delay", QString::number(delay), "--", text});
}

}  // namespace orvane::testing
