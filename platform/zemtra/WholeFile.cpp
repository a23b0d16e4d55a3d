#include "WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace zemtra {

WholeFile WholeFile::Read(const std::filesystem::path& file) {
    WholeFile result;
    const auto fail = [&](int error) {
        result.bytes.clear();
        if (error == ENOENT || error == ENOTDIR) {
            result.problem = Problem::Missing;
        } else if (error == EISDIR) {
            result.problem = Problem::Folder;
        } else if (error == EACCES || error == EPERM) {
            result.problem = Problem::Denied;
        } else {
            result.problem = Problem::Unreadable;
            result.reason = SystemReason(error);
        }
        return result;
    };
    // Opened without waiting: a named pipe in the file's place would otherwise hold the reader
    // until some other program writes to it, which may be never.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return fail(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        result.problem = Problem::Unreadable;
        result.reason = S_ISFIFO(info.st_mode)   ? "it is a named pipe, not a file"
                        : S_ISSOCK(info.st_mode) ? "it is a socket, not a file"
                                                 : "it is a device, not a file";
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (info.st_size > 0) {
        result.bytes.reserve(static_cast<std::size_t>(info.st_size));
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
            return fail(error);
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

bool WholeFile::WriteAll(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

namespace {

std::optional<WholeFile::ReplaceFailure> cannotWrite(int error) {
    return WholeFile::ReplaceFailure{error, "cannot be written (" + SystemReason(error) + ")"};
}

// Puts `contents` into the open file from its first byte and cuts it there; async-signal-safe,
// for it runs in the forked writer below.
bool putInPlace(int fd, std::string_view contents) {
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t wrote =
            ::pwrite(fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && ::fsync(fd) == 0;
}

// The hidden files a write puts beside its target: "." + the target's name (cut where it would
// take all the room a name has) + ".orvane-" + eight hexadecimal digits.
constexpr std::string_view kOwnMark = ".orvane-";
constexpr std::size_t kUniqueDigits = 8;

std::string temporaryPrefix(const std::filesystem::path& target) {
    const std::size_t room = NAME_MAX - 1 - kOwnMark.size() - kUniqueDigits;
    return "." + target.filename().string().substr(0, room) + std::string(kOwnMark);
}

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kUniqueDigits || name.compare(0, prefix.size(), prefix)) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (std::isxdigit(static_cast<unsigned char>(name[i])) == 0) {
            return false;
        }
    }
    return true;
}

// A new file beside the target, owned by this write for as long as it holds the file's lock.
// The lock sits on a descriptor of its own, so that the one written through can be closed (and
// its error seen) before the rename, while the file is still claimed.
class Temporary {
  public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
        if (lock_ >= 0) {
            ::close(lock_);
        }
    }

    // Makes the file with `mode`, under a name of its own so that no file of the user's (a
    // "settings.ini.new" kept by hand) is ever taken for one left behind. The descriptor to
    // write through, or -1 with errno set.
    int Make(const std::filesystem::path& target, mode_t mode) {
        std::random_device random;
        const std::string prefix = temporaryPrefix(target);
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
            const std::string name = (target.parent_path() / (prefix + suffix)).string();
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd < 0 && errno == EEXIST) {
                continue;
            }
            if (fd < 0) {
                return -1;
            }
            // Another write that took it for a leftover in the moment before the lock has
            // removed it; a fresh one is made.
            const int lock = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat made {};
            if (lock < 0 || ::flock(lock, LOCK_EX) != 0 || ::fstat(lock, &made) != 0 ||
                made.st_nlink == 0) {
                if (lock >= 0) {
                    ::close(lock);
                } else {
                    ::unlink(name.c_str());
                }
                ::close(fd);
                continue;
            }
            lock_ = lock;
            name_ = name;
            return fd;
        }
        errno = EEXIST;
        return -1;
    }

    const std::string& Name() const { return name_; }
    // The file has taken the target's place, or been kept under another name.
    void Release() { name_.clear(); }

  private:
    std::string name_;
    int lock_ = -1;
};

// Removes the hidden files that earlier writes of the target left when they were killed. Only one
// that is recognisably such a write's is a leftover: the name only these writes make, a plain file
// of one name owned by this user, whose lock can be taken (a write still running holds the lock on
// its own, and the system dropped the lock of a killed one with its process).
void removeLeftovers(const std::filesystem::path& target, const std::string& own) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryOf(name, prefix) || it->path().string() == own) {
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        // Only this user's plain file of one name: another user's, or one with a name elsewhere,
        // was not left by a write of this user's programs.
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
            info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(it->path().c_str());
        }
        ::close(fd);
    }
}

