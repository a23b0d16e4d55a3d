#include "ToolWindows.h"

#include "UtilitiesServer.h"
#include "windows/frmGIS.h"
#include "windows/frmSNDCalc.h"

namespace fennick {

void RegisterToolWindows(UtilitiesServer& server) {
    // One line per tool window: server.SetWindowFactory(tool, [] { return new Window(); });
    server.SetWindowFactory(UtilitiesServer::kDistanceTool, [] { return new frmGIS(); });
    server.SetWindowFactory(orvUtilityNoiseDistortionCalc, [] { return new frmSNDCalc(); });
}

}  // namespace fennick
