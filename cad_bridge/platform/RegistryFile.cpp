#include "RegistryFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/ZemtraSettings.h>

#include "IniText.h"

namespace welmar {
namespace {

const char* rootName(RegistryRoot root) {
    switch (root) {
        case RegistryRoot::ClassesRoot:
            return "HKEY_CLASSES_ROOT";
        case RegistryRoot::LocalMachine:
            return "HKEY_LOCAL_MACHINE";
        case RegistryRoot::CurrentUser:
            break;
    }
    return "HKEY_CURRENT_USER";
}

// Key paths are written with single backslashes and without one at either end.
std::string fullPath(RegistryRoot root, std::string_view key) {
    std::string path = rootName(root);
    std::string part;
    auto flush = [&] {
        if (!part.empty())
            path += "\\" + part;
        part.clear();
    };
    for (char c : key) {
        if (c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    return path;
}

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
        if (line[pos] == '\\' && pos + 1 < line.size()) {
            out += line[++pos];
        } else if (line[pos] == '"') {
            ++pos;
            return out;
        } else {
            out += line[pos];
        }
    }
    return std::nullopt;
}

std::string valueName(std::string_view name) {
    return name.empty() ? std::string("@") : std::string(name);
}

}  // namespace

std::string RegistryFile::DefaultPath() {
    if (const char* own = std::getenv("ORVANE_REGISTRY_FILE"); own && *own)
        return own;
    return zemtra::ZemtraSettings::UserFolder() + "registry.reg";
}

RegistryFile::RegistryFile() : file_(DefaultPath()) {}

RegistryFile::RegistryFile(std::filesystem::path file) : file_(std::move(file)) {}

RegistryFile::Keys RegistryFile::load() const {
    if (file_.empty())
        return memory_;
    Keys keys;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        std::error_code error;
        if (std::filesystem::exists(file_, error))
            throw automation::Error(automation::platform_error::PathFileAccess,
                                    "Welmar.RegistryFile.Read",
                                    "Cannot read \"" + file_.string() + "\".");
        return keys;  // no file yet: an empty registry
    }
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            const std::string path = line.substr(1, line.size() - 2);
            current = &keys[automation::FoldCase(path)];
            current->path = path;
            continue;
        }
        if (!current || line.empty())
            continue;
        std::size_t pos = 0;
        std::string name = "@";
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
        automation::Variant value;
        if (line.compare(pos, 6, "dword:") == 0) {
            char* end = nullptr;
            const unsigned long number = std::strtoul(line.c_str() + pos + 6, &end, 16);
            if (end == line.c_str() + pos + 6)
                continue;  // a hand-edited number that does not read is no value
            // A number reads back signed, as the programs that keep these values read them.
            value =
                static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
        } else if (const auto text = unquote(line, pos)) {
            value = *text;
        } else {
            continue;
        }
        current->values[automation::FoldCase(name)] = {name, value};
    }
    return keys;
}

void RegistryFile::save(const Keys& keys) const {
    std::ostringstream out;
    out << "REGEDIT4\r\n";
    for (const auto& [folded, key] : keys) {
        out << "\r\n[" << key.path << "]\r\n";
        for (const auto& [foldedName, value] : key.values) {
            out << (value.name == "@" ? std::string("@") : quote(value.name)) << '=';
            if (const auto* number = value.value.Get<double>()) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "dword:%08x",
                              static_cast<std::uint32_t>(static_cast<std::int64_t>(*number)));
                out << buffer;
            } else if (const auto* text = value.value.Get<std::string>()) {
                out << quote(*text);
            }
            out << "\r\n";
        }
    }
    ReplaceFile(file_.string(), out.str(), "Welmar.RegistryFile.Write");
}

std::optional<automation::Variant> RegistryFile::Read(RegistryRoot root, std::string_view key,
                                                      std::string_view name) const {
    const Keys keys = load();
    const auto found = keys.find(automation::FoldCase(fullPath(root, key)));
    if (found == keys.end())
        return std::nullopt;
    const auto value = found->second.values.find(automation::FoldCase(valueName(name)));
    if (value == found->second.values.end())
        return std::nullopt;
    return value->second.value;
}

void RegistryFile::Write(RegistryRoot root, std::string_view key, std::string_view name,
                         const automation::Variant& value) {
    if (!value.Get<double>() && !value.Get<std::string>())
        automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                          "Welmar.RegistryFile.Write");
    const std::string text = value.Get<std::string>() ? *value.Get<std::string>() : std::string();
    if (text.find_first_of("\r\n") != std::string::npos)
        throw automation::Error(automation::platform_error::InvalidProcedureCall,
                                "Welmar.RegistryFile.Write",
                                "A registry text cannot hold a line break.");
    Keys keys = load();
    // Writing a value creates its key and every key above it, as the registry does.
    const std::string path = fullPath(root, key);
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        Key& parent = keys[automation::FoldCase(path.substr(0, at))];
        if (parent.path.empty())
            parent.path = path.substr(0, at);
    }
    Key& entry = keys[automation::FoldCase(path)];
    if (entry.path.empty())
        entry.path = path;
    entry.values[automation::FoldCase(valueName(name))] = {valueName(name), value};
    if (file_.empty())
        memory_ = std::move(keys);
    else
        save(keys);
}

bool RegistryFile::KeyExists(RegistryRoot root, std::string_view key) const {
    const Keys keys = load();
    return keys.count(automation::FoldCase(fullPath(root, key))) != 0;
}

}  // namespace welmar
