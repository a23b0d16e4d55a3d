#pragma once

#include <QDBusConnection>
#include <QMetaObject>
#include <QString>
#include <QThread>

#include <utility>

namespace orvdesk::testing {

// A stand-in for another program on the session bus: its object on a bus connection and a
// thread of its own, so it is a peer with its own unique name, answers while the test's thread
// makes blocking calls to it, and may itself call back into this process.
template <typename Served>
class ThreadedBusPeer {
  public:
    template <typename... Arguments>
    ThreadedBusPeer(const char* connection, QString path, QString service, Arguments&&... arguments)
        : connection_(connection),
          path_(std::move(path)),
          service_(std::move(service)),
          object_(std::forward<Arguments>(arguments)...) {
        thread_.start();
        object_.moveToThread(&thread_);
    }
    ~ThreadedBusPeer() {
        Stop();
        thread_.quit();
        thread_.wait();
    }
    ThreadedBusPeer(const ThreadedBusPeer&) = delete;
    ThreadedBusPeer& operator=(const ThreadedBusPeer&) = delete;

    // Connects, serves the object's scriptable slots at the path and takes the service name.
    bool Start() {
        bool registered = false;
        Run([&] {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                QString::fromLatin1(connection_));
            registered =
                bus.registerObject(path_, &object_, QDBusConnection::ExportScriptableSlots) &&
                bus.registerService(service_);
        });
        started_ = true;
        return registered;
    }
    // Like the program ending: its connection, its name and all its objects go.
    void Stop() {
        if (!started_)
            return;
        started_ = false;
        Run([this] { QDBusConnection::disconnectFromBus(QString::fromLatin1(connection_)); });
    }
    // Runs `body` on the peer's thread and waits for it.
    template <typename Body>
    void Run(Body&& body) {
        QMetaObject::invokeMethod(&object_, std::forward<Body>(body), Qt::BlockingQueuedConnection);
    }
    Served& Object() { return object_; }
    const Served& Object() const { return object_; }

  private:
    const char* connection_;
    QString path_;
    QString service_;
    bool started_ = false;
    QThread thread_;
    Served object_;
};

}  // namespace orvdesk::testing
