/*
 * Turns a problem the settings store reports into a warning box opened later from the event loop,
 * or into a line on stderr while no application object exists.
 */
#include "SettingsProblems.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

#include <zemtra/ZemtraSettings.h>

#include "PromptService.h"

namespace kallow {

void ShowSettingsProblems() {
    zemtra::ZemtraSettings::SetProblemHandler([](const std::string& message) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr) {
            std::fprintf(stderr, "Orvane: %s\n", message.c_str());
            return;
        }
        const QString text = QString::fromStdString(message);
        // With the application as context, the call is dropped if that object goes first.
        QTimer::singleShot(0, application, [text] {
            PromptService::Current().Message(nullptr, QStringLiteral("Orvane"), text,
                                             MessageButtons::Ok, MessageIcon::Warning);
        });
    });
}

}  // namespace kallow
