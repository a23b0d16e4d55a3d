#include "ZemtraSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <automation/Error.h>

#include "AsciiChars.h"
#include "TextEncoding.h"
#include "WholeFile.h"

namespace zemtra {
namespace {

namespace fs = std::filesystem;

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::string home() {
    return envOr("HOME", fs::temp_directory_path().string());
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// Keys and values are written one per line; these characters would break the line structure.
// Blanks around the "=" and at the end of the line are read as layout (as hand-edited files have
// them), so blanks at either end of a key or a value are written escaped to keep them.
std::string escape(std::string_view text, bool isKey) {
    std::string out;
    // A line that opens with "[" and closes with "]" reads as a section header, so a key never
    // starts the line with a bare "[".
    if (isKey && !text.empty() && text.front() == '[') {
        out += '\\';
    }
    bool leading = true;
    const std::size_t lastContent = text.find_last_not_of(" \t");
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        leading = leading && ascii::IsBlank(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (isKey && c == '=') {
            out += "\\e";
        } else if (ascii::IsBlank(c) &&
                   (leading || lastContent == std::string_view::npos || i > lastContent)) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Unescapes the text; blanks at either end that were not escaped are layout and dropped.
std::string unescape(std::string_view text) {
    // Most values hold no escape: one copy of what lies between the blanks, however long.
    if (text.find('\\') == std::string_view::npos) {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return {};
        }
        return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
    }
    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0;  // the length of `out` up to its last character that is no layout
    bool leading = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            if (ascii::IsBlank(text[i]) && leading) {
                continue;
            }
            leading = false;
            out += text[i];
            if (!ascii::IsBlank(text[i])) {
                kept = out.size();
            }
            continue;
        }
        leading = false;
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 'e' ? '=' : next;
        kept = out.size();
    }
    out.resize(kept);
    return out;
}

// Splits "key=value" at the first '=' (those of keys were written as "\e"), blanks around it
// allowed.
std::pair<std::string, std::string> splitEntry(const std::string& line) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
        return {unescape(line), ""};
    }
    return {unescape(std::string_view(line).substr(0, equals)),
            unescape(std::string_view(line).substr(equals + 1))};
}

// The problems already reported, so that a program that reads its settings a hundred times
// tells the user once.
struct ProblemReports {
    std::mutex mutex;
    std::set<std::string> told;
    ZemtraSettings::ProblemHandler handler;
};

ProblemReports& problemReports() {
    static ProblemReports reports;
    return reports;
}

void reportProblem(const std::string& message) {
    ProblemReports& reports = problemReports();
    ZemtraSettings::ProblemHandler handler;
    {
        const std::lock_guard lock(reports.mutex);
        if (!reports.told.insert(message).second) {
            return;
        }
        handler = reports.handler;
    }
    if (handler) {
        handler(message);
    } else {
        std::fprintf(stderr, "Orvane: %s\n", message.c_str());
    }
}

[[noreturn]] void raiseProblem(const std::string& message) {
    reportProblem(message);
    throw automation::Error(automation::platform_error::PathFileAccess, "ZemtraSettings", message);
}

