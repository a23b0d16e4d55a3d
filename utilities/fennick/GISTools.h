#pragma once

#include <QDBusContext>
#include <QObject>

namespace fennick {

// The automation class that shows the great-circle distance tool.
class GISTools : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Fennick.GISTools")
  public:
    using QObject::QObject;

  public slots:
    Q_SCRIPTABLE void Quit();
    Q_SCRIPTABLE void Show();
    Q_SCRIPTABLE void Release();

  private:
    void holdForCaller();
};

}  // namespace fennick
