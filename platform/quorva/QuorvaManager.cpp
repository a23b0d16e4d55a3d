/*
 * Writes log entries as lines of seven tab-separated fields and parses such lines back. The
 * constructor settles the path and proves that the file can be opened; after that every entry
 * opens, writes and closes the file anew, so no descriptor is held between calls. Errors and
 * events share one append routine, and reading undoes the escaping that it applied. Failure to
 * open or write is raised as a path/file access error, while reading raises none of its own.
 */
#include "QuorvaManager.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace quorva {
namespace {

constexpr const char* kSource = "QuorvaManager";

[[noreturn]] void accessError() {
    automation::platform_error::Raise(automation::platform_error::PathFileAccess, kSource);
}

// Tabs separate the fields and a newline ends the entry, so both are escaped inside texts.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The escape character is doubled so that a backslash already in the text stays
            // distinct from an escape: C:\temp is stored as C:\\temp and does not come back with a
            // tab in it.
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reads left to right, taking each backslash together with the character after it. An unknown pair
// loses its backslash, so \q gives q, and a lone backslash at the very end is kept.
std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part below one second: a count of 1700000000123 gives 123.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return buffer;
}

// O_APPEND moves each write to the current end of the file, even if another process has added to
// it since the open. O_CREAT brings back a log that was deleted while the program runs, as long as
// its folder still exists.
int openForAppend(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

}  // namespace

std::filesystem::path QuorvaManager::DefaultPath() {
    // A variable set to an empty string counts as unset. This one names the log file itself, while
    // the folders below get orvane/orvane.log added: HOME=/home/u gives
    // /home/u/.local/state/orvane/orvane.log.
    if (const char* file = std::getenv("ORVANE_LOG_FILE"); file != nullptr && *file != '\0') {
        return file;
    }
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg != '\0') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        state = std::filesystem::path(home) / ".local" / "state";
    } else {
        state = std::filesystem::temp_directory_path();
    }
    return state / "orvane" / "orvane.log";
}

QuorvaManager::QuorvaManager() : QuorvaManager(DefaultPath()) {}

QuorvaManager::QuorvaManager(std::filesystem::path file) : file_(std::move(file)) {
    // The result is not looked at because a folder that could not be made shows up as a failed
    // open just below.
    std::error_code ignored;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ignored);
    }
    const int fd = openForAppend(file_);
    if (fd < 0) {
        accessError();
    }
    ::close(fd);
}

void QuorvaManager::LogError(const automation::Error& error, std::uint64_t threadId,
                             const std::string& source) const {
    // The caller's source says who logged the error; the source carried by the error itself goes
    // into the last field.
    append(
        {utcNow(), threadId, "ERROR", error.Number(), source, error.Description(), error.Source()});
}

void QuorvaManager::LogEvent(std::uint32_t number, const std::string& source,
                             const std::string& description, std::uint64_t threadId) const {
    append({utcNow(), threadId, "EVENT", number, source, description, ""});
}

void QuorvaManager::append(const LogEntry& entry) const {
    char number[16];
    std::snprintf(number, sizeof number, "0x%08X", entry.number);
    // The whole line is built first so that it goes out in a single write; written piece by piece,
    // entries from other processes could land between its fields.
    const std::string line = entry.time + '\t' + std::to_string(entry.threadId) + '\t' +
                             entry.kind + '\t' + number + '\t' + escape(entry.source) + '\t' +
                             escape(entry.description) + '\t' + escape(entry.raisedBy) + '\n';
    const int fd = openForAppend(file_);
    if (fd < 0) {
        accessError();
    }
    const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
    // Catches a short write as well as the -1 of a failed one.
    if (written != static_cast<ssize_t>(line.size())) {
        accessError();
    }
}

std::uint64_t CurrentThreadId() {
    return static_cast<std::uint64_t>(::syscall(SYS_gettid));
}

// A file that cannot be opened leaves the stream failed, so the loop never runs and the result is
// empty.
std::vector<LogEntry> ReadLog(const std::filesystem::path& file) {
    std::vector<LogEntry> entries;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream fieldStream(line);
        std::string field;
        while (std::getline(fieldStream, field, '\t')) {
            fields.push_back(field);
        }
        // Six fields are enough because getline yields nothing after a final tab: an event, whose
        // last field is empty, splits into six, and the resize adds the seventh back.
        if (fields.size() < 6) {
            continue;  // not one of our lines
        }
        fields.resize(7);
        LogEntry entry;
        entry.time = fields[0];
        entry.threadId = std::strtoull(fields[1].c_str(), nullptr, 10);
        entry.kind = fields[2];
        // Base 16 accepts the 0x prefix, so 0x0000004B reads as 75; text that is no number gives
        // 0.
        entry.number = static_cast<std::uint32_t>(std::strtoul(fields[3].c_str(), nullptr, 16));
        entry.source = unescape(fields[4]);
        entry.description = unescape(fields[5]);
        entry.raisedBy = unescape(fields[6]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace quorva
