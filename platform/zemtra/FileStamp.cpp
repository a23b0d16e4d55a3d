/*
 * Takes a file's stamp from a single stat call, so its fields belong together; any failure of that
 * call gives nothing.
 */
#include "FileStamp.h"

#include <sys/stat.h>

namespace zemtra {

std::optional<FileStamp> FileStamp::Of(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    return stamp;
}

}  // namespace zemtra
