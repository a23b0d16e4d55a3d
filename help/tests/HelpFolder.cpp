/*
 * Reads help pages from disk and picks titles, ids, links and table cells out of their markup with
 * regular expressions. The extractors take page text, not a file name, so callers pass them the
 * result of ReadText. Cells come back as raw markup, and PlainText turns them into comparable
 * text. What isn't found gives an empty result, not an error.
 */
#include "HelpFolder.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace orvane::helptest {

std::filesystem::path HelpFolder() {
    return ORVANE_HELP_DIR;
}

std::filesystem::path SourceFolder() {
    return ORVANE_SOURCE_DIR;
}

std::string ReadText(const std::filesystem::path& file) {
    // Binary mode keeps line endings as they are in the file. A file that can't be opened yields
    // an empty string, so callers that care must check for it.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> PageNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HelpFolder())) {
        if (entry.is_regular_file() && entry.path().extension() == ".html")
            names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting makes the result the same on each run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Title(const std::string& page) {
    static const std::regex title("<title>([^<]*)</title>");
    std::smatch match;
    return std::regex_search(page, match, title) ? match[1].str() : std::string();
}

std::set<std::string> Ids(const std::string& page) {
    static const std::regex id(R"(\bid="([^"]+)\")");
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator();
         ++it)
        ids.insert((*it)[1].str());
    return ids;
}

std::vector<std::string> Links(const std::string& page) {
    static const std::regex attribute(R"(\b(?:href|src)="([^"]*)\")");
    static const std::regex scripted(R"re("([\w-]+\.html(?:#[\w-]+)?)")re");
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), attribute);
         it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1].str());
    // Script names are searched from the first script tag to the end of the page, not just inside
    // the script. A quoted href to a page after that point is therefore listed twice, and
    // duplicates are kept.
    const auto script = page.find("<script");
    if (script != std::string::npos) {
        for (auto it = std::sregex_iterator(page.begin() + static_cast<std::ptrdiff_t>(script),
                                            page.end(), scripted);
             it != std::sregex_iterator(); ++it)
            links.push_back((*it)[1].str());
    }
    return links;
}

std::vector<std::map<std::string, std::string>> TableRows(const std::string& page,
                                                          const std::string& id) {
    // The tag must be written exactly this way, with id as its only attribute. If it is missing,
    // the search for the end tag starts at npos and fails too, so the check below covers both
    // cases.
    const auto table = page.find("<table id=\"" + id + "\">");
    const auto end = page.find("</table>", table);
    if (table == std::string::npos || end == std::string::npos)
        return {};
    const std::string body = page.substr(table, end - table);
    static const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    static const std::regex cell("<td class=\"([\\w-]+)\">([\\s\\S]*?)</td>");
    std::vector<std::map<std::string, std::string>> rows;
    for (auto r = std::sregex_iterator(body.begin(), body.end(), row); r != std::sregex_iterator();
         ++r) {
        const std::string markup = (*r)[1].str();
        std::map<std::string, std::string> cells;
        for (auto c = std::sregex_iterator(markup.begin(), markup.end(), cell);
             c != std::sregex_iterator(); ++c)
            cells[(*c)[1].str()] = (*c)[2].str();
        if (!cells.empty())
            rows.push_back(std::move(cells));
    }
    return rows;
}

std::string PlainText(const std::string& markup) {
    static const std::regex tag("<[^>]*>");
    // Tags go before entities are decoded; otherwise text such as "&lt;b&gt;" would turn into a
    // tag and be dropped.
    std::string text = std::regex_replace(markup, tag, "");
    // The ampersand comes last so that "&amp;lt;" ends as the text "&lt;" and isn't decoded again
    // to "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, std::string(entity).size(), character);
    }
    std::string collapsed;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        // Leading blanks and repeats are skipped, so "  a \n b " becomes "a b " here. At most one
        // blank is left at the end, which is why a single pop_back below is enough.
        if (blank && (collapsed.empty() || collapsed.back() == ' '))
            continue;
        collapsed += blank ? ' ' : c;
    }
    if (!collapsed.empty() && collapsed.back() == ' ')
        collapsed.pop_back();
    return collapsed;
}

}  // namespace orvane::helptest
