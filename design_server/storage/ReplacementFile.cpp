#include "ReplacementFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <string_view>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zemtra/ReplaceTarget.h>
#include <zemtra/WholeFile.h>

#include "DatabaseRewrite.h"
#include "FileError.h"
#include "InterruptedSave.h"
#include "JournalPlayback.h"
#include "SaveFailure.h"
#include "SaveRecord.h"

namespace brannoc {
namespace {

// "the file /d/plan.dsgn cannot be written (No space left on device)"
[[noreturn]] void fail(const std::filesystem::path& file, const char* what, int error) {
    RaiseSaveFailure(
        "the file " + file.string() + " " + what + " (" + zemtra::SystemReason(error) + ")", error);
}

[[noreturn]] void refuse(const std::filesystem::path& file, const zemtra::ReplaceFailure& failure) {
    if (failure.changed) {
        RaiseSaveFailure("the file " + file.string() + " " + failure.what +
                             "; the new design is kept in " + failure.kept,
                         failure.error, true);
    }
    RaiseSaveFailure("the file " + file.string() + " " + failure.what, failure.error);
}

// The file the design replaces, refused with its reason when nothing may be written there.
zemtra::ReplaceTarget resolve(const std::filesystem::path& requested) {
    zemtra::ReplaceTarget target = zemtra::ReplaceTarget::Of(requested);
    if (target.refused) {
        refuse(requested, *target.refused);
    }
    return target;
}

// Nothing when the file or folder is on the disk, else the system's error number.
std::optional<int> syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        return error;
    }
    return std::nullopt;
}

// The hidden files a save puts beside its target: "." + the target's name (cut where it would take
// all the room a name has) + ".orvane-save-" + sixteen hexadecimal digits. No other program
// makes such a name (rsync, for one, adds six letters and digits to the same "." + name + ".").
constexpr std::string_view kOwnMark = ".orvane-save-";
constexpr std::size_t kUniqueDigits = 16;
constexpr std::string_view kJournal = "-journal";

std::string temporaryPrefix(const std::filesystem::path& target) {
    const std::size_t room = NAME_MAX - 1 - kOwnMark.size() - kUniqueDigits - kJournal.size();
    return "." + target.filename().string().substr(0, room) + std::string(kOwnMark);
}

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kUniqueDigits || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A file this user made and no one else holds or shares: a plain file of one name, owned by this
// user. Open at `fd`.
bool ownPlainFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
           info.st_uid == ::geteuid();
}

// What a save's temporary holds: nothing yet, or an SQLite database.
bool holdsADesignOrNothing(int fd) {
    static constexpr char kMagic[] = "SQLite format 3";
    char head[sizeof kMagic] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    return got == 0 || (got == static_cast<ssize_t>(sizeof head) &&
                        std::memcmp(head, kMagic, sizeof kMagic) == 0);
}

// The whole database in `temporary`, where its builder finished it: SQLite reads it whole, and it
// no longer carries the mark of one being built. Nothing for one cut short.
std::optional<std::string> finishedDatabase(const std::filesystem::path& temporary) {
    const zemtra::WholeFile made = zemtra::WholeFile::Read(temporary);
    if (!made.Ok() || made.bytes.size() < 72) {
        return std::nullopt;
    }
    std::uint32_t application = 0;
    for (std::size_t i = 68; i < 72; ++i) {
        application = (application << 8) | static_cast<unsigned char>(made.bytes[i]);
    }
    const std::optional<std::string> integrity =
        application != ReplacementFile::kBeingBuilt ? IntegrityOf(made.bytes) : std::nullopt;
    if (!integrity || !integrity->empty()) {
        return std::nullopt;
    }
    return made.bytes;
}

// Whether `target` already holds the database `made`, page by page, but for the header SQLite
// rewrites when it commits a copy (its change counter, its schema cookie): a save in place killed
// after its commit, before it removed its temporary file, leaves no unfinished design.
bool targetHolds(const std::filesystem::path& target, std::string_view made) {
    constexpr std::size_t kHeader = 100;
    const zemtra::WholeFile held = zemtra::WholeFile::Read(target);
    return held.Ok() && held.bytes.size() == made.size() &&
           std::string_view(held.bytes).substr(kHeader) == made.substr(kHeader);
}

