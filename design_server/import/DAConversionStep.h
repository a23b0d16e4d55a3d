#pragma once

#include <string>
#include <utility>

#include <model/ErrorHandler.h>

namespace brannoc {

// Runs one step of an import's conversion. A step that fails is logged under `source` and
// skipped, so one bad value of the other vendor's files never costs the rest of the import.
// Returns whether the step succeeded, for the steps that later ones depend on.
template <class Step>
bool DAConversionStep(const std::string& source, Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        ErrorHandler::LogError(source);
        return false;
    }
}

}  // namespace brannoc
