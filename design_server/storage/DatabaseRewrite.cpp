#include "DatabaseRewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <zemtra/ReplaceTarget.h>

#include <zemtra/WholeFile.h>

#include "FileError.h"
#include "SaveFailure.h"
#include "SaveRecord.h"
#include "SqliteDatabase.h"
#include "SqliteFileLock.h"

namespace brannoc {
namespace {

// How long the write waits for another program that reads or writes the file to let it go.
constexpr int kBusyMilliseconds = 10'000;

// The file as it is now (its first `length` bytes, or all of it), read under SQLite's shared lock,
// so that no write of another program is seen half done, and through SQLite's own file: a
// descriptor of our own, once closed, would let go of the locks of the program's other
// connections to the file. Nothing when it cannot be read.
std::optional<std::string> readDatabase(const std::filesystem::path& file,
                                        std::optional<int> length = std::nullopt) {
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    sqlite3_file* handle = rc == SQLITE_OK ? SqliteFileLock::FileOf(db.get()) : nullptr;
    if (handle == nullptr) {
        return std::nullopt;
    }
    SqliteFileLock lock(handle);
    if (!lock.Take(SQLITE_LOCK_SHARED)) {
        return std::nullopt;
    }
    if (!length) {
        return lock.Whole();
    }
    std::string head(static_cast<std::size_t>(*length), '\0');
    if (handle->pMethods->xRead(handle, head.data(), *length, 0) != SQLITE_OK) {
        return std::nullopt;
    }
    return head;
}

// The file's first 100 bytes: SQLite's header, whose change counter and schema cookie every
// committed write changes, so that it tells the old database from the new one. Nothing when the
// file is no SQLite database.
std::optional<std::string> headerOf(const std::filesystem::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";
    std::optional<std::string> header = readDatabase(file, 100);
    if (!header || std::memcmp(header->data(), kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    return header;
}

// What the writing process tells of its write: plain data, written whole to a pipe.
struct Told {
    int result = SQLITE_OK;  // SQLITE_OK once the file holds the new database
    int systemError = 0;     // the system's error number behind a failed write
    char words[480] = {};    // SQLite's message
};

// A test that kills the writer or its program at a point of the write names it in
// ORVANE_SAVE_WRITER_HOLD ("<point> <descriptor>", the descriptor its end of a socket the test
// holds the other end of): the writer tells the point there and waits for the test to let it go,
// so that the kill lands there however busy the machine is. Unset, nothing waits.
class WriterHold {
  public:
    WriterHold() {
        const char* named = std::getenv("ORVANE_SAVE_WRITER_HOLD");
        if (named == nullptr || std::sscanf(named, "%47s %d", point_, &socket_) != 2) {
            socket_ = -1;
        }
    }

    void At(const char* point) const {
        if (socket_ < 0 || std::strcmp(point, point_) != 0) {
            return;
        }
        [[maybe_unused]] const ssize_t told = ::write(socket_, point, std::strlen(point));
        char answer = 0;
        while (::read(socket_, &answer, 1) < 0 && errno == EINTR) {
        }
    }

  private:
    char point_[48] = {};
    int socket_ = -1;
};

// The child's work: SQLite's online backup from the new database into the file, one transaction
// on connections of its own, opened after the fork. No other thread of the program is inside
// SQLite while a design is saved, so none of its locks is held in the copy of the process the
// child runs in (and the C library keeps its allocator usable across a fork).
[[noreturn]] void writeAndTell(const char* made, const char* file, int channel) {
    ::setsid();
    const WriterHold hold;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    // SIGXFSZ too: a file size limit then fails the write, and the transaction rolls back.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) {
        ::sigaction(signal, &ignore, nullptr);
    }
    hold.At("started");
    sqlite3* into = nullptr;
    sqlite3* from = nullptr;
    sqlite3* said = nullptr;
    int result = sqlite3_open_v2(file, &into, SQLITE_OPEN_READWRITE, nullptr);
    said = into;
    if (result == SQLITE_OK) {
        sqlite3_busy_timeout(into, kBusyMilliseconds);
        // The journal beside the file, which SQLite rolls back after a crash, and every page on
        // the disk before the journal goes. The schema writable: a file a save cut short in its
        // commit, whose journal could not be played, claims pages it does not hold, and SQLite
        // would refuse to read it, and so to write it, though every page is written anew.
        result = sqlite3_exec(into,
                              "PRAGMA writable_schema = ON; PRAGMA journal_mode = DELETE; "
                              "PRAGMA synchronous = FULL",
                              nullptr, nullptr, nullptr);
    }
    if (result == SQLITE_OK) {
        result = sqlite3_open_v2(made, &from, SQLITE_OPEN_READONLY, nullptr);
        said = result == SQLITE_OK ? into : from;
    }
    if (result == SQLITE_OK) {
        sqlite3_busy_timeout(from, kBusyMilliseconds);
        sqlite3_backup* backup = sqlite3_backup_init(into, "main", from, "main");
        if (backup == nullptr) {
            result = sqlite3_errcode(into);
        } else {
            // One transaction on the file from the first page to the last (it stays open
            // between steps), copied in three pieces so that a test can hold the writer once the
            // first page has made the journal and again half-way.
            int stepped = sqlite3_backup_step(backup, 1);
            hold.At("journal-made");
            if (stepped == SQLITE_OK) {
                stepped = sqlite3_backup_step(backup, sqlite3_backup_pagecount(backup) / 2);
                hold.At("in-transaction");
            }
            if (stepped == SQLITE_OK) {
                sqlite3_backup_step(backup, -1);
            }
            result = sqlite3_backup_finish(backup);
        }
    }
    Told told;
    told.result = result;
    if (result != SQLITE_OK) {
        told.systemError = said != nullptr ? sqlite3_system_errno(said) : 0;
        std::snprintf(told.words, sizeof told.words, "%s",
                      said != nullptr ? sqlite3_errmsg(said) : sqlite3_errstr(result));
    }
    sqlite3_close(from);
    sqlite3_close(into);
    [[maybe_unused]] const ssize_t wrote = ::write(channel, &told, sizeof told);
    ::_exit(0);
}

enum class Holds { Previous, New, Damaged, Unknown };

struct Finding {
    Holds holds;
    std::string words;  // SQLite's first finding when damaged, its failure when unknown
};

// Opens the file as any program would after a crash: SQLite rolls back a journal the writer left
// beside it, and its quick check then says whether the file is whole.
Finding lookAt(const std::filesystem::path& file, const std::string& previousHeader) {
    try {
        sqlite::Database db(file, sqlite::Database::Mode::ReadWrite);
        sqlite3_busy_timeout(db.Handle(), kBusyMilliseconds);
        {
            sqlite::Statement check = db.Prepare("PRAGMA quick_check");
            const std::string first = check.Step() ? check.Text(0) : std::string("no answer");
            if (first != "ok") {
                return {Holds::Damaged, first};
            }
        }
        // A writer stopped before its journal was on the disk whole, and so before it changed a
        // page of the file, leaves a journal SQLite does not take for one (SQLite marks it only
        // once it is synced) and leaves where it is. Whoever holds the file's write lock has
        // rolled back any journal that counts and knows no one else is writing, so what is left
        // is nobody's.
        db.Execute("BEGIN IMMEDIATE");
        ::unlink((file.string() + "-journal").c_str());
        db.Execute("ROLLBACK");
    } catch (const automation::Error& error) {
        return {Holds::Unknown, error.Description()};
    }
    return {headerOf(file) == previousHeader ? Holds::Previous : Holds::New, {}};
}

// Keeps the new database under a name the user sees beside the file ("plan.dsgn.unsaved", or
// "plan.dsgn.unsaved-2" and on when that one is taken); the name, or empty when none could be
// made.
std::string keepBeside(const std::filesystem::path& made, const std::filesystem::path& file) {
    for (int number = 1; number < 100; ++number) {
        std::string name = file.string() + ".unsaved";
        if (number > 1) {
            name += "-" + std::to_string(number);
        }
        if (::link(made.c_str(), name.c_str()) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

}  // namespace

bool RewriteDatabaseInPlace(const std::filesystem::path& made, const std::filesystem::path& file,
                            const std::filesystem::path& shown) {
    const std::optional<std::string> previous = headerOf(file);
    if (!previous || !headerOf(made)) {
        return false;
    }
    const std::string name = "the file " + shown.string();
    const std::optional<std::string> before = readDatabase(file);
    const zemtra::WholeFile after = zemtra::WholeFile::Read(made);
    if (!before || !after.Ok()) {
        RaiseSaveFailure(name + " cannot be written: " +
                             (after.Ok() ? "it cannot be read" : after.Describe(made)),
                         EIO);
    }
    // Before any page of the file changes: the one proof that a journal this write leaves is the
    // file's own. Removed when this function ends, the write then committed or rolled back.
    const SaveRecord record(file, made, *before, after.bytes, shown);
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        const int error = errno;
        RaiseSaveFailure(name + " cannot be written (" + zemtra::SystemReason(error) + ")", error);
    }
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(channel[0]);
        writeAndTell(made.c_str(), file.c_str(), channel[1]);
    }
    const int forkError = errno;
    ::close(channel[1]);
    if (writer < 0) {
        ::close(channel[0]);
        RaiseSaveFailure(name + " cannot be written (" + zemtra::SystemReason(forkError) + ")",
                         forkError);
    }
    Told told;
    std::size_t got = 0;
    while (got < sizeof told) {
        const ssize_t part =
            ::read(channel[0], reinterpret_cast<char*>(&told) + got, sizeof told - got);
        if (part < 0 && errno == EINTR) {
            continue;
        }
        if (part <= 0) {
            break;
        }
        got += static_cast<std::size_t>(part);
    }
    ::close(channel[0]);
    while (::waitpid(writer, nullptr, 0) < 0 && errno == EINTR) {
    }
    const bool heard = got == sizeof told;
    if (heard && told.result == SQLITE_OK) {
        return true;
    }
    // The write did not finish: SQLite rolled it back, or the next open does, which is this one.
    const Finding found = lookAt(file, *previous);
    if (found.holds == Holds::New) {
        // Stopped after its commit, before it could say so.
        return true;
    }
    std::string why = "was not written, for the process writing it was stopped before it finished";
    if (heard && (told.result == SQLITE_BUSY || told.result == SQLITE_LOCKED)) {
        why = "cannot be written while another program reads or writes it (" +
              std::string(told.words) + ")";
    } else if (heard) {
        why = "cannot be written (" +
              (told.systemError != 0 ? zemtra::SystemReason(told.systemError)
                                     : std::string(told.words)) +
              ")";
    }
    const int error = heard ? told.systemError : ECHILD;
    if (found.holds == Holds::Previous) {
        RaiseSaveFailure(name + " " + why + "; it holds the previous design, whole", error);
    }
    const std::string kept = keepBeside(made, file);
    const std::string keeping =
        kept.empty() ? std::string() : "; the new design is kept in " + kept;
    if (found.holds == Holds::Damaged) {
        RaiseSaveFailure(
            name + " " + why + ", and SQLite finds it damaged (" + found.words + ")" + keeping,
            error, true);
    }
    RaiseSaveFailure(
        name + " " + why + ", and what it holds cannot be checked (" + found.words + ")" + keeping,
        error, true);
}

}  // namespace brannoc
