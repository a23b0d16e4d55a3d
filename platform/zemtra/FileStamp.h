#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>

namespace zemtra {

// A file as a program last read or wrote it: which file stood at its name, how long it was and
// when it last changed. Another program's write shows in a later stamp whichever way it wrote:
// a new file renamed over the name brings another file, a rewrite in place another time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // The file at the end of the path's links; nothing when there is none.
    static std::optional<FileStamp> Of(const std::filesystem::path& file);

    // The same file, whatever it holds now.
    bool SameFile(const FileStamp& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp& other) const {
        return SameFile(other) && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

}  // namespace zemtra
