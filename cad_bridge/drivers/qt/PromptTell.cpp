/*
 * Hands out a callback that shows its title and text in a parentless warning box, looking up the
 * current prompt service at each call.
 */
#include "PromptTell.h"

#include <QString>

#include <kallow/PromptService.h>

namespace welmar {

std::function<void(const std::string& title, const std::string& text)> TellThroughPrompts() {
    return [](const std::string& title, const std::string& text) {
        kallow::PromptService::Current().Message(
            nullptr, QString::fromStdString(title), QString::fromStdString(text),
            kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
    };
}

}  // namespace welmar
