#pragma once

#include "shell/MainProgram.h"

namespace orvdesk {

// Runs one step of a handler whose failure must not stop the next: the failure is only logged,
// under `source`.
template <typename Step>
void RunLogged(const char* source, Step&& step) {
    try {
        step();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
    }
}

}  // namespace orvdesk
