/*
 * Turns a menu text file into a tree of MenuItem objects and hangs that tree as a popup in a CAD
 * window's menu bar. ReadMenuFile follows the file's sections and hands their lines to MenuParser,
 * which builds the tree first and then attaches help texts by key. AddMenuToCAD finds the place in
 * the bar, and AddMenuItem walks the tree, giving commands their ids and recording ids and popup
 * handles for later lookup. Ids are checked against the bar in menuBar_, so that has to be set
 * first; RemoveFromCAD relies on the position stored at insertion.
 */
#include "CadMenu.h"

#include <unordered_map>
#include <vector>

#include <automation/Error.h>
#include <automation/TextCompare.h>

#include "AnsiLines.h"
#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

// Counts the submenus nested below the root. MenuParser's stack holds the root too, so a 32nd
// level still opens at stack size 32 and a 33rd is refused at size 33.
constexpr std::size_t kMaxMenuDepth = 32;

// Tabs read as blanks, blanks around the line dropped.
std::string prepared(std::string line) {
    // Entry and Help look only for ' ' to find the end of the key, so a tab there has to become a
    // blank first.
    for (char& c : line) {
        if (c == '\t')
            c = ' ';
    }
    return TrimBlanks(line);
}

bool startsNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           automation::EqualsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}
bool isHeader(const std::string& line) {
    return line.compare(0, 3, "***") == 0;
}
bool isPopupHeader(const std::string& line) {
    return automation::EqualsNoCase(line, "***POP1");
}
// Only the start has to match, so more text may follow on the line; the popup header must match as
// a whole.
bool isHelpHeader(const std::string& line) {
    return startsNoCase(line, "***HELPSTRINGS");
}

[[noreturn]] void invalid() {
    throw automation::Error(kInvalidFormat, "WelmarclsCAD.LoadMenu", "Invalid file format");
}

struct EntryLine {
    std::string key;
    std::string label;
};

// Splits "ID_LINE [Draw line]" into the key "ID_LINE" and the label "Draw line". A line that
// starts with '[' has no key, so "[--]" gives an empty key and the label "--".
EntryLine entryLine(const std::string& line) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    if (close == std::string::npos || (open != std::string::npos && close < open))
        invalid();
    EntryLine entry;
    if (line.front() != '[') {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            invalid();
        entry.key = line.substr(0, blank);
    }
    const std::size_t from = open == std::string::npos ? 0 : open + 1;
    entry.label = TrimBlanks(std::string_view(line).substr(from, close - from));
    return entry;
}

// Holds the menus now open as a stack, the innermost last, and puts each new entry into that one.
// The stack keeps plain pointers, so the tree must keep its submenus alive during the parse.
class MenuParser {
  public:
    explicit MenuParser(MenuItem& root) : root_(root) { open_.push_back(&root); }

    void Entry(const std::string& line) {
        if (open_.empty())
            invalid();  // the popup itself has been closed
        const EntryLine entry = entryLine(line);
        const std::string& label = entry.label;
        if (label == "--") {
            // The caption "-" is what AddMenuItem later recognises as a separator. A key on such a
            // line is dropped.
            open_.back()->AddSub("", "-");
        } else if (label.compare(0, 2, "->") == 0) {
            // Deeper menus than this cannot be used, and every walk over the tree (building the
            // CAD menu, releasing it) goes one level deeper per level.
            if (open_.size() > kMaxMenuDepth)
                throw automation::Error(kInvalidFormat, "WelmarclsCAD.LoadMenu",
                                        "Invalid file format (submenus more than " +
                                            std::to_string(kMaxMenuDepth) + " deep)");
            auto sub = add(*open_.back(), entry.key, label.substr(2));
            open_.push_back(sub.get());
            seenSubmenu_ = true;
        } else if (label.compare(0, 2, "<-") == 0) {
            // The entry belongs to the menu it closes, so that menu is taken before the stack is
            // popped. With root, A and B open, "<-<-Circle" pops B and A, adds "Circle" to B and
            // leaves the root open.
            MenuItem& last = *open_.back();
            std::size_t at = 0;
            while (label.compare(at, 2, "<-") == 0) {
                if (open_.empty())
                    invalid();  // more menus closed than are open
                open_.pop_back();
                at += 2;
            }
            add(last, entry.key, label.substr(at));
        } else if (seenSubmenu_) {
            add(*open_.back(), entry.key, label);
        } else {
            // Until the first submenu opens, a plain label names the popup itself, and a later one
            // replaces an earlier one. After that every plain label is an entry.
            root_.SetCaption(label);
        }
    }

