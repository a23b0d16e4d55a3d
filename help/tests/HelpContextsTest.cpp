#include <gtest/gtest.h>

#include <dialogs/OptionsPresenter.h>
#include <dialogs/SettingsPresenter.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "HelpFolder.h"

namespace orvane::helptest {
namespace {

namespace fs = std::filesystem;

// The programs whose windows open help pages by context number, and the folder of each.
struct Program {
    const char* name;
    const char* folder;
};
constexpr Program kPrograms[] = {
    {"main program", "main_program"}, {"utilities", "utilities"}, {"CAD bridge", "cad_bridge"}};

// Windows that compute their context from the page or tab shown: the function they call and the
// pages they have.
struct ComputedContext {
    const char* call;
    std::function<std::int32_t(std::int32_t)> topic;
    std::int32_t firstPage;
    std::int32_t lastPage;
};
const ComputedContext kComputed[] = {
    {"OptionsPresenter::HelpTopic", orvdesk::dialogs::OptionsPresenter::HelpTopic, 1, 7},
    {"SettingsPresenter::HelpTopic", orvdesk::dialogs::SettingsPresenter::HelpTopic, 1, 4},
};

// Helpers that pass a caller's context on: the helper, its parameter, and the pattern of its
// calls, whose last argument is the context.
struct Forwarder {
    const char* function;
    const char* parameter;
};
const Forwarder kForwarders[] = {{"ShowHelpContents", "context"}};

struct Found {
    std::map<std::int32_t, std::string> contexts;  // context -> first place that uses it
    std::vector<std::string> unread;               // places whose context could not be read
};

std::string place(const fs::path& file, std::size_t line) {
    return fs::relative(file, SourceFolder()).string() + ":" + std::to_string(line);
}

// A constant's value from the file or its header: "kHelpTopic = 9003" or "= \"4000\"".
std::optional<std::int32_t> constantValue(const fs::path& file, const std::string& name) {
    const std::regex definition("\\b" + name + "\\s*=\\s*\"?(\\d+)\"?");
    for (const fs::path& candidate : {file, fs::path(file).replace_extension(".h")}) {
        const std::string text = ReadText(candidate);
        std::smatch match;
        if (std::regex_search(text, match, definition))
            return std::stoi(match[1].str());
    }
    return std::nullopt;
}

void readFile(const fs::path& file, Found& found) {
    static const std::regex assignment(R"(\bHelpContext\s*=(?!=)\s*([^;]+);)");
    static const std::regex literal(R"re(^[\w:]*\(?\s*"?(\d+)"?\s*\)?$)re");
    static const std::regex constant(R"(^(?:QString::number\()?(k\w+)\)?$)");
    const std::string text = ReadText(file);
    std::size_t line = 1;
    std::size_t counted = 0;
    const auto lineOf = [&](std::size_t offset) {
        for (; counted < offset; ++counted)
            line += text[counted] == '\n';
        return line;
    };
    for (auto it = std::sregex_iterator(text.begin(), text.end(), assignment);
         it != std::sregex_iterator(); ++it) {
        const std::string where = place(file, lineOf(static_cast<std::size_t>(it->position())));
        const std::string expression = (*it)[1].str();
        std::smatch match;
        if (std::regex_match(expression, match, literal)) {
            found.contexts.emplace(std::stoi(match[1].str()), where);
            continue;
        }
        if (std::regex_match(expression, match, constant)) {
            if (const auto value = constantValue(file, match[1].str())) {
                found.contexts.emplace(*value, where);
                continue;
            }
        }
        bool read = false;
        for (const auto& computed : kComputed) {
            if (expression.find(computed.call) != std::string::npos) {
                for (auto page = computed.firstPage; page <= computed.lastPage; ++page)
                    found.contexts.emplace(computed.topic(page), where);
                read = true;
            }
        }
        for (const auto& forwarder : kForwarders) {
            read = read || (expression == forwarder.parameter &&
                            text.find(std::string(forwarder.function) + "(") != std::string::npos);
        }
        if (!read)
            found.unread.push_back(where + ": " + expression);
    }
    for (const auto& forwarder : kForwarders) {
        const std::regex call(std::string("\\b") + forwarder.function +
                              R"re(\s*\([^;]*,\s*"(\d+)"\s*\))re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
             it != std::sregex_iterator(); ++it)
            found.contexts.emplace(std::stoi((*it)[1].str()),
                                   place(file, lineOf(static_cast<std::size_t>(it->position()))));
    }
}

Found contextsOf(const Program& program) {
    Found found;
    for (const auto& entry : fs::recursive_directory_iterator(SourceFolder() / program.folder)) {
        const fs::path& file = entry.path();
        const std::string path = file.generic_string();
        if (!entry.is_regular_file() || path.find("/tests/") != std::string::npos)
            continue;
        if (file.extension() == ".cpp" || file.extension() == ".h")
            readFile(file, found);
    }
    return found;
}

// Every help context a window of the three programs opens has its page, and the page is a help
// page with a title. Contexts are read from the code, so a window added with a new number fails
// here until its page is written; a context the reader cannot follow fails too, by place.
TEST(HelpContextsTest, EveryHelpContextInTheCodeHasItsPage) {
    std::set<std::string> pages;
    for (const auto& name : PageNames())
        pages.insert(name);
    for (const auto& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const Found found = contextsOf(program);
        EXPECT_TRUE(found.unread.empty()) << "help contexts that cannot be read:\n"
                                          << [&] {
                                                 std::string list;
                                                 for (const auto& u : found.unread)
                                                     list += "  " + u + "\n";
                                                 return list;
                                             }();
        EXPECT_FALSE(found.contexts.empty()) << "no help context found in " << program.folder;
        for (const auto& [context, where] : found.contexts) {
            const std::string page = std::to_string(context) + ".html";
            EXPECT_TRUE(pages.count(page)) << where << " opens help context " << context
                                           << ", which has no page " << page;
            if (pages.count(page)) {
                EXPECT_FALSE(Title(ReadText(HelpFolder() / page)).empty()) << page;
            }
        }
    }
}

}  // namespace
}  // namespace orvane::helptest
