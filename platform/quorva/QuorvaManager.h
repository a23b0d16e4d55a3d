#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <automation/Error.h>

namespace quorva {

// One line of the shared log, as read back.
struct LogEntry {
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::uint64_t threadId = 0;
    std::string kind;  // "ERROR" or "EVENT"
    std::uint32_t number = 0;
    std::string source;  // the procedure that logged the entry
    std::string description;
    std::string raisedBy;  // for errors: the source the error carried when it was caught
};

// The error and event log that every program of the suite appends to. Each entry is written with
// one append to a shared file, so several processes can log at once without interleaving lines.
class QuorvaManager {
  public:
    // Opens the log named by ORVANE_LOG_FILE, else orvane.log in the per-user state folder.
    // Raises error 75 when the log cannot be created.
    QuorvaManager();
    explicit QuorvaManager(std::filesystem::path file);

    void LogError(const automation::Error& error, std::uint64_t threadId,
                  const std::string& source) const;
    void LogEvent(std::uint32_t number, const std::string& source, const std::string& description,
                  std::uint64_t threadId) const;

    const std::filesystem::path& Path() const { return file_; }

    static std::filesystem::path DefaultPath();

  private:
    void append(const LogEntry& entry) const;

    std::filesystem::path file_;
};

// The operating system's id of the calling thread, as written with every entry.
std::uint64_t CurrentThreadId();

// Every entry of a log file, oldest first; an absent file has none.
std::vector<LogEntry> ReadLog(const std::filesystem::path& file);

}  // namespace quorva