std::string quotedPath(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// An exclusive lock on a companion file, held for one read-modify-write of the store.
class FileLock {
  public:
    explicit FileLock(const fs::path& file) {
        const fs::path lockFile = file.string() + ".lock";
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
            const int error = errno;
            if (fd_ >= 0) {
                ::close(fd_);
            }
            raiseProblem("Settings cannot be saved: the folder " + quotedPath(file.parent_path()) +
                         " cannot be written (" + SystemReason(error) + ").");
        }
    }
    ~FileLock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace

// The file as lines, each one either kept as written or understood as a section header or an
// entry of a numbered section. Writes touch only the lines of their keys.
struct ZemtraSettings::Document {
    struct Line {
        std::string text;
        bool header = false;       // "[n]" of a numbered section
        bool entry = false;        // "key=value" inside a numbered section
        std::int32_t section = 0;  // for headers and entries
        std::string key;
        std::string value;
        // "\r\n" or "\n" as the file had it; empty only for a last line that had none.
        std::string end;
    };
    TextEncoding encoding = TextEncoding::Utf8;
    // The first line end of the file, for the lines a write adds.
    std::string newline = "\n";
    std::vector<Line> lines;
    // The line of each section's key (its first, when a hand-edited file repeats it), so that a
    // program reading its settings one by one does not walk the file for each.
    std::unordered_map<std::string, std::size_t> index;

    static std::string IndexKey(std::int32_t section, std::string_view key) {
        std::string joined = std::to_string(section);
        joined += '\n';  // no key holds a line end: it is written escaped
        joined += key;
        return joined;
    }

    void Reindex() {
        index.clear();
        index.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].entry) {
                index.try_emplace(IndexKey(lines[i].section, lines[i].key), i);
            }
        }
    }

    static Document Parse(const std::string& bytes) {
        Document document;
        DecodedText decoded = DecodeText(bytes);
        document.encoding = decoded.encoding;
        const std::string& text = decoded.text;
        bool inSection = false;
        std::int32_t section = 0;
        std::size_t start = 0;
        bool sawEnd = false;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            Line line;
            line.text = text.substr(start, end - start);
            if (end < text.size()) {
                line.end = "\n";
                if (!line.text.empty() && line.text.back() == '\r') {
                    line.text.pop_back();
                    line.end = "\r\n";
                }
                if (!sawEnd) {
                    document.newline = line.end;
                    sawEnd = true;
                }
            } else if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r";  // a last line that ends in CR alone keeps it
            }
            start = end + 1;
            const std::string& t = line.text;
            if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
                const char* begin = t.data() + 1;
                const char* last = t.data() + t.size() - 1;
                const auto result = std::from_chars(begin, last, section);
                inSection = result.ec == std::errc() && result.ptr == last && last > begin;
                line.header = inSection;
                line.section = section;
            } else if (inSection && !t.empty()) {
                line.entry = true;
                line.section = section;
                std::tie(line.key, line.value) = splitEntry(t);
            }
            document.lines.push_back(std::move(line));
        }
        document.Reindex();
        return document;
    }

    std::string Bytes() const {
        std::string text;
        std::size_t size = 0;
        for (const Line& line : lines) {
            size += line.text.size() + line.end.size();
        }
        text.reserve(size);
        for (const Line& line : lines) {
            text += line.text;
            text += line.end;
        }
        return EncodeText(text, encoding);
    }

    // A UTF-16 file can hold only characters: text that is no UTF-8 is kept as it will read
    // back, so that a key is found again by the text it was written with.
    std::string Storable(std::string_view text) const {
        const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
        return utf16 ? ValidUtf8(text) : std::string(text);
    }

    const Line* Find(std::int32_t section, std::string_view wanted) const {
        const auto found = index.find(IndexKey(section, Storable(wanted)));
        return found == index.end() ? nullptr : &lines[found->second];
    }

    // A last line that had no end gets one before a line follows it.
    void completeEnd(Line& line) const {
        if (line.end.empty()) {
            line.end = newline;
        } else if (line.end == "\r") {
            line.end = "\r\n";
        }
    }

    // Whether the file changed: a key that holds the value already keeps its line as written.
    bool Set(std::int32_t section, std::string_view givenKey, std::string_view givenValue) {
        const std::string key = Storable(givenKey);
        const std::string value = Storable(givenValue);
        Line entry;
        entry.entry = true;
        entry.section = section;
        entry.key = key;
        entry.value = value;
        entry.text = escape(key, true) + '=' + escape(value, false);
        if (const auto found = index.find(IndexKey(section, key)); found != index.end()) {
            Line& line = lines[found->second];
            if (line.value == value) {
                return false;
            }
            entry.end = std::move(line.end);
            line = std::move(entry);
            return true;
        }
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if ((line.entry || line.header) && line.section == section) {
                last = i;
            }
        }
        if (last) {
            // A new line takes the end of the line it follows, which then needs one itself.
            Line& before = lines[*last];
            completeEnd(before);
            entry.end = before.end;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*last + 1), std::move(entry));
            Reindex();
            return true;
        }
        if (!lines.empty()) {
            completeEnd(lines.back());
        }
        if (!lines.empty() && !lines.back().text.empty()) {
            Line blank;
            blank.end = newline;
            lines.push_back(std::move(blank));
        }
        Line header;
        header.header = true;
        header.section = section;
        header.text = '[' + std::to_string(section) + ']';
        header.end = newline;
        lines.push_back(std::move(header));
        entry.end = newline;
        index.try_emplace(IndexKey(section, key), lines.size());
        lines.push_back(std::move(entry));
        return true;
    }

    bool Erase(std::int32_t section, std::string_view givenKey) {
        const std::string key = Storable(givenKey);
        if (index.find(IndexKey(section, key)) == index.end()) {
            return false;
        }
        std::erase_if(lines, [&](const Line& line) {
            return line.entry && line.section == section && line.key == key;
        });
        Reindex();
        return true;
    }
};

