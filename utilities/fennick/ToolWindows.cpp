#include "ToolWindows.h"

#include "UtilitiesServer.h"
#include "windows/frmCalculator.h"
#include "windows/frmFreqChart.h"

namespace fennick {

void RegisterToolWindows(UtilitiesServer& server) {
    // One line per tool window: server.SetWindowFactory(tool, [] { return new Window(); });
    server.SetWindowFactory(orvUtilityCalculator, [] { return new frmCalculator(); });
    server.SetWindowFactory(orvUtilityFrequencyChart, [] { return new frmFreqChart(); });
}

}  // namespace fennick
