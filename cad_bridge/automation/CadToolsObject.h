#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace welmar {

class CADTools;

// One CADTools object as a client sees it on the session bus: the bridge's public class with
// its own CAD controller. The object only relays; the CADTools object does the work.
class CadToolsObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CADTools")
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(QDBusObjectPath Project READ Project)
  public:
    // What a lent project's object path becomes; false with the reason when it cannot be read.
    using LendProject = std::function<bool(CADTools& tools, const QString& lender,
                                           const QDBusObjectPath& path, QString& why)>;

    CadToolsObject(CADTools& tools, LendProject lend, QObject* parent = nullptr);

    QString Version() const;
    // The lender's object path last set; "/" before any.
    QDBusObjectPath Project() const { return project_; }

  public slots:
    // The project is set by a call, not a property write, so that the bridge knows the lender
    // and can tell it why a project cannot be read.
    Q_SCRIPTABLE void SetProject(const QDBusObjectPath& path);
    Q_SCRIPTABLE void ShowInterface();

  signals:
    Q_SCRIPTABLE void Terminate();

  private:
    CADTools& tools_;
    LendProject lend_;
    QDBusObjectPath project_{QStringLiteral("/")};
};

}  // namespace welmar
