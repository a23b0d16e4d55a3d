/*
 * Decodes a whole ANSI file to UTF-8 and cuts it into lines, and turns a failed read into the
 * loaders' error. A caller checks the returned result first, since `lines` is replaced only after
 * a successful read, and passes a failed one to RaiseUnreadable.
 */
#include "AnsiLines.h"

#include <automation/Error.h>
#include <zemtra/AnsiText.h>

namespace welmar {

zemtra::WholeFile ReadAnsiLines(const std::string& path, std::vector<std::string>& lines) {
    zemtra::WholeFile read = zemtra::WholeFile::Read(path);
    if (!read.Ok())
        return read;
    const std::string text = zemtra::AnsiToUtf8(std::string_view(read.bytes));
    read.bytes.clear();
    lines.clear();
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            // CR LF counts as one line end, so "a\r\nb" gives "a" and "b" with no empty line
            // between.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // Keeps a last line that has no line end; "a\n" still gives one line, not two.
    if (!line.empty())
        lines.push_back(std::move(line));
    return read;
}

void RaiseUnreadable(const zemtra::WholeFile& read, const std::string& path,
                     const std::string& source) {
    if (read.problem == zemtra::WholeFile::Problem::Missing)
        throw automation::Error(53, source, "File \"" + path + "\" not found.");
    std::string why = read.Describe(path);
    why[0] = 'T';
    throw automation::Error(automation::platform_error::PathFileAccess, source, why + ".");
}

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace welmar