// What one store object remembers between calls. Reads and writes may come from several
// threads, so it is only touched under the mutex.
struct ZemtraSettings::State {
    std::mutex mutex;
    // What the file was when it was last read or written: its identity, size and times. A file
    // that still answers to them is not read again, so that a program reading its settings one
    // by one reads and parses the file once, however long its values.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& o) const {
            return device == o.device && inode == o.inode && size == o.size &&
                   modified.tv_sec == o.modified.tv_sec &&
                   modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
                   changed.tv_nsec == o.changed.tv_nsec;
        }
    };
    std::optional<Stamp> stamp;
    // The file's bytes as last read or written, and what they parse to; none before the first
    // read.
    std::string bytes;
    std::shared_ptr<const Document> document;
    // A stored text that a read could not take, by section and key, with the default given
    // in its place: writing that default back is no change of the user's.
    struct Replaced {
        std::string stored;
        std::string fallback;
    };
    std::map<std::pair<std::int32_t, std::string>, Replaced> replaced;

    // One write or removal, kept while a batch is open and made again on the file as it is when
    // the batch ends.
    struct Change {
        std::int32_t section = 0;
        std::string key;
        std::optional<std::string> value;  // none: the key is removed
        std::optional<Replaced> replaced;  // the stored text the value is the default for
    };
    int batches = 0;  // open batches; their writes wait for the outermost to end
    std::vector<Change> pending;
    // The file as the pending changes leave it, which reads see meanwhile.
    std::shared_ptr<Document> staged;
};

namespace {

using Document = ZemtraSettings::Document;
using State = ZemtraSettings::State;

// The stamp of a regular file that has been left alone for a while; none for anything else (a
// file just written, missing, a folder, a pipe), which is then read to find out what it holds.
// File times advance in clock ticks of some milliseconds, or whole seconds on some file systems:
// a file written again within the tick of its last change, in place and to the same size, would
// keep its stamp. One whose last change lies two seconds back cannot be changed within that tick.
std::optional<State::Stamp> stampOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const time_t last = std::max(info.st_mtim.tv_sec, info.st_ctim.tv_sec);
    if (now.tv_sec - last < 2) {
        return std::nullopt;
    }
    return State::Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The file's contents, or the problem that keeps it from being read; a missing file is empty.
// A file unchanged since the state last saw it is neither read nor parsed again; nor are bytes
// equal to those it saw.
std::shared_ptr<const Document> loadDocument(const fs::path& file, State& state,
                                             std::string& problem) {
    // Taken before the read: a change made while the file is read leaves a stamp that differs
    // from the file's next one, so the change is read then.
    const std::optional<State::Stamp> stamp = stampOf(file);
    {
        const std::lock_guard lock(state.mutex);
        if (stamp && state.document && state.stamp == stamp) {
            return state.document;
        }
    }
    WholeFile read = WholeFile::Read(file);
    if (read.problem == WholeFile::Problem::Missing) {
        return std::make_shared<const Document>();
    }
    if (!read.Ok()) {
        problem = "Settings cannot be read: " + read.Describe(file) +
                  ". The file is left as it is, and changed settings are not saved.";
        return nullptr;
    }
    const std::lock_guard lock(state.mutex);
    if (!state.document || state.bytes != read.bytes) {
        state.document = std::make_shared<const Document>(Document::Parse(read.bytes));
        state.bytes = std::move(read.bytes);
    }
    state.stamp = stamp;
    return state.document;
}

// Whether `document` holds what the change asks for already: the value itself, or the stored
// text that a read replaced by the default now written back; for a removal, no such key.
bool holds(const State::Change& change, const Document& document) {
    const Document::Line* line = document.Find(change.section, change.key);
    if (!change.value) {
        return line == nullptr;
    }
    return line != nullptr &&
           (line->value == document.Storable(*change.value) ||
            (change.replaced && change.replaced->fallback == *change.value &&
             line->value == change.replaced->stored));
}

// Makes one write or removal on `document`; whether it changed anything.
bool applyChange(const State::Change& change, Document& document) {
    if (holds(change, document)) {
        return false;
    }
    return change.value ? document.Set(change.section, change.key, *change.value)
                        : document.Erase(change.section, change.key);
}

}  // namespace

