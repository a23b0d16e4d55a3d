#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
