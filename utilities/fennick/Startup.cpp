#include "Startup.h"

#include <QCoreApplication>
#include <QEvent>

#include <kallow/PromptService.h>

#include "UtilitiesServer.h"

namespace fennick {

bool Startup(const QStringList& arguments) {
    if (!arguments.contains(kAutomationSwitch)) {
        kallow::PromptService::Current().Message(
            nullptr, "Orvane Utilities",
            "This is a Orvane automation component. It cannot be started alone.",
            kallow::MessageButtons::Ok, kallow::MessageIcon::Information);
        return false;
    }
    UtilitiesServer::Instance().Start();
    return true;
}

void CloseToolWindows(UtilitiesServer& server) {
    // The Map Stats window goes third: closing it also closes the windows that depend on it.
    constexpr int kOrder[] = {orvUtilityCalculator, orvUtilityFrequencyChart,
                              orvUtilityMapStat,    orvUtilityNoiseDistortionCalc,
                              orvUtilityStreetList, UtilitiesServer::kDistanceTool};
    for (const int tool : kOrder) {
        server.HideTool(tool);
    }
    // Closed windows delete themselves later, which no event loop will now come round to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace fennick
