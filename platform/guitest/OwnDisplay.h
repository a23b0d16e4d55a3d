#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUuid>

#include <filesystem>
#include <string>

namespace orvane::testing {

// An X server of the test's own with a window manager: the test ends it as a crash or a
// session that closes the display first ends it, while its own display lives on.
class OwnDisplay {
  public:
    explicit OwnDisplay(const std::filesystem::path& folder) {
        // A cookie of its own, as the test's desktop has (scripts/with-xvfb.sh): no client of
        // another desktop whose server had this number before is let in. The clients find it
        // beside the test desktop's own, in the file they read. No key repeats: a starved
        // xdotool's held key would otherwise come as several.
        const QString cookie = QUuid::createUuid().toString(QUuid::Id128);
        const QString keys = QString::fromStdString((folder / "own-display-auth").string());
        QProcess::execute(QStringLiteral("xauth"),
                          {"-q", "-f", keys, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie});
        server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-auth", keys, "-r", "-screen",
                                               "0", "1280x1024x24", "-nolisten", "tcp"});
        // -displayfd writes the display's number once the server takes clients.
        QByteArray said;
        while (!said.contains('\n') && server_.waitForReadyRead(60000))
            said += server_.readAllStandardOutput();
        if (!said.contains('\n'))
            return;
        name_ = ":" + said.trimmed();
        QProcess::execute(QStringLiteral("xauth"), {"-q", "add", QString::fromLatin1(name_),
                                                    "MIT-MAGIC-COOKIE-1", cookie});
        // Openbox runs its startup command once it manages the screen. A server gone before
        // this one may have had the same number, and the mark its window manager left must not
        // pass for this one's: until the window manager manages the screen, a window shown
        // there gets no keyboard and keys typed go to whatever lies under the pointer.
        const std::filesystem::path ready = folder / ("wm-ready" + name_.mid(1).toStdString());
        std::filesystem::remove(ready);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name_));
        wm_.setProcessEnvironment(env);
        wm_.start(QStringLiteral("openbox"),
                  {"--sm-disable", "--startup",
                   QString::fromStdString("touch '" + ready.string() + "'")});
        // One that cannot open the display ends without the mark.
        const bool managed =
            QTest::qWaitFor(
                [&] {
                    return std::filesystem::exists(ready) || wm_.state() == QProcess::NotRunning;
                },
                60000) &&
            std::filesystem::exists(ready);
        if (!managed)
            name_.clear();
    }
    ~OwnDisplay() {
        for (QProcess* process : {&wm_, &server_}) {
            process->kill();
            process->waitForFinished();
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Empty when the server or its window manager did not come up.
    const QByteArray& Name() const { return name_; }
    // The server dies at once, as when it is killed or crashes.
    void Kill() {
        server_.kill();
        server_.waitForFinished();
    }

  private:
    QProcess server_;
    QProcess wm_;
    QByteArray name_;
};

}  // namespace orvane::testing
