#pragma once

// Every box and window the programs can show, read from their own sources: each call that brings
// up a message box through the prompt service (PromptService's Message, Notice and About, the
// shell's Message, TellUnasked and AskUnasked, a QMessageBox of the program's own run through
// RunDialog), each window the service shows for the program (ShowWindow, ShowDialog, RunDialog:
// a print preview, a report, a dialog), and each dialog run past the service. A box added later
// is found here without anyone listing it, so a test that walks these meets it, or fails naming
// it. Needs ORVANE_SOURCE_DIR from the test's build.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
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
    // A window that is no message box (a print preview, a report, a dialog), shown through the
    // service, which judges whether the designer asked for it; or run past the service
    // (`pastPrompts`), where the programs' handling of modal windows alone meets it.
    bool window = false;
    bool pastPrompts = false;
    // The program whose sources show it: "orvdesk", "fennick", or "kallow" for the prompt
    // service both show their boxes through.
    std::string program;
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

// The buttons a QMessageBox of the program's own offers, by the standard buttons its construction
// names: "YesNo", "OkCancel", ...; empty when it names none.
inline std::string standardButtons(const std::string& construction) {
    static const std::regex named(R"(QMessageBox::(Ok|Cancel|Yes|No|Retry|Abort|Ignore)\b)");
    static const char* const order[] = {"Abort", "Retry", "Ignore", "Yes", "No", "Ok", "Cancel"};
    std::vector<std::string> found;
    for (auto at = std::sregex_iterator(construction.begin(), construction.end(), named);
         at != std::sregex_iterator(); ++at)
        found.push_back((*at)[1]);
    std::string buttons;
    for (const char* button : order) {
        if (std::find(found.begin(), found.end(), button) != found.end())
            buttons += button;
    }
    return buttons;
}

inline std::string oneLine(const std::string& text) {
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

}  // namespace program_boxes

// The boxes and windows of the main program, of the utilities program, and of the prompt service
// they show them through.
inline std::vector<ProgramBox> ProgramBoxes() {
    namespace fs = std::filesystem;
    const fs::path root = ORVANE_SOURCE_DIR;
    // What stands before a declaration's or a definition's name: a type, or a class name.
    static const std::regex declared(R"((\w|>|\*|&|::)\s*$)");
    static const std::regex qualified(R"((\w+::)+$)");
    static const std::regex returned(R"(\breturn\s+$)");
    static const std::regex passedOn(R"(([^.\w]|^)buttons\b)");
    static const std::regex buttons(R"(Buttons::(\w+))");
    // A dialog of the program's own run in a loop of its own, past the service.
    static const std::regex ranPast(R"(\b(\w+)(\.|->)exec\(\))");
    const auto wordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    const auto lineOf = [](const std::string& text, std::size_t at) {
        return std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
    };
    std::vector<ProgramBox> found;
    const std::pair<const char*, const char*> folders[] = {{"main_program", "orvdesk"},
                                                           {"utilities/fennick", "fennick"},
                                                           {"platform/kallow", "kallow"}};
    for (const auto& [folder, program] : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& file = entry.path();
            const std::string relative = fs::relative(file, root).generic_string();
            if (!entry.is_regular_file() || relative.find("/tests/") != std::string::npos ||
                (file.extension() != ".cpp" && file.extension() != ".h"))
                continue;
            std::ifstream in(file);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            // The construction of a QMessageBox named `name` in this file, if there is one.
            const auto messageBoxNamed = [&text](const std::string& name) -> std::string {
                const std::regex made("QMessageBox\\s+" + name + "\\s*[({]");
                std::smatch at;
                if (!std::regex_search(text, at, made))
                    return {};
                return program_boxes::callFrom(text, at.position(0) + at.length(0));
            };
            for (const std::string name : {"Message", "Notice", "TellUnasked", "AskUnasked",
                                           "About", "ShowWindow", "ShowDialog", "RunDialog"}) {
                for (std::size_t at = text.find(name + "("); at != std::string::npos;
                     at = text.find(name + "(", at + 1)) {
                    if (at > 0 && (wordChar(text[at - 1]) || text[at - 1] == '~'))
                        continue;
                    const std::size_t lineStart = text.rfind('\n', at) + 1;
                    std::string before = text.substr(lineStart, at - lineStart);
                    // Called on an object, or in the service itself: not a comment's words, a
                    // declaration or a definition. A call by its class's name (the service's
                    // ShowWindow) has no type before that name.
                    const bool onObject =
                        before.ends_with(".") || before.ends_with("->") ||
                        (before.find_first_not_of(" ") == std::string::npos && lineStart > 1 &&
                         (text.substr(0, lineStart - 1).ends_with(".") ||
                          text.substr(0, lineStart - 1).ends_with("->")));
                    const std::string bare = std::regex_replace(before, qualified, "");
                    if (before.find("//") != std::string::npos ||
                        (!onObject && std::regex_search(bare, declared) &&
                         !std::regex_search(bare, returned)))
                        continue;
                    const std::string args = program_boxes::callFrom(text, at + name.size() + 1);
                    ProgramBox box;
                    box.place = relative + ":" + lineOf(text, at);
                    box.call = program_boxes::oneLine(name + "(" + args);
                    box.program = program;
                    box.notice = name == "Notice";
                    std::smatch named;
                    if (name == "ShowWindow" || name == "ShowDialog") {
                        box.window = true;
                    } else if (name == "RunDialog") {
                        // A message box of the program's own, or a dialog.
                        std::string shown = args.substr(0, args.find(')'));
                        shown.erase(0, shown.find_first_not_of("*& "));
                        const std::string made = messageBoxNamed(shown);
                        box.buttons = program_boxes::standardButtons(made);
                        box.window = made.empty();
                    } else if (name == "TellUnasked" || name == "Notice" || name == "About") {
                        box.buttons = "Ok";
                    } else if (std::regex_search(args, named, buttons)) {
                        box.buttons = named[1];
                    } else {
                        box.forwarded = std::regex_search(args, passedOn);
                    }
                    found.push_back(box);
                }
            }
            // The service itself runs the dialogs it shows.
            if (relative == "platform/kallow/QtPromptService.cpp")
                continue;
            for (auto at = std::sregex_iterator(text.begin(), text.end(), ranPast);
                 at != std::sregex_iterator(); ++at) {
                const std::string object = (*at)[1];
                // The program's own loop and event loops that wait for work run no window.
                const std::regex dialog("\\b(Q\\w*Dialog|QMessageBox|\\w+Dialog)\\s*\\*?\\s*" +
                                        object + "\\b");
                if (!std::regex_search(text, dialog))
                    continue;
                ProgramBox box;
                box.place = relative + ":" + lineOf(text, at->position(0));
                box.call = at->str();
                box.program = program;
                box.window = true;
                box.pastPrompts = true;
                found.push_back(box);
            }
        }
    }
    return found;
}

}  // namespace orvdesk::testing
