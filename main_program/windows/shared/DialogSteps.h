#pragma once

// What the editing dialogs share around their handlers: steps run under the controller's error
// prompt, and their place for the run kept by the service form.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <string>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/StepRunner.h"
#include "windows/shared/DialogPlace.h"

namespace orvdesk {

// A handler's steps under the error prompt; without a controller a failure leaves the handler.
inline StepRunner PromptedSteps(AppClass* app, std::string source) {
    return StepRunner([app](const automation::Error& error,
                            const std::string& s) { return app ? app->PromptError(error, s) : 0; },
                      std::move(source));
}

// Where the dialog stood last in this run (with its size when `size`), else centred.
inline void PlaceDialog(AppClass& app, QWidget& dialog, const std::string& name, bool size) {
    if (ResService* res = app.ResForm()) {
        DialogPlace place(dialog, name, app.Ui().TwipsPerPixelX());
        res->Position(place, size);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dialog.move(screen->geometry().center() - dialog.rect().center());
    }
}

// Remembers the dialog's frame for its next opening; a failure is only logged.
inline void RememberDialog(AppClass& app, QWidget& dialog, const std::string& name,
                           const char* source) {
    try {
        if (ResService* res = app.ResForm()) {
            DialogPlace place(dialog, name, app.Ui().TwipsPerPixelX());
            res->SaveMyPos(place);
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
    }
}

}  // namespace orvdesk
