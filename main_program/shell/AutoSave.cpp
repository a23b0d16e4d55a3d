#include "AutoSave.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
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

std::vector<fs::path> AutoSave::OrphanedCopies() const {
    static const std::string prefix = "AutoSave-";
    static const std::string suffix = ".dsgn$";
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code error;
    for (fs::directory_iterator entry(recoveryFolder_, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // A copy whose program still runs is that program's own; this process has written none.
        if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM))
            continue;
        std::error_code ignored;
        found.emplace_back(fs::last_write_time(entry->path(), ignored), entry->path());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<fs::path> copies;
    for (auto& [time, path] : found)
        copies.push_back(std::move(path));
    return copies;
}

bool AutoSave::OfferRecovery() {
    const auto copies = OrphanedCopies();
    if (copies.empty())
        return false;
    const fs::path& copy = copies.front();
    const auto answer = app_.Ui().Message(
        "Orvane",
        "Orvane did not end properly last time. An automatically saved copy of a design that "
        "had no file name yet was found:\n\n" +
            copy.string() +
            "\n\nOpen it now? Yes opens it, to be saved under a name of your choice; No deletes "
            "the copy; Cancel keeps it for the next start.",
        ShellUi::Buttons::YesNoCancel, ShellUi::Icon::Question);
    const auto remove = [&copy] {
        std::error_code ignored;
        fs::remove(copy, ignored);
        fs::remove(fs::path(copy).replace_extension(".bak"), ignored);
    };
    if (answer == ShellUi::Answer::No) {
        remove();
        return false;
    }
    if (answer != ShellUi::Answer::Yes)
        return false;
    const auto project = app_.ActiveProject();
    app_.fProjectLoad(copy.string(), false);
    if (project->File() != copy.string())
        return false;  // the load said why; the copy stays for another try
    // Not the designer's file: untitled and unsaved, so that closing asks where to keep it.
    project->SetFile("");
    project->SetDirty(true);
    remove();
    return true;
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
    // A save that fails tells the designer itself; the next attempt waits a whole interval, so
    // a full disk is not reported every ten seconds.
    if (!app_.NeedsDesignFileName()) {
        if (!app_.Save("", nullptr))
            ResetLastAutoSave();
        return;
    }
    // An untitled project stays untitled, and one read from an older format keeps its file (a
    // database written over it would destroy the original): a copy in a shared temporary folder
    // made the project's own file would be written over by any other user or program, and
    // closing would no longer ask where to save it.
    fs::create_directories(recoveryFolder_);
    if (app_.Save(RecoveryFile().string(), nullptr)) {
        recoveryWritten_ = true;
        // The copy is no save of the designer's: closing must still ask.
        project->SetDirty(true);
    } else {
        ResetLastAutoSave();
    }
}

}  // namespace orvdesk
