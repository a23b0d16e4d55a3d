#pragma once

#include <QObject>

namespace welmar {

class DBusPlatform;

// The object the hosts call back: messages of watched windows that may be swallowed, and the
// notices of typed characters and clicks.
class DBusWatcherObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CadHost.Watcher")
  public:
    explicit DBusWatcherObject(DBusPlatform& platform) : platform_(platform) {}

  public slots:
    bool Message(qlonglong window, uint message, qlonglong wParam, qlonglong lParam);
    void Notice(qlonglong window, uint message, qlonglong wParam, qlonglong lParam);

  private:
    DBusPlatform& platform_;
};

}  // namespace welmar
