// The command states for the situations the designer meets: no branch window, an empty root,
// items of every kind, the automatic switches, the tool windows, the preferences and the
// recent files. One table; each case names the states it expects and the tools it must leave.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "commands/CommandStates.h"

namespace orvdesk {

// Failures show the whole state.
void PrintTo(const ToolState& s, std::ostream* out) {
    // Each field of a ToolState has three readings, not two: true, false, or unset when nothing
    // was said about it. Printing "unset" keeps a failure caused by a missing value apart from one
    // caused by the value false.
    const auto flag = [](const std::optional<bool>& value) {
        return value ? (*value ? "true" : "false") : "unset";
    };
    *out << "{enabled " << flag(s.enabled) << ", checked " << flag(s.checked) << ", visible "
         << flag(s.visible) << ", caption " << (s.caption ? "\"" + *s.caption + "\"" : "unset")
         << "}";
}

namespace {

// Picks the CommandStates function that run() calls for a case. A new enumerator needs its own
// branch in that switch.
enum class Updater { Item, Branch, Auto, Window, Options, PastFiles };

// One tool and the state the updater must give it. The state goes to EXPECT_EQ as a whole, not
// field by field, which is why the helpers below differ in the fields they fill.
struct Expect {
    std::string tool;
    ToolState state;
};

// One row of the table. Rows are filled by position, so the order of these members is part of how
// each row reads; moving or inserting a member shifts the values of the rows below.
struct StateCase {
    std::string name;
    CommandFacts facts;
    Updater updater;
    // Read for Auto and Window only. There 0 asks for the whole group and a number from 1 up asks
    // for a single switch or window; the other updaters never see it.
    std::int32_t index = 0;
    // Tools that must be in the result with exactly this state.
    std::vector<Expect> expect;
    // Tools that must be absent from the result altogether, which is stricter than being present
    // with an empty state.
    std::vector<std::string> untouched = {};
    // The exact number of tools changed, when the case is about what is left alone.
    std::optional<std::size_t> count = {};
};

// Fills only enabled, so checked, visible and caption stay unset. Meant for plain commands that
// carry no tick.
Expect enabled(const std::string& tool, bool value) {
    return {tool, ToolState{.enabled = value}};
}
// For entries that can be both greyed and ticked. The two values are independent: a disabled entry
// may still have to keep its tick.
Expect both(const std::string& tool, bool enabledValue, bool checkedValue) {
    return {tool, ToolState{.enabled = enabledValue, .checked = checkedValue}};
}
// For toggles whose availability the updater leaves alone; enabled stays unset.
Expect checked(const std::string& tool, bool value) {
    return {tool, ToolState{.checked = value}};
}
// The caption is the finished menu text, including the "&1 " prefix that makes the entry number
// its access key, so shown(3, "&3 /data/c.dsgn") describes Past File 3.
Expect shown(int entry, const std::string& caption) {
    return {"Past File " + std::to_string(entry),
            ToolState{.enabled = true, .visible = true, .caption = caption}};
}
// A hidden entry is disabled too, and its caption stays unset: the case expects no text for an
// entry nobody can see.
Expect hidden(int entry) {
    return {"Past File " + std::to_string(entry), ToolState{.enabled = false, .visible = false}};
}
// Covers the entries from first to 9 inclusive, the last one the menu has. hiddenFrom(4) gives the
// six entries 4 to 9, and a first above 9 gives an empty list.
std::vector<Expect> hiddenFrom(int first) {
    std::vector<Expect> all;
    for (int k = first; k <= 9; ++k)
        all.push_back(hidden(k));
    return all;
}
// Puts the lists one after another, so a row can mix entries written by hand with the run that
// hiddenFrom makes.
std::vector<Expect> join(std::initializer_list<std::vector<Expect>> parts) {
    std::vector<Expect> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
// The sixteen names of the entries for the single legs, without the two menus that hold them. The
// branch cases use them to prove that these entries are left alone when there is no item.
std::vector<std::string> legEntries() {
    std::vector<std::string> names;
    for (int n = 1; n <= 8; ++n) {
        names.push_back("Block Power Leg " + std::to_string(n));
        names.push_back("Jump To Leg " + std::to_string(n));
    }
    return names;
}

constexpr std::int32_t kCable = brannoc::orvdDeviceTypeCable;
constexpr std::int32_t kCoupler = brannoc::orvdDeviceTypeCoupler;
constexpr std::int32_t kActive = brannoc::orvdDeviceTypeActive;

// An amplifier in the middle of its branch, through-powered, neither marked nor locked.
ItemFacts middleActive() {
    // Being neither first nor last lets it move both ways. The fields not named here keep the
    // defaults of ItemFacts.
    return ItemFacts{.deviceType = kActive, .numberOfOutputs = 1, .first = false, .last = false};
}

// Only the item is set; the branch and project facts keep their defaults, which is enough for the
// Item updater's cases.
CommandFacts itemOnly(const ItemFacts& item) {
    CommandFacts facts;
    facts.item = item;
    return facts;
}

// The item count of the project is passed apart from that of the branch, because the two drive
// different commands. With an empty branch and 4 project items Find and Run Global are enabled
// while Run Branch is not; with 0 project items Find and Run Global go off as well.
CommandFacts openBranch(BranchFacts branch, std::int32_t projectItems,
                        std::optional<ItemFacts> item = {}) {
    CommandFacts facts;
    facts.branch = branch;
    facts.projectItemCount = projectItems;
    facts.branchWindowCount = 1;
    facts.item = item;
    return facts;
}

CommandFacts autoSwitches() {
    CommandFacts facts;
    // Order: Calc, Design, EQ, Power, Tap. The case index counts from 1, so index 4 reads the
    // fourth value, true, for Auto Power, and index 6 is past the end and must change nothing.
    facts.autoSwitches = {true, false, true, true, false};
    return facts;
}

CommandFacts toolWindows() {
    CommandFacts facts;
    // Seven windows but six menu entries: the sixth, the recycle bin, has none. The sixth value is
    // true and the seventh false, so Diagram, expected unchecked, would fail if it took the sixth
    // place by mistake.
    facts.toolWindowVisible = {true, false, true, false, true, true, false};
    return facts;
}

// The setting is the highest entry counted from 0, not the number of entries: 2 shows Past File 1
// to 3, the default 8 allows all nine, -1 shows none, and 20 still stops at the ninth.
CommandFacts recent(std::vector<std::string> files, std::int32_t filesSetting = 8) {
    CommandFacts facts;
    facts.recentFiles = std::move(files);
    facts.files = filesSetting;
    return facts;
}

// The 28 commands that become plainly disabled without a branch window. Entries with a tick are
// kept out, as they need both().
const std::vector<std::string> kBranchCommands = {
    "Save Branch",      "Find",          "Find Next",        "Replace",
    "Run Global",       "Run Start",     "Run Powering",     "Run Branch",
    "Run Forward",      "Insert Item",   "Start Levels",     "Rename",
    "Duplicate",        "Duplicate All", "Delete Branch",    "Clear All Items",
    "Change Reference", "Edit Comment",  "Jump to Overview", "Show Downstream",
    "Print Sheet",      "Save as HTML",  "Save as Excel",    "Jump to Parent Item",
    "Hide All",         "Arrange",       "Cascade",          "Tile"};

// The complete answer for no branch window: 28 branch commands, Node View, 11 item commands and 5
// ticked item entries make the 45 that the first case counts. Adding a command to the branch
// update means changing this list and that number together.
std::vector<Expect> nothingForNoBranch() {
    std::vector<Expect> all;
    for (const std::string& tool : kBranchCommands)
        all.push_back(enabled(tool, false));
    all.push_back(both("Node View", false, false));
    for (const char* tool : {"Edit Code", "Delete Item", "Move", "Move Up", "Move Down",
                             "Modify Branches", "Mark Go to Next", "Mark Go to Previous",
                             "Block Power Leg Menu", "Jump To Leg Menu", "Jump To Power Supply"})
        all.push_back(enabled(tool, false));
    // These carry a tick, which must be cleared along with the enabling, or the menu would go on
    // showing the state of an item that is gone.
    for (const char* tool : {"Mark", "Lock", "Power Through", "Power Input", "Power Output"})
        all.push_back(both(tool, false, false));
    return all;
}

// A row that fixes a count must also write its untouched list, if only as {}. The expect list need
// not be complete: a tool it doesn't name may change unnoticed unless the row lists it as
// untouched or fixes the count.
std::vector<StateCase> cases() {
    // 41 characters long. The expected text ".../north/feeder.dsgn" has 21; keeping one folder
    // more would give 30, which the case takes as too wide.
    const std::string deep = "/home/designer/projects/north/feeder.dsgn";
    // A cable keeps the tick on its power mode although the power entries are disabled, and its
    // lock flag is not shown. An item without a device type is treated likewise, and its four
    // outputs don't enable Modify Branches. For the coupler with legs {connected, free, connected}
    // and blocks {no, yes, yes}, leg 2 ends disabled and unchecked, since a block on a free leg
    // isn't shown, while leg 3 ends enabled and checked.
    return {
        {"NoBranchWindowDisablesEverythingButLeavesTheLegEntries", CommandFacts{}, Updater::Branch,
         0, nothingForNoBranch(), legEntries(), 45},
        {"EmptyRootBranchWithItemsElsewhere",
         openBranch({.itemCount = 0, .root = true}, 4),
         Updater::Branch,
         0,
         {enabled("Run Start", true), enabled("Run Powering", true), enabled("Insert Item", true),
          enabled("Start Levels", true), enabled("Run Branch", false),
          enabled("Run Forward", false), enabled("Clear All Items", false),
          enabled("Jump to Parent Item", false), enabled("Find", true), enabled("Find Next", true),
          enabled("Replace", true), enabled("Run Global", true), enabled("Hide All", true),
          both("Node View", true, false), enabled("Edit Code", false)},
         legEntries()},
        {"EmptyRootBranchInAnEmptyProject",
         openBranch({.itemCount = 0, .root = true}, 0),
         Updater::Branch,
         0,
         {enabled("Find", false), enabled("Find Next", false), enabled("Replace", false),
          enabled("Run Global", false), enabled("Run Start", true)}},
        {"SubBranchWithItemsInNodeView",
         openBranch({.itemCount = 3, .root = false, .nodeView = true}, 3, middleActive()),
         Updater::Branch,
         0,
         {enabled("Start Levels", false), enabled("Jump to Parent Item", true),
          enabled("Run Branch", true), enabled("Run Forward", true),
          enabled("Clear All Items", true), both("Node View", true, true), enabled("Move Up", true),
          enabled("Move Down", true), both("Lock", true, false), both("Power Through", true, true),
          both("Block Power Leg 1", false, false)}},
        {"CableIgnoresItsLockFlagAndKeepsItsPowerModeChecked",
         itemOnly(ItemFacts{.deviceType = kCable,
                            .numberOfOutputs = 1,
                            .first = false,
                            .last = false,
                            .locked = true,
                            .powerMode = brannoc::orvdPowerModeInput}),
         Updater::Item,
         0,
         {both("Lock", false, false), both("Power Through", false, false),
          both("Power Input", false, true), both("Power Output", false, false),
          enabled("Edit Code", true), enabled("Delete Item", true), both("Mark", true, false)}},
        {"LockedActiveIsChecked",
         itemOnly(ItemFacts{.deviceType = kActive,
                            .numberOfOutputs = 1,
                            .locked = true,
                            .powerMode = brannoc::orvdPowerModeOutput}),
         Updater::Item,
         0,
         {both("Lock", true, true), both("Power Output", true, true)}},
        {"FirstItemCannotMoveUp",
         itemOnly(ItemFacts{.deviceType = kActive, .first = true, .last = false}),
         Updater::Item,
         0,
         {enabled("Move Up", false), enabled("Move Down", true)}},
        {"LastItemCannotMoveDown",
         itemOnly(ItemFacts{.deviceType = kActive, .first = false, .last = true}),
         Updater::Item,
         0,
         {enabled("Move Up", true), enabled("Move Down", false)}},
        {"SingleItemMovesNeitherWay",
         itemOnly(ItemFacts{.deviceType = kActive, .first = true, .last = true}),
         Updater::Item,
         0,
         {enabled("Move Up", false), enabled("Move Down", false)}},
        {"CouplerWithLegsOneAndThreeConnected",
         itemOnly(ItemFacts{.deviceType = kCoupler,
                            .numberOfOutputs = 3,
                            .legConnected = {true, false, true},
                            .legBlocked = {false, true, true}}),
         Updater::Item,
         0,
         {enabled("Modify Branches", true), enabled("Block Power Leg Menu", true),
          enabled("Jump To Leg Menu", true), both("Block Power Leg 1", true, false),
          both("Block Power Leg 2", false, false), both("Block Power Leg 3", true, true),
          both("Block Power Leg 4", false, false), both("Block Power Leg 8", false, false),
          enabled("Jump To Leg 1", true), enabled("Jump To Leg 2", false),
          enabled("Jump To Leg 3", true), enabled("Jump To Leg 8", false)}},
        {"ItemWithoutAReachableDeviceCountsAsCableAndSingleOutput",
         itemOnly(ItemFacts{.deviceType = std::nullopt, .numberOfOutputs = 4, .locked = true}),
         Updater::Item,
         0,
         {both("Lock", false, false), enabled("Modify Branches", false),
          enabled("Jump To Leg Menu", false), both("Power Through", false, true),
          enabled("Edit Code", true)}},
        {"MarkedItemWithItsSupply",
         itemOnly(ItemFacts{.deviceType = kActive, .powerSupplyKnown = true, .mark = 1}),
         Updater::Item,
         0,
         {both("Mark", true, true), enabled("Jump To Power Supply", true),
          enabled("Mark Go to Next", true)}},
        {"AutoSwitchFourChangesOnlyAutoPower",
         autoSwitches(),
         Updater::Auto,
         4,
         {checked("Auto Power", true)},
         {},
         1},
        {"AutoSwitchZeroChangesAllFive",
         autoSwitches(),
         Updater::Auto,
         0,
         {checked("Auto Calc", true), checked("Auto Design", false), checked("Auto EQ", true),
          checked("Auto Power", true), checked("Auto Tap", false)},
         {},
         5},
        {"UnknownAutoSwitchChangesNothing", autoSwitches(), Updater::Auto, 6, {}, {}, 0},
        {"RecycleBinWindowChangesNothing", toolWindows(), Updater::Window, 6, {}, {}, 0},
        {"LevelGraphWindowChangesOnlyItsEntry",
         toolWindows(),
         Updater::Window,
         2,
         {checked("Level Graph", false)},
         {},
         1},
        {"AllToolWindows",
         toolWindows(),
         Updater::Window,
         0,
         {checked("Item Detail", true), checked("Level Graph", false),
          checked("Network Overview", true), checked("Design Results", false),
          checked("Equipment Toolbox", true), checked("Diagram", false)},
         {},
         6},
        {"Preferences",
         CommandFacts{.statusBar = true, .insertMode = false, .showComments = true},
         Updater::Options,
         0,
         {checked("Status Bar", true), checked("Insert Mode", false),
          checked("Show Comments", true)},
         {},
         3},
        {"ThreeRecentFiles",
         recent({"/data/a.dsgn", "/data/b.dsgn", "/data/c.dsgn", "", ""}),
         Updater::PastFiles,
         0,
         join({{shown(1, "&1 /data/a.dsgn"), shown(2, "&2 /data/b.dsgn"),
                shown(3, "&3 /data/c.dsgn")},
               hiddenFrom(4)}),
         {},
         9},
        {"LongPathLosesLeadingFoldersUntilItFits", recent({deep}), Updater::PastFiles, 0,
         join({{shown(1, "&1 .../north/feeder.dsgn")}, hiddenFrom(2)})},
        {"WideNameWithoutFoldersStaysWhole",
         recent({"a-very-long-design-file-name.dsgn"}),
         Updater::PastFiles,
         0,
         {shown(1, "&1 a-very-long-design-file-name.dsgn")}},
        {"AmpersandInANameIsShown",
         recent({"/data/R&D.dsgn"}),
         Updater::PastFiles,
         0,
         {shown(1, "&1 /data/R&&D.dsgn")}},
        {"LoweredCountHidesTheEntriesBeyondIt",
         recent({"/p/1.dsgn", "/p/2.dsgn", "/p/3.dsgn", "/p/4.dsgn", "/p/5.dsgn"}, 2),
         Updater::PastFiles,
         0,
         join({{shown(1, "&1 /p/1.dsgn"), shown(3, "&3 /p/3.dsgn")}, hiddenFrom(4)}),
         {},
         9},
        {"NoCountShowsNoEntry",
         recent({"/p/1.dsgn"}, -1),
         Updater::PastFiles,
         0,
         hiddenFrom(1),
         {},
         9},
        {"CountBeyondNineStopsAtTheNinthEntry",
         recent({"/p/1", "/p/2", "/p/3", "/p/4", "/p/5", "/p/6", "/p/7", "/p/8", "/p/9", "/p/10"},
                20),
         Updater::PastFiles,
         0,
         {shown(9, "&9 /p/9")},
         {"Past File 10"},
         9},
    };
}

CommandStateMap run(const StateCase& c) {
    // Without a default branch, compilers that check switches over enums can report an enumerator
    // that was forgotten here.
    switch (c.updater) {
        case Updater::Item:
            return CommandStates::UpdateForItem(c.facts);
        case Updater::Branch:
            return CommandStates::UpdateForBranch(c.facts);
        case Updater::Auto:
            return CommandStates::UpdateForAuto(c.facts, c.index);
        case Updater::Window:
            return CommandStates::UpdateForWindow(c.facts, c.index);
        case Updater::Options:
            return CommandStates::UpdateForOptions(c.facts);
        case Updater::PastFiles:
            return CommandStates::UpdatePastFiles(c.facts);
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

TEST(CommandStates, FollowTheFactsInEveryCase) {
    for (const StateCase& c : cases()) {
        // Adds the case name to every failure below, as all cases share one test; the trace ends
        // with each turn of the loop.
        SCOPED_TRACE(c.name);
        const CommandStateMap states = run(c);
        for (const Expect& want : c.expect) {
            // Looks the tool up without creating it, so a tool the updater never touched is told
            // apart from one it gave the wrong state.
            const auto it = states.find(want.tool);
            if (it == states.end()) {
                // Records the failure and moves on, so one missing tool doesn't hide the other
                // mismatches of the case, and the end iterator is never read.
                ADD_FAILURE() << want.tool << " left alone";
                continue;
            }
            EXPECT_EQ(it->second, want.state) << want.tool;
        }
        for (const std::string& tool : c.untouched)
            EXPECT_FALSE(states.contains(tool)) << tool << " changed";
        // Tests whether a count was given, not its value: 0 is a real expectation, used where an
        // unknown index must change nothing.
        if (c.count) {
            EXPECT_EQ(states.size(), *c.count);
        }
    }
}

// The shortening measures with the window's font; a wide font drops more folders.
TEST(CommandStates, RecentFileNamesAreShortenedWithTheGivenWidths) {
    CommandFacts facts = recent({"/home/designer/north/feeder.dsgn"});
    // A measure in which a slash is ten wide and any other character one. ".../north/feeder.dsgn"
    // then measures 2 x 10 + 19 = 39 and ".../feeder.dsgn" 10 + 14 = 24, so the shorter text is
    // the one expected.
    const auto wideSlashes = [](std::string_view text) {
        double width = 0;
        for (char c : text)
            width += c == '/' ? 10 : 1;
        return width;
    };
    EXPECT_EQ(CommandStates::UpdatePastFiles(facts, wideSlashes)["Past File 1"].caption,
              "&1 .../feeder.dsgn");
    // Same facts with the default measure: here the north folder fits, which shows that the
    // difference comes from the widths alone.
    EXPECT_EQ(CommandStates::UpdatePastFiles(facts)["Past File 1"].caption,
              "&1 .../north/feeder.dsgn");
}

}  // namespace
}  // namespace orvdesk
