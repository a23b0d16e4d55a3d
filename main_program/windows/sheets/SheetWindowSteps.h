#pragma once

// The sheet window's handlers run their steps under the controller's error prompt; Retry runs
// the step again.

#include <optional>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

template <typename Step>
void SheetWindow::prompted(const char* source, Step&& step) {
    // A close asked while the handler runs (from a box it brought up) waits for it.
    std::optional<QtBranchWindow::Working> working;
    if (window_)
        working.emplace(*window_);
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
