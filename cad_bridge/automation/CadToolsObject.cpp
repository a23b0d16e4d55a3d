#include "CadToolsObject.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "controller/CADTools.h"

namespace welmar {

CadToolsObject::CadToolsObject(CADTools& tools, LendProject lend, QObject* parent)
    : QObject(parent), tools_(tools), lend_(std::move(lend)) {}

QString CadToolsObject::Version() const {
    return QString::fromStdString(tools_.Version());
}

void CadToolsObject::SetProject(const QDBusObjectPath& path) {
    const QString lender = calledFromDBus() ? message().service() : QString();
    QString why = QStringLiteral("This bridge cannot read a lent project.");
    if (lend_ && lend_(tools_, lender, path, why)) {
        project_ = path;
        return;
    }
    // The project kept is the one lent before; the lender learns why this one was refused.
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, why);
}

void CadToolsObject::ShowInterface() {
    tools_.ShowInterface();
}

}  // namespace welmar
