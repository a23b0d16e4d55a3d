#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvdesk {

class AppClass;

// The main window's auto-save. While enabled, a tick every ten seconds saves a changed project
// once the "AutoSave Min." interval has passed since the last save: a titled project to its own
// file, an untitled one to a recovery copy in the per-user folder.
//
// The frame owns one, drives its QTimer from Enabled and calls Tick on every timeout; the
// controller's save events reach it through the frame's ResetLastAutoSave.
class AutoSave {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr int kTickMilliseconds = 10000;
    static constexpr const char* kSource = "Orvdesk.frmDesign.AutoSave";

    // `recoveryFolder` takes the untitled project's recovery copies; made when first needed.
    AutoSave(AppClass& app, Clock clock, std::filesystem::path recoveryFolder);
    // Removes the recovery copy: it is only worth keeping after a crash.
    ~AutoSave();
    AutoSave(const AutoSave&) = delete;
    AutoSave& operator=(const AutoSave&) = delete;

    // The first activation of the main window: the clock starts now, the timer runs when the
    // preference is on.
    void Start();

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    TimePoint LastAutoSave() const { return lastAutoSave_; }
    void SetLastAutoSave(TimePoint time) { lastAutoSave_ = time; }
    // Restarts the clock at the present time (after every save, aborted ones included).
    void ResetLastAutoSave();

    // One timer tick; does nothing while disabled. Failures go to the controller's error prompt.
    void Tick();

    // Where this process keeps the untitled project's recovery copy. The name ends in "$", so
    // the model saves it without making it the project's file.
    std::filesystem::path RecoveryFile() const;
    // Beside a recovery copy: the file its design was read from or saved to, when it had one.
    static std::filesystem::path OriginNote(const std::filesystem::path& copy);
    void RemoveRecoveryCopy() noexcept;

    // The session ends without a question (a log-out): a changed design goes to the recovery
    // copy, which then outlives this process so that the next start offers it back. True when
    // a copy was written; a failure is logged, never shown, for nobody is there to answer.
    bool KeepForNextStart() noexcept;
    // As KeepForNextStart, for a session that may yet go on (a session manager that asks for the
    // data to be kept before it ends the session): the copy is there should the process end
    // without another word, and an ordinary end removes it as it removes an auto-save's.
    bool SaveRecoveryCopy() noexcept;

    // After a crash or a log-out: the newest recovery copy that no running program owns is
    // offered to the designer, naming the file its design came from. Yes opens it as that
    // design, changed and not yet saved, and keeps it as this program's own recovery copy; No
    // deletes it; Cancel keeps it for the next start.
    // True when it was opened.
    bool OfferRecovery();
    // The recovery copies in the folder whose program has ended, newest first.
    std::vector<std::filesystem::path> OrphanedCopies() const;

    // Clock-minute boundaries crossed from `from` to `to`: 10:00:59 to 10:01:00 is one minute.
    static std::int64_t MinutesBetween(TimePoint from, TimePoint to);

  private:
    void save();
    void adoptCopy(const std::filesystem::path& copy) noexcept;
    // False when a save the designer was told about failed; `tellFailure` false raises instead.
    bool writeRecoveryCopy(bool tellFailure);

    AppClass& app_;
    Clock clock_;
    std::filesystem::path recoveryFolder_;
    TimePoint lastAutoSave_{};
    bool enabled_ = false;
    bool recoveryWritten_ = false;
    bool keepCopy_ = false;
    bool ticking_ = false;
    // This auto-save's number among those of the process, which names its recovery copy.
    int number_ = 1;
};

}  // namespace orvdesk
