/*
 * Steps through the tips: the stored index is read, each call shows its tip and then moves the
 * index on, and closing writes back where to resume.
 */
#include "TipOfTheDay.h"

#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/ProgramSection.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"

namespace orvdesk {

TipOfTheDay::TipOfTheDay(AppClass& app) : app_(app) {}

void TipOfTheDay::readIndex() {
    StepRunner run(
        [this](const automation::Error& e, const std::string& s) { return app_.PromptError(e, s); },
        "Orvdesk.frmTip.Load");
    run([&] {
        index_ = app_.Settings().ReadNumber(kProgramSection, "TotD Index", kFirstTip, true);
    });
}

void TipOfTheDay::nextTip(const std::function<void(const std::string&)>& show) {
    StepRunner run(
        [this](const automation::Error& e, const std::string& s) { return app_.PromptError(e, s); },
        "Orvdesk.frmTip.cmdNextTip");
    run([&] { show(StringTable::Text(index_)); });
    // Text 901 holds the number of the last tip. If that is 950, index 949 moves to 950 and 950
    // returns to 902. The move is a step apart from the showing, so an ignored failure there still
    // moves the index.
    run([&] {
        if (zemtra::ZemtraUtil::ToLong(StringTable::Text(901)) > index_)
            ++index_;
        else
            index_ = kFirstTip;
    });
}

void TipOfTheDay::Unload(bool showAtStartup) {
    // Errors are logged without a prompt, so a failed preference write still lets the index be
    // stored.
    const auto logged = [](const auto& step) {
        try {
            step();
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmTip.Unload");
        }
    };
    logged([&] {
        app_.Settings().WriteNumber(kProgramSection, "Tip of the Day", showAtStartup ? 1 : 0, true);
        app_.Options().SetTipOfTheDay(showAtStartup);
    });
    logged([&] { app_.Settings().WriteNumber(kProgramSection, "TotD Index", index_, true); });
}

}  // namespace orvdesk
