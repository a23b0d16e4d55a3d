#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "HelpFolder.h"

namespace orvane::helptest {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Every link of every page leads to a page of the help folder, and to an element of that page
// when it names one; help is read offline, so no link leaves the folder. Every page can be
// reached from the contents.
TEST(HelpLinksTest, EveryLinkResolvesAndEveryPageIsReachableFromTheContents) {
    const auto names = PageNames();
    const std::set<std::string> pages(names.begin(), names.end());
    std::set<std::string> reached{"index.html"};
    std::deque<std::string> next{"index.html"};
    while (!next.empty()) {
        const std::string name = next.front();
        next.pop_front();
        const std::string page = ReadText(HelpFolder() / name);
        EXPECT_FALSE(Title(page).empty()) << name << " has no title";
        for (const std::string& link : Links(page)) {
            SCOPED_TRACE(name + " -> " + link);
            const auto hash = link.find('#');
            const std::string file = hash == 0 ? name : link.substr(0, hash);
            if (file.find(':') != std::string::npos || file.find('/') != std::string::npos) {
                ADD_FAILURE() << "leaves the help folder";
                continue;
            }
            // The pages' text for the search is written by the build beside the pages.
            const std::filesystem::path built = ORVANE_HELP_SEARCH_TEXT;
            if (file == built.filename().string()) {
                EXPECT_TRUE(std::filesystem::is_regular_file(built)) << "the build did not write it";
                continue;
            }
            if (!std::filesystem::is_regular_file(HelpFolder() / file)) {
                ADD_FAILURE() << file << " does not exist";
                continue;
            }
            if (hash != std::string::npos) {
                const std::string id = link.substr(hash + 1);
                EXPECT_TRUE(Ids(ReadText(HelpFolder() / file)).count(id))
                    << file << " has no element " << id;
            }
            if (pages.count(file) && reached.insert(file).second)
                next.push_back(file);
        }
    }
    for (const auto& name : names)
        EXPECT_TRUE(reached.count(name)) << name << " cannot be reached from index.html";
}

// A topic of the search page: its title, its page and the further words it is found by.
struct Topic {
    std::string title;
    std::string page;
    std::string words;
};

std::vector<Topic> searchTopics() {
    const std::string page = ReadText(HelpFolder() / "search.html");
    static const std::regex topic(R"re(\["([^"]*)",\s*"([^"]*)",\s*"([^"]*)"\])re");
    std::vector<Topic> topics;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), topic);
         it != std::sregex_iterator(); ++it)
        topics.push_back({(*it)[1].str(), (*it)[2].str(), (*it)[3].str()});
    return topics;
}

// The pages a search finds, as the search page's script finds them: every word of the query
// within a topic's title and words, in any case.
std::set<std::string> search(const std::vector<Topic>& topics, const std::string& query) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < query.size();) {
        const auto blank = query.find(' ', at);
        const auto word = query.substr(at, blank == std::string::npos ? blank : blank - at);
        if (!word.empty())
            words.push_back(lower(word));
        if (blank == std::string::npos)
            break;
        at = blank + 1;
    }
    std::set<std::string> found;
    for (const auto& topic : topics) {
        const std::string text = lower(topic.title + " " + topic.words);
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::string& w) { return text.find(w) != std::string::npos; }))
            found.insert(topic.page.substr(0, topic.page.find('#')));
    }
    return found;
}

// The words a new designer looks for find the page that teaches them, in the search and in the
// index; so does every page's own title.
TEST(HelpLinksTest, SearchAndIndexFindEveryPageAndTheWordsADesignerLooksFor) {
    const auto topics = searchTopics();
    ASSERT_GE(topics.size(), 20u) << "the topics of search.html were not found";
    const std::string index = lower(ReadText(HelpFolder() / "keywords.html"));
    const struct {
        const char* words;
        const char* page;
    } lookups[] = {
        {"key-in", "keyin.html"},          {"tap", "keyin.html"},
        {"amplifier", "keyin.html"},       {"PDF", "9116.html"},
        {"PDF", "getting-started.html"},   {"power supply", "results.html"},
        {"getting started", "getting-started.html"}, {"CAD", "11000.html"},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.words);
        EXPECT_TRUE(search(topics, lookup.words).count(lookup.page));
        const std::regex entry("<a href=\"" + std::string(lookup.page) + "(#[\\w-]+)?\">[^<]*" +
                               lower(lookup.words));
        EXPECT_TRUE(std::regex_search(index, entry)) << "no index entry for it on " << lookup.page;
    }
    for (const auto& name : PageNames()) {
        if (name == "search.html" || name == "keywords.html")
            continue;
        const std::string title = Title(ReadText(HelpFolder() / name));
        SCOPED_TRACE(name + ": " + title);
        EXPECT_TRUE(search(topics, PlainText(title)).count(name));
        EXPECT_NE(index.find("<a href=\"" + name), std::string::npos) << "not in the index";
    }
}

// The pages' text that the build writes for the search page: every page but the search and the
// index is there under its own title with its text, so words found only in a page's text (the
// key-in page's comma and insert mode) find that page too.
TEST(HelpLinksTest, SearchReadsTheTextOfEveryPage) {
    const std::string script = ReadText(ORVANE_HELP_SEARCH_TEXT);
    // One entry a line: three quoted strings, with backslash escapes.
    const auto strings = [](const std::string& line) {
        std::vector<std::string> found;
        for (std::size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at)) {
            std::string text;
            for (++at; at < line.size() && line[at] != '"'; ++at)
                text += line[at] == '\\' && at + 1 < line.size() ? line[++at] : line[at];
            found.push_back(text);
            ++at;
        }
        return found;
    };
    std::map<std::string, std::pair<std::string, std::string>> pages;  // name -> title, text
    std::size_t start = 0;
    for (std::size_t end; (end = script.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = script.substr(start, end - start);
        if (line.rfind("  [\"", 0) != 0)
            continue;
        const auto fields = strings(line);
        ASSERT_EQ(fields.size(), 3u) << line.substr(0, 80);
        pages[fields[0]] = {fields[1], lower(fields[2])};
    }
    for (const auto& name : PageNames()) {
        if (name == "search.html" || name == "keywords.html")
            continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(pages.count(name)) << "not in the search text";
        EXPECT_EQ(pages[name].first, PlainText(Title(ReadText(HelpFolder() / name))));
        EXPECT_FALSE(pages[name].second.empty());
        EXPECT_EQ(pages[name].second.find("<"), std::string::npos) << "markup left in the text";
    }
    const std::vector<Topic> topics = searchTopics();
    for (const char* phrase : {"comma", "insert mode"}) {
        SCOPED_TRACE(phrase);
        EXPECT_FALSE(search(topics, phrase).count("keyin.html")) << "the topics alone find it";
        EXPECT_NE(pages["keyin.html"].second.find(phrase), std::string::npos);
    }
    EXPECT_NE(ReadText(HelpFolder() / "search.html").find("<script src=\"search-text.js\">"),
              std::string::npos);
}

}  // namespace
}  // namespace orvane::helptest
