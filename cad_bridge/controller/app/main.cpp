// welmar: the CAD bridge. Started by hand it makes one CADTools object, whose controller finds
// or starts the chosen CAD program, and ends when that controller has ended.
#include <QApplication>
#include <QStringList>

#include <kallow/PromptService.h>

#include "DesktopPlatform.h"
#include "QtCadUi.h"
#include "controller/CADTools.h"
#include "platform/modCADErrors.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Welmar"));
    QApplication::setQuitOnLastWindowClosed(false);

    if (QApplication::arguments().contains(QStringLiteral("--automation"))) {
        // Seam: the next issue serves Welmar.CADTools on the session bus here; a client's
        // creation makes each CADTools object. Started for a client, nothing starts by itself.
        return 0;
    }

    std::unique_ptr<welmar::Platform> platform = welmar::MakeDesktopPlatform();
    if (!platform) {
        kallow::PromptService::Current().Message(
            nullptr, QStringLiteral("Orvane CAD"),
            QStringLiteral("This build has no way to reach a CAD program."),
            kallow::MessageButtons::Ok, kallow::MessageIcon::Critical);
        return 1;
    }
    welmar::QtCadUi ui(*platform);
    welmar::clsCAD::Services services;
    services.platform = platform.get();
    services.ui = &ui;
    std::unique_ptr<welmar::CADTools> tools;
    try {
        tools = std::make_unique<welmar::CADTools>(services);
    } catch (...) {
        const automation::Error error = welmar::modCAD::CurrentError();
        welmar::modCAD::LogError(error, error.Source());
        kallow::PromptService::Current().Message(
            nullptr, QStringLiteral("Orvane CAD"), QString::fromStdString(error.Description()),
            kallow::MessageButtons::Ok, kallow::MessageIcon::Critical);
        return 1;
    }
    // No client holds the object: the program ends with its controller.
    tools->OnTerminate = [] { QApplication::quit(); };
    const int code = QApplication::exec();
    tools.reset();
    return code;
}
