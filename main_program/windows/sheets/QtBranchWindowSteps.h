#pragma once

// The branch window's members pass a failure up to their caller under their own name, with the
// sheet's painting switched back on.

#include <string>

#include "shell/MainProgram.h"
#include "windows/sheets/QtBranchWindow.h"

namespace orvdesk {

template <typename Body>
void QtBranchWindow::passUp(const char* source, Body&& body) {
    const Working working(*this);
    try {
        body();
    } catch (...) {
        // A failure half-way through a row operation must not leave the sheet frozen.
        setPainting(true);
        MainProgram::PassUpError(MainProgram::CurrentError(),
                                 std::string("Orvdesk.BranchWindow.") + source);
    }
}

}  // namespace orvdesk
