#pragma once

#include <QString>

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

    // Starts the utilities program; false when it could not be started.
    using Starter = std::function<bool()>;
    static bool StartUtilitiesProgram();

    explicit UtilitiesClient(Starter starter = StartUtilitiesProgram,
                             std::chrono::milliseconds startWait = std::chrono::seconds(10));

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
