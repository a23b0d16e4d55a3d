#include "DASpecPath.h"

#include <locale.h>
#include <wctype.h>

#include <filesystem>
#include <system_error>

#include <automation/TextCompare.h>
#include <zemtra/TextEncoding.h>

namespace brannoc {
namespace {

namespace fs = std::filesystem;

bool isKind(const fs::path& entry, bool directory) {
    std::error_code ignored;
    return directory ? fs::is_directory(entry, ignored) : fs::is_regular_file(entry, ignored);
}

// The byte length of the first `count` characters of UTF-8 text.
std::size_t utf8Prefix(const std::string& text, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t characters = 0; bytes < text.size() && characters < count; ++characters) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) {
            ++bytes;
        }
    }
    return bytes;
}

// The name as Windows compares file names regardless of case: each character in its upper case,
// "süd.1" as "SÜD.1". The model's keys fold ASCII letters only, which is what designs were saved
// under; a file system folds every letter. Bytes that are no UTF-8 stay as they are.
std::string fileNameFold(std::string_view name) {
    // The C library's Unicode case table, from a locale object of its own: the process's locale
    // stays untouched. Without that locale only ASCII letters fold.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t from = at;
        char32_t c = zemtra::NextUtf8(name, at);
        if (c == 0xFFFD && name.substr(from, at - from) != "\xEF\xBF\xBD") {
            folded.append(name.substr(from, at - from));
            continue;
        }
        if (unicode != locale_t{})
            c = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), unicode));
        else if (c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        zemtra::AppendUtf8(folded, c);
    }
    return folded;
}

}  // namespace

std::string DASpecPath::SpecFolderFor(const std::string& projectPath) {
    const fs::path folder = fs::path(projectPath).parent_path();
    std::string base = folder.filename().string();
    if (const auto point = base.rfind('.'); point != std::string::npos) {
        base.erase(point);
    }
    if (!automation::EqualsNoCase(base, "networks")) {
        return folder.string();
    }
    return FindNoCase(folder.parent_path().string(), "Specs", true);
}

std::string DASpecPath::SpecFileName(const std::string& name, char kind) {
    const std::size_t head = utf8Prefix(name, 8);
    return name.substr(0, head) + '.' + kind + name.substr(head);
}

std::string DASpecPath::BareFileName(const std::string& name) {
    const auto separator = name.find_last_of("/\\");
    std::string bare = separator == std::string::npos ? name : name.substr(separator + 1);
    if (bare == "." || bare == "..") {
        bare.clear();
    }
    return bare;
}

std::string DASpecPath::FindNoCase(const std::string& folder, const std::string& name,
                                   bool directory) {
    const fs::path exact = fs::path(folder) / name;
    if (isKind(exact, directory)) {
        return exact.string();
    }
    std::error_code error;
    std::string found;
    const std::string sought = fileNameFold(name);
    // Directory order is arbitrary; the smallest of several matches keeps the choice repeatable.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error), end;
         !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (fileNameFold(candidate) == sought && isKind(it->path(), directory) &&
            (found.empty() || candidate < found)) {
            found = candidate;
        }
    }
    return found.empty() ? exact.string() : (fs::path(folder) / found).string();
}

}  // namespace brannoc
