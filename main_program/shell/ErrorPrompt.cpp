#include "ErrorPrompt.h"

#include <array>
#include <cstdlib>

#include "AppClass.h"
#include "MainProgram.h"
#include "Options.h"
#include "UnhandledFaults.h"

namespace orvdesk {

namespace {

EndProcess& endProcess() {
    // The designer chose to abandon the session after an error, hence a failure status.
    static EndProcess end = [] { std::_Exit(EXIT_FAILURE); };
    return end;
}

// The names the log gives the answers; Help (6) has none, as it never closes the dialog.
const std::string& answerName(std::int32_t answer) {
    static const std::array<std::string, 5> names{"Retry", "Ignore", "Abort", "Save", "End"};
    if (answer < kPromptRetry || answer > kPromptEnd)
        throw automation::Error(9, "Orvdesk.AppClass.PromptError", "Subscript out of range");
    return names[static_cast<std::size_t>(answer - 1)];
}

}  // namespace

std::string ErrorPromptText(const automation::Error& error) {
    const std::string& description = error.Description();
    // A description that is already a sentence ends as one, not with "..".
    const bool ended = !description.empty() && description.back() == '.';
    return "#" + std::to_string(error.SignedNumber()) + ": " + description + (ended ? "" : ".");
}

void SetEndProcess(EndProcess end) {
    endProcess() = std::move(end);
}

namespace {

// Logs the failure in flight as the prompt's own and answers 0.
std::int32_t promptFailed(const std::string& source) {
    const automation::Error failure = MainProgram::CurrentError();
    try {
        MainProgram::LogEvent(static_cast<std::int32_t>(failure.Number()),
                              "Prompt Error failed (" + source + ")", failure.Description());
    } catch (...) {
        // The log itself is gone; the caller still gets its answer.
    }
    return kPromptFailed;
}

bool wantsTrafficLight(AppClass& app, const automation::Error& error) {
    return error.Number() == UnhandledFaults::kCrashCode || app.Options().WarnTrafficLights();
}

// The dialog and what its answer does; a failure of the prompt itself is logged and answers 0.
std::int32_t askWhatToDo(AppClass& app, const automation::Error& error,
                         const std::string& source) {
    try {
        const bool crash = error.Number() == UnhandledFaults::kCrashCode;
        app.Ui().SetPointer(ShellUi::Pointer::Default);
        app.Ui().DoEvents();

        std::int32_t answer = kPromptFailed;
        {
            auto form = app.Forms().NewErrorForm();
            if (!form)
                throw automation::Error(429, "Orvdesk.AppClass.PromptError",
                                        "The error dialog could not be created");
            form->SetResponse(kPromptRetry);
            form->SetRedLight(crash);
            form->SetCaption(source);
            form->SetErrorText(ErrorPromptText(error));
            form->ShowModal();
            answer = form->Response();
            MainProgram::LogEvent(0, "PromptError Response", answerName(answer));
        }

        if (answer == kPromptSave)
            app.PromptSave(nullptr);
        else if (answer == kPromptEnd)
            endProcess()();
        return answer;
    } catch (...) {
        return promptFailed(source);
    }
}

}  // namespace

std::int32_t PromptErrorDialog(AppClass& app, const automation::Error& error,
                               const std::string& source) {
    MainProgram::LogError(error, source);
    try {
        if (!wantsTrafficLight(app, error))
            return kPromptIgnore;
    } catch (...) {
        return promptFailed(source);
    }
    return askWhatToDo(app, error, source);
}

std::int32_t TellError(AppClass& app, const automation::Error& error, const std::string& source,
                       const std::string& title, ShellUi::Icon icon) {
    bool ask = false;
    try {
        ask = wantsTrafficLight(app, error);
    } catch (...) {
        // The plain box still tells it.
    }
    if (ask)
        return askWhatToDo(app, error, source);
    try {
        app.Ui().SetPointer(ShellUi::Pointer::Default);
        app.Ui().Message(title, error.Description(), ShellUi::Buttons::Ok, icon);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
    }
    return kPromptIgnore;
}

}  // namespace orvdesk
