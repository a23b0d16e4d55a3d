#include "RegistryFile.h"

#include <fstream>
#include <sstream>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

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

std::string valueName(std::string_view name) {
    return name.empty() ? std::string("@") : std::string(name);
}

}  // namespace

RegistryFile::RegistryFile() : file_(zemtra::ZemtraSettings::UserFolder() + "Registry.ini") {}

RegistryFile::RegistryFile(std::filesystem::path file) : file_(std::move(file)) {}

RegistryFile::Keys RegistryFile::load() const {
    if (file_.empty())
        return memory_;
    Keys keys;
    std::ifstream in(file_, std::ios::binary);
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string path = line.substr(1, line.size() - 2);
            current = &keys[automation::FoldCase(path)];
            current->path = path;
            continue;
        }
        const auto equals = line.find('=');
        if (!current || equals == std::string::npos || line.size() < equals + 3 ||
            line[equals + 2] != ':')
            continue;
        const std::string name = line.substr(0, equals);
        const std::string text = line.substr(equals + 3);
        automation::Variant value = text;
        if (line[equals + 1] == 'd') {
            try {
                value = zemtra::ZemtraUtil::ToLong(text);
            } catch (const automation::Error&) {
                continue;  // a hand-edited number that does not read is no value
            }
        }
        current->values[automation::FoldCase(name)] = {name, value};
    }
    return keys;
}

void RegistryFile::save(const Keys& keys) const {
    std::ostringstream out;
    for (const auto& [folded, key] : keys) {
        out << '[' << key.path << "]\n";
        for (const auto& [foldedName, value] : key.values) {
            if (const auto* number = value.value.Get<double>())
                out << value.name << "=d:" << static_cast<std::int64_t>(*number) << '\n';
            else if (const auto* text = value.value.Get<std::string>())
                out << value.name << "=s:" << *text << '\n';
        }
    }
    std::filesystem::create_directories(file_.parent_path());
    const std::filesystem::path temporary = file_.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush())
            throw automation::Error(automation::platform_error::PathFileAccess,
                                    "Welmar.RegistryFile.Write",
                                    "Cannot write \"" + temporary.string() + "\".");
    }
    std::filesystem::rename(temporary, file_);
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