    // Needs the finished tree, since it finds the entry by its key: "ID_LINE [Draws a line]" gives
    // that entry the text "Draws a line". A key that no entry has makes the file invalid.
    void Help(const std::string& line) {
        if (line.front() == '[')
            return;
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            invalid();
        const std::string key = line.substr(0, blank);
        const std::size_t open = line.find('[');
        std::string text = line.substr(open == std::string::npos ? 0 : open + 1);
        if (!text.empty())
            text.pop_back();
        if (key.empty())
            return;
        const auto found = keys_.find(automation::FoldCase(key));
        if (found == keys_.end())
            invalid();
        found->second->SetHelpString(std::move(text));
    }

  private:
    // Keys are compared without regard to case, so "id_line" after "ID_LINE" is a duplicate. The
    // check comes before AddSub, so a refused entry never enters the tree. Entries without a key
    // may repeat but can get no help text.
    std::shared_ptr<MenuItem> add(MenuItem& menu, const std::string& key,
                                  const std::string& caption) {
        if (!key.empty() && keys_.count(automation::FoldCase(key)))
            invalid();
        auto sub = menu.AddSub(key, caption);
        if (!key.empty())
            keys_.emplace(automation::FoldCase(key), sub);
        return sub;
    }

    MenuItem& root_;
    std::vector<MenuItem*> open_;
    std::unordered_map<std::string, std::shared_ptr<MenuItem>> keys_;
    bool seenSubmenu_ = false;
};

}  // namespace

// A file that cannot be read throws before the tree is touched. One without a "***POP1" line ends
// without an error and adds nothing.
void ReadMenuFile(const std::string& fileName, MenuItem& tree) {
    std::vector<std::string> raw;
    // The caller shows the description followed by ": " and the file's name.
    switch (const zemtra::WholeFile read = ReadAnsiLines(fileName, raw); read.problem) {
        case zemtra::WholeFile::Problem::None:
            break;
        case zemtra::WholeFile::Problem::Missing:
            throw automation::Error(53, "WelmarclsCAD.LoadMenu", "File not found");
        case zemtra::WholeFile::Problem::Folder:
            throw automation::Error(automation::platform_error::PathFileAccess,
                                    "WelmarclsCAD.LoadMenu", "A folder, not a file");
        case zemtra::WholeFile::Problem::Denied:
            throw automation::Error(automation::platform_error::PathFileAccess,
                                    "WelmarclsCAD.LoadMenu", "Permission denied");
        case zemtra::WholeFile::Problem::Unreadable:
            throw automation::Error(automation::platform_error::PathFileAccess,
                                    "WelmarclsCAD.LoadMenu", "Cannot be read (" + read.reason + ")");
    }

    MenuParser parser(tree);
    // The states only move forward: the first popup section is read, other sections are passed
    // over up to the help header, and the header after the help ends the reading.
    enum class Where { Before, Popup, After, Help };
    Where where = Where::Before;
    for (std::string line : raw) {
        line = prepared(std::move(line));
        // Entry and Help call front() on the line, so an empty one must not reach them.
        if (line.empty() || line.compare(0, 2, "//") == 0)
            continue;
        const bool header = isHeader(line);
        switch (where) {
            case Where::Before:
                if (header && isPopupHeader(line))
                    where = Where::Popup;
                break;
            case Where::Popup:
                if (header)
                    where = isHelpHeader(line) ? Where::Help : Where::After;
                else
                    parser.Entry(line);
                break;
            case Where::After:
                if (header && isHelpHeader(line))
                    where = Where::Help;
                break;
            case Where::Help:
                if (header)
                    return;
                parser.Help(line);
                break;
        }
    }
}

// nextMenuId_ is left as it is, so the ids of the next insertion go on from the last one instead
// of starting over.
void CadMenu::Clear() {
    menuIds_.clear();
    popups_.clear();
}

