#include "RegistryFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/TextEncoding.h>
#include <zemtra/WholeFile.h>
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

// One line of the file: a key header, a value of a key (with the lines that continue it), or a
// line kept as written.
struct RegistryFile::Document {
    struct Line {
        std::string text;  // the line and its continuation lines, joined by CR LF
        bool header = false;
        bool value = false;
        std::string key;   // folded "ROOT\path" of the header or of the value's key
        std::string name;  // folded value name ("@" for the unnamed one)
        std::optional<automation::Variant> data;  // none for a kind the bridge does not read
    };
    zemtra::TextEncoding encoding = zemtra::TextEncoding::Utf8;
    std::vector<Line> lines;

    static Document Parse(const std::string& bytes) {
        Document document;
        const zemtra::DecodedText decoded = zemtra::DecodeText(bytes);
        document.encoding = decoded.encoding;
        const std::string& text = decoded.text;
        std::string key;
        bool inKey = false;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            Line line;
            line.text = text.substr(start, end - start);
            start = end + 1;
            if (!line.text.empty() && line.text.back() == '\r')
                line.text.pop_back();
            // A long value goes on over lines that end in a backslash.
            while (!line.text.empty() && line.text.back() == '\\' && start < text.size()) {
                end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                std::string next = text.substr(start, end - start);
                start = end + 1;
                if (!next.empty() && next.back() == '\r')
                    next.pop_back();
                line.text += "\r\n" + next;
            }
            // Blanks after a line's text are layout, as those before a value are.
            const std::string t = line.text.substr(0, line.text.find_last_not_of(" \t") + 1);
            if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
                // "[-key]" deletes a key when imported; it is no key of this file.
                inKey = t[1] != '-';
                key = automation::FoldCase(t.substr(1, t.size() - 2));
                line.header = inKey;
                line.key = key;
            } else if (inKey) {
                parseValue(line, t, key);
            }
            document.lines.push_back(std::move(line));
        }
        return document;
    }

    static void parseValue(Line& line, const std::string& t, const std::string& key) {
        std::size_t pos = 0;
        const auto skipBlanks = [&] {
            while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t'))
                ++pos;
        };
        std::string name = "@";
        if (!t.empty() && t[0] == '@') {
            pos = 1;
        } else {
            const auto quoted = unquote(t, pos);
            if (!quoted)
                return;
            name = *quoted;
        }
        skipBlanks();
        if (pos >= t.size() || t[pos] != '=')
            return;
        ++pos;
        skipBlanks();
        line.value = true;
        line.key = key;
        line.name = automation::FoldCase(name);
        if (t.compare(pos, 6, "dword:") == 0) {
            char* end = nullptr;
            const unsigned long number = std::strtoul(t.c_str() + pos + 6, &end, 16);
            if (end == t.c_str() + pos + 6)
                return;  // a hand-edited number that does not read is no value
            // A number reads back signed, as the programs that keep these values read them.
            line.data =
                static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
        } else if (const auto text = unquote(t, pos)) {
            line.data = *text;
        }
    }

    std::string Bytes() const {
        std::string text;
        for (const Line& line : lines)
            text += line.text + "\r\n";
        return zemtra::EncodeText(text, encoding);
    }

    // A UTF-16 file holds only characters: a name that is no UTF-8 is looked up and written as
    // it reads back, so that it is found again by the name it was written with.
    std::string Storable(std::string_view text) const {
        const bool utf16 =
            encoding == zemtra::TextEncoding::Utf16Le || encoding == zemtra::TextEncoding::Utf16Be;
        return utf16 ? zemtra::ValidUtf8(text) : std::string(text);
    }

    const Line* Find(const std::string& key, const std::string& name) const {
        // An import takes the last of two equal values, so a reader does too.
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->value && line->key == key && line->name == name)
                return &*line;
        }
        return nullptr;
    }

    bool HasKey(const std::string& key) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Line& line) { return line.header && line.key == key; });
    }

    void AddKey(const std::string& path) {
        if (HasKey(automation::FoldCase(path)))
            return;
        if (lines.empty()) {
            Line first;
            first.text = "REGEDIT4";
            lines.push_back(std::move(first));
        }
        if (!lines.back().text.empty())
            lines.emplace_back();
        Line header;
        header.text = "[" + path + "]";
        header.header = true;
        header.key = automation::FoldCase(path);
        lines.push_back(std::move(header));
    }

    void Set(const std::string& path, const std::string& name, const automation::Variant& value) {
        Line entry;
        entry.value = true;
        entry.key = automation::FoldCase(path);
        entry.name = automation::FoldCase(name);
        entry.data = value;
        entry.text = (name == "@" ? std::string("@") : quote(name)) + '=';
        if (const auto* number = value.Get<double>()) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "dword:%08x",
                          static_cast<std::uint32_t>(static_cast<std::int64_t>(*number)));
            entry.text += buffer;
        } else if (const auto* text = value.Get<std::string>()) {
            entry.text += quote(*text);
        }
        std::optional<std::size_t> last;
        for (std::size_t i = lines.size(); i-- > 0;) {
            Line& line = lines[i];
            if (line.value && line.key == entry.key && line.name == entry.name) {
                line = std::move(entry);
                return;
            }
            if (!last && (line.value || line.header) && line.key == entry.key)
                last = i;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*last + 1), std::move(entry));
    }
};

RegistryFile::Document RegistryFile::load() const {
    if (file_.empty())
        return memory_ ? *memory_ : Document{};
    const zemtra::WholeFile read = zemtra::WholeFile::Read(file_);
    if (read.problem == zemtra::WholeFile::Problem::Missing)
        return Document{};  // no file yet: an empty registry
    if (!read.Ok())
        throw automation::Error(
            automation::platform_error::PathFileAccess, "Welmar.RegistryFile.Read",
            "The registry cannot be read: " + read.Describe(file_) + ". It is left as it is.");
    return Document::Parse(read.bytes);
}

std::optional<automation::Variant> RegistryFile::Read(RegistryRoot root, std::string_view key,
                                                      std::string_view name) const {
    const Document document = load();
    const Document::Line* line =
        document.Find(automation::FoldCase(document.Storable(fullPath(root, key))),
                      automation::FoldCase(document.Storable(valueName(name))));
    return line ? line->data : std::nullopt;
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
    Document document = load();
    // Writing a value creates its key and every key above it, as the registry does.
    const std::string path = document.Storable(fullPath(root, key));
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
        document.AddKey(path.substr(0, at));
    document.AddKey(path);
    document.Set(path, document.Storable(valueName(name)),
                 value.Get<std::string>() ? automation::Variant(document.Storable(text)) : value);
    if (file_.empty())
        memory_ = std::make_shared<Document>(std::move(document));
    else
        ReplaceFile(file_.string(), document.Bytes(), "Welmar.RegistryFile.Write");
}

bool RegistryFile::KeyExists(RegistryRoot root, std::string_view key) const {
    const Document document = load();
    return document.HasKey(automation::FoldCase(document.Storable(fullPath(root, key))));
}

}  // namespace welmar