// A temporary that a killed save of `target` finished and did not put in its place: the only whole
// copy of the design that save was writing.
bool unfinishedSave(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    const std::optional<std::string> made = finishedDatabase(temporary);
    return made && !targetHolds(target, *made);
}

// Removes what killed saves of `target` left beside it: their temporary files and the engine's
// journals of those. Only what is recognisably such a save's own goes: the name this program
// gives it alone, a plain file of one name owned by this user, holding nothing or a database,
// whose lock can be taken (a save that is still running holds the lock on its own, and a killed
// one released it when it died), and named by no record of an in-place save whose journal is not
// yet dealt with (SaveRecord): while that journal is beside the file, the new design in it may be
// the only whole copy. Among designs (`designs`), nor does one go that its save finished and never
// put in the target's place (unfinishedSave): the next read of the target keeps it
// (KeepUnfinished). `own` is the temporary file of the replacement that asks, if any.
void removeStaleTemporaries(const std::filesystem::path& target, const std::string& own,
                            bool designs) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(target);
    std::vector<std::string> kept;
    for (const auto& record : SaveRecord::Beside(target)) {
        kept.push_back(record.contents.leaves);
    }
    std::error_code error;
    std::vector<std::filesystem::path> journals;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > kJournal.size() &&
            name.compare(name.size() - kJournal.size(), kJournal.size(), kJournal) == 0) {
            const std::string base = name.substr(0, name.size() - kJournal.size());
            if (isTemporaryOf(base, prefix) && base != own) {
                journals.push_back(it->path());
            }
            continue;
        }
        if (!isTemporaryOf(name, prefix) || name == own ||
            std::find(kept.begin(), kept.end(), name) != kept.end()) {
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        if (ownPlainFile(fd) && holdsADesignOrNothing(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            !(designs && unfinishedSave(it->path(), target))) {
            ::unlink(it->path().c_str());
        }
        ::close(fd);
    }
    // A journal goes with its temporary file, or alone when that one is gone.
    for (const auto& journal : journals) {
        std::string base = journal.string();
        base.resize(base.size() - kJournal.size());
        struct stat info {};
        if (::lstat(base.c_str(), &info) != 0 && errno == ENOENT &&
            ::lstat(journal.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_nlink == 1 && info.st_uid == ::geteuid()) {
            ::unlink(journal.c_str());
        }
    }
}


}  // namespace

std::vector<std::filesystem::path> ReplacementFile::KeepUnfinished(
    const std::filesystem::path& target, Journal journal) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(target);
    std::vector<std::filesystem::path> kept;
    std::error_code error;
    std::vector<std::filesystem::path> candidates;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (isTemporaryOf(it->path().filename().string(), prefix)) {
            candidates.push_back(it->path());
        }
    }
    for (const auto& temporary : candidates) {
        const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        // The lock of a save still running is refused: its temporary is its own.
        // A build killed half way holds no whole design, and is left for the clean-up.
        if (ownPlainFile(fd) && holdsADesignOrNothing(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            (journal == Journal::DealtWith ? finishedDatabase(temporary).has_value()
                                           : unfinishedSave(temporary, target))) {
            const MovedAside moved = MoveAside(temporary, target.string() + ".unsaved");
            kept.push_back(moved.error == 0 ? moved.aside : temporary);
        }
        ::close(fd);
    }
    return kept;
}

ReplacementFile::ReplacementFile(const std::filesystem::path& target, Builds builds)
    : requested_(target), target_(resolve(target).path) {
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    std::random_device random;
    const std::string prefix = temporaryPrefix(target_);
    for (int attempt = 0;; ++attempt) {
        char unique[kUniqueDigits + 1];
        std::snprintf(unique, sizeof unique, "%08x%08x", static_cast<unsigned>(random()),
                      static_cast<unsigned>(random()));
        const std::filesystem::path name = folder / (prefix + unique);
        const int fd =
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST && attempt < 100) {
            continue;
        }
        if (fd < 0) {
            const int error = errno;
            RaiseSaveFailure("the file " + requested_.string() +
                                 " cannot be written: no new file can be made beside it in \"" +
                                 folder.string() + "\" (" + zemtra::SystemReason(error) + ")",
                             error);
        }
        // Locked as soon as it exists; another save that took it for a leftover in between has
        // removed it, and a fresh one is made.
        struct stat made {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &made) != 0 || made.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        lockFd_ = fd;
        temporary_ = name;
        break;
    }
    removeStaleTemporaries(target_, temporary_.filename().string(), builds == Builds::Design);
}

