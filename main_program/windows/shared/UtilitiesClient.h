#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <functional>

namespace orvdesk {

// The utilities program's automation objects on the session bus. The first call starts the
// program when no one owns its name; the main window keeps one client for its lifetime and
// tells the program to quit at unload when it was used.
class UtilitiesClient {
  public:
    static constexpr const char* kUtilitiesService = "Fennick.ORVUtilities";
    static constexpr const char* kUtilitiesPath = "/ORVUtilities";
    static constexpr const char* kGISService = "Fennick.GISTools";
    static constexpr const char* kGISPath = "/GISTools";

    // Starts the utilities program and tells its process id (0 where it is not known), whose end
    // ends the wait for its name; false when it could not be started.
    using Starter = std::function<bool(qint64& pid)>;
    static bool StartUtilitiesProgram(qint64& pid);

    // `startWait` bounds only a started program that neither takes its name nor ends: a busy
    // machine may take many seconds to start it.
    explicit UtilitiesClient(Starter starter = StartUtilitiesProgram,
                             std::chrono::milliseconds startWait = std::chrono::seconds(60));

    // Shows one of the five utilities by number; raises the failure when the program cannot
    // be reached.
    void Show(std::int32_t utility);
    // A GIS tools object of its own: shown, then let go.
    void ShowGIS();
    // Tells the program to quit and lets go of it; nothing when it was never used.
    void Quit();
    bool Used() const { return used_; }

  private:
    void reach(const char* service, const char* source);
    void call(const char* service, const char* path, const char* method, const QVariantList& args,
              const char* source);

    Starter starter_;
    std::chrono::milliseconds startWait_;
    bool used_ = false;
};

}  // namespace orvdesk
