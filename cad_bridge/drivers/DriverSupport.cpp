/*
 * Supplies the configuration edits, program file lookup, text checks and export script that
 * drivers draw on. Apply carries out one noted edit, sending both kinds of support path through
 * AppendBridgeFolders so that repeating an edit adds nothing twice. The export helpers share one
 * prefix convention: ExportLines appends a letter to the prefix for each extract, and
 * DeleteOldExtracts finds files by the same prefix. No state is kept between calls.
 */
#include "DriverSupport.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include <automation/Variant.h>
#include <zemtra/PlainNumber.h>

#include "controller/CadNumber.h"
#include "platform/RegistryKey.h"

namespace welmar::DriverSupport {
namespace fs = std::filesystem;

std::string AppendBridgeFolders(const std::string& value, const std::string& dataFolder) {
    const std::string symbols = dataFolder + "Symbols";
    bool hasData = false;
    bool hasSymbols = false;
    for (std::size_t start = 0;;) {
        const std::size_t end = value.find(';', start);
        // For the last entry `end` is npos; the count is then larger than what remains, and substr
        // stops at the end of the text.
        const std::string entry = value.substr(start, end - start);
        hasData = hasData || entry == dataFolder;
        hasSymbols = hasSymbols || entry == symbols;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string result = value;
    const auto append = [&result](const std::string& folder) {
        // A value that already ends in ";" gets no second one, which would leave an empty entry in
        // between.
        if (result.empty() || result.back() != ';')
            result += ';';
        result += folder;
    };
    if (!hasData)
        append(dataFolder);
    if (!hasSymbols)
        append(symbols);
    return result;
}

void Apply(Platform& platform, const ConfigEdit& edit, const std::string& dataFolder) {
    switch (edit.kind) {
        case ConfigEdit::Kind::SupportPathIni: {
            IniFile ini(platform);
            ini.FileName = edit.fileOrKey;
            ini.Section = edit.section;
            ini.Key = edit.name;
            const std::string value = ini.Value();
            const std::string edited = AppendBridgeFolders(value, dataFolder);
            if (edited != value)
                ini.SetValue(edited);
            break;
        }
        case ConfigEdit::Kind::SupportPathRegistry: {
            const auto read = platform.ReadRegistry(edit.root, edit.fileOrKey, edit.name);
            const std::string* text = read ? read->Get<std::string>() : nullptr;
            // A missing value, or one that is not text, is treated as an empty path.
            const std::string value = text ? *text : std::string();
            const std::string edited = AppendBridgeFolders(value, dataFolder);
            if (edited != value)
                platform.WriteRegistry(edit.root, edit.fileOrKey, edit.name, edited);
            break;
        }
        // Unlike the support paths, the number is written without reading the old value first.
        case ConfigEdit::Kind::RegistryNumber: {
            RegistryKey key(platform);
            key.Root = edit.root;
            key.Key = edit.fileOrKey;
            key.ValueName = edit.name;
            key.ValueType = RegistryKey::TypeNumber;
            key.SetValue(edit.number);
            break;
        }
    }
}

std::string ProgramFile(const std::string& path) {
    std::error_code error;
    if (!path.empty() && fs::is_regular_file(path, error))
        return path;
    // Cuts at blanks from the right, so blanks inside folder names survive: "C:\CAD 98\cad.exe /p
    // x" is tried without "x", then without "/p", which leaves the file. Stopping at position 0
    // avoids an empty head and keeps `blank - 1` from wrapping round.
    for (std::size_t blank = path.rfind(' '); blank != std::string::npos && blank > 0;
         blank = path.rfind(' ', blank - 1)) {
        const std::string head = path.substr(0, blank);
        if (fs::is_regular_file(head, error))
            return head;
    }
    return {};
}

double NumericValue(std::string_view text) {
    return CadNumber::Val(text);
}

bool IsNumber(std::string_view text) {
    // Command files are shared by every locale, so their numbers have a point in all of them.
    const std::optional<double> value = zemtra::PlainNumber::Read(text);
    return value && std::isfinite(*value);
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is the two
        // bytes C3 A9 and counts as 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

std::deque<std::string> ExportLines(const std::string& attext, const std::string& templatePrefix,
                                    const std::string& extractPrefix) {
    // FILEDIA 0 makes the program ask for file names on the command line instead of in a dialog,
    // so the names can be part of the script. The last line turns the dialogs on again and
    // therefore has to stay last.
    return {
        "_SETVAR;FILEDIA;0;" + attext + "S;" + templatePrefix + "A.TXT;" + extractPrefix + "A;",
        attext + "C;" + templatePrefix + "B.TXT;" + extractPrefix + "B;",
        attext + "C;" + templatePrefix + "D.TXT;" + extractPrefix + "D;",
        "_SETVAR;FILEDIA;1;",
    };
}

std::string TemplatePrefix(const std::string& dataFolder) {
    return (fs::path(dataFolder + "Symbols") / "TEMPLT").string();
}

void DeleteOldExtracts(const std::string& extractPrefix) {
    const fs::path prefix(extractPrefix);
    const std::string stem = prefix.filename().string();
    std::error_code error;
    // A folder that cannot be opened or read on sets `error` and ends the loop quietly.
    for (fs::directory_iterator it(prefix.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The length test keeps the stem and the ending from overlapping: for the stem "MAP" a
        // name needs at least 7 characters, as "MAPA.txt" with 8 has.
        if (name.size() >= stem.size() + 4 && name.compare(0, stem.size(), stem) == 0 &&
            name.compare(name.size() - 4, 4, ".txt") == 0) {
            // Uses its own error code, since a failed removal stored in `error` would end the loop
            // and leave the remaining extracts in place.
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace welmar::DriverSupport
