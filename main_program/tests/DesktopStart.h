#pragma once

// The program started as the desktop starts it, for tests that watch it from outside its
// process. Needs ORVDESK_BINARY and ORVDESK_TEST_DATA_DIR from the test's build.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>

#include <gtest/gtest.h>

#include "XdotoolKeys.h"

#include <zemtra/ZemtraSettings.h>

namespace orvdesk::testing {

// What `tool` printed; empty when it failed, found nothing or did not answer within 30 s.
inline QString AnswerOf(const QString& tool, const QStringList& arguments) {
    if (tool == QLatin1String("xdotool"))
        return orvane::testing::XdotoolAnswer(arguments);
    QProcess run;
    run.start(tool, arguments);
    if (!run.waitForFinished(30000)) {
        run.kill();
        run.waitForFinished();
        return {};
    }
    return run.exitCode() == 0 ? QString::fromUtf8(run.readAllStandardOutput()).trimmed()
                               : QString();
}

// Settings in `user` as at a first start, with no tip and no start dialog in the way: the windows
// an earlier start left in front would take the keys.
inline void FirstStartSettings(const std::filesystem::path& user) {
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(user);
    zemtra::ZemtraSettings first(user / "settings.ini");
    first.WriteNumber(1, "Tip of the Day", 0);
    first.WriteNumber(1, "Program Startup", 1);
}

// Starts the program with a home and XDG folders of its own below `folder`, its settings in
// `user`, the shared log where the session keeps it, from the root folder.
inline void StartAsTheDesktopDoes(QProcess& program, const std::filesystem::path& folder,
                                  const std::filesystem::path& user,
                                  const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const std::filesystem::path place = folder / name;
        std::filesystem::create_directories(place);
        env.insert(name, QString::fromStdString(place.string()));
    }
    env.insert("ORVANE_CONFIG_DIR", QString::fromStdString(user.string()));
    env.insert("ORVANE_DATA_DIR", ORVDESK_TEST_DATA_DIR);
    env.remove("ORVANE_LOG_FILE");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QStringLiteral("/"));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(ORVDESK_BINARY, arguments);
    ASSERT_TRUE(program.waitForStarted());
}

}  // namespace orvdesk::testing
