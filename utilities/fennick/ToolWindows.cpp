#include "ToolWindows.h"

#include "UtilitiesServer.h"

namespace fennick {

void RegisterToolWindows(UtilitiesServer& server) {
    // One line per tool window: server.SetWindowFactory(tool, [] { return new Window(); });
    (void)server;
}

}  // namespace fennick
