#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <brannoc/Brannoc.h>
#include <storage/SqliteDatabase.h>

namespace brannoc::testing {

inline std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes into the file itself, keeping its inode, as `cp` over an existing file does.
inline void copyOver(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Items of a design whose save in place can be caught in the middle even on a machine loaded past
// its cores: larger than SQLite's page cache, so that the write puts its pages into the file all
// along rather than in one burst at its commit.
constexpr long kItemsOfASaveToCatch = 20'000;

// A journal that holds pages of a design's write: more than the header-only write some builds
// made after a save's commit.
inline bool holdsPagesOfTheDesign(const std::string& journal) {
    const auto field = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>(journal[i]);
        }
        return value;
    };
    return journal.size() >= 28 && journal.size() > std::size_t{field(20)} + field(24) + 8;
}

// A program saves `design` over `file`, a file with other names so that the save writes it in
// place, and is killed together with its writing process once that has changed the file: nobody
// is left to roll the write back, and its journal stays beside the file. Tried again (the design
// first saved whole by `before`) where the save ended before the kill could reach it, or where
// the kill came while the writer had put only pages the file already held (a busy machine can
// stop it right after the first of them): such a journal puts back nothing. False when ten saves
// left no journal of a change.
inline bool KillSaveInPlace(Project& design, const std::string& file,
                            const std::function<void()>& before) {
    const std::string journal = file + "-journal";
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    bool left = false;
    for (int attempt = 0; attempt < 10 && !left; ++attempt) {
        if (attempt > 0) {
            // A whole temporary the attempt before left is kept by the next open, which would
            // then find two: each test reads what one killed save leaves.
            const std::filesystem::path target(file);
            const std::string hidden = "." + target.filename().string();
            for (const auto& entry : std::filesystem::directory_iterator(
                     target.has_parent_path() ? target.parent_path() : ".")) {
                if (entry.path().filename().string().rfind(hidden, 0) == 0) {
                    std::filesystem::remove(entry.path());
                }
            }
            before();
        }
        struct stat start {};
        ::stat(file.c_str(), &start);
        const std::string held = bytesOf(file);
        const pid_t program = ::fork();
        if (program == 0) {
            try {
                design.Save(file);
            } catch (...) {
            }
            ::_exit(0);
        }
        const std::string children =
            "/proc/" + std::to_string(program) + "/task/" + std::to_string(program) + "/children";
        for (;;) {
            pid_t writer = 0;
            std::ifstream list(children);
            if (!(list >> writer) || writer <= 0) {
                if (!list.is_open() || ::waitpid(program, nullptr, WNOHANG) != 0) {
                    break;
                }
                continue;
            }
            for (struct stat now{}; ::kill(writer, 0) == 0;) {
                if (::stat(file.c_str(), &now) == 0 &&
                    (now.st_size != start.st_size || now.st_mtim.tv_sec != start.st_mtim.tv_sec ||
                     now.st_mtim.tv_nsec != start.st_mtim.tv_nsec)) {
                    // The program first: it rolls the write back as soon as its writer is gone.
                    ::kill(program, SIGKILL);
                    ::kill(writer, SIGKILL);
                    break;
                }
            }
            break;
        }
        // The writer outlives its program; as the subreaper the test waits for it too.
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        left = std::filesystem::exists(journal) && holdsPagesOfTheDesign(bytesOf(journal)) &&
               bytesOf(file) != held;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    return left;
}

// Another program's write of `file` through SQLite (the sqlite3 shell, a team's script), in place,
// killed once `change` has run: a cache of two pages spills the changed pages into the file long
// before a commit, so the file is left half written beside SQLite's journal, with no record.
inline void KillSqliteWriteOf(const std::string& file, const std::string& change) {
    const pid_t writer = ::fork();
    if (writer == 0) {
        try {
            sqlite::Database db(file, sqlite::Database::Mode::ReadWrite);
            db.Execute("PRAGMA cache_size = 2; PRAGMA foreign_keys = OFF; BEGIN; " + change);
            ::kill(::getpid(), SIGKILL);
        } catch (...) {
        }
        ::_exit(1);
    }
    ::waitpid(writer, nullptr, 0);
}

inline std::string bigEndian(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    }
    return bytes;
}

// Ends a journal with the name of a super-journal as SQLite lays it out after the journal's last
// page: the number of the lock-byte page, the name, its length, the sum of its bytes, and the
// journal's magic.
inline void NameSuperJournal(const std::string& journal, const std::string& named) {
    std::string bytes = bytesOf(journal);
    std::uint32_t pageSize = 0;
    for (std::size_t i = 24; i < 28; ++i) {
        pageSize = (pageSize << 8) | static_cast<unsigned char>(bytes[i]);
    }
    std::uint32_t sum = 0;
    for (const char c : named) {
        sum += static_cast<std::uint32_t>(c);
    }
    bytes += bigEndian(0x40000000u / pageSize + 1) + named +
             bigEndian(static_cast<std::uint32_t>(named.size())) + bigEndian(sum) +
             bytes.substr(0, 8);
    copyOver(journal, bytes);
}

}  // namespace brannoc::testing
