#include "Startup.h"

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

}  // namespace fennick
