#pragma once

// What the parts of the Map Stats window share: where their failures are logged and how they
// tell the user.

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>

#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "FormSupport.h"

namespace fennick::bom {

inline constexpr const char* kSource = "Fennicks.frmBOM.";
inline constexpr const char* kHelpStatus = "Press [F1] for Help";

inline void step(const char* procedure, const std::function<void()>& work) {
    LoggedStep(kSource, procedure, work);
}

inline void message(QWidget* owner, const QString& title, const QString& text,
                    kallow::MessageIcon icon) {
    kallow::PromptService::Current().Message(owner, title, text, kallow::MessageButtons::Ok, icon);
}

inline std::filesystem::path dataFolder() {
    return std::filesystem::path(zemtra::ZemtraSettings::ProgramFolder());
}

}  // namespace fennick::bom
