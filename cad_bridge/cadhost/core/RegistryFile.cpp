/*
 * Reads, edits and writes a registry kept as a text file, and reads and writes single values of
 * ini files. Load parses the whole text into keys in file order, Get, Text and Set work on that
 * copy in memory, and only Save puts changes on disk, so a caller loads, sets and then saves. The
 * ini functions keep no state and read their file anew on each call. Both writers build the
 * complete content first and hand it to writeAtomically, which swaps the finished file in by a
 * rename.
 */
#include "RegistryFile.h"

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/ZemtraSettings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace welmar::cadhost {

namespace {

constexpr const char* kSource = "cadhost.RegistryFile";

// Puts a backslash before each backslash and quote so that unquote gets the same text back: C:\cad
// is written as "C:\\cad".
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads a quoted text at `pos`, leaving `pos` after the closing quote.
std::optional<std::string> unquote(const std::string& line, std::size_t& pos) {
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        // A backslash takes the next character as it stands, so \n reads as a plain n. A lone
        // backslash at the very end of the line is kept.
        if (line[pos] == '\\' && pos + 1 < line.size()) {
            out += line[++pos];
        } else if (line[pos] == '"') {
            ++pos;
            return out;
        } else {
            out += line[pos];
        }
    }
    // The line ended without a closing quote; callers then ignore the whole value.
    return std::nullopt;
}

// Fills a ".part" file beside the target and renames it over the target, so that a failed write
// removes the partial file and leaves the old content in place.
void writeAtomically(const std::string& path, const std::string& content) {
    std::error_code error;
    // An error here is not checked: a bare file name has no parent folder to create, and a folder
    // that cannot be made shows up as a failed write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        // Closing flushes the buffer, so a full disk already shows in the stream state tested
        // next, before the old file is replaced.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw automation::Error(automation::platform_error::PathFileAccess, kSource,
                                    "Cannot write \"" + path + "\".");
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw automation::Error(automation::platform_error::PathFileAccess, kSource,
                                "Cannot write \"" + path + "\".");
    }
}

}  // namespace

std::string RegistryFile::DefaultPath() {
    // A variable that is set but empty counts as unset.
    if (const char* own = std::getenv("ORVANE_REGISTRY_FILE"); own && *own)
        return own;
    return zemtra::ZemtraSettings::UserFolder() + "registry.reg";
}

RegistryFile RegistryFile::Load(const std::string& path) {
    RegistryFile registry;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Only a path where nothing exists may read as empty. If an unreadable file did too, a
        // later Save could replace its content with next to nothing.
        std::error_code error;
        if (std::filesystem::exists(path, error))
            throw automation::Error(automation::platform_error::PathFileAccess, kSource,
                                    "Cannot read \"" + path + "\".");
        return registry;
    }
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            // CreateKey may move the keys in memory, so the pointer is looked up again after it. A
            // repeated header adds its values to the key that the first one made.
            registry.CreateKey(line.substr(1, line.size() - 2));
            current = registry.find(line.substr(1, line.size() - 2));
            continue;
        }
        // Skips blank lines and whatever stands before the first key, such as the REGEDIT4 line.
        if (!current || line.empty())
            continue;
        std::size_t pos = 0;
        std::string name;
        // The unnamed value is kept under an empty name, which Save turns back into "@".
        if (line[0] == '@') {
            pos = 1;
        } else {
            const auto quoted = unquote(line, pos);
            if (!quoted)
                continue;
            name = *quoted;
        }
        if (pos >= line.size() || line[pos] != '=')
            continue;
        ++pos;
        // The digits are hexadecimal: dword:00000010 is stored as 16. Otherwise only quoted text
        // is taken; a line with another kind of value adds nothing.
        if (line.compare(pos, 6, "dword:") == 0) {
            current->values.emplace_back(name, static_cast<std::uint32_t>(std::strtoul(
                                                   line.c_str() + pos + 6, nullptr, 16)));
        } else if (const auto text = unquote(line, pos)) {
            current->values.emplace_back(name, *text);
        }
    }
    return registry;
}