fs::path ZemtraSettings::DefaultFile() {
    const std::string config = envOr("ORVANE_CONFIG_DIR", "");
    if (!config.empty()) {
        return fs::path(config) / "settings.ini";
    }
    return fs::path(envOr("XDG_CONFIG_HOME", home() + "/.config")) / "orvane" / "settings.ini";
}

std::string ZemtraSettings::ProgramFolder() {
    const std::string data = envOr("ORVANE_DATA_DIR", "");
    if (!data.empty()) {
        return withSeparator(data);
    }
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    const fs::path installed = exe.parent_path().parent_path() / "share" / "orvane";
    return withSeparator(installed.string());
}

std::string ZemtraSettings::UserFolder() {
    const std::string config = envOr("ORVANE_CONFIG_DIR", "");
    if (!config.empty()) {
        return withSeparator(config);
    }
    return withSeparator(envOr("XDG_DATA_HOME", home() + "/.local/share") + "/orvane");
}

ZemtraSettings::ZemtraSettings() : ZemtraSettings(DefaultFile()) {}

ZemtraSettings::ZemtraSettings(fs::path file)
    : file_(std::move(file)), state_(std::make_shared<State>()) {}

void ZemtraSettings::SetProblemHandler(ProblemHandler handler) {
    ProblemReports& reports = problemReports();
    const std::lock_guard lock(reports.mutex);
    reports.handler = std::move(handler);
    reports.told.clear();
}

std::shared_ptr<const ZemtraSettings::Document> ZemtraSettings::read() const {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->staged) {
            return state_->staged;
        }
    }
    std::string problem;
    if (auto document = loadDocument(file_, *state_, problem)) {
        return document;
    }
    reportProblem(problem);
    return std::make_shared<const Document>();
}

void ZemtraSettings::rememberReplaced(std::int32_t section, std::string_view key,
                                      const std::string& stored, std::int32_t fallback) const {
    const std::lock_guard lock(state_->mutex);
    state_->replaced[{section, std::string(key)}] = {stored, std::to_string(fallback)};
}

template <typename Change>
void ZemtraSettings::update(Change&& change) {
    std::error_code ignored;
    fs::create_directories(file_.parent_path(), ignored);
    const FileLock lock(file_);
    std::string problem;
    const std::shared_ptr<const Document> current = loadDocument(file_, *state_, problem);
    if (!current) {
        raiseProblem(problem);
    }
    auto document = std::make_shared<Document>(*current);
    if (!change(*document)) {
        return;
    }
    // Renaming over a file ignores its mode, so a file the user made read-only is checked here.
    if (fs::exists(fs::status(file_, ignored)) && ::access(file_.c_str(), W_OK) != 0) {
        raiseProblem("Settings cannot be saved: the file " + quotedPath(file_) +
                     " is read-only. It is left as it is.");
    }
    std::string bytes = document->Bytes();
    if (const auto failure = WholeFile::Replace(file_, bytes)) {
        if (failure->changed) {
            raiseProblem("Settings were not saved whole: the file " + quotedPath(file_) + " " +
                         failure->what + ". The new settings are kept in " +
                         quotedPath(failure->kept) + ".");
        }
        raiseProblem("Settings cannot be saved: the file " + quotedPath(file_) + " " + failure->what +
                     ". It is left as it is.");
    }
    const std::optional<State::Stamp> stamp = stampOf(file_);
    const std::lock_guard stateLock(state_->mutex);
    state_->bytes = std::move(bytes);
    state_->document = std::move(document);
    state_->stamp = stamp;
}

void ZemtraSettings::change(std::int32_t section, std::string_view key,
                            std::optional<std::string_view> value) {
    State::Change change{section, std::string(key), std::nullopt, std::nullopt};
    if (value) {
        change.value = std::string(*value);
        const std::lock_guard lock(state_->mutex);
        const auto found = state_->replaced.find({section, change.key});
        if (found != state_->replaced.end()) {
            change.replaced = found->second;
        }
    }
    // The file as it is now, or as the batch's earlier changes leave it.
    const std::shared_ptr<const Document> current = read();
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->batches > 0) {
            if (!state_->staged) {
                state_->staged = std::make_shared<Document>(*current);
            }
            if (applyChange(change, *state_->staged)) {
                state_->pending.push_back(std::move(change));
            }
            return;
        }
    }
    // Most writes of a program's exit change nothing: they need neither the lock nor a copy of
    // the file.
    if (holds(change, *current)) {
        return;
    }
    update([&](Document& document) { return applyChange(change, document); });
}

