#include "ReplaceTarget.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace zemtra {

std::string SystemReason(int error) {
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (english == locale_t{}) {
        return "error " + std::to_string(error);
    }
    return ::strerror_l(error, english);
}

namespace {

// The process's umask, read without changing it where the system shows it: umask() can only be
// read by setting it, and for that moment a file another thread makes would get no mask at all.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

ReplaceTarget ReplaceTarget::Of(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    ReplaceTarget target;
    target.path = file;
    // As many links as the system itself follows before it calls the chain a loop.
    constexpr int kMostLinks = 40;
    int hops = 0;
    for (;; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target.path, error))) {
            break;
        }
        if (hops == kMostLinks) {
            target.refused =
                ReplaceFailure{ELOOP, "is a symbolic link that leads round in a loop (" +
                                          SystemReason(ELOOP) + "); it names no file to write"};
            return target;
        }
        const fs::path next = fs::read_symlink(target.path, error);
        if (error) {
            target.refused =
                ReplaceFailure{error.value(), "is a symbolic link that cannot be read (" +
                                                  SystemReason(error.value()) + ")"};
            return target;
        }
        target.path = next.is_absolute() ? next : target.path.parent_path() / next;
    }
    struct stat info {};
    if (::stat(target.path.c_str(), &info) != 0) {
        // Nothing there yet (a link to a file still to be made included): it is created.
        return target;
    }
    target.exists = true;
    target.mode = info.st_mode & 07777;
    target.owner = info.st_uid;
    target.group = info.st_gid;
    target.links = info.st_nlink;
    if (S_ISDIR(info.st_mode)) {
        target.refused = ReplaceFailure{EISDIR, "is a folder, not a file"};
    } else if (S_ISFIFO(info.st_mode)) {
        target.refused = ReplaceFailure{EINVAL, "is a named pipe, not a file"};
    } else if (S_ISSOCK(info.st_mode)) {
        target.refused = ReplaceFailure{EINVAL, "is a socket, not a file"};
    } else if (!S_ISREG(info.st_mode)) {
        target.refused = ReplaceFailure{EINVAL, "is a device, not a file"};
    }
    return target;
}

std::optional<ReplaceFailure> ReplaceTarget::Writable() const {
    if (refused) {
        return refused;
    }
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        const int error = errno;
        return ReplaceFailure{
            error, error == EROFS ? "is on a disk that can only be read" : "is read-only"};
    }
    // One that no one may write was made read-only on purpose; the administrator's right to
    // write any file is no reason to overwrite it.
    if (exists && (mode & 0222) == 0) {
        return ReplaceFailure{EACCES, "is read-only"};
    }
    return std::nullopt;
}

std::optional<int> ReplaceTarget::Carry(int fd) const {
    if (!exists) {
        if (::fchmod(fd, 0666 & ~currentUmask()) != 0) {
            return errno;
        }
        return std::nullopt;
    }
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (made.st_uid != owner || made.st_gid != group) &&
        ::fchown(fd, owner, group) != 0) {
        // Only root may give a file to another user; the group is still the file's.
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), group);
    }
    // After the owner: a change of owner clears the set-id bits, which go back here.
    if (::fchmod(fd, mode) != 0) {
        return errno;
    }
    return std::nullopt;
}

std::optional<int> ReplaceTarget::CarryTo(const std::filesystem::path& file) const {
    if (!exists) {
        return std::nullopt;
    }
    // Never through a link, nor into a pipe that would hold the call until someone reads it.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    std::optional<int> failure;
    if (::fstat(fd, &info) != 0) {
        failure = errno;
    } else if (!S_ISREG(info.st_mode)) {
        failure = EINVAL;
    } else {
        failure = Carry(fd);
    }
    ::close(fd);
    return failure;
}

}  // namespace zemtra
