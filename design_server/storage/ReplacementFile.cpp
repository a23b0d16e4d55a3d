#include "ReplacementFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <automation/Error.h>
#include <zemtra/ReplaceTarget.h>
#include <zemtra/WholeFile.h>

namespace brannoc {
namespace {

constexpr const char* kSource = "Brannoc.DesignDB.SaveNewDB";

[[noreturn]] void raise(const std::string& description) {
    throw automation::Error(automation::platform_error::PathFileAccess, kSource,
                            std::string(automation::platform_error::Message(
                                automation::platform_error::PathFileAccess)) +
                                ": " + description);
}

[[noreturn]] void fail(const std::string& what, int error) {
    raise(what + ": " + zemtra::SystemReason(error));
}

[[noreturn]] void refuse(const std::filesystem::path& file, const zemtra::ReplaceFailure& failure) {
    if (failure.changed) {
        raise("the file " + file.string() + " " + failure.what + "; the new design is kept in " +
              failure.kept);
    }
    raise("the file " + file.string() + " " + failure.what);
}

// The file the design replaces, refused with its reason when nothing may be written there.
zemtra::ReplaceTarget resolve(const std::filesystem::path& requested) {
    zemtra::ReplaceTarget target = zemtra::ReplaceTarget::Of(requested);
    if (target.refused) {
        refuse(requested, *target.refused);
    }
    return target;
}

void syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        fail(path.string(), errno);
    }
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        fail(path.string(), error);
    }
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

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& target)
    : requested_(target), target_(resolve(target).path) {
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    for (;;) {
        std::string pattern = (folder / (temporaryPrefix(target_) + "XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            fail(pattern, errno);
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
    removeStaleTemporaries();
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

// Only a temporary file whose lock can be taken is a leftover: a save that is still running
// holds the lock on its own, and a killed one released it when it died.
void ReplacementFile::removeStaleTemporaries() const {
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(target_);
    const std::string own = temporary_.filename().string();
    std::error_code error;
    std::vector<std::filesystem::path> journals;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == own || name == own + kJournal) {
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

void ReplacementFile::Replace() {
    // Looked at again: the file, its mode or its links may have changed while the design was
    // being written.
    const zemtra::ReplaceTarget target = resolve(requested_);
    if (target.path != target_) {
        raise("the file " + requested_.string() + " now leads to " + target.path.string() +
              ", not to " + target_.string() + " where the design was being saved");
    }
    if (const auto refused = target.Writable()) {
        refuse(requested_, *refused);
    }
    if (target.exists && target.links > 1) {
        // Every name of the file must read the new design, so it goes into the file itself.
        const zemtra::WholeFile made = zemtra::WholeFile::Read(temporary_);
        if (!made.Ok()) {
            raise(made.Describe(temporary_));
        }
        if (const auto failure = zemtra::WholeFile::Replace(target_, made.bytes)) {
            refuse(requested_, *failure);
        }
        return;
    }
    if (const auto error = target.Carry(lockFd_)) {
        fail(temporary_.string(), *error);
    }
    syncPath(temporary_, O_RDONLY);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(target_.string(), errno);
    }
    replaced_ = true;
    // Makes the rename itself durable; the design is complete either way.
    try {
        syncPath(target_.has_parent_path() ? target_.parent_path() : ".", O_RDONLY | O_DIRECTORY);
    } catch (const automation::Error&) {
    }
}

}  // namespace brannoc
