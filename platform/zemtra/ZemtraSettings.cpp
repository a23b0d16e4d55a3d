#include "ZemtraSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <automation/Error.h>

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
std::string escape(std::string_view text, bool isKey) {
    std::string out;
    // A line that opens with "[" and closes with "]" reads as a section header, so a key never
    // starts the line with a bare "[".
    if (isKey && !text.empty() && text.front() == '[') {
        out += '\\';
    }
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (isKey && c == '=') {
            out += "\\e";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 'e' ? '=' : next;
    }
    return out;
}

// Splits "key=value" at the first unescaped '=' (escaped ones were written as "\e").
std::pair<std::string, std::string> splitEntry(const std::string& line) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
        return {unescape(line), ""};
    }
    return {unescape(std::string_view(line).substr(0, equals)),
            unescape(std::string_view(line).substr(equals + 1))};
}

[[noreturn]] void accessError() {
    automation::platform_error::Raise(automation::platform_error::PathFileAccess, "ZemtraSettings");
}

// An exclusive lock on a companion file, held for one read-modify-write of the store.
class FileLock {
  public:
    explicit FileLock(const fs::path& file) {
        fd_ = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
            if (fd_ >= 0) {
                ::close(fd_);
            }
            accessError();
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

ZemtraSettings::ZemtraSettings(fs::path file) : file_(std::move(file)) {}

ZemtraSettings::Sections ZemtraSettings::read() const {
    Sections sections;
    std::ifstream in(file_);
    std::string line;
    std::map<std::string, std::string>* current = nullptr;
    while (std::getline(in, line)) {
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
            std::int32_t section = 0;
            const char* begin = line.data() + 1;
            const char* end = line.data() + line.size() - 1;
            const auto result = std::from_chars(begin, end, section);
            current =
                (result.ec == std::errc() && result.ptr == end) ? &sections[section] : nullptr;
        } else if (current != nullptr && !line.empty()) {
            current->insert(splitEntry(line));
        }
    }
    return sections;
}

template <typename Change>
void ZemtraSettings::update(Change&& change) {
    std::error_code ignored;
    fs::create_directories(file_.parent_path(), ignored);
    const FileLock lock(file_);
    Sections sections = read();
    change(sections);

    std::ostringstream out;
    for (const auto& [section, entries] : sections) {
        if (entries.empty()) {
            continue;
        }
        out << '[' << section << "]\n";
        for (const auto& [key, value] : entries) {
            out << escape(key, true) << '=' << escape(value, false) << '\n';
        }
        out << '\n';
    }
    const fs::path temporary = file_.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << out.str();
        if (!file.flush()) {
            accessError();
        }
    }
    fs::rename(temporary, file_, ignored);
    if (ignored) {
        accessError();
    }
}

void ZemtraSettings::WriteText(std::int32_t section, std::string_view key, std::string_view value,
                               bool) {
    update([&](Sections& sections) { sections[section][std::string(key)] = std::string(value); });
}

void ZemtraSettings::WriteNumber(std::int32_t section, std::string_view key, std::int32_t value,
                                 bool store) {
    WriteText(section, key, std::to_string(value), store);
}

std::string ZemtraSettings::ReadText(std::int32_t section, std::string_view key,
                                     std::string_view fallback, bool) const {
    const Sections sections = read();
    const auto found = sections.find(section);
    if (found != sections.end()) {
        if (const auto entry = found->second.find(std::string(key)); entry != found->second.end()) {
            return entry->second;
        }
    }
    return std::string(fallback);
}

std::int32_t ZemtraSettings::ReadNumber(std::int32_t section, std::string_view key,
                                        std::int32_t fallback, bool store) const {
    const std::string text = ReadText(section, key, "", store);
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return (result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty())
               ? value
               : fallback;
}

void ZemtraSettings::DeleteKey(std::int32_t section, std::string_view key, bool) {
    update([&](Sections& sections) { sections[section].erase(std::string(key)); });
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
