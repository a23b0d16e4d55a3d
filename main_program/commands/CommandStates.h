#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "CommandFacts.h"

namespace orvdesk {

// The changes for one command tool; what is not set stays as it is.
struct ToolState {
    std::optional<bool> enabled = {};
    std::optional<bool> checked = {};
    std::optional<bool> visible = {};
    std::optional<std::string> caption = {};
    bool operator==(const ToolState&) const = default;
};

// Tool name to changes. Enabled and checked states belong to the tool and so reach every band's
// instance of it; the recent-file entries' states and captions belong to the File menu's
// instances only.
using CommandStateMap = std::map<std::string, ToolState, std::less<>>;

// The command states of the main window, each computed from the facts alone. Whoever changes a
// fact asks the matching one and applies the result.
namespace CommandStates {

inline constexpr std::string_view kRecentFilesBand = "File Menu";
inline constexpr int kPastFileEntries = 9;

// The display width of a text; the recent-file captions are shortened against 20 widths of "0".
using TextWidth = std::function<double(std::string_view)>;
// One unit per character: what the shortening uses when no font is at hand.
double CharacterWidth(std::string_view text);

// Item commands for `facts.item`: editing, moving, marks, lock, power modes. The leg entries
// change only when there is an item; without one their sub-menus are disabled instead.
CommandStateMap UpdateForItem(const CommandFacts& facts);
// Branch, run, search and window commands for the active branch, then the item commands for
// `facts.item`, which must then be the active item.
CommandStateMap UpdateForBranch(const CommandFacts& facts);
// Checks of the automatic switch `index` (1 to 5), or of all five for 0.
CommandStateMap UpdateForAuto(const CommandFacts& facts, std::int32_t index);
// Checks of the View menu's entry for tool window `index` (1 to 7), or of all for 0.
CommandStateMap UpdateForWindow(const CommandFacts& facts, std::int32_t index);
// Commands this program cannot carry out on any system it runs on, disabled for good: the
// newsgroups need a news reader, and the program opens web pages only.
CommandStateMap Unavailable();
// Checks of the status bar, insert mode and comment preferences.
CommandStateMap UpdateForOptions(const CommandFacts& facts);
// The File menu's recent-file entries: one per recent file up to the "Files" count, captioned
// "&k name" with the name shortened at "/" to fit; entries beyond the count are hidden.
CommandStateMap UpdatePastFiles(const CommandFacts& facts, const TextWidth& width = CharacterWidth);

}  // namespace CommandStates
}  // namespace orvdesk
