#include "windows/shared/CompanionProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace orvdesk {

bool StartCompanionProgram(const QString& program, qint64* pid) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(program);
    const QString chosen = QFileInfo(beside).isExecutable() ? beside : program;
    return QProcess::startDetached(chosen, {QStringLiteral("--automation")}, QString(), pid);
}

}  // namespace orvdesk
