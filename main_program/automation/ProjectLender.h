#pragma once

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace brannoc {
class Project;
}

namespace orvdesk {

// A project served on the bus for one other program to read. Dropping the handle stops serving
// it and lets go of its adaptors.
class LentProject {
  public:
    virtual ~LentProject() = default;
    // The object path of the project on the lender's bus connection.
    virtual QString Path() const = 0;
};

// Lends projects over the bus connection that it serves them on. A borrower learns the lender
// as the sender of the call that hands it the path, so calls that pass the path on must go out
// on `Bus()`.
class ProjectLender {
  public:
    virtual ~ProjectLender() = default;
    virtual QDBusConnection Bus() const = 0;
    // Serves `project` to `borrower` (a unique bus name); raises automation::Error when the
    // project cannot be served.
    virtual std::unique_ptr<LentProject> Lend(const std::shared_ptr<brannoc::Project>& project,
                                              const QString& borrower) = 0;
};

}  // namespace orvdesk
