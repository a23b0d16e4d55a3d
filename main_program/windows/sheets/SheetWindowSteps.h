#pragma once

// The sheet window's handlers run their steps under the controller's error prompt; Retry runs
// the step again.

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

template <typename Step>
void SheetWindow::prompted(const char* source, Step&& step) {
    for (;;) {
        try {
            step();
            return;
        } catch (...) {
            const auto error = MainProgram::CurrentError();
            if (!app_ || app_->PromptError(error, source) != 1)
                return;
        }
    }
}

}  // namespace orvdesk
