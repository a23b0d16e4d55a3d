#include "Startup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <kallow/PromptService.h>

#include "StoresWork.h"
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

namespace {

// The Map Stats window goes third: closing it also closes the windows that depend on it.
constexpr int kEndOrder[] = {orvUtilityCalculator, orvUtilityFrequencyChart,
                             orvUtilityMapStat,    orvUtilityNoiseDistortionCalc,
                             orvUtilityStreetList, UtilitiesServer::kDistanceTool};

}  // namespace

void CloseToolWindows(UtilitiesServer& server) {
    // The loop has returned, the boxes' loops with it, and no command of a window runs below:
    // the windows close at once. A Hide would wait for the boxes still shown (Compile Totals,
    // kept for its next use, stays shown when a log-out ends its loop), with no loop left to
    // end that wait.
    for (const int tool : kEndOrder) {
        if (QWidget* window = server.Window(tool)) {
            window->close();
        }
    }
    // Closed windows delete themselves later, which no event loop will now come round to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void StoreToolWindowsWork(UtilitiesServer& server) {
    // Closing here would delete a box and its window under the command that waits for the box,
    // and closing asks the X library for things it ends the process on once the display has
    // gone: only what closing writes is written.
    for (const int tool : kEndOrder) {
        if (auto* window = dynamic_cast<StoresWork*>(server.Window(tool))) {
            window->StoreWork();
        }
    }
}

}  // namespace fennick
