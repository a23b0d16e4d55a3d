#include "InterruptedSave.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <automation/Error.h>
#include <zemtra/ReplaceTarget.h>

#include "SqliteDatabase.h"

namespace brannoc {
namespace {

constexpr const char* kJournalEnding = "-journal";

// Another reader or a live writer of the file may hold its lock for a moment; a journal that a
// live writer holds is no interrupted save, and SQLite leaves it alone once the lock is free.
constexpr int kRollbackWaitMilliseconds = 10'000;

bool journalHoldsPages(const std::filesystem::path& journal) {
    struct stat info {};
    return ::stat(journal.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// The names of the file whose journal is beside them: the file itself, and for a file with other
// names each of those in its folder that has one.
std::vector<std::filesystem::path> namesWithJournal(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> names;
    // SQLite names the journal after the file a symbolic link leads to.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error) {
        real = file;
    }
    if (journalHoldsPages(real.string() + kJournalEnding)) {
        names.push_back(real);
    }
    struct stat self {};
    if (::stat(real.c_str(), &self) != 0 || self.st_nlink < 2) {
        return names;
    }
    const std::filesystem::path folder =
        real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
    const std::string suffix = kJournalEnding;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string journal = it->path().string();
        if (journal.size() <= suffix.size() ||
            journal.compare(journal.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::filesystem::path name = journal.substr(0, journal.size() - suffix.size());
        struct stat other {};
        if (name != real && ::stat(name.c_str(), &other) == 0 && other.st_dev == self.st_dev &&
            other.st_ino == self.st_ino && journalHoldsPages(journal)) {
            names.push_back(name);
        }
    }
    return names;
}

[[noreturn]] void refuseRollback(const std::filesystem::path& name, sqlite3* db, int rc) {
    const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
    std::string why;
    if (db != nullptr && sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
    } else if (system != 0) {
        why = zemtra::SystemReason(system);
    } else if (rc == SQLITE_CANTOPEN) {
        // The file opened for writing, so what SQLite could not open so is the journal.
        why = "the journal is read-only";
    } else {
        why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    throw automation::Error(
        sqlite::kErrorBase + static_cast<std::uint32_t>(rc & 0xFF), "SQLite",
        "a save to it was cut short, and SQLite can put back the design it held before only "
        "where it may write the file, its journal " +
            name.string() + kJournalEnding + " and their folder (" + why + ")");
}

// Has SQLite roll back the journal beside `name`, if it is one of an interrupted save: the
// first read of a connection that may write the file does so.
void rollBack(const std::filesystem::path& name) {
    sqlite3* opened = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db.get(), 0);
        sqlite3_busy_timeout(db.get(), kRollbackWaitMilliseconds);
        // Reads the header alone: no schema of the file is parsed, no view or trigger of it run.
        rc = sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    // A lock held past the wait is another program's to let go, and a file that is no database
    // has no design to put back: the reader that comes next meets either and says so.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED && rc != SQLITE_NOTADB) {
        refuseRollback(name, db.get(), rc);
    }
}

}  // namespace

void RestoreInterruptedSave(const std::filesystem::path& file) {
    for (const auto& name : namesWithJournal(file)) {
        rollBack(name);
    }
}

}  // namespace brannoc
