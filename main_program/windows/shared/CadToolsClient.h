#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>

#include "automation/ProjectLender.h"
#include "shell/OutsideTools.h"

namespace orvdesk {

struct CadBridgeWaits {
    // For the bridge's name once it was started. The wait ends as the name comes or the program
    // ends; the bound is only for a program that does neither, as a busy machine may take many
    // seconds to start it.
    std::chrono::milliseconds start = std::chrono::seconds(60);
    // For the answer to each call.
    std::chrono::milliseconds call = std::chrono::seconds(30);
};

// The CAD bridge's automation object ("Welmar.CADTools") over the session bus. Making one
// reaches the bridge (starting it when no one owns its name) and creates an object there; the
// project it is given is lent for as long as this object lives.
//
// The bridge reads the lent project back while it answers, so every call waits in a local event
// loop that keeps this process serving the bus; user input stays queued until the answer.
class CadToolsClient : public CADTools {
  public:
    static constexpr const char* kService = "Welmar.CADTools";
    static constexpr const char* kServerPath = "/CADTools";
    static constexpr const char* kServerInterface = "Welmar.CADToolsServer";
    static constexpr const char* kInterface = "Welmar.CADTools";

    // Starts the bridge program and tells its process id (0 where it is not known), whose end
    // ends the wait for its name; false when it could not be started.
    using Starter = std::function<bool(qint64& pid)>;
    static bool StartBridgeProgram(qint64& pid);

    using Waits = CadBridgeWaits;

    // Raises automation::Error when there is no lender (no session bus) or the bridge cannot be
    // reached or refuses to create its object.
    CadToolsClient(ProjectLender* lender, Starter starter = StartBridgeProgram, Waits waits = {});
    ~CadToolsClient() override;

    void SetProject(const std::shared_ptr<brannoc::Project>& project) override;
    void ShowInterface() override;

    // The bridge's object and the path of the lent project ("" before SetProject).
    QString ObjectPath() const { return path_; }
    QString LentPath() const;

  private:
    void reach();
    QDBusMessage call(const QString& service, const QString& path, const char* interface,
                      const char* method, const QVariantList& args, const char* source);

    ProjectLender* lender_;
    Starter starter_;
    Waits waits_;
    QDBusConnection bus_;
    // The bridge process that made our object, by its unique name: a bridge started again
    // later is another process that does not know the object.
    QString bridge_;
    QString path_;
    std::unique_ptr<LentProject> lent_;
};

}  // namespace orvdesk
