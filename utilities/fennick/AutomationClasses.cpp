#include <QDBusMessage>

#include "GISTools.h"
#include "ORVUtilities.h"
#include "UtilitiesServer.h"

namespace fennick {

void ORVUtilities::holdForCaller() {
    if (calledFromDBus()) {
        UtilitiesServer::Instance().AddHolder(message().service());
    }
}

void ORVUtilities::Show(int Utility) {
    holdForCaller();
    if (Utility >= orvUtilityCalculator && Utility <= orvUtilityMapStat) {
        UtilitiesServer::Instance().ShowTool(Utility);
    }
}

void ORVUtilities::Hide(int Utility) {
    holdForCaller();
    if (Utility >= orvUtilityCalculator && Utility <= orvUtilityMapStat) {
        UtilitiesServer::Instance().HideTool(Utility);
    }
}

void ORVUtilities::Quit() {
    // The caller is held once, now, while it is surely connected: a window may ask the user a
    // question while it closes, and a caller that gives up meanwhile must not be taken on again
    // by the hides that follow, or the process would outlive every client and window.
    holdForCaller();
    // The Map Stats window goes third: closing it also closes the windows that depend on it.
    for (const int tool : {orvUtilityCalculator, orvUtilityFrequencyChart, orvUtilityMapStat,
                           orvUtilityNoiseDistortionCalc, orvUtilityStreetList}) {
        UtilitiesServer::Instance().HideTool(tool);
    }
}

void ORVUtilities::Release() {
    if (calledFromDBus()) {
        UtilitiesServer::Instance().RemoveHolder(message().service());
    }
}

void GISTools::holdForCaller() {
    if (calledFromDBus()) {
        UtilitiesServer::Instance().AddHolder(message().service());
    }
}

void GISTools::Show() {
    holdForCaller();
    UtilitiesServer::Instance().ShowTool(UtilitiesServer::kDistanceTool);
}

void GISTools::Quit() {
    holdForCaller();
    UtilitiesServer::Instance().HideTool(UtilitiesServer::kDistanceTool);
}

void GISTools::Release() {
    if (calledFromDBus()) {
        UtilitiesServer::Instance().RemoveHolder(message().service());
    }
}

}  // namespace fennick
