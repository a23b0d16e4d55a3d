#include "WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
            result.reason = std::strerror(error);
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

namespace {

// The end of the chain when the path is a symbolic link. A loop of links ends at some link of
// it, which the rename then replaces; a read before finds the loop.
std::filesystem::path linkTarget(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    fs::path target = file;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) {
            break;
        }
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

}  // namespace

namespace {

bool writeAll(int fd, std::string_view bytes) {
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
std::optional<WholeFile::ReplaceFailure> rewriteInPlace(const std::filesystem::path& target,
                                                        std::string_view bytes) {
    const auto failure = [](int error) {
        return WholeFile::ReplaceFailure{
            error, std::string("cannot be written (") + std::strerror(error) + ")"};
    };
    const WholeFile old = WholeFile::Read(target);
    if (!old.Ok()) {
        return failure(old.problem == WholeFile::Problem::Denied ? EACCES : EIO);
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return failure(errno);
    }
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(error);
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
        return failure(forkError);
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(channel[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(channel[0]);
    while (::waitpid(writer, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof error)) {
        // The writer itself was killed: what the file holds is not known.
        return failure(ECHILD);
    }
    if (error != 0) {
        return failure(error);
    }
    return std::nullopt;
}

// A new file beside the target under a name of its own, made with `mode`, so that no file of
// the user's (a "settings.ini.new" kept by hand) is ever taken for one left behind.
int makeBeside(const std::filesystem::path& target, mode_t mode, std::string& name) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        // Cut where the target's name takes all the room a name has, so that any file that
        // can be named can be replaced.
        const std::string own = ".orvane-" + std::string(suffix);
        name = (target.parent_path() /
                ("." + target.filename().string().substr(0, NAME_MAX - 1 - own.size()) + own))
                   .string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::optional<WholeFile::ReplaceFailure> WholeFile::Replace(const std::filesystem::path& file,
                                                            std::string_view bytes) {
    const std::filesystem::path target = linkTarget(file);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) {
        return ReplaceFailure{EISDIR, "is a folder, not a file"};
    }
    // A device or pipe in its place is no file of ours: a rename would put a plain file where
    // it was.
    if (existed && !S_ISREG(old.st_mode)) {
        return ReplaceFailure{EINVAL, "is not a plain file"};
    }
    // A rename ignores the file's own mode, so one the user made read-only is checked here.
    if (existed && ::access(target.c_str(), W_OK) != 0) {
        const int error = errno;
        return ReplaceFailure{
            error, error == EROFS ? "is on a disk that can only be read" : "is read-only"};
    }
    if (existed && old.st_nlink > 1) {
        return rewriteInPlace(target, bytes);
    }
    std::string temporary;
    const auto fail = [&](int fd, int error) -> std::optional<ReplaceFailure> {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!temporary.empty()) {
            ::unlink(temporary.c_str());
        }
        return ReplaceFailure{error, "cannot be written: no new file can be made beside it in \"" +
                                         target.parent_path().string() + "\" (" +
                                         std::strerror(error) + ")"};
    };
    // The new file has the old one's mode from the start: a file the user keeps private is
    // never readable to others, not even for a moment.
    const mode_t mode = existed ? (old.st_mode & 07777) : 0666;
    const int fd = makeBeside(target, mode & 0777, temporary);
    if (fd < 0) {
        const int error = errno;
        temporary.clear();
        return fail(fd, error);
    }
    if (existed) {
        struct stat made {};
        if (::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file to another user, but anyone may give it a group of their
            // own: a file shared through its group stays open to that group.
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
        if (::fchmod(fd, mode) != 0) {
            return fail(fd, errno);
        }
    }
    if (!writeAll(fd, bytes)) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return ReplaceFailure{error,
                              std::string("cannot be written (") + std::strerror(error) + ")"};
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return ReplaceFailure{error,
                              std::string("cannot be written (") + std::strerror(error) + ")"};
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return ReplaceFailure{error,
                              std::string("cannot be replaced (") + std::strerror(error) + ")"};
    }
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
