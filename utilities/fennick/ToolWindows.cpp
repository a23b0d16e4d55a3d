/*
 * Ties each tool number to a function that builds its window. No window is built here: ShowTool
 * calls the function when the tool has none open, and ignores a number that has no function yet,
 * so this must run before the first Show.
 */
#include "ToolWindows.h"

#include "UtilitiesServer.h"
#include "maptools/MapStatsWindow.h"
#include "maptools/StreetListWindow.h"
#include "windows/CalculatorWindow.h"
#include "windows/FrequencyChartWindow.h"
#include "windows/GISToolsWindow.h"
#include "windows/NoiseDistortionWindow.h"

namespace fennick {

void RegisterToolWindows(UtilitiesServer& server) {
    server.SetWindowFactory(orvUtilityCalculator, [] { return new CalculatorWindow(); });
    server.SetWindowFactory(orvUtilityFrequencyChart, [] { return new FrequencyChartWindow(); });
    server.SetWindowFactory(orvUtilityNoiseDistortionCalc,
                            [] { return new NoiseDistortionWindow(); });
    server.SetWindowFactory(orvUtilityMapStat, [] { return new MapStatsWindow(); });
    server.SetWindowFactory(orvUtilityStreetList, [] { return new StreetListWindow(); });
    // Number 0 lies outside the 1 to 5 that ORVUtilities passes on.
    server.SetWindowFactory(UtilitiesServer::kDistanceTool, [] { return new GISToolsWindow(); });
}

}  // namespace fennick
