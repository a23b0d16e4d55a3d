#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <QString>

// Gives the main program that a test's private bus starts (`orvdesk --automation`, by its
// service file) a settings folder, an error log and an offscreen screen of its own in `folder`;
// `extra` adds to or replaces that environment.
// False when the bus refuses.
inline bool PrepareMainProgramActivation(const QDBusConnection& bus, const QString& folder,
                                         const QMap<QString, QString>& extra = {}) {
    QMap<QString, QString> environment{{"ORVANE_CONFIG_DIR", folder},
                                       {"ORVANE_LOG_FILE", folder + "/log"},
                                       {"XDG_DATA_HOME", folder},
                                       {"QT_QPA_PLATFORM", "offscreen"},
                                       // the objects of a client that left end soon after
                                       {"ORVANE_AUTOMATION_GRACE_SECONDS", "1"}};
    environment.insert(extra);
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage update =
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "UpdateActivationEnvironment");
    update << QVariant::fromValue(environment);
    return bus.call(update).type() == QDBusMessage::ReplyMessage;
}
