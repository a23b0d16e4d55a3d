#include "AutoSave.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include <unistd.h>

#include <zemtra/ReplaceTarget.h>
#include <zemtra/WholeFile.h>

#include "AppClass.h"
#include "MainProgram.h"
#include "Options.h"
#include "StepRunner.h"

namespace orvdesk {

namespace fs = std::filesystem;

namespace {

// The numbers of the auto-saves alive in this process: an automation client's controllers each
// have one, and each needs a recovery copy of its own.
std::set<int>& numbersInUse() {
    static std::set<int> numbers;
    return numbers;
}

int takeNumber() {
    int number = 1;
    while (numbersInUse().count(number) != 0)
        ++number;
    numbersInUse().insert(number);
    return number;
}

}  // namespace

AutoSave::AutoSave(AppClass& app, Clock clock, fs::path recoveryFolder)
    : app_(app),
      clock_(std::move(clock)),
      recoveryFolder_(std::move(recoveryFolder)),
      number_(takeNumber()) {}

AutoSave::~AutoSave() {
    // A copy kept for the next start keeps its number taken while the process runs on for other
    // clients: a controller made later would otherwise write its own copy over it.
    if (keepCopy_)
        return;
    RemoveRecoveryCopy();
    numbersInUse().erase(number_);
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
    // One name per process and controller, so no two designs write over each other's copy; the
    // first controller's name carries the process number alone.
    const std::string number = number_ == 1 ? std::string() : "-" + std::to_string(number_);
    return recoveryFolder_ / ("AutoSave-" + std::to_string(::getpid()) + number + ".dsgn$");
}

fs::path AutoSave::OriginNote(const fs::path& copy) {
    return fs::path(copy).replace_extension(".from");
}

namespace {

void removeCopy(const fs::path& copy) noexcept {
    std::error_code ignored;
    fs::remove(copy, ignored);
    // The controller's save keeps the previous copy as a backup when the designer asks for it.
    fs::remove(fs::path(copy).replace_extension(".bak"), ignored);
    fs::remove(AutoSave::OriginNote(copy), ignored);
}

std::string readOrigin(const fs::path& copy) {
    std::ifstream in(AutoSave::OriginNote(copy), std::ios::binary);
    std::string origin;
    std::getline(in, origin);
    return origin;
}

// The words for the file a copy's design came from, by the extension as the Open command tells
// the kinds apart; `other` when it is no design file, so that a save must ask for one.
struct Origin {
    std::string words;
    bool other = false;
};

Origin originOf(const std::string& file) {
    if (file.empty())
        return {"that had no file name yet", false};
    const std::string name = fs::path(file).filename().string();
    const auto point = name.rfind('.');
    std::string extension = point == std::string::npos ? std::string() : name.substr(point + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "des")
        return {"read from the older text project " + file, true};
    if (!extension.empty() && extension[0] == '9')
        return {"imported from the Zeze Didade Vuveridud project " + file, true};
    if (!extension.empty() && extension[0] == '@')
        return {"imported from the Zeze Didade Vuveridud clip project " + file, true};
    return {"with changes not yet saved to " + file, false};
}

}  // namespace

void AutoSave::RemoveRecoveryCopy() noexcept {
    if (!recoveryWritten_)
        return;
    removeCopy(RecoveryFile());
    recoveryWritten_ = false;
}

bool AutoSave::writeRecoveryCopy(bool tellFailure) {
    const auto project = app_.ActiveProject();
    fs::create_directories(recoveryFolder_);
    const fs::path copy = RecoveryFile();
    // The note is written first: a copy never stands without the name of its design's file.
    const std::string origin = project->File();
    std::error_code ignored;
    if (origin.empty()) {
        fs::remove(OriginNote(copy), ignored);
    } else {
        // Replaced whole: a kill while it is written never leaves a copy with half a name.
        if (const auto failure = zemtra::WholeFile::Replace(OriginNote(copy), origin + '\n'))
            throw std::system_error(failure->error, std::generic_category(),
                                    "the file " + OriginNote(copy).string() + " " + failure->what);
    }
    // The copy is as open as its design and no more. It is made with the design's mode and group
    // before the save writes it, and the save keeps them, so the copy of a design kept private
    // or shared with its group only is never readable to all, not even for a moment.
    std::error_code noCopy;
    const bool existed = fs::exists(copy, noCopy);
    if (!origin.empty()) {
        if (const auto error = zemtra::ReplaceTarget::Of(origin).CarryTo(copy))
            throw automation::Error(automation::platform_error::PathFileAccess, kSource,
                                    "the file " + copy.string() +
                                        " cannot be given the mode of its design (" +
                                        zemtra::SystemReason(*error) + ")");
    }
    // An empty file made for a copy that was never written is no copy to offer after a crash.
    struct Unwritten {
        const fs::path& copy;
        bool remove;
        ~Unwritten() {
            std::error_code ignored;
            if (remove)
                fs::remove(copy, ignored);
        }
    } unwritten{copy, !existed};
    // The copy is no save of the designer's: the design stays changed, and closing must ask.
    const bool dirty = project->Dirty();
    struct StillChanged {
        brannoc::Project& project;
        bool dirty;
        ~StillChanged() { project.SetDirty(dirty); }
    } stillChanged{*project, dirty};
    if (tellFailure) {
        if (!app_.Save(copy.string(), nullptr))
            return false;
    } else if (const std::string journals = app_.SaveDesign(copy.string(), nullptr);
               !journals.empty()) {
        app_.Ui().TellUnasked("Orvane", journals, ShellUi::Icon::Exclamation);
    }
    unwritten.remove = false;
    recoveryWritten_ = true;
    return true;
}

bool AutoSave::KeepForNextStart() noexcept {
    if (!SaveRecoveryCopy())
        return false;
    keepCopy_ = true;
    return true;
}

bool AutoSave::SaveRecoveryCopy() noexcept {
    try {
        if (!app_.ActiveProject()->Dirty())
            return false;
        writeRecoveryCopy(false);
        return true;
    } catch (...) {
        try {
            MainProgram::LogError(MainProgram::CurrentError(), kSource);
        } catch (...) {
        }
        return false;
    }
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
        const std::string numbers =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const std::string digits = numbers.substr(0, numbers.find('-'));
        const std::string controller =
            digits.size() < numbers.size() ? numbers.substr(digits.size() + 1) : "1";
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits.size() > 9 || controller.empty() ||
            controller.find_first_not_of("0123456789") != std::string::npos ||
            controller.size() > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // A copy whose program still runs is that program's own; this process owns only the one
        // it has written or taken over (a copy under its number otherwise was left by an earlier
        // process that had the number).
        if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM))
            continue;
        if (recoveryWritten_ && entry->path() == RecoveryFile())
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
    const std::string origin = readOrigin(copy);
    const Origin from = originOf(origin);
    const char* opening = origin.empty() ? "to be saved under a name of your choice"
                          : from.other ? "to be saved as a design file under a name of your choice"
                                       : "with those changes, to be saved when you choose";
    const auto answer = app_.Ui().Message(
        "Orvane",
        "Orvane ended last time before a design was saved. An automatically saved copy of a "
        "design " +
            from.words + " was found:\n\n" + copy.string() + "\n\nOpen it now? Yes opens it, " +
            opening + "; No deletes the copy; Cancel keeps it for the next start.",
        ShellUi::Buttons::YesNoCancel, ShellUi::Icon::Question);
    if (answer == ShellUi::Answer::No) {
        removeCopy(copy);
        return false;
    }
    if (answer != ShellUi::Answer::Yes)
        return false;
    const auto project = app_.ActiveProject();
    app_.fProjectLoad(copy.string(), false);
    if (project->File() != copy.string())
        return false;  // the load said why; the copy stays for another try
    // The copy is not the designer's file: the design becomes the one it was made of again,
    // changed and unsaved, so that closing asks where to keep it.
    app_.AdoptRecoveredDesign(origin);
    adoptCopy(copy);
    return true;
}

void AutoSave::adoptCopy(const fs::path& copy) noexcept {
    // Until the designer saves the recovered design, the copy is the only place it lies on a
    // disk: it becomes this program's own recovery copy, which an ordinary end removes and
    // another crash leaves to be offered again. One that cannot be taken over stays as it lies.
    const fs::path own = RecoveryFile();
    std::error_code failed;
    fs::rename(copy, own, failed);
    if (failed)
        return;
    std::error_code ignored;
    fs::remove(fs::path(copy).replace_extension(".bak"), ignored);
    if (fs::exists(OriginNote(copy), ignored))
        fs::rename(OriginNote(copy), OriginNote(own), ignored);
    else
        fs::remove(OriginNote(own), ignored);
    recoveryWritten_ = true;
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
    try {
        if (!writeRecoveryCopy(true))
            ResetLastAutoSave();
    } catch (...) {
        ResetLastAutoSave();
        throw;
    }
}

}  // namespace orvdesk
