#include "JournalPlayback.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <fstream>
#include <memory>

#include <zemtra/WholeFile.h>

namespace brannoc {
namespace {

// A folder of this process's own in the system's temporary place, removed with what it holds.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::error_code error;
        const std::filesystem::path chosen = std::filesystem::temp_directory_path(error);
        // A TMPDIR this user may not write (another user's, kept by a program that changed
        // user) must not leave the design's own journal unproven.
        for (const std::filesystem::path& place :
             {error ? std::filesystem::path("/tmp") : chosen, std::filesystem::path("/tmp"),
              std::filesystem::path("/var/tmp")}) {
            std::string pattern = (place / "orvane-journal-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) {
                path_ = pattern;
                return;
            }
        }
    }
    ~PrivateFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

bool writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

Playback PlayedOnCopy(std::string_view now, const std::filesystem::path& journal) {
    const zemtra::WholeFile pages = zemtra::WholeFile::Read(journal);
    const PrivateFolder folder;
    if (!pages.Ok() || folder.Path().empty()) {
        return {};
    }
    const std::filesystem::path copy = folder.Path() / "design";
    if (!writeFile(copy, now) || !writeFile(copy.string() + "-journal", pages.bytes)) {
        return {};
    }
    {
        sqlite3* opened = nullptr;
        int rc = sqlite3_open_v2(copy.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
        const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            return {true, std::nullopt};
        }
    }
    const zemtra::WholeFile played = zemtra::WholeFile::Read(copy);
    if (!played.Ok()) {
        return {};
    }
    return {true, played.bytes};
}

}  // namespace brannoc
