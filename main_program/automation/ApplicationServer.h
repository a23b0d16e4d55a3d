#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <automation/Error.h>

#include "ProjectLender.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace orvdesk {

class AppClass;
class AdaptorSet;
class ApplicationObject;
class BusTree;

// Serves "Orvdesk.Application" on the session bus. `Create` on /Application gives each caller a
// new /Application/<n> with a controller of its own, whose project starts from the default
// template as a new project of the start dialog does; the objects that its members return get
// paths below it. The library's own creatable classes are made the same way, with no controller
// and no window: `Create` on /Workspace gives /Workspace/<n>, a workspace with an empty project
// of its own, and on /CadItems gives /CadItems/<n>, a symbol catalogue of no project.
// A client's objects go when it calls `Release` (or, for an Application, `Quit`) on them, and when
// its bus connection ends: a script that ends lets go of what it held. Only a connection that made
// an object and called nothing else, one call of a shell script whose every call is a connection
// of its own (gdbus), leaves its objects for a grace period after their last call, so that the
// script's next calls find them; meanwhile any caller may release them, and an Application whose
// window Quit or Exit closed goes at once. When no client holds one and no main window of theirs
// is shown, the server is idle. Every object answers Introspect.
// A member that fails answers the D-Bus error "Orvdesk.Error.E" followed by the error number in
// eight hex digits, with the text "<source>: <description>".
//
// It also lends projects: a lent project is served at /Application/Lent<n> and the objects
// reached from it at /Application/Lent<n>/<k>, through the same adaptors and paths scheme as a
// client's objects, to the one borrower named at lending and to no one else. A program that does
// not serve automation registers for lending only: the tree is served on its unique name, and
// `Create` is refused.
class ApplicationServer : public QObject, public ProjectLender {
    Q_OBJECT
  public:
    static constexpr const char* kService = "Orvdesk.Application";
    static constexpr const char* kPath = "/Application";
    // How long the objects of a client that has left stay after their last call, unless
    // ORVANE_AUTOMATION_GRACE_SECONDS says otherwise.
    static constexpr int kGraceSeconds = 600;
    using ControllerFactory = std::function<std::unique_ptr<AppClass>()>;

    ApplicationServer(QDBusConnection bus, ControllerFactory makeController,
                      QObject* parent = nullptr);
    ~ApplicationServer() override;

    // Registers the object tree and the name; false with a message when the bus is not a local
    // session bus or refuses.
    bool Register(QString* error);
    // Serves the object tree on the connection's unique name, for lent projects only.
    bool RegisterForLending(QString* error);
    // Whether a bus address names only this machine's sockets: automation saves files, runs
    // macros and sends mail, so it is never offered over the network.
    static bool IsLocalBusAddress(const QString& address);
    int ObjectCount() const;
    // The session ends: every client's controller ends as its own session end says, keeping
    // its changed design for the next start.
    void EndSession();

    QDBusConnection Bus() const override { return bus_; }
    // Raises when the tree is not served (no session bus, or it was refused).
    std::unique_ptr<LentProject> Lend(const std::shared_ptr<brannoc::Project>& project,
                                      const QString& borrower) override;

  signals:
    void Idle();

  private:
    friend class BusTree;
    struct ServedTree;
    struct ClientObject;
    struct LentTree;
    class Loan;

    // What a class object at the top of the tree makes.
    enum class Creatable { Application, Workspace, CadItems };
    struct ClassObject {
        const char* path;
        const char* interface;
        Creatable kind;
    };
    static const ClassObject kClasses[3];
    static const ClassObject* classAt(const QString& path);

    QString create(const ClassObject& kind, const QString& owner,
                   std::optional<automation::Error>& failure);
    // The controller of a new Application object, its project started from the default
    // template; nullptr with `failure` set when that cannot be done.
    std::unique_ptr<AppClass> makeApplication(std::optional<automation::Error>& failure);
    bool release(const QString& path, const QString& caller);
    // The client object whose tree holds `object`; nullptr for a lent project's.
    ClientObject* clientOf(const QObject* object) const;
    void clientGone(const QString& owner);
    // Ends the objects that nothing holds any more.
    void sweep();
    // Quits `object` once no nested event loop is left on the stack, then lets it go. Until
    // then every box that comes up for its main window `window` is answered as cancelled
    // (`nobodyAnswers` holds that), so that the loops below end; when its own boxes were ended
    // (`boxesEnded`), so is one that comes up over no window as the work below them unwinds.
    void quitLater(ApplicationObject* object, QWidget* window, bool boxesEnded);
    void quitLater(ApplicationObject* object, std::shared_ptr<const void> nobodyAnswers);
    void checkIdle();
    bool serveTree(QString* error);
    void unlend(int number);

    QDBusConnection bus_;
    ControllerFactory makeController_;
    std::unique_ptr<BusTree> tree_;
    QDBusServiceWatcher watcher_;
    std::vector<std::unique_ptr<ClientObject>> objects_;
    std::vector<std::unique_ptr<LentTree>> lent_;
    // The number of the next object of each class.
    int nextNumber_[3] = {1, 1, 1};
    int nextLent_ = 1;
    bool treeServed_ = false;
    bool nameClaimed_ = false;
    bool sweepPending_ = false;
    qint64 graceMs_ = kGraceSeconds * 1000LL;
    // Why nothing can be lent, while the tree is not served.
    QString notServed_ = QStringLiteral("the program does not serve its objects on the bus");
};

}  // namespace orvdesk
