#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace welmar::cadhost::test {

// Installs the host as AutoCAD LT 2000 into `folder` (its program is `folder`/aclt.exe), with the
// build's block library on the support path after an empty entry, as the driver extends it.
inline void InstallLibraryHost(const QString& folder, const QProcessEnvironment& environment) {
    QProcess install;
    install.setProcessEnvironment(environment);
    install.start(CADHOST_PROGRAM, {"--install", "lt3", folder});
    ASSERT_TRUE(install.waitForFinished(10000));
    QFile ini(folder + "/aclt.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[General]\r\nSupport=;") + CADHOST_DATA_DIR + ";" + CADHOST_DATA_DIR +
              "/Symbols\r\n");
}

}  // namespace welmar::cadhost::test
