#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "CadToolsObject.h"
#include "controller/ProjectSource.h"

namespace welmar {

// A project the main program lends across the session bus, read through the objects its
// automation serves ("Brannoc.Project", "Brannoc.Branch", "Brannoc.BranchItem", ...). Nodes are
// named by their object paths, which stay the same while the lender serves them. Calls that do
// not depend on each other go out together, so a read costs one round trip per step, not per
// object. The bridge never writes to the project.
class LentProject : public QObject, public ProjectSource {
    Q_OBJECT
  public:
    // Throws automation::Error when the lender serves no project at `path`.
    // The lender answers from its own message loop; a lender that hangs is given up on.
    static constexpr int kReplyTimeoutMs = 15'000;

    // `firstReplyMs` bounds the wait for the lender's first answer, which proves that it serves
    // the path at all.
    LentProject(QDBusConnection bus, QString lender, QString path,
                int firstReplyMs = kReplyTimeoutMs);
    ~LentProject() override;

    std::vector<ProjectNode> Roots() override;
    std::vector<ProjectNode> Children(const ProjectNode& parent) override;
    std::vector<ProjectNode> PathTo(const std::string& itemId) override;
    std::shared_ptr<const ItemValues> Values(const std::string& itemId) override;

    const QString& Lender() const { return lender_; }
    const QString& Path() const { return path_; }
    // Once the lender has left the bus the project reads as empty.
    bool Gone() const { return gone_; }

    // The reads of one round: each a property or a method of an object of the lender.
    struct Read {
        QString path;
        QString interface;
        QString member;  // a property name, or a method when `arguments` is set
        QVariantList arguments;
        bool method = false;

        static Read Property(QString path, QString interface, QString name) {
            return {std::move(path), std::move(interface), std::move(name), {}, false};
        }
        static Read Method(QString path, QString interface, QString name, QVariantList arguments) {
            return {std::move(path), std::move(interface), std::move(name), std::move(arguments),
                    true};
        }
    };
    // Sends every read before waiting for the first answer; throws the first error.
    std::vector<QVariant> ReadAll(const std::vector<Read>& reads,
                                  int timeoutMs = kReplyTimeoutMs) const;
    QVariant ReadOne(const Read& read) const { return ReadAll({read}).front(); }

  private slots:
    void projectEvent(const QDBusMessage& message);

  private:
    std::vector<ProjectNode> branchNodes(const std::vector<QString>& branches);
    std::vector<ProjectNode> itemNodes(const std::vector<QString>& items);
    // Which branches each item feeds: read with the roots, and again after every change.
    void readParents();
    void changed();

    QDBusConnection bus_;
    QString lender_;
    QString path_;
    QString branches_;
    QDBusServiceWatcher watcher_;
    // Item path to the paths of the branches it feeds, in the project's order; "/" for roots.
    QHash<QString, std::vector<QString>> fed_;
    bool parentsRead_ = false;
    // A device's CAD symbol id; devices and symbols do not change while a project is lent.
    QHash<QString, std::int32_t> symbolOfDevice_;
    bool gone_ = false;
};

// What the bridge's objects do with a project path lent to them: read it from the caller on
// `bus`, or else from the main program's automation server, and show it; a project that cannot
// be read is refused with why.
CadToolsObject::LendProject LendOverBus(QDBusConnection bus);

}  // namespace welmar
