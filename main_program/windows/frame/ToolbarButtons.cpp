/*
 * Holds the fixed button rows of the toolbars and answers three lookups: a band's rows by band
 * name, a tooltip by its number, and a tooltip for a command tool by the tool's name. The last one
 * finds the row's number and then goes through the lookup by number, so both agree on the text.
 * The rows are constants and the scans keep no state; they run in table order and the first match
 * wins.
 */
#include "windows/frame/ToolbarButtons.h"

#include <array>
#include <utility>

#include "commands/CommandTable.h"
#include "shell/CommandTexts.h"

namespace orvdesk {

namespace {

constexpr bool S = true;  // the button begins a group on its toolbar

// Only the first row carries the band name, so a row put in front of it has to take the name over.
// The lookups below do not read that field; they go by the list in ToolbarButtons.
constexpr std::array kStandard = {
    ToolbarButton{"Standard", "New", 511, "New Project", false},
    ToolbarButton{"", "Open", 512, "Open", false},
    ToolbarButton{"", "Save", 514, "Save", false},
    ToolbarButton{"", "Print Preview", 529, "Print Preview", false},
    ToolbarButton{"", "Print", 515, "Print", false},
    ToolbarButton{"", "Undo", 516, "Undo", S},
    ToolbarButton{"", "Cut", 518, "Cut", false},
    ToolbarButton{"", "Copy", 519, "Copy", false},
    ToolbarButton{"", "Paste", 520, "Paste", false},
    ToolbarButton{"", "Delete", 521, "Delete", false},
    ToolbarButton{"", "Find", 522, "Find", S},
    ToolbarButton{"", "Bookmarks", 562, "Bookmarks", false},
};
// The second field is the key compared with a command tool's name, not a caption: "Mark" shows
// "Toggle bookmark". If it no longer equals the tool's name, ToolbarToolTipFor falls back to the
// tool's description.
constexpr std::array kItem = {
    ToolbarButton{"Item", "Insert Item", 563, "Insert Item", false},
    ToolbarButton{"", "Delete Item", 564, "Delete Item", false},
    ToolbarButton{"", "Move Up", 527, "Move Item Up (Shift+Up arrow)", false},
    ToolbarButton{"", "Move Down", 528, "Move Item Down (Shift+Down arrow)", false},
    ToolbarButton{"", "Lock", 548, "Lock", S},
    ToolbarButton{"", "Mark", 549, "Toggle bookmark", false},
    ToolbarButton{"", "Mark Go to Next", 550, "Go to next bookmark", false},
    ToolbarButton{"", "Mark Go to Previous", 551, "Go to previous bookmark", false},
    ToolbarButton{"", "Mark Clear All", 552, "Clear all bookmarks", false},
};
// The one group flag here splits the band in two: four buttons up to "Clear All Items", then three
// from "Edit Comment" on.
constexpr std::array kBranch = {
    ToolbarButton{"Branch", "New Branch", 510, "New Branch", false},
    ToolbarButton{"", "Rename", 565, "Rename Branch", false},
    ToolbarButton{"", "Duplicate", 566, "Duplicate Branch", false},
    ToolbarButton{"", "Clear All Items", 567, "Clear All Items", false},
    ToolbarButton{"", "Edit Comment", 568, "Edit Comment", S},
    ToolbarButton{"", "Save as HTML", 570, "Save Branch as Web Page", false},
    ToolbarButton{"", "Save as Excel", 571, "Save Branch as Worksheet", false},
};
constexpr std::array kView = {
    ToolbarButton{"View", "Network Overview", 305, "Network Overview", false},
    ToolbarButton{"", "Item Detail", 306, "Item Detail", false},
    ToolbarButton{"", "Level Graph", 307, "Level Graph", false},
    ToolbarButton{"", "Equipment Toolbox", 304, "Equipment Toolbox", false},
    ToolbarButton{"", "Design Results", 321, "Design Results", false},
    ToolbarButton{"", "Diagram", 302, "Diagram", false},
};
constexpr std::array kAuto = {
    ToolbarButton{"Auto", "Auto Calc", 555, "Auto-recalculate", false},
    ToolbarButton{"", "Auto Power", 556, "Auto-power ", false},
    ToolbarButton{"", "Auto Design", 557, "Auto-insert actives ", false},
    ToolbarButton{"", "Auto Tap", 558, "Auto-select taps ", false},
    ToolbarButton{"", "Auto EQ", 559, "Auto placement of EQs", false},
};
constexpr std::array kMacro = {
    ToolbarButton{"Macro", "Run Macro", 572, "Specify Macro", false},
    ToolbarButton{"", "Macro Editor", 573, "Macro Editor", S},
};
// These rows share number 572 with "Run Macro" in kMacro, which is scanned earlier. A text changed
// only here would therefore not change what ToolbarToolTipText(572) returns.
constexpr std::array kMacros = {
    ToolbarButton{"Macros", "Set 1 Macro 1", 572, "Specify Macro", false},
    ToolbarButton{"", "Set 1 Macro 2", 572, "Specify Macro", false},
    ToolbarButton{"", "Set 1 Macro 3", 572, "Specify Macro", false},
    ToolbarButton{"", "Set 1 Macro 4", 572, "Specify Macro", false},
    ToolbarButton{"", "Set 1 Macro 5", 572, "Specify Macro", false},
    ToolbarButton{"", "Set 1 Macro 6", 572, "Specify Macro", false},
    ToolbarButton{"", "Set 1 Macro 7", 572, "Specify Macro", false},
    ToolbarButton{"", "Set 1 Macro 8", 572, "Specify Macro", false},
    ToolbarButton{"", "Set 1 Macro 9", 572, "Specify Macro", false},
};
constexpr std::array kHelpButtons = {
    ToolbarButton{"Help", "Help Contents", 523, "Help", false},
    ToolbarButton{"", "Help Search", 524, "Search Help", false},
    ToolbarButton{"", "Email Support", 560, "Email Support", S},
    ToolbarButton{"", "Web Site", 561, "Orvane Web Site", false},
};
// The texts are empty on purpose of the lookup: ToolbarToolTipText skips such rows and takes the
// text for the number from CommandTexts.
constexpr std::array kNews = {
    ToolbarButton{"News", "orvane.general", 1451, "", false},
    ToolbarButton{"", "orvane.bugs", 1453, "", false},
    ToolbarButton{"", "orvane.wishlist", 1455, "", false},
    ToolbarButton{"", "orvane.activex", 1457, "", false},
    ToolbarButton{"", "orvane.files", 1459, "", false},
};
constexpr std::array kWeb = {
    ToolbarButton{"Web", "Halvex Site", 1463, "", false},
    ToolbarButton{"", "Telvane Site", 1465, "", false},
    ToolbarButton{"", "Cablecraft Site", 1467, "", false},
    ToolbarButton{"", "Broadwave Site", 1469, "", false},
    ToolbarButton{"", "Coaxline Site", 1471, "", false},
    ToolbarButton{"", "Headend Site", 1473, "", false},
};

// Gives arrays of different lengths one common type. The span only points into the array, so the
// argument must be one that lasts, as the constants above do.
template <std::size_t N>
constexpr std::span<const ToolbarButton> rows(const std::array<ToolbarButton, N>& buttons) {
    return {buttons.data(), N};
}
// Both tooltip lookups scan this list, while ToolbarButtons has its own list by name. A new band
// has to go into both, or its buttons appear without their tooltip texts being found.
constexpr std::array<std::span<const ToolbarButton>, 11> kAllButtons = {
    rows(kStandard), rows(kItem),   rows(kBranch),      rows(kView), rows(kAuto),
    rows(kMacro),    rows(kMacros), rows(kHelpButtons), rows(kNews), rows(kWeb)};

}  // namespace

// The name must match exactly, case included. The span returned points at the constant rows, so it
// stays valid for the whole run.
std::span<const ToolbarButton> ToolbarButtons(std::string_view band) {
    static constexpr std::array<std::pair<std::string_view, std::span<const ToolbarButton>>, 10>
        kBands = {{{"Standard", rows(kStandard)},
                   {"Item", rows(kItem)},
                   {"Branch", rows(kBranch)},
                   {"View", rows(kView)},
                   {"Auto", rows(kAuto)},
                   {"Macro", rows(kMacro)},
                   {"Macros", rows(kMacros)},
                   {"Help", rows(kHelpButtons)},
                   {"News", rows(kNews)},
                   {"Web", rows(kWeb)}}};
    for (const auto& [name, buttons] : kBands)
        if (name == band)
            return buttons;
    // An unknown name gives an empty span, over which a caller's loop simply does nothing.
    return {};
}

// For 549 the scan stops at the "Mark" row and returns "Toggle bookmark". The result is a copy
// that the caller owns.
std::string ToolbarToolTipText(std::int32_t number) {
    for (const auto& band : kAllButtons)
        for (const ToolbarButton& button : band)
            if (button.toolTip == number && !button.toolTipText.empty())
                return std::string(button.toolTipText);
    // Reached for a number in no row, and for one whose rows all have an empty text, such as 1451.
    return std::string(CommandTexts::Text(number));
}

// A tool named "Mark" leads to number 549 and so to "Toggle bookmark". Once a row matches, the
// description is not used, even if the text for its number turns out empty.
std::string ToolbarToolTipFor(const CommandTool& tool) {
    for (const auto& band : kAllButtons)
        for (const ToolbarButton& button : band)
            if (button.tool == tool.name)
                return ToolbarToolTipText(button.toolTip);
    // Only a tool with no row in the tables gets here.
    return tool.description;
}

}  // namespace orvdesk
