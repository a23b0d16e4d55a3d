#pragma once

#include <QDBusContext>
#include <QObject>

namespace fennick {

// The automation class through which a client shows the five utilities by number.
class ORVUtilities : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Fennick.ORVUtilities")
  public:
    using QObject::QObject;

  public slots:
    Q_SCRIPTABLE void Quit();
    Q_SCRIPTABLE void Hide(int Utility);
    Q_SCRIPTABLE void Show(int Utility);
    // The client lets go of its object; the process ends when nothing else holds it.
    Q_SCRIPTABLE void Release();

  private:
    void holdForCaller();
};

}  // namespace fennick
