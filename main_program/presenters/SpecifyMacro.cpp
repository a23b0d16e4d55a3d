/*
 * Cuts the typed parameter text into a list and runs the named macro with it on the engine of the
 * chosen set, turning a failed run into a message.
 */
#include "SpecifyMacro.h"

#include <automation/Error.h>

#include "shell/AppClass.h"

namespace orvdesk {

std::vector<std::string> SplitMacroParameters(const std::string& text) {
    // The list starts with one piece, which the first pass fills; later passes add their own.
    // "a,,b" gives "a", "" and "b", while "a," stops after "a" because nothing is left to read.
    std::vector<std::string> pieces(1);
    std::string rest = text;
    bool first = true;
    while (!rest.empty()) {
        if (!first)
            pieces.emplace_back();
        first = false;
        const auto comma = rest.find(',');
        if (comma == std::string::npos) {
            pieces.back() = rest;
            rest.clear();
        } else {
            pieces.back() = rest.substr(0, comma);
            rest.erase(0, comma + 1);
        }
    }
    return pieces;
}

void SpecifyMacroPresenter::Execute(int setNumber, const std::string& macro,
                                    const std::string& parameters) {
    const std::vector<std::string> params = SplitMacroParameters(parameters);
    MacroEngine* engine = app_.Macros(setNumber);
    if (engine == nullptr)
        return;
    try {
        engine->Run(0, macro, params);
    } catch (...) {
        app_.Ui().Message(engine->Source(), engine->errMessage(), ShellUi::Buttons::Ok,
                          ShellUi::Icon::Critical);
    }
}

}  // namespace orvdesk
