#include "ReplacementFile.h"

#include <cctype>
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
#include "SaveFailure.h"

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

// The name mkstemp gives the temporary files of `target`: "." + name + "." + six characters.
std::string temporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".";
}

constexpr std::size_t kUniqueLength = 6;
constexpr const char* kJournal = "-journal";

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kUniqueLength ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) {
            return false;
        }
    }
    return true;
}

// Only a temporary file whose lock can be taken is a leftover: a save that is still running
// holds the lock on its own, and a killed one released it when it died.
// `own` is the temporary file of the replacement that asks, if any.
void removeStaleTemporaries(const std::filesystem::path& target, const std::string& own) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    std::vector<std::filesystem::path> journals;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!own.empty() && (name == own || name == own + kJournal)) {
            continue;
        }
        const std::size_t journal = name.size() - std::strlen(kJournal);
        if (name.size() > std::strlen(kJournal) &&
            name.compare(journal, std::string::npos, kJournal) == 0) {
            if (isTemporaryOf(name.substr(0, journal), prefix)) {
                journals.push_back(it->path());
            }
            continue;
        }
        if (!isTemporaryOf(name, prefix) || !it->is_regular_file(error)) {
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
        ::close(fd);
    }
    // A journal goes with its temporary file, or alone when that one is gone.
    for (const auto& journal : journals) {
        std::string base = journal.string();
        base.resize(base.size() - std::strlen(kJournal));
        std::error_code ignored;
        if (!std::filesystem::exists(base, ignored)) {
            std::filesystem::remove(journal, ignored);
        }
    }
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& target)
    : requested_(target), target_(resolve(target).path) {
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    for (;;) {
        std::string pattern = (folder / (temporaryPrefix(target_) + "XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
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
        temporary_ = pattern;
        break;
    }
    removeStaleTemporaries(target_, temporary_.filename().string());
}

void ReplacementFile::RemoveLeftovers(const std::filesystem::path& target) {
    const zemtra::ReplaceTarget resolved = zemtra::ReplaceTarget::Of(target);
    if (!resolved.refused) {
        removeStaleTemporaries(resolved.path, {});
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
        std::filesystem::remove(temporary_.string() + kJournal, ignored);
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
            RestoreInterruptedSave(target_);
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
