#pragma once

#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>

#include <string>

namespace fennick::testing {

// Why a desktop test cannot run here, or "" when it can: it needs a real X server (run through
// scripts/with-xvfb.sh) and each of `programs`, with which it types or reads the screen.
inline std::string WhyNoRealDesktop(const QStringList& programs) {
    if (QGuiApplication::platformName() != "xcb") {
        return "needs a real X server: run through scripts/with-xvfb.sh";
    }
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            return "needs " + programs.join(" and ").toStdString() +
                   (programs.size() == 1 ? " (scripts/install-deps.sh installs it)"
                                         : " (scripts/install-deps.sh installs them)");
        }
    }
    return "";
}

}  // namespace fennick::testing
