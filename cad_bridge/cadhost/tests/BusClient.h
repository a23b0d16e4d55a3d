#pragma once

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <string>
#include <vector>

#include "KeyLayout.h"

namespace welmar::cadhost::test {

// A watcher as the bridge would keep one: it records every message and notice in one log,
// and swallows the calls it is told to.
class RecordingWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CadHost.Watcher")
  public:
    std::vector<std::string>* log = nullptr;
    bool swallow = false;
  public slots:
    bool Message(qlonglong window, uint message, qlonglong wParam, qlonglong lParam) {
        log->push_back("call " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                       std::to_string(lParam) + " @" + std::to_string(window));
        return swallow;
    }
    void Notice(qlonglong, uint message, qlonglong wParam, qlonglong) {
        log->push_back("notice " + std::to_string(message) + " " + std::to_string(wParam));
    }
};

// Calls the host and serves the client's own objects while waiting, so a watcher on the same
// connection can answer; "reply" goes to the log when the answer is taken.
inline QDBusMessage CallHost(QDBusConnection connection, const QString& service,
                             const QString& interface, const QString& member,
                             const QVariantList& arguments,
                             std::vector<std::string>* log = nullptr) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, "/Host", "Welmar.CadHost." + interface, member);
    message.setArguments(arguments);
    QDBusPendingCallWatcher watcher(connection.asyncCall(message, 10000));
    QEventLoop loop;
    bool done = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        done = true;
        if (log)
            log->push_back("reply");
        loop.quit();
    });
    if (!done)
        loop.exec();
    return watcher.reply();
}

// A list of handles from a reply.
inline QList<qlonglong> Handles(const QVariant& value) {
    return qdbus_cast<QList<qlonglong>>(value);
}

inline QList<uint> PackKeys(const std::vector<KeyEvent>& events) {
    QList<uint> packed;
    for (const KeyEvent& event : events)
        packed.append(event.Pack());
    return packed;
}

// Bare characters for a text; ";" is Enter and "^" Escape, as the bridge writes them.
inline QList<uint> TextKeys(const std::string& text) {
    std::vector<KeyEvent> events;
    for (char c : text) {
        const char32_t ch = c == ';' ? U'\r' : c == '^' ? char32_t(27) : char32_t(c);
        events.push_back({0, false, ch});
    }
    return PackKeys(events);
}

// One cadhost process on the test's session bus.
class HostProcess {
  public:
    explicit HostProcess(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int number = 1)
        : service_(QString("Welmar.CadHost.h%1").arg(number)) {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, arguments);
        QElapsedTimer clock;
        clock.start();
        auto* bus = QDBusConnection::sessionBus().interface();
        while (clock.elapsed() < 15000 && !bus->isServiceRegistered(service_).value())
            QThread::msleep(20);
    }
    ~HostProcess() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(2000);
        // The name goes with the process; wait so that the next host takes the same number.
        auto* bus = QDBusConnection::sessionBus().interface();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && bus->isServiceRegistered(service_).value())
            QThread::msleep(20);
    }
    bool Running() const {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(service_).value();
    }
    const QString& service() const { return service_; }
    QProcess& process() { return process_; }

    QVariant Call(const QString& interface, const QString& member,
                  const QVariantList& arguments = {},
                  QDBusConnection connection = QDBusConnection::sessionBus()) {
        const QDBusMessage reply = CallHost(connection, service_, interface, member, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << member.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }
    QJsonObject State() {
        return QJsonDocument::fromJson(Call("Test", "State").toString().toUtf8()).object();
    }

  private:
    QString service_;
    QProcess process_;
};

}  // namespace welmar::cadhost::test
