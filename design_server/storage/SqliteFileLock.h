#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace brannoc {

// A database file's lock as SQLite takes it, through SQLite's own file of a connection: SQLite
// keeps the locks of all its connections to one file in the process together, which a lock of
// our own on another descriptor, or any descriptor of the file closed, would undo. Taken from
// SHARED to EXCLUSIVE the way SQLite takes it; let go when it ends.
class SqliteFileLock {
  public:
    // How long another program's hold on the file is waited for.
    static constexpr int kWaitMilliseconds = 10'000;

    explicit SqliteFileLock(sqlite3_file* file) : file_(file) {}
    ~SqliteFileLock() { file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE); }
    SqliteFileLock(const SqliteFileLock&) = delete;
    SqliteFileLock& operator=(const SqliteFileLock&) = delete;

    // The file of the main database of an open connection; nothing when it has none.
    static sqlite3_file* FileOf(sqlite3* db) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
            file == nullptr || file->pMethods == nullptr) {
            return nullptr;
        }
        return file;
    }

    // False when another program holds the file past the wait.
    //
    // Two programs that both hold the shared lock and both want the exclusive one would each wait
    // for the other to let its shared lock go, the first holding SQLite's pending lock meanwhile,
    // until both gave up. So one that is refused the exclusive lock lets the file go altogether
    // and takes it again from the start: the other then gets it, and the caller finds what that
    // one did once it holds the file itself.
    bool Take(int level) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
        for (int round = 0;; ++round) {
            int rc = file_->pMethods->xLock(file_, level);
            if (rc == SQLITE_OK) {
                return true;
            }
            if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= until) {
                return false;
            }
            if (level == SQLITE_LOCK_EXCLUSIVE) {
                file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
                std::this_thread::sleep_for(std::chrono::milliseconds(1 + round % 7));
                while ((rc = file_->pMethods->xLock(file_, SQLITE_LOCK_SHARED)) != SQLITE_OK) {
                    if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= until) {
                        return false;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A program that holds the reserved lock is writing the file, and its journal is its own.
    bool Written() const {
        int reserved = 0;
        return file_->pMethods->xCheckReservedLock(file_, &reserved) != SQLITE_OK || reserved != 0;
    }
    // The whole file; nothing when it cannot be read.
    std::optional<std::string> Whole() const {
        sqlite3_int64 size = 0;
        if (file_->pMethods->xFileSize(file_, &size) != SQLITE_OK || size < 0) {
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(size), '\0');
        constexpr std::size_t kPart = 1 << 20;
        for (std::size_t at = 0; at < bytes.size(); at += kPart) {
            const int length = static_cast<int>(std::min(kPart, bytes.size() - at));
            if (file_->pMethods->xRead(file_, bytes.data() + at, length,
                                       static_cast<sqlite3_int64>(at)) != SQLITE_OK) {
                return std::nullopt;
            }
        }
        return bytes;
    }

  private:
    sqlite3_file* file_;
};

}  // namespace brannoc