// Keeps the new contents under a name the user sees beside the target ("settings.ini.unsaved",
// or "settings.ini.unsaved-2" and on when that one is taken); the name, or empty when none
// could be made.
std::string keepBeside(const std::filesystem::path& target, Temporary& copy) {
    for (int number = 1; number < 100; ++number) {
        std::string name = target.string() + ".unsaved";
        if (number > 1) {
            name += "-" + std::to_string(number);
        }
        if (::link(copy.Name().c_str(), name.c_str()) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

// Puts the bytes into the file itself, for a file with other names (hard links) that a new file
// renamed over this name would leave with the old contents. Should the write fail half way, the
// old contents go back in.
//
// A write in place cannot be atomic, so the one thing that could leave a name neither old nor
// new is the program stopping half way, by a kill or a crash elsewhere in it. The write is
// therefore done by a short-lived child process that the program waits for: it ignores the
// signals a user or a desktop sends to end a program, and sits in a session of its own, so a
// kill of the program (or of its process group) does not stop it half way. It makes only
// async-signal-safe calls, as a child of a threaded program must, and tells its outcome through
// a pipe rather than its exit status, which a program ignoring SIGCHLD would never see. The
// settings lock, held on a descriptor the child shares, stays held until it is done.
//
// The child itself can still be killed (SIGKILL ignores no one). The new contents are therefore
// first put whole in a file beside the target; when the child ends without a word, the file is
// read back: old or new, it is whole, and anything else is said as it is, with that copy kept
// where the user finds it.
std::optional<WholeFile::ReplaceFailure> rewriteInPlace(const ReplaceTarget& target,
                                                        std::string_view bytes) {
    const WholeFile old = WholeFile::Read(target.path);
    if (!old.Ok()) {
        return cannotWrite(old.problem == WholeFile::Problem::Denied ? EACCES : EIO);
    }
    Temporary copy;
    const int copyFd = copy.Make(target.path, 0600);
    if (copyFd < 0) {
        return cannotWrite(errno);
    }
    removeLeftovers(target.path, copy.Name());
    if (target.Carry(copyFd) || !WholeFile::WriteAll(copyFd, bytes)) {
        const int error = errno;
        ::close(copyFd);
        return cannotWrite(error);
    }
    if (::close(copyFd) != 0) {
        return cannotWrite(errno);
    }
    const int fd = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return cannotWrite(errno);
    }
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(fd);
        return cannotWrite(error);
    }
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::setsid();
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // SIGXFSZ too: a file size limit then fails the write, and the old contents go back.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) {
            ::sigaction(signal, &ignore, nullptr);
        }
        int error = 0;
        if (!putInPlace(fd, bytes)) {
            error = errno;
            putInPlace(fd, old.bytes);
        }
        [[maybe_unused]] const ssize_t told = ::write(channel[1], &error, sizeof error);
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(channel[1]);
    ::close(fd);
    if (writer < 0) {
        ::close(channel[0]);
        return cannotWrite(forkError);
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(channel[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(channel[0]);
    while (::waitpid(writer, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof error)) {
        return error != 0 ? cannotWrite(error) : std::nullopt;
    }
    // The writer was killed before it told how it went: the file says.
    const WholeFile now = WholeFile::Read(target.path);
    if (now.Ok() && now.bytes == bytes) {
        return std::nullopt;
    }
    if (now.Ok() && now.bytes == old.bytes) {
        return WholeFile::ReplaceFailure{
            ECHILD, "cannot be written: the process writing it was stopped before it began"};
    }
    WholeFile::ReplaceFailure failure(
        ECHILD, "was rewritten only in part: the process writing it was stopped half way");
    failure.changed = true;
    failure.kept = keepBeside(target.path, copy);
    if (failure.kept.empty()) {
        // No name for the copy: it stays under its hidden one, which no write takes for a
        // leftover while this process holds it; better than losing it.
        failure.kept = copy.Name();
        copy.Release();
    }
    return failure;
}

}  // namespace

std::optional<WholeFile::ReplaceFailure> WholeFile::Replace(const std::filesystem::path& file,
                                                            std::string_view bytes) {
    const ReplaceTarget target = ReplaceTarget::Of(file);
    if (auto refused = target.Writable()) {
        return refused;
    }
    if (target.exists && target.links > 1) {
        return rewriteInPlace(target, bytes);
    }
    // The new file is private until it carries the old one's mode, so a file the user keeps
    // private is never readable to others, not even for a moment.
    Temporary temporary;
    const int fd = temporary.Make(target.path, 0600);
    if (fd < 0) {
        const int error = errno;
        return ReplaceFailure{error, "cannot be written: no new file can be made beside it in \"" +
                                         target.path.parent_path().string() + "\" (" +
                                         SystemReason(error) + ")"};
    }
    removeLeftovers(target.path, temporary.Name());
    if (const auto error = target.Carry(fd)) {
        ::close(fd);
        return cannotWrite(*error);
    }
    if (!WholeFile::WriteAll(fd, bytes)) {
        const int error = errno;
        ::close(fd);
        return cannotWrite(error);
    }
    if (::close(fd) != 0) {
        return cannotWrite(errno);
    }
    if (::rename(temporary.Name().c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        return ReplaceFailure{error, "cannot be replaced (" + SystemReason(error) + ")"};
    }
    temporary.Release();
    return std::nullopt;
}

std::string WholeFile::Describe(const std::filesystem::path& file) const {
    const std::string name = "the file \"" + file.string() + "\"";
    switch (problem) {
        case Problem::None:
            return {};
        case Problem::Missing:
            return name + " does not exist";
        case Problem::Folder:
            return name + " is a folder, not a file";
        case Problem::Denied:
            return name + " cannot be read: permission denied";
        case Problem::Unreadable:
            break;
    }
    return name + " cannot be read: " + reason;
}

}  // namespace zemtra
