#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariantList>

#include "CadWindows.h"

namespace fennick {

// The stand-in CAD hosts of the session bus ("Welmar.CadHost.h<N>", interfaces at "/Host"):
// their windows in desktop order (the host activated last in front, each host's own windows
// top first) and typed keys. A handle carries its host's number in its high 16 bits, so the
// host of every handle is known without a table. Text goes as bare characters, which the host
// takes as themselves; only Enter, Tab and Escape are sent as keys.
class DBusCadWindows : public CadWindows {
  public:
    explicit DBusCadWindows(QDBusConnection connection = QDBusConnection::sessionBus());

    std::vector<CadTopWindow> TopWindows() override;
    bool BringForward(CadWindowId window) override;
    void RunCommand(CadWindowId window, const std::string& command) override;
    void EnterAttribute(CadWindowId dialog, const std::string& text) override;
    void ConfirmDialog(CadWindowId dialog, const std::string& text) override;

  private:
    // The reply of one call; a host that has gone answers nothing (an empty message).
    QDBusMessage call(const QString& service, const QString& interface, const QString& member,
                      const QVariantList& arguments);
    void keys(CadWindowId window, const QList<uint>& events);

    QDBusConnection connection_;
};

}  // namespace fennick
