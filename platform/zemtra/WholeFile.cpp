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
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }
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