ZemtraSettings::Batch::Batch(ZemtraSettings& settings) : settings_(settings) {
    const std::lock_guard lock(settings_.state_->mutex);
    ++settings_.state_->batches;
}

ZemtraSettings::Batch::~Batch() {
    if (!ended_) {
        try {
            End();
        } catch (...) {
            // Already told to the problem handler; a destructor cannot raise it.
        }
    }
}

void ZemtraSettings::Batch::End() {
    ended_ = true;
    std::vector<State::Change> changes;
    {
        const std::lock_guard lock(settings_.state_->mutex);
        if (--settings_.state_->batches > 0) {
            return;
        }
        changes = std::move(settings_.state_->pending);
        settings_.state_->pending.clear();
        settings_.state_->staged.reset();
    }
    if (changes.empty()) {
        return;
    }
    // Made again on the file as it is now, under its lock: what another program wrote meanwhile
    // stays, and a key it set to what the batch writes is no change.
    settings_.update([&](Document& document) {
        bool changed = false;
        for (const State::Change& c : changes) {
            changed = applyChange(c, document) || changed;
        }
        return changed;
    });
}

void ZemtraSettings::Accept(std::int32_t section, std::string_view key) {
    const std::lock_guard lock(state_->mutex);
    state_->replaced.erase({section, std::string(key)});
}

void ZemtraSettings::WriteText(std::int32_t section, std::string_view key, std::string_view value,
                               bool) {
    change(section, key, value);
}

void ZemtraSettings::WriteNumber(std::int32_t section, std::string_view key, std::int32_t value,
                                 bool store) {
    WriteText(section, key, std::to_string(value), store);
}

std::string ZemtraSettings::ReadText(std::int32_t section, std::string_view key,
                                     std::string_view fallback, bool) const {
    const std::shared_ptr<const Document> document = read();
    if (const Document::Line* line = document->Find(section, key)) {
        return line->value;
    }
    return std::string(fallback);
}

std::int32_t ZemtraSettings::ReadNumber(std::int32_t section, std::string_view key,
                                        std::int32_t fallback, bool store) const {
    const std::string text = ReadText(section, key, "", store);
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty()) {
        return value;
    }
    if (!text.empty()) {
        rememberReplaced(section, key, text, fallback);
    }
    return fallback;
}

std::int32_t ZemtraSettings::ReadNumberWithin(std::int32_t section, std::string_view key,
                                              std::int32_t fallback, std::int32_t lowest,
                                              std::int32_t highest, bool store) const {
    constexpr std::string_view absent = "\x01";
    const std::string text = ReadText(section, key, absent, store);
    if (text == absent) {
        return fallback;
    }
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty() &&
        value >= lowest && value <= highest) {
        return static_cast<std::int32_t>(value);
    }
    rememberReplaced(section, key, text, fallback);
    reportProblem("The setting \"" + std::string(key) + "\" in section " + std::to_string(section) +
                  " of " + quotedPath(file_) + " holds \"" + text +
                  "\", which is not a whole number from " + std::to_string(lowest) + " to " +
                  std::to_string(highest) + ". The default " + std::to_string(fallback) +
                  " is used until it is corrected.");
    return fallback;
}

void ZemtraSettings::DeleteKey(std::int32_t section, std::string_view key, bool) {
    change(section, key, std::nullopt);
}

void ZemtraSettings::SavePlacement(std::int32_t section, std::string_view key,
                                   const Placement& placement) {
    std::ostringstream text;
    text << placement.left << ',' << placement.top << ',' << placement.width << ','
         << placement.height << ',' << (placement.maximized ? 1 : 0);
    WriteText(section, std::string(key) + "Placement", text.str());
}

std::optional<ZemtraSettings::Placement> ZemtraSettings::RestorePlacement(
    std::int32_t section, std::string_view key) const {
    std::istringstream text(ReadText(section, std::string(key) + "Placement", ""));
    Placement placement;
    char c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    int maximized = 0;
    if (!(text >> placement.left >> c1 >> placement.top >> c2 >> placement.width >> c3 >>
          placement.height >> c4 >> maximized) ||
        c1 != ',' || c2 != ',' || c3 != ',' || c4 != ',' || placement.width <= 0 ||
        placement.height <= 0) {
        return std::nullopt;
    }
    placement.maximized = maximized != 0;
    return placement;
}

}  // namespace zemtra
