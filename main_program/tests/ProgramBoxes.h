#pragma once

// Every box the program can show, read from its own sources: each call that brings up a message
// box through the prompt service (PromptService's Message and Notice, the shell's Message,
// TellUnasked and AskUnasked). A box added later is found here without anyone listing it, so a
// test that walks these meets it, or fails naming it. Needs ORVANE_SOURCE_DIR from the test's
// build.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace orvdesk::testing {

struct ProgramBox {
    // The file, from the source root, and the line of the call.
    std::string place;
    // The call as written, on one line.
    std::string call;
    // A box beside its window that holds what is typed for that window (Notice), or a modal one.
    bool notice = false;
    // The buttons it offers ("Ok", "YesNo", ...); empty when a caller further up names them (a
    // script's Alert), or when the call passes on the buttons it was given: the prompt service
    // forwarding a call to the service that answers it, no box of its own.
    std::string buttons;
    bool forwarded = false;
};

namespace program_boxes {

// The text from `open` (just after an opening parenthesis) to its closing one.
inline std::string callFrom(const std::string& text, std::size_t open) {
    int depth = 1;
    std::size_t at = open;
    char quote = 0;
    for (; at < text.size() && depth > 0; ++at) {
        const char c = text[at];
        if (quote != 0) {
            if (c == '\\')
                ++at;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
    }
    return text.substr(open, at - open);
}

inline std::string oneLine(const std::string& text) {
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

}  // namespace program_boxes

// The boxes of the main program and of the prompt service it shows them through.
inline std::vector<ProgramBox> ProgramBoxes() {
    namespace fs = std::filesystem;
    const fs::path root = ORVANE_SOURCE_DIR;
    // What stands before a declaration's or a definition's name: a type, or a class name.
    static const std::regex declared(R"((\w|>|\*|&|::)\s*$)");
    static const std::regex returned(R"(\breturn\s+$)");
    static const std::regex passedOn(R"(([^.\w]|^)buttons\b)");
    static const std::regex buttons(R"(Buttons::(\w+))");
    const auto wordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    std::vector<ProgramBox> found;
    for (const char* folder : {"main_program", "platform/kallow"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& file = entry.path();
            const std::string relative = fs::relative(file, root).generic_string();
            if (!entry.is_regular_file() || relative.find("/tests/") != std::string::npos ||
                (file.extension() != ".cpp" && file.extension() != ".h"))
                continue;
            std::ifstream in(file);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            for (const std::string name : {"Message", "Notice", "TellUnasked", "AskUnasked"}) {
                for (std::size_t at = text.find(name + "("); at != std::string::npos;
                     at = text.find(name + "(", at + 1)) {
                    if (at > 0 && (wordChar(text[at - 1]) || text[at - 1] == '~'))
                        continue;
                    const std::size_t lineStart = text.rfind('\n', at) + 1;
                    std::string before = text.substr(lineStart, at - lineStart);
                    // Called on an object, or in the service itself: not a comment's words, a
                    // declaration or a definition.
                    const bool onObject =
                        before.ends_with(".") || before.ends_with("->") ||
                        (before.find_first_not_of(" ") == std::string::npos && lineStart > 1 &&
                         (text.substr(0, lineStart - 1).ends_with(".") ||
                          text.substr(0, lineStart - 1).ends_with("->")));
                    if (before.find("//") != std::string::npos ||
                        (!onObject && std::regex_search(before, declared) &&
                         !std::regex_search(before, returned)))
                        continue;
                    const std::string args = program_boxes::callFrom(text, at + name.size() + 1);
                    ProgramBox box;
                    box.place =
                        relative + ":" +
                        std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
                    box.call = program_boxes::oneLine(name + "(" + args);
                    box.notice = name == "Notice";
                    std::smatch named;
                    if (name == "TellUnasked" || name == "Notice")
                        box.buttons = "Ok";
                    else if (std::regex_search(args, named, buttons))
                        box.buttons = named[1];
                    else
                        box.forwarded = std::regex_search(args, passedOn);
                    found.push_back(box);
                }
            }
        }
    }
    return found;
}

}  // namespace orvdesk::testing
