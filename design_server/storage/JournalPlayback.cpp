#include "JournalPlayback.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <memory>

#include <automation/Error.h>
#include <zemtra/WholeFile.h>

#include "SqliteDatabase.h"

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

// The eight bytes that open every journal header, and close the record of a super-journal.
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// A journal can end with the name of a "super-journal", the list of the journals of one
// transaction over several databases. SQLite plays such a journal only while the named file
// exists, and then deletes that file unless a journal it lists names it back: played as it lies,
// even on the private copy, any journal could have SQLite delete any file the user may delete.
// The name is SQLite's only while the journal's last eight bytes are the journal magic, so
// clearing those leaves a journal whose pages SQLite plays and whose name it never reads. This
// program never writes such a name; one in a journal is judged like any other journal, by what
// its playing gives.
void forgetSuperJournal(std::string& journal) {
    if (journal.size() >= 16 &&
        std::memcmp(journal.data() + journal.size() - 8, kJournalMagic, 8) == 0) {
        std::memset(journal.data() + journal.size() - 8, 0, 8);
    }
}

std::uint32_t bigEndianAt(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

bool powerOfTwoWithin(std::uint32_t value, std::uint32_t least, std::uint32_t most) {
    return value >= least && value <= most && (value & (value - 1)) == 0;
}

}  // namespace

bool ClaimsOnlyWhatItHolds(std::string_view journal, std::uint64_t fileSize) {
    // The header: the magic, the page count, the checksum's start, the pages before the write,
    // the sector size and the page size, each a big-endian 32-bit number after the magic.
    constexpr std::size_t kHeader = 28;
    if (journal.size() < kHeader || std::memcmp(journal.data(), kJournalMagic, 8) != 0) {
        return true;
    }
    const std::uint64_t pagesBefore = bigEndianAt(journal, 16);
    const std::uint32_t sector = bigEndianAt(journal, 20);
    const std::uint32_t page = bigEndianAt(journal, 24);
    if (!powerOfTwoWithin(page, 512, 65536) || !powerOfTwoWithin(sector, 32, 65536)) {
        return true;
    }
    // Each page it holds takes its number and its checksum besides: at most this many.
    const std::uint64_t held =
        journal.size() > sector ? (journal.size() - sector) / (std::uint64_t{page} + 8) : 0;
    return pagesBefore * page <= fileSize + held * page;
}

Playback PlayedOnCopy(std::string_view now, const std::filesystem::path& journal) {
    zemtra::WholeFile pages = zemtra::WholeFile::Read(journal);
    const PrivateFolder folder;
    if (!pages.Ok() || folder.Path().empty()) {
        return {};
    }
    if (!ClaimsOnlyWhatItHolds(pages.bytes, now.size())) {
        return {true, std::nullopt, true};
    }
    forgetSuperJournal(pages.bytes);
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

std::optional<std::string> IntegrityOf(std::string_view bytes) {
    const PrivateFolder folder;
    const std::filesystem::path copy = folder.Path() / "design";
    if (folder.Path().empty() || !writeFile(copy, bytes)) {
        return std::nullopt;
    }
    try {
        sqlite::Database db(copy, sqlite::Database::Mode::ReadOnly);
        sqlite::Statement check = db.Prepare("PRAGMA integrity_check(1)");
        const std::string finding = check.Step() ? check.Text(0) : "the check gave no answer";
        return finding == "ok" ? std::string() : finding;
    } catch (const automation::Error& error) {
        return error.Description();
    }
}

}  // namespace brannoc