void RegistryFile::Save(const std::string& path) const {
    std::ostringstream out;
    out << "REGEDIT4\r\n";
    for (const Key& key : keys_) {
        out << "\r\n[" << key.path << "]\r\n";
        for (const auto& [name, value] : key.values) {
            out << (name.empty() ? std::string("@") : quote(name)) << '=';
            if (const auto* text = std::get_if<std::string>(&value)) {
                out << quote(*text);
            } else {
                char buffer[16];
                // Pads to eight digits: 16 becomes dword:00000010, 14 characters that fit the
                // buffer with the closing zero.
                std::snprintf(buffer, sizeof buffer, "dword:%08x", std::get<std::uint32_t>(value));
                out << buffer;
            }
            out << "\r\n";
        }
    }
    writeAtomically(path, out.str());
}

// The pointer goes into keys_ and holds only until another key is added.
RegistryFile::Key* RegistryFile::find(const std::string& key) {
    for (Key& candidate : keys_)
        if (automation::EqualsNoCase(candidate.path, key))
            return &candidate;
    return nullptr;
}

const RegistryFile::Key* RegistryFile::find(const std::string& key) const {
    // The other overload only searches, so casting const away changes nothing in the object.
    return const_cast<RegistryFile*>(this)->find(key);
}

bool RegistryFile::KeyExists(const std::string& key) const {
    return find(key) != nullptr;
}

// Adds just this path, not its parents: after creating A\B, KeyExists still denies A. A key that
// exists keeps its spelling and values.
void RegistryFile::CreateKey(const std::string& key) {
    if (!find(key))
        keys_.push_back(Key{key, {}});
}

std::optional<RegistryFile::Value> RegistryFile::Get(const std::string& key,
                                                     const std::string& name) const {
    if (const Key* found = find(key))
        for (const auto& [valueName, value] : found->values)
            if (automation::EqualsNoCase(valueName, name))
                return value;
    return std::nullopt;
}

// A number comes back in decimal, so dword:00000010 gives "16".
std::optional<std::string> RegistryFile::Text(const std::string& key,
                                              const std::string& name) const {
    const auto value = Get(key, name);
    if (!value)
        return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value))
        return *text;
    return std::to_string(std::get<std::uint32_t>(*value));
}

void RegistryFile::Set(const std::string& key, const std::string& name, Value value) {
    CreateKey(key);
    // Cannot be null, as CreateKey has just made sure of the key.
    Key* found = find(key);
    for (auto& [valueName, existing] : found->values)
        if (automation::EqualsNoCase(valueName, name)) {
            // Replacing in place keeps the value's position and the spelling of its name; its type
            // may change.
            existing = std::move(value);
            return;
        }
    found->values.emplace_back(name, std::move(value));
}

std::optional<std::string> ReadIniValue(const std::string& path, const std::string& section,
                                        const std::string& key) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // The whole line has to match, so text after the closing bracket makes it a different
            // section.
            inSection = automation::EqualsNoCase(line, "[" + section + "]");
            continue;
        }
        const auto equals = line.find('=');
        // Splits at the first "=" and trims nothing: for a=b=c the key is "a" and the value "b=c".
        if (inSection && equals != std::string::npos &&
            automation::EqualsNoCase(line.substr(0, equals), key))
            return line.substr(equals + 1);
    }
    return std::nullopt;
}

void WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value) {
    std::vector<std::string> lines;
    {
        // The inner scope closes the input before the file is replaced. A missing file simply
        // gives no lines.
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    bool inSection = false;
    // The index after the last line seen in the section, npos until its header is found. With the
    // lines [A], x=1, [B], a new key for A goes in at index 2, ahead of [B].
    std::size_t sectionEnd = std::string::npos;
    bool written = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        if (!lines[i].empty() && lines[i][0] == '[') {
            if (inSection)
                break;
            inSection = automation::EqualsNoCase(lines[i], "[" + section + "]");
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        sectionEnd = i + 1;
        const auto equals = lines[i].find('=');
        if (equals != std::string::npos &&
            automation::EqualsNoCase(lines[i].substr(0, equals), key)) {
            lines[i] = key + "=" + value;
            written = true;
        }
    }
    if (!written) {
        // A missing section is appended, and its key follows right after the header.
        if (sectionEnd == std::string::npos) {
            lines.push_back("[" + section + "]");
            sectionEnd = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), key + "=" + value);
    }
    std::string content;
    for (const std::string& line : lines)
        content += line + "\r\n";
    writeAtomically(path, content);
}

}  // namespace welmar::cadhost
