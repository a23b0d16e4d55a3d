#include "AutoSave.h"

#include <system_error>
#include <utility>

#include <unistd.h>

#include "AppClass.h"
#include "Options.h"
#include "StepRunner.h"

namespace orvdesk {

namespace fs = std::filesystem;

AutoSave::AutoSave(AppClass& app, Clock clock, fs::path recoveryFolder)
    : app_(app), clock_(std::move(clock)), recoveryFolder_(std::move(recoveryFolder)) {}

AutoSave::~AutoSave() {
    RemoveRecoveryCopy();
}

void AutoSave::Start() {
    ResetLastAutoSave();
    enabled_ = app_.Options().AutoSave();
}

void AutoSave::ResetLastAutoSave() {
    lastAutoSave_ = clock_();
}

std::int64_t AutoSave::MinutesBetween(TimePoint from, TimePoint to) {
    using std::chrono::floor;
    using std::chrono::minutes;
    return (floor<minutes>(to) - floor<minutes>(from)).count();
}

fs::path AutoSave::RecoveryFile() const {
    // One name per process, so two running programs never write over each other's copy.
    return recoveryFolder_ / ("AutoSave-" + std::to_string(::getpid()) + ".dsgn$");
}

void AutoSave::RemoveRecoveryCopy() noexcept {
    if (!recoveryWritten_)
        return;
    std::error_code ignored;
    const fs::path copy = RecoveryFile();
    fs::remove(copy, ignored);
    // The controller's save keeps the previous copy as a backup when the designer asks for it.
    fs::remove(fs::path(copy).replace_extension(".bak"), ignored);
    recoveryWritten_ = false;
}

void AutoSave::Tick() {
    // The error prompt is modal and the timer keeps running beneath it.
    if (!enabled_ || ticking_)
        return;
    ticking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return app_.PromptError(error, source); },
                    kSource);
    // The tick restarts nothing itself: the controller's save events restart the clock.
    std::int64_t minutes = 0;
    bool due = true;
    step([&] { minutes = MinutesBetween(lastAutoSave_, clock_()); });
    step([&] { due = minutes >= app_.Options().AutoSaveInterval(); });
    if (!due)
        return;
    step([&] { due = app_.ActiveProject()->Dirty(); });
    if (!due)
        return;
    step([&] {
        try {
            save();
        } catch (...) {
            // A save that failed before the model began it raised no abort event to restart the
            // clock; without this every tick would try again and prompt again.
            ResetLastAutoSave();
            throw;
        }
    });
}

void AutoSave::save() {
    const auto project = app_.ActiveProject();
    if (!project->File().empty()) {
        app_.Save("", nullptr);
        return;
    }
    // An untitled project stays untitled: a copy in a shared temporary folder made the project's
    // own file would be written over by any other user or program, and closing would no longer
    // ask where to save it.
    fs::create_directories(recoveryFolder_);
    if (app_.Save(RecoveryFile().string(), nullptr)) {
        recoveryWritten_ = true;
        // The copy is no save of the designer's: closing must still ask.
        project->SetDirty(true);
    }
}

}  // namespace orvdesk
