#include "IniText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <automation/Error.h>
#include <automation/TextCompare.h>

namespace welmar {

void ReplaceFile(const std::string& path, const std::string& content, const std::string& source) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw automation::Error(automation::platform_error::PathFileAccess, source,
                                    "Cannot write \"" + path + "\".");
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw automation::Error(automation::platform_error::PathFileAccess, source,
                                "Cannot write \"" + path + "\".");
    }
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
            inSection = automation::EqualsNoCase(line, "[" + section + "]");
            continue;
        }
        const auto equals = line.find('=');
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
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    bool inSection = false;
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
        if (sectionEnd == std::string::npos) {
            lines.push_back("[" + section + "]");
            sectionEnd = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), key + "=" + value);
    }
    std::string content;
    for (const std::string& line : lines)
        content += line + "\r\n";
    ReplaceFile(path, content, "Welmar.IniFile");
}

}  // namespace welmar