void ReplacementFile::RemoveLeftovers(const std::filesystem::path& target) {
    const zemtra::ReplaceTarget resolved = zemtra::ReplaceTarget::Of(target);
    if (resolved.refused) {
        return;
    }
    // A save through another name of the file leaves its temporaries under that name.
    for (const auto& name : NamesInItsFolder(resolved.path)) {
        removeStaleTemporaries(name, {}, true);
    }
}

ReplacementFile::ReplacementFile(const std::filesystem::path& target, zemtra::ReplaceTarget like)
    : ReplacementFile(target) {
    like_ = std::move(like);
}

ReplacementFile::~ReplacementFile() {
    if (!replaced_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        // The engine's journal of an interrupted write, if one was left.
        std::filesystem::remove(temporary_.string() + std::string(kJournal), ignored);
    }
    ::close(lockFd_);
}

void ReplacementFile::CopyFrom(const std::filesystem::path& source) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        fail(source, "cannot be read", errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        fail(source, "cannot be read", error);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            fail(source, "cannot be read", error);
        }
        if (got == 0) {
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t wrote =
                ::write(lockFd_, buffer + done, static_cast<std::size_t>(got - done));
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote < 0) {
                const int error = errno;
                ::close(fd);
                fail(requested_, "cannot be written", error);
            }
            done += wrote;
        }
    }
    ::close(fd);
}

void ReplacementFile::Replace() {
    // Looked at again: the file, its mode or its links may have changed while the design was
    // being written.
    const zemtra::ReplaceTarget target = resolve(requested_);
    if (target.path != target_) {
        RaiseSaveFailure("the file " + requested_.string() + " now leads to " +
                             target.path.string() + ", not to " + target_.string() +
                             " where the design was being saved",
                         0);
    }
    if (const auto refused = target.Writable()) {
        refuse(requested_, *refused);
    }
    if (target.exists) {
        // A journal that a save cut short left beside the file holds pages of the file's old
        // contents, which SQLite would play back over the new design when it next opens it.
        // Rolled back now, while they still belong to the file, it is gone before the file
        // changes.
        try {
            const auto setAside = RestoreInterruptedSave(target_);
            for (const auto& each : setAside) {
                if (each.Left()) {
                    // Any program of SQLite's would play it over the new design.
                    RaiseSaveFailure("the file " + requested_.string() +
                                         " cannot be written: the journal " +
                                         each.journal.string() +
                                         " beside it is not its own, and it cannot be put aside (" +
                                         each.why + ")",
                                     EPERM);
                }
            }
        } catch (const FileError&) {
            throw;
        } catch (const automation::Error& error) {
            RaiseSaveFailure(
                "the file " + requested_.string() + " cannot be written: " + error.Description(),
                0);
        }
    }
    if (target.exists && target.links > 1) {
        // Every name of the file must read the new design, so it goes into the file itself.
        if (RewriteDatabaseInPlace(temporary_, target_, requested_)) {
            return;
        }
        const zemtra::WholeFile made = zemtra::WholeFile::Read(temporary_);
        if (!made.Ok()) {
            RaiseSaveFailure(made.Describe(temporary_), EIO);
        }
        if (const auto failure = zemtra::WholeFile::Replace(target_, made.bytes)) {
            refuse(requested_, *failure);
        }
        return;
    }
    if (const auto error = (like_ ? *like_ : target).Carry(lockFd_)) {
        fail(requested_, "cannot be written", *error);
    }
    if (const auto error = syncPath(temporary_, O_RDONLY)) {
        fail(requested_, "cannot be written", *error);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(requested_, "cannot be replaced", errno);
    }
    replaced_ = true;
    // Makes the rename itself durable; the design is complete either way.
    syncPath(target_.has_parent_path() ? target_.parent_path() : ".", O_RDONLY | O_DIRECTORY);
}

}  // namespace brannoc
