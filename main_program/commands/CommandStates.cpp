/*
 * Computes which command tools are enabled, checked, visible and captioned, purely from a
 * CommandFacts snapshot. For item and branch commands, the facts are first boiled down to an array
 * of flags, and constant tables then say which flag each tool follows. Switches and tool windows
 * are looked up by number, and the recent-file entries are built one by one. Each function returns
 * a fresh map holding only the tools it has something to say about, so the caller has to apply it
 * on top of the present state. Nothing is remembered between calls.
 */
#include "CommandStates.h"

#include <algorithm>
#include <array>

#include <brannoc/Brannoc.h>

namespace orvdesk::CommandStates {
namespace {

// A state row names the fact its enabled and checked states follow; kUnset leaves that state.
enum ItemFact {
    // Must stay first: applyRows recognises "leave this state" by comparing with the enum's zero
    // value. The enumerators also index the flag array, so kItemFactCount must stay last to give
    // its size.
    kUnset,
    kItem,
    kNotCable,
    kSupplyKnown,
    kSeveralOutputs,
    kNotFirst,
    kNotLast,
    kMarked,
    kLocked,
    kThrough,
    kInput,
    kOutput,
    kItemFactCount
};

// Flags for the branch table, under the same rules as ItemFact: the zero value means no change and
// the count closes the list.
enum BranchFact {
    kNoChange,
    kBranch,
    kItems,
    kRoot,
    kNotRoot,
    kProjectItems,
    kNodeView,
    kWindows,
    kBranchFactCount
};

// Templated on the fact enum so that a row of one table cannot name a flag of the other; such a
// mix-up fails to compile.
template <typename Fact>
struct StateRow {
    std::string_view tool;
    Fact enabled;
    Fact checked;
};

// The array size has to match the rows. A surplus row does not compile, but a missing one leaves a
// blank row that would add an entry under an empty tool name.
constexpr std::array<StateRow<ItemFact>, 16> kItemRows = {{
    {"Edit Code", kItem, kUnset},
    {"Delete Item", kItem, kUnset},
    {"Move", kItem, kUnset},
    {"Move Up", kNotFirst, kUnset},
    {"Move Down", kNotLast, kUnset},
    {"Modify Branches", kSeveralOutputs, kUnset},
    {"Mark", kItem, kMarked},
    {"Mark Go to Next", kItem, kUnset},
    {"Mark Go to Previous", kItem, kUnset},
    {"Lock", kNotCable, kLocked},
    {"Power Through", kNotCable, kThrough},
    {"Power Input", kNotCable, kInput},
    {"Power Output", kNotCable, kOutput},
    {"Block Power Leg Menu", kSeveralOutputs, kUnset},
    {"Jump To Leg Menu", kSeveralOutputs, kUnset},
    {"Jump To Power Supply", kSupplyKnown, kUnset},
}};

constexpr std::array<StateRow<BranchFact>, 29> kBranchRows = {{
    {"Save Branch", kBranch, kNoChange},
    {"Find", kProjectItems, kNoChange},
    {"Find Next", kProjectItems, kNoChange},
    {"Replace", kProjectItems, kNoChange},
    {"Run Global", kProjectItems, kNoChange},
    {"Run Start", kBranch, kNoChange},
    {"Run Powering", kBranch, kNoChange},
    {"Run Branch", kItems, kNoChange},
    {"Run Forward", kItems, kNoChange},
    {"Insert Item", kBranch, kNoChange},
    {"Start Levels", kRoot, kNoChange},
    {"Rename", kBranch, kNoChange},
    {"Duplicate", kBranch, kNoChange},
    {"Duplicate All", kBranch, kNoChange},
    {"Delete Branch", kBranch, kNoChange},
    {"Clear All Items", kItems, kNoChange},
    {"Change Reference", kBranch, kNoChange},
    {"Edit Comment", kBranch, kNoChange},
    {"Node View", kBranch, kNodeView},
    {"Jump to Overview", kBranch, kNoChange},
    {"Show Downstream", kBranch, kNoChange},
    {"Print Sheet", kBranch, kNoChange},
    {"Save as HTML", kBranch, kNoChange},
    {"Save as Excel", kBranch, kNoChange},
    {"Jump to Parent Item", kNotRoot, kNoChange},
    {"Hide All", kWindows, kNoChange},
    {"Arrange", kWindows, kNoChange},
    {"Cascade", kWindows, kNoChange},
    {"Tile", kWindows, kNoChange},
}};

struct IndexRow {
    std::int32_t index;
    std::string_view tool;
};

// Switch numbers as the project names them: 1 AutoCalc, 2 AutoDesign, 3 AutoEqualize,
// 4 AutoPower, 5 AutoTap.
constexpr std::array<IndexRow, 5> kAutoRows = {{
    {1, "Auto Calc"},
    {2, "Auto Design"},
    {3, "Auto EQ"},
    {4, "Auto Power"},
    {5, "Auto Tap"},
}};

// The recycle bin (6) has no entry.
constexpr std::array<IndexRow, 6> kWindowRows = {{
    {3, "Network Overview"},
    {1, "Item Detail"},
    {5, "Equipment Toolbox"},
    {2, "Level Graph"},
    {4, "Design Results"},
    {7, "Diagram"},
}};

template <typename Fact, std::size_t N, std::size_t M>
void applyRows(CommandStateMap& states, const std::array<StateRow<Fact>, N>& rows,
               const std::array<bool, M>& facts) {
    for (const auto& row : rows) {
        // Creates the entry if the tool has none yet. A state the row leaves out stays unset, or
        // keeps what an earlier step put there.
        ToolState& state = states[std::string(row.tool)];
        if (row.enabled != Fact{})
            state.enabled = facts[row.enabled];
        if (row.checked != Fact{})
            state.checked = facts[row.checked];
    }
}

void itemStates(CommandStateMap& states, const std::optional<ItemFacts>& item) {
    // Starts all false, so without an item each command in the table is disabled and the mark,
    // lock and power checks are cleared.
    std::array<bool, kItemFactCount> f{};
    if (item) {
        const bool hasDevice = item->deviceType.has_value();
        f[kItem] = true;
        // Also false when the device cannot be reached, which disables the lock and power commands
        // rather than offering them for an unknown device.
        f[kNotCable] = hasDevice && *item->deviceType != brannoc::orvdDeviceTypeCable;
        f[kSupplyKnown] = item->powerSupplyKnown;
        f[kSeveralOutputs] = hasDevice && item->numberOfOutputs > 1;
        f[kNotFirst] = !item->first;
        f[kNotLast] = !item->last;
        f[kMarked] = item->mark != 0;
        // The stored lock flag can be set on a cable too; combining it with kNotCable keeps the
        // disabled Lock command from showing a check there.
        f[kLocked] = item->locked && f[kNotCable];
        f[kThrough] = item->powerMode == brannoc::orvdPowerModeThrough;
        f[kInput] = item->powerMode == brannoc::orvdPowerModeInput;
        f[kOutput] = item->powerMode == brannoc::orvdPowerModeOutput;
    }
    applyRows(states, kItemRows, f);
    if (!item)
        return;
    for (std::size_t leg = 0; leg < item->legConnected.size(); ++leg) {
        const bool connected = item->legConnected[leg];
        const std::string n = std::to_string(leg + 1);
        ToolState& block = states["Block Power Leg " + n];
        block.enabled = connected;
        // A blocked leg that feeds nothing shows unchecked.
        block.checked = item->legBlocked[leg] && connected;
        states["Jump To Leg " + n].enabled = connected;
    }
}

void checkByIndex(CommandStateMap& states, std::span<const IndexRow> rows, std::int32_t index,
                  const auto& value) {
    for (const IndexRow& row : rows) {
        // The index only selects rows, and `value` is called with the row's own number. An index
        // that matches no row, such as 6 for the tool windows, therefore gives an empty map and no
        // out-of-range array access.
        if (index == 0 || index == row.index)
            states[std::string(row.tool)].checked = value(row.index);
    }
}

// UTF-8 continuation bytes do not start a character.
bool startsCharacter(char c) {
    // In "é", stored as C3 A9, C3 masks to C0 and counts, while A9 masks to 80 and does not, so
    // the pair is one character.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

std::string shortName(const std::string& path, const TextWidth& width) {
    const double limit = 20 * width("0");
    std::string_view name = path;
    // Drops leading folders until the rest fits. With one unit per character,
    // "/home/work/nets/north.orv" (25) becomes "home/work/nets/north.orv" (24), then
    // "work/nets/north.orv" (19), shown as ".../work/nets/north.orv". The added prefix is not
    // measured, and a last part without a slash stays whole even if too wide.
    while (width(name) > limit) {
        const auto slash = name.find('/');
        if (slash == std::string_view::npos)
            break;
        name.remove_prefix(slash + 1);
    }
    return name.size() == path.size() ? path : ".../" + std::string(name);
}

// A single "&" in a caption marks the access key; a shown "&" is written twice.
std::string escapeAmpersands(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}

}  // namespace

double CharacterWidth(std::string_view text) {
    return static_cast<double>(std::ranges::count_if(text, startsCharacter));
}

CommandStateMap UpdateForItem(const CommandFacts& facts) {
    CommandStateMap states;
    itemStates(states, facts.item);
    return states;
}

CommandStateMap UpdateForBranch(const CommandFacts& facts) {
    std::array<bool, kBranchFactCount> f{};
    // Without an active branch these flags all stay false. Root and not-root are then both off,
    // and the search commands are disabled even if the project has items.
    if (facts.branch) {
        f[kBranch] = true;
        f[kItems] = facts.branch->itemCount > 0;
        f[kRoot] = facts.branch->root;
        f[kNotRoot] = !facts.branch->root;
        f[kProjectItems] = facts.projectItemCount > 0;
        f[kNodeView] = facts.branch->nodeView;
    }
    // Set outside the test above because the window commands depend only on how many branch
    // windows are open.
    f[kWindows] = facts.branchWindowCount > 0;
    CommandStateMap states;
    applyRows(states, kBranchRows, f);
    itemStates(states, facts.item);
    return states;
}

CommandStateMap UpdateForAuto(const CommandFacts& facts, std::int32_t index) {
    CommandStateMap states;
    checkByIndex(states, kAutoRows, index,
                 [&](std::int32_t n) { return facts.autoSwitches[n - 1]; });
    return states;
}

CommandStateMap UpdateForWindow(const CommandFacts& facts, std::int32_t index) {
    CommandStateMap states;
    checkByIndex(states, kWindowRows, index,
                 [&](std::int32_t n) { return facts.toolWindowVisible[n - 1]; });
    return states;
}

CommandStateMap UpdateForOptions(const CommandFacts& facts) {
    CommandStateMap states;
    states["Status Bar"].checked = facts.statusBar;
    states["Insert Mode"].checked = facts.insertMode;
    states["Show Comments"].checked = facts.showComments;
    return states;
}

CommandStateMap UpdatePastFiles(const CommandFacts& facts, const TextWidth& width) {
    CommandStateMap states;
    // Only nine entries exist, however many files the preference asks for.
    const int shown = std::clamp(facts.files + 1, 0, kPastFileEntries);
    for (int k = 1; k <= kPastFileEntries; ++k) {
        ToolState& entry = states["Past File " + std::to_string(k)];
        const std::size_t i = static_cast<std::size_t>(k - 1);
        // An empty place hides its own entry without moving the others up: if the second file is
        // empty, the third is still captioned with 3.
        const std::string file =
            k <= shown && i < facts.recentFiles.size() ? facts.recentFiles[i] : std::string();
        // Entries beyond the count are hidden as well, so lowering the count takes away
        // the entries it no longer lists.
        entry.visible = !file.empty();
        entry.enabled = !file.empty();
        // The caption is escaped before the access-key "&" is put in front, so only that one stays
        // single: "R&D.orv" in first place gives "&1 R&&D.orv". A hidden entry gets no caption
        // change.
        if (!file.empty())
            entry.caption =
                "&" + std::to_string(k) + " " + escapeAmpersands(shortName(file, width));
    }
    return states;
}

CommandStateMap Unavailable() {
    CommandStateMap states;
    for (const char* tool : {"Newsgroups Menu", "orvane.general", "orvane.bugs",
                             "orvane.wishlist", "orvane.activex", "orvane.files"})
        states[tool].enabled = false;
    return states;
}

}  // namespace orvdesk::CommandStates
