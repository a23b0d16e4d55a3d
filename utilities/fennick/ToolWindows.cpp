#include "ToolWindows.h"

#include "UtilitiesServer.h"
#include "maptools/frmBOM.h"
#include "maptools/frmStreetList.h"
#include "windows/frmCalculator.h"
#include "windows/frmFreqChart.h"
#include "windows/frmGIS.h"
#include "windows/frmSNDCalc.h"

namespace fennick {

void RegisterToolWindows(UtilitiesServer& server) {
    server.SetWindowFactory(orvUtilityCalculator, [] { return new frmCalculator(); });
    server.SetWindowFactory(orvUtilityFrequencyChart, [] { return new frmFreqChart(); });
    server.SetWindowFactory(orvUtilityNoiseDistortionCalc, [] { return new frmSNDCalc(); });
    server.SetWindowFactory(orvUtilityMapStat, [] { return new frmBOM(); });
    server.SetWindowFactory(orvUtilityStreetList, [] { return new frmStreetList(); });
    server.SetWindowFactory(UtilitiesServer::kDistanceTool, [] { return new frmGIS(); });
}

}  // namespace fennick
