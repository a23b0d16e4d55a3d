#include "InterruptedSave.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <automation/Error.h>
#include <zemtra/ReplaceTarget.h>

#include "../model/ErrorHandler.h"
#include "RollbackJournal.h"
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

// Opens `name` on a read-write connection; the caller checks that it opened.
std::unique_ptr<sqlite3, decltype(&sqlite3_close)> openForWriting(const std::filesystem::path& name,
                                                                  int& rc) {
    sqlite3* opened = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db.get(), 0);
        sqlite3_busy_timeout(db.get(), kRollbackWaitMilliseconds);
    }
    return db;
}

// Has SQLite roll back the journal beside `name`, if it is one of an interrupted save: the
// first read of a connection that may write the file does so.
void rollBack(const std::filesystem::path& name) {
    int rc = SQLITE_OK;
    const auto db = openForWriting(name, rc);
    if (rc == SQLITE_OK) {
        // Reads the header alone: no schema of the file is parsed, no view or trigger of it run.
        rc = sqlite3_exec(db.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    // A lock held past the wait is another program's to let go, and a file that is no database
    // has no design to put back: the reader that comes next meets either and says so.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED && rc != SQLITE_NOTADB) {
        refuseRollback(name, db.get(), rc);
    }
}

// The file's lock as SQLite takes it, through SQLite's own file of the connection: SQLite keeps
// the locks of all its connections to one file in the process together, which a lock of our own
// on another descriptor would undo when it closed. Held from SHARED to EXCLUSIVE the way SQLite
// holds it while it plays a journal back, so that no other program plays, writes or reads the
// file meanwhile; let go when it ends.
class FileLock {
  public:
    explicit FileLock(sqlite3_file* file) : file_(file) {}
    ~FileLock() { file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when another program holds the file past the wait.
    bool Take(int level) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kRollbackWaitMilliseconds);
        for (;;) {
            const int rc = file_->pMethods->xLock(file_, level);
            if (rc == SQLITE_OK) {
                return true;
            }
            if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A program that holds the reserved lock is writing the file, and the journal is its own.
    bool Written() const {
        int reserved = 0;
        return file_->pMethods->xCheckReservedLock(file_, &reserved) != SQLITE_OK || reserved != 0;
    }
    // The first `length` bytes of the file, fewer where it is shorter.
    std::string Head(std::uint32_t length) const {
        std::string bytes(length, '\0');
        const int rc = file_->pMethods->xRead(file_, bytes.data(), static_cast<int>(length), 0);
        if (rc == SQLITE_OK) {
            return bytes;
        }
        if (rc == SQLITE_IOERR_SHORT_READ) {
            sqlite3_int64 size = 0;
            file_->pMethods->xFileSize(file_, &size);
            bytes.resize(static_cast<std::size_t>(std::min<sqlite3_int64>(size, length)));
            return bytes;
        }
        return {};
    }

  private:
    sqlite3_file* file_;
};

// Renames the journal beside the file where SQLite never looks for one, taking no name that is
// already there; the new name.
std::filesystem::path setAside(const std::filesystem::path& journal,
                               const std::filesystem::path& name) {
    for (int number = 1; number < 100; ++number) {
        std::string aside = journal.string() + ".set-aside";
        if (number > 1) {
            aside += "-" + std::to_string(number);
        }
        if (::link(journal.c_str(), aside.c_str()) == 0) {
            ::unlink(journal.c_str());
            return aside;
        }
        if (errno != EEXIST) {
            const int error = errno;
            throw automation::Error(
                sqlite::kErrorBase + SQLITE_CANTOPEN, "SQLite",
                "the journal " + journal.string() + " beside it is no interrupted save of " +
                    name.string() + ", and it cannot be put aside (" + zemtra::SystemReason(error) +
                    ")");
        }
    }
    throw automation::Error(sqlite::kErrorBase + SQLITE_CANTOPEN, "SQLite",
                            "the journal " + journal.string() + " beside it is no interrupted save "
                            "of " + name.string() + ", and it cannot be put aside (too many "
                            "journals are put aside beside it already)");
}

// Puts the journal beside `name` aside when it is not the file's own; its new name when it did.
// A journal that is the file's own, that a live writer holds, or that SQLite would not play
// anyway stays for SQLite.
std::optional<std::filesystem::path> setAsideIfForeign(const std::filesystem::path& name) {
    int rc = SQLITE_OK;
    const auto db = openForWriting(name, rc);
    sqlite3_file* file = nullptr;
    // A file only SQLite may read can have no journal put back or aside: rollBack says why.
    if (rc != SQLITE_OK || sqlite3_db_readonly(db.get(), "main") != 0 ||
        sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr) {
        return std::nullopt;
    }
    FileLock lock(file);
    if (!lock.Take(SQLITE_LOCK_SHARED) || lock.Written() || !lock.Take(SQLITE_LOCK_EXCLUSIVE)) {
        return std::nullopt;
    }
    const std::filesystem::path journal = name.string() + kJournalEnding;
    if (!journalHoldsPages(journal)) {
        return std::nullopt;
    }
    const auto read = RollbackJournal::Read(journal);
    if (!read || !read->plays || read->BelongsTo(lock.Head(read->pageSize))) {
        return std::nullopt;
    }
    return setAside(journal, name);
}

// One thread at a time: a reader of the file in one thread would otherwise meet the lock of a
// rollback in another and be refused ("database is locked").
std::mutex restoring;

}  // namespace

std::string SetAsideWords(const std::filesystem::path& file,
                          const std::vector<SetAsideJournal>& setAside) {
    std::string words;
    for (const auto& each : setAside) {
        words += (words.empty() ? "" : "\n\n") + std::string("The design file ") +
                 file.string() + " had beside it the journal " + each.journal.string() +
                 " of a save that was not its own (of another file, or of this one before it "
                 "was saved or copied over again), so it was not played back over the design. "
                 "The journal is put aside as " +
                 each.aside.string() + ", and the file is open as it is on disk.";
    }
    return words;
}

std::vector<SetAsideJournal> RestoreInterruptedSave(const std::filesystem::path& file) {
    const std::lock_guard<std::mutex> turn(restoring);
    std::vector<SetAsideJournal> setAsideJournals;
    for (const auto& name : namesWithJournal(file)) {
        if (const auto aside = setAsideIfForeign(name)) {
            setAsideJournals.push_back({name.string() + kJournalEnding, *aside});
            ErrorHandler::WriteError(sqlite::kErrorBase + SQLITE_NOTICE,
                                     "Brannoc.DesignDB.RestoreInterruptedSave",
                                     SetAsideWords(file, {setAsideJournals.back()}));
            continue;
        }
        rollBack(name);
    }
    return setAsideJournals;
}

}  // namespace brannoc