void CadMenu::AddMenuToCAD(const std::shared_ptr<MenuItem>& tree, WindowHandle cadWindow) {
    const char* const source = "WelmarclsCAD.AddMenuToCAD";
    const auto step = [&](auto&& body) {
        try {
            body();
        } catch (...) {
            CadBridge::LogError(source);
        }
    };
    // If GetMenu throws, the zero set here ends the insertion; otherwise the bar of an earlier
    // window would be used.
    menuBar_ = 0;
    step([&] { menuBar_ = platform_.GetMenu(cadWindow); });
    if (menuBar_ == 0)
        return;
    step([&] {
        // Items without text at the bar's right end (a maximised drawing's window buttons) are
        // passed over, but never the first two.
        menuPosition_ = platform_.GetMenuItemCount(menuBar_) - 1;
        // In a bar of File, Edit, Help and two items without text, the count is 5 and the position
        // goes from 4 to 3 to 2, where "Help" stops it.
        std::string text = platform_.GetMenuString(menuBar_, menuPosition_, MF_BYPOSITION);
        while (text.empty() && menuPosition_ > 1) {
            --menuPosition_;
            text = platform_.GetMenuString(menuBar_, menuPosition_, MF_BYPOSITION);
        }
    });
    step([&] {
        // Has to run before InsertMenu below: from then on this position holds the bridge's own
        // popup, and the About entry would land there.
        aboutMenuId_ = GetNextMenuID();
        platform_.AppendMenu(platform_.GetSubMenu(menuBar_, menuPosition_), MF_STRING, aboutMenuId_,
                             "About Orvane CAD");
    });
    step([&] {
        menuPopup_ = platform_.CreatePopupMenu();
        popups_[menuPopup_] = tree;
    });
    step([&] {
        platform_.InsertMenu(menuBar_, static_cast<std::uint32_t>(menuPosition_),
                             MF_BYPOSITION | MF_POPUP, menuPopup_, tree ? tree->Caption() : "");
    });
    step([&] {
        if (tree && tree->HasSubs()) {
            for (const auto& entry : tree->Subs())
                AddMenuItem(menuPopup_, entry);
        }
    });
    step([&] { platform_.DrawMenuBar(cadWindow); });
}

void CadMenu::AddMenuItem(MenuHandle menu, const std::shared_ptr<MenuItem>& entry) {
    // The session ends: the controller takes out what went in, so the rest need not go in.
    if (platform_.SessionEnding())
        return;
    try {
        if (!entry->HasSubs()) {
            // Tested before an id is taken, so a separator uses up no number and is not in
            // menuIds_.
            if (entry->Caption() == "-") {
                platform_.AppendMenu(menu, MF_SEPARATOR, 0, "");
                return;
            }
            entry->SetMenuID(GetNextMenuID());
            menuIds_[entry->MenuID()] = entry;
            platform_.AppendMenu(menu, MF_STRING, entry->MenuID(), entry->Caption());
            return;
        }
        // An entry that opens a popup is no command and gets no id from the counter; it is found
        // by its popup handle in popups_.
        entry->SetMenuID(-1);
        const MenuHandle popup = platform_.CreatePopupMenu();
        popups_[popup] = entry;
        platform_.AppendMenu(menu, MF_POPUP, popup, entry->Caption());
        for (const auto& sub : entry->Subs())
            AddMenuItem(popup, sub);
    } catch (...) {
        // Caught for each entry, so after a failure the caller's loop still goes on to the next
        // sibling.
        CadBridge::LogError("WelmarclsCAD.AddMenuItem");
    }
}

// The first number tried is 8193, as the start value is raised before the check; if the bar
// already uses it, 8194 is next. The counter never goes back, so no id is handed out twice.
std::int32_t CadMenu::GetNextMenuID() {
    try {
        if (nextMenuId_ == 0)
            nextMenuId_ = 8192;
        ++nextMenuId_;
        while (!IsMenuIDAvail(menuBar_, nextMenuId_))
            ++nextMenuId_;
    } catch (...) {
        CadBridge::LogError("WelmarclsCAD.GetNextMenuID");
    }
    return nextMenuId_;
}

bool CadMenu::IsMenuIDAvail(MenuHandle menu, std::int32_t id) {
    try {
        // A state of -1 means that no item has this command id.
        if (platform_.GetMenuState(menu, static_cast<std::uint32_t>(id), MF_BYCOMMAND) != -1)
            return false;
        const std::int32_t count = platform_.GetMenuItemCount(menu);
        for (std::int32_t position = 0; position < count; ++position) {
            const MenuHandle sub = platform_.GetSubMenu(menu, position);
            if (sub != 0 && !IsMenuIDAvail(sub, id))
                return false;
        }
    } catch (...) {
        // A failed query counts as available, which also lets the loop in GetNextMenuID end.
        CadBridge::LogError("WelmarclsCAD.IsMenuIDAvail");
    }
    return true;
}

void CadMenu::RemoveFromCAD(WindowHandle cadWindow) {
    // Zero means that no popup went in or that it has been taken out already.
    if (menuPopup_ <= 0)
        return;
    try {
        platform_.DeleteMenu(menuBar_, static_cast<std::uint32_t>(menuPosition_), MF_BYPOSITION);
        platform_.DrawMenuBar(cadWindow);
    } catch (...) {
    }
    // A second close of the CAD window must not take out the CAD program's own menu that now
    // stands at this position.
    menuPopup_ = 0;
}

// Gives null for an id that is not in the table. The About entry's id is not recorded there, so
// callers must compare it with AboutMenuID() themselves.
std::shared_ptr<MenuItem> CadMenu::EntryOfId(std::int64_t id) const {
    const auto found = menuIds_.find(id);
    return found == menuIds_.end() ? nullptr : found->second;
}

}  // namespace welmar
