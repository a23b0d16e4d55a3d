// The command table as the menus show it: every tool in building order with its band, texts,
// picture, shortcut key and separator, then the quirks the table keeps on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandTable.h"
#include "shell/CommandTexts.h"

namespace orvdesk {
namespace {

// One row of the expected menus. The views point at string literals, so they stay valid for the
// whole run. Rows are filled by position, and the place of a row in the array is itself checked
// against the building order.
struct ExpectedTool {
    // The band the entry sits on. A menu takes two steps: the tool "File Menu" is an entry of the
    // band "Design Menu", and the band called "File Menu" holds the entries that open below it.
    std::string_view band;
    // Ids don't follow the menu order: in the File menu 17 and 18 come before 16, and 199 and 200
    // sit between 21 and 22. Sorting the rows by id would therefore break the order test.
    int id;
    // The key by which the table finds a tool, compared exactly, including its spaces and
    // capitals. It is unrelated to the caption the user reads.
    std::string_view name;
    // "Built-in Menus" for a tool that opens a menu. For a command it is the band name without "
    // Menu", so entries of "Run Macro Set 1 Menu" are in the category "Run Macro Set 1".
    std::string_view category;
    // The text with "&" before the access key. It is empty for the nine Past File entries, whose
    // texts depend on the recent files and are set by the command states instead.
    std::string_view caption;
    // Empty for the tools that open a menu. Both texts are compared character for character, so
    // changing the wording or spelling of one in the command table needs the same change here.
    std::string_view description;
    // Compared as a bare number. It need not be unique: the five newsgroup entries all use 298.
    int picture;
    std::string_view shortcut;  // the key, "" for none
    // Expected on the tool and on its entry in the band alike, so one value in the row serves two
    // checks.
    bool beginGroup;
};

// In building order: each menu, then its entries; a sub-menu, then its own entries.
const ExpectedTool kExpected[] = {
    {"Design Menu", 0, "File Menu", "Built-in Menus", "&File", "", 0, "", false},
    {"File Menu", 12, "New", "File", "&New Project", "Open a new zezozi zovject.", 200, "", false},
    {"File Menu", 13, "Open", "File", "&Open Project...", "Open a previously saved zezozi zovject.",
     202, "Ctrl+O", false},
    {"File Menu", 14, "Save", "File", "&Save Project", "Save the current zezozi zovject to disk.",
     204, "Ctrl+S", false},
    {"File Menu", 15, "SaveAs", "File", "Save Project &As...",
     "Save the current zezozi zovject with a new name.", 0, "", false},
    {"File Menu", 17, "New Branch", "File", "Insert New &Branch", "Insert New &Branch", 293,
     "Ctrl+N", true},
    {"File Menu", 18, "Insert Project", "File", "&Insert Project as Branch...",
     "Insert a previously saved design.", 0, "", false},
    {"File Menu", 16, "Save Branch", "File", "Sa&ve Branch As...",
     "Save the current branch as a separate project.", 0, "", true},
    {"File Menu", 19, "Send Email", "File", "Send via &Email...",
     "Send a copy of the project database attached to an email message.", 274, "", true},
    {"File Menu", 20, "Check Email", "File", "C&heck Email...",
     "Check your email account for new messages.", 275, "", false},
    {"File Menu", 21, "Print Setup", "File", "P&rint Setup...", "Change printer options.", 0, "",
     true},
    {"File Menu", 199, "Page Setup", "File", "Page Se&tup", "Change page printing parameters.", 286,
     "", false},
    {"File Menu", 200, "Print Preview", "File", "Print Previe&w",
     "View the project as it will be printed.", 263, "", false},
    {"File Menu", 22, "Print", "File", "&Print", "Print the current design window.", 205, "Ctrl+P",
     false},
    {"File Menu", 23, "Past File 1", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     true},
    {"File Menu", 24, "Past File 2", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     false},
    {"File Menu", 25, "Past File 3", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     false},
    {"File Menu", 26, "Past File 4", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     false},
    {"File Menu", 27, "Past File 5", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     false},
    {"File Menu", 28, "Past File 6", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     false},
    {"File Menu", 29, "Past File 7", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     false},
    {"File Menu", 30, "Past File 8", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     false},
    {"File Menu", 31, "Past File 9", "File", "", "Open a previously saved zezozi zovject.", 0, "",
     false},
    {"File Menu", 32, "Exit", "File", "E&xit", "Exit this program.", 0, "", true},
    {"Design Menu", 1, "Edit Menu", "Built-in Menus", "&Edit", "", 0, "", false},
    {"Edit Menu", 33, "Undo", "Edit", "&Undo", "Undo the last edit.", 206, "Ctrl+Z", false},
    {"Edit Menu", 34, "Cut", "Edit", "Cu&t", "Move the selected items to the clipboard.", 208,
     "Ctrl+X", false},
    {"Edit Menu", 35, "Copy", "Edit", "&Copy", "Copy the selected items to the clipboard.", 209,
     "Ctrl+C", false},
    {"Edit Menu", 36, "Paste", "Edit", "&Paste",
     "Copy text from the clipboard to the current location.", 210, "Ctrl+V", false},
    {"Edit Menu", 37, "Delete", "Edit", "&Delete", "Remove the selected text from its location.",
     211, "Delete", false},
    {"Edit Menu", 38, "Edit Code", "Edit", "&Edit KeyIn Code", "Edit the current cell.", 0, "F2",
     true},
    {"Edit Menu", 81, "Move", "Edit", "Mo&ve",
     "Pick up the current item to move it to another location", 0, "", true},
    {"Edit Menu", 39, "Move Up", "Edit", "M&ove Up", "Move device up by one row.", 268, "", false},
    {"Edit Menu", 40, "Move Down", "Edit", "Move Do&wn", "Move device down by one row.", 267, "",
     false},
    {"Edit Menu", 41, "Bookmarks", "Edit", "&Bookmarks...",
     "Show the list of bookmarks for the current project.", 292, "Ctrl+K", true},
    {"Design Menu", 2, "View Menu", "Built-in Menus", "&View", "", 0, "", false},
    {"View Menu", 43, "Network Overview", "View", "Network &Overview",
     "Display/Hide the Overview window.", 230, "", false},
    {"View Menu", 44, "Item Detail", "View", "Item &Detail",
     "Display/Hide the Project Info window.", 231, "", false},
    {"View Menu", 45, "Equipment Toolbox", "View", "Equipment &Toolbox",
     "Display/Hide the Equipment Toolbox.", 233, "", false},
    {"View Menu", 46, "Level Graph", "View", "&Level Graph", "Display/Hide the Level Graph window.",
     232, "", false},
    {"View Menu", 47, "Design Results", "View", "Design &Results",
     "Display/Hide the Design Results window.", 234, "", false},
    {"View Menu", 48, "Diagram", "View", "&Diagram", "Display/Hide the Diagram window.", 291, "",
     false},
    {"View Menu", 49, "Reset Tool Positions", "View", "R&eset Toolwindow Positions",
     "Place the Toolwindows at their default size and position in the main window.", 0, "", true},
    {"Design Menu", 3, "Command Menu", "Built-in Menus", "&Command", "", 0, "", false},
    {"Command Menu", 50, "Run Global", "Command", "Run Design &Globally",
     "Run equipment selection/recalculation for all networks.", 0, "", false},
    {"Command Menu", 51, "Run Start", "Command", "Run Design from &Start",
     "Run equipment selection/recalculation from the starting point of this network.", 0, "F5",
     false},
    {"Command Menu", 52, "Run Branch", "Command", "Run Design from &Top of Branch",
     "Run equipment selection/recalculation for active branch only.", 0, "F6", false},
    {"Command Menu", 53, "Run Forward", "Command", "Run Design from &Current Forward",
     "Run equipment selection/recalculation from current point forward.", 0, "F7", false},
    {"Command Menu", 54, "Run Powering", "Command", "Run &Powering",
     "Recalculate voltages and amperages for this power area.", 0, "F9", false},
    {"Command Menu", 55, "Run Macro", "Command", "Specify &Macro...",
     "Select a predefined macro to execute.", 277, "Alt+F8", true},
    {"Command Menu", 56, "Run Macro Set 1 Menu", "Built-in Menus", "Macro Set &1", "", 0, "",
     false},
    {"Run Macro Set 1 Menu", 57, "Set 1 Macro 1", "Run Macro Set 1", "Macro &1",
     "Execute a macro function.", 0, "Alt+1", false},
    {"Run Macro Set 1 Menu", 58, "Set 1 Macro 2", "Run Macro Set 1", "Macro &2",
     "Execute a macro function.", 0, "Alt+2", false},
    {"Run Macro Set 1 Menu", 59, "Set 1 Macro 3", "Run Macro Set 1", "Macro &3",
     "Execute a macro function.", 0, "Alt+3", false},
    {"Run Macro Set 1 Menu", 60, "Set 1 Macro 4", "Run Macro Set 1", "Macro &4",
     "Execute a macro function.", 0, "Alt+4", false},
    {"Run Macro Set 1 Menu", 61, "Set 1 Macro 5", "Run Macro Set 1", "Macro &5",
     "Execute a macro function.", 0, "Alt+5", false},
    {"Run Macro Set 1 Menu", 62, "Set 1 Macro 6", "Run Macro Set 1", "Macro &6",
     "Execute a macro function.", 0, "Alt+6", false},
    {"Run Macro Set 1 Menu", 63, "Set 1 Macro 7", "Run Macro Set 1", "Macro &7",
     "Execute a macro function.", 0, "Alt+7", false},
    {"Run Macro Set 1 Menu", 64, "Set 1 Macro 8", "Run Macro Set 1", "Macro &8",
     "Execute a macro function.", 0, "Alt+8", false},
    {"Run Macro Set 1 Menu", 65, "Set 1 Macro 9", "Run Macro Set 1", "Macro &9",
     "Execute a macro function.", 0, "Alt+9", false},
    {"Command Menu", 66, "Run Macro Set 2 Menu", "Built-in Menus", "Macro Set &2", "", 0, "",
     false},
    {"Run Macro Set 2 Menu", 67, "Set 2 Macro1", "Run Macro Set 2", "Macro &1",
     "Execute a macro function.", 0, "Alt+Shift+1", false},
    {"Run Macro Set 2 Menu", 68, "Set 2 Macro2", "Run Macro Set 2", "Macro &2",
     "Execute a macro function.", 0, "Alt+Shift+2", false},
    {"Run Macro Set 2 Menu", 69, "Set 2 Macro3", "Run Macro Set 2", "Macro &3",
     "Execute a macro function.", 0, "Alt+Shift+3", false},
    {"Run Macro Set 2 Menu", 70, "Set 2 Macro4", "Run Macro Set 2", "Macro &4",
     "Execute a macro function.", 0, "Alt+Shift+4", false},
    {"Run Macro Set 2 Menu", 71, "Set 2 Macro5", "Run Macro Set 2", "Macro &5",
     "Execute a macro function.", 0, "Alt+Shift+5", false},
    {"Run Macro Set 2 Menu", 72, "Set 2 Macro6", "Run Macro Set 2", "Macro &6",
     "Execute a macro function.", 0, "Alt+Shift+6", false},
    {"Run Macro Set 2 Menu", 73, "Set 2 Macro7", "Run Macro Set 2", "Macro &7",
     "Execute a macro function.", 0, "Alt+Shift+7", false},
    {"Run Macro Set 2 Menu", 74, "Set 2 Macro8", "Run Macro Set 2", "Macro &8",
     "Execute a macro function.", 0, "Alt+Shift+8", false},
    {"Run Macro Set 2 Menu", 75, "Set 2 Macro9", "Run Macro Set 2", "Macro &9",
     "Execute a macro function.", 0, "Alt+Shift+9", false},
    {"Command Menu", 76, "Find", "Command", "&Find...", "Search for an item in the current design.",
     212, "Ctrl+F", true},
    {"Command Menu", 77, "Find Next", "Command", "Find &Next",
     "Find the next matching item in your search.", 0, "F3", false},
    {"Command Menu", 78, "Replace", "Command", "&Replace...",
     "Replace all instances of a code with another.", 0, "Ctrl+H", false},
    {"Design Menu", 4, "Item Menu", "Built-in Menus", "&Item", "", 0, "", false},
    {"Item Menu", 79, "Insert Item", "Item", "In&sert",
     "Insert a new item before the selected item in the current branch.", 295, "Shift+Insert",
     false},
    {"Item Menu", 80, "Delete Item", "Item", "&Delete",
     "Delete the selected Item in the current branch.", 294, "Ctrl+Delete", false},
    {"Item Menu", 82, "Lock", "Item", "&Lock",
     "Lock/unlock automatic equipment selection for the current line.", 254, "Ctrl+L", true},
    {"Item Menu", 84, "Mark", "Item", "&Mark", "Flag the current item for later reference.", 250,
     "Ctrl+M", true},
    {"Item Menu", 85, "Mark Go to Next", "Item", "Go to &Next", "Go to the next marked item.", 251,
     "", false},
    {"Item Menu", 86, "Mark Go to Previous", "Item", "Go to &Previous",
     "Go to the previous marked item.", 252, "", false},
    {"Item Menu", 87, "Mark Clear All", "Item", "Clear &All",
     "Clear all marks from the current network.", 253, "", false},
    {"Item Menu", 83, "Modify Branches", "Item", "&Modify Branches",
     "Make changes to the arrangement of outputs for this device.", 0, "Ctrl+B", true},
    {"Item Menu", 88, "Power Through", "Item", "Power &Through",
     "Change power mode of the current device to Through.", 283, "", true},
    {"Item Menu", 89, "Power Input", "Item", "Power &Input",
     "Change power mode of the current device to Input.", 281, "", false},
    {"Item Menu", 90, "Power Output", "Item", "Power &Output",
     "Change power mode of the current device to Output.", 282, "", false},
    {"Item Menu", 91, "Block Power Leg Menu", "Built-in Menus", "&Block Power on Leg", "", 0, "",
     false},
    {"Block Power Leg Menu", 92, "Block Power Leg 1", "Block Power Leg", "&Block Power on Leg &1",
     "Prevent power from continuing through legs of this device.", 0, "", false},
    {"Block Power Leg Menu", 93, "Block Power Leg 2", "Block Power Leg", "&Block Power on Leg &2",
     "Prevent power from continuing through legs of this device.", 0, "", false},
    {"Block Power Leg Menu", 94, "Block Power Leg 3", "Block Power Leg", "&Block Power on Leg &3",
     "Prevent power from continuing through legs of this device.", 0, "", false},
    {"Block Power Leg Menu", 95, "Block Power Leg 4", "Block Power Leg", "&Block Power on Leg &4",
     "Prevent power from continuing through legs of this device.", 0, "", false},
    {"Block Power Leg Menu", 96, "Block Power Leg 5", "Block Power Leg", "&Block Power on Leg &5",
     "Prevent power from continuing through legs of this device.", 0, "", false},
    {"Block Power Leg Menu", 97, "Block Power Leg 6", "Block Power Leg", "&Block Power on Leg &6",
     "Prevent power from continuing through legs of this device.", 0, "", false},
    {"Block Power Leg Menu", 98, "Block Power Leg 7", "Block Power Leg", "&Block Power on Leg &7",
     "Prevent power from continuing through legs of this device.", 0, "", false},
    {"Block Power Leg Menu", 99, "Block Power Leg 8", "Block Power Leg", "&Block Power on Leg &8",
     "Prevent power from continuing through legs of this device.", 0, "", false},
    {"Item Menu", 101, "Jump To Leg Menu", "Built-in Menus", "J&ump to Leg", "", 0, "", true},
    {"Jump To Leg Menu", 102, "Jump To Leg 1", "Jump To Leg", "J&ump to Leg &1",
     "Go to another branch that begins from this item.", 0, "", false},
    {"Jump To Leg Menu", 103, "Jump To Leg 2", "Jump To Leg", "J&ump to Leg &2",
     "Go to another branch that begins from this item.", 0, "", false},
    {"Jump To Leg Menu", 104, "Jump To Leg 3", "Jump To Leg", "J&ump to Leg &3",
     "Go to another branch that begins from this item.", 0, "", false},
    {"Jump To Leg Menu", 105, "Jump To Leg 4", "Jump To Leg", "J&ump to Leg &4",
     "Go to another branch that begins from this item.", 0, "", false},
    {"Jump To Leg Menu", 106, "Jump To Leg 5", "Jump To Leg", "J&ump to Leg &5",
     "Go to another branch that begins from this item.", 0, "", false},
    {"Jump To Leg Menu", 107, "Jump To Leg 6", "Jump To Leg", "J&ump to Leg &6",
     "Go to another branch that begins from this item.", 0, "", false},
    {"Jump To Leg Menu", 108, "Jump To Leg 7", "Jump To Leg", "J&ump to Leg &7",
     "Go to another branch that begins from this item.", 0, "", false},
    {"Jump To Leg Menu", 109, "Jump To Leg 8", "Jump To Leg", "J&ump to Leg &8",
     "Go to another branch that begins from this item.", 0, "", false},
    {"Item Menu", 100, "Jump To Power Supply", "Item", "&Jump to Power Supply",
     "Go to the power supply for this item.", 0, "", false},
    {"Design Menu", 5, "Branch Menu", "Built-in Menus", "&Branch", "", 0, "", false},
    {"Branch Menu", 110, "Start Levels", "Branch", "Set Starting &Levels...",
     "Set the beginnng levels for this branch.", 0, "", false},
    {"Branch Menu", 111, "Rename", "Branch", "&Rename", "Change the name of the current branch.",
     279, "", true},
    {"Branch Menu", 112, "Duplicate", "Branch", "&Duplicate",
     "Create a duplicate of the current branch.", 201, "", false},
    {"Branch Menu", 113, "Duplicate All", "Branch", "D&uplicate - Include all Downstream",
     "Duplicate the branch and all of its sub-branches.", 0, "", false},
    {"Branch Menu", 114, "Delete Branch", "Branch", "D&elete", "Delete the current branch.", 0, "",
     false},
    {"Branch Menu", 115, "Clear All Items", "Branch", "Clear &All Items",
     "Remove all the items from this branch.", 296, "", false},
    {"Branch Menu", 116, "Edit Comment", "Branch", "Edit Co&mment...",
     "Edit the comment for the current branch.", 289, "", true},
    {"Branch Menu", 117, "Change Reference", "Branch", "&Change Reference Text",
     "Edit the Reference information for this branch.", 0, "", false},
    {"Branch Menu", 118, "Node View", "Branch", "&NodeView Mode", "Toggle NodeView mode on or off.",
     905, "", true},
    {"Branch Menu", 119, "Jump to Parent Item", "Branch", "&Jump to Parent Item",
     "Go to the branch containing the item this branch originates from.", 262, "", true},
    {"Branch Menu", 120, "Jump to Overview", "Branch", "Jump to Network &Overview",
     "Go to this branch in the Network Overview window.", 0, "", false},
    {"Branch Menu", 121, "Show Downstream", "Branch", "Show &Downstream Branches",
     "Open the windows of branches originating from this one.", 0, "", false},
    {"Branch Menu", 122, "Print Sheet", "Branch", "&Print Sheet",
     "Send the branch spreadsheet window to the printer", 0, "", true},
    {"Branch Menu", 123, "Save as HTML", "Branch", "Save As &HTML Document...",
     "Save the branch spreadsheet to an HTML formatted document.", 285, "", false},
    {"Branch Menu", 124, "Save as Excel", "Branch", "Save As E&xcel Spreadsheet...",
     "Save the branch spreadsheet to an Excel formatted worksheet.", 284, "", false},
    {"Design Menu", 6, "Project Menu", "Built-in Menus", "&Project", "", 0, "", false},
    {"Project Menu", 125, "Comment", "Project", "Project &Comments",
     "Edit comments for this project.", 280, "", false},
    {"Project Menu", 126, "General", "Project", "&General...",
     "Change general settings that are saved with the project.", 0, "", true},
    {"Project Menu", 127, "Frequencies", "Project", "&Frequencies...",
     "Modify the frequencies used in this project.", 0, "", false},
    {"Project Menu", 128, "Settings", "Project", "&Settings...",
     "Change settings that are saved with the project.", 0, "", false},
    {"Project Menu", 129, "Equipment", "Project", "&Equipment...",
     "Create or modify equipment specifications used in this project.", 0, "", false},
    {"Project Menu", 130, "CadItems", "Project", "CA&D Item Editor...",
     "Show the device symbol item editor window.", 0, "", false},
    {"Project Menu", 131, "Apply Settings", "Project", "&Apply Settings from Project",
     "Use settings from another file with this project.", 0, "", true},
    {"Project Menu", 132, "Apply Equipment Menu", "Built-in Menus", "A&pply Equipment from Project",
     "", 0, "", false},
    {"Apply Equipment Menu", 133, "No Match", "Apply Equipment", "&Add Without Matching...",
     "Add equipment from file without matching to existing devices.", 0, "", false},
    {"Apply Equipment Menu", 134, "Match Names", "Apply Equipment", "Update Matching &Names...",
     "Add equipment to file and update devices with matching names.", 0, "", false},
    {"Apply Equipment Menu", 135, "Match Key-ins", "Apply Equipment",
     "Update Matching &Key-In Codes...",
     "Add equipment to file and update devices with matching key-in codes.", 0, "", false},
    {"Project Menu", 136, "Apply Both Menu", "Built-in Menus",
     "Apply &Both Settings and Equipment...", "", 0, "", false},
    {"Apply Both Menu", 137, "Both, No Match", "Apply Both", "&Add Without Matching...",
     "Add equipment from file without matching to existing devices.", 0, "", false},
    {"Apply Both Menu", 138, "Both, Match Names", "Apply Both", "Update Matching &Names...",
     "Add equipment to file and update devices with matching names.", 0, "", false},
    {"Apply Both Menu", 139, "Both, Match Key-ins", "Apply Both",
     "Update Matching &Key-In Codes...",
     "Add equipment to file and update devices with matching key-in codes.", 0, "", false},
    {"Design Menu", 7, "Reports Menu", "Built-in Menus", "&Reports", "", 0, "", false},
    {"Reports Menu", 140, "Design Report", "Reports", "&Design...",
     "Create a standard design report.", 0, "", false},
    {"Reports Menu", 141, "Material Report", "Reports", "&Materials...",
     "Create a Bill of Materials report for this project.", 0, "", false},
    {"Reports Menu", 196, "Cost Report", "Reports", "C&osts...",
     "Create a report of project costs.", 0, "", false},
    {"Reports Menu", 142, "Actives Report", "Reports", "&Actives...",
     "Create a report for actives used in the project.", 0, "", false},
    {"Reports Menu", 197, "Tap Report", "Reports", "&Taps...",
     "Create report of taps used in the project.", 0, "", false},
    {"Reports Menu", 143, "Power Report", "Reports", "&Power Supplies...",
     "Create a report for power supplies used in the project.", 0, "", false},
    {"Reports Menu", 198, "EOL Report", "Reports", "&End-of-Lines...",
     "Create a report of End-of-Lines in the project.", 0, "", false},
    {"Reports Menu", 144, "Connectors Report", "Reports", "&Connectors...",
     "Create a report for connectors used in the project.", 0, "", false},
    {"Reports Menu", 146, "Map Stats", "Reports", "Map &Statistics...",
     "Module used to view statistics compiled from maps.", 0, "", true},
    {"Reports Menu", 147, "Street List", "Reports", "Street &List Generator...",
     "Module used to create an index of streets found in map files.", 0, "", false},
    {"Design Menu", 8, "Options Menu", "Built-in Menus", "&Options", "", 0, "", false},
    {"Options Menu", 149, "Preferences", "Options", "&Preferences...",
     "Set Preferences, Display, and AutoCAD options.", 0, "Ctrl+E", false},
    {"Options Menu", 150, "Insert Mode", "Options", "&Insert Mode",
     "Toggle equipment Insert / Overwrite mode.", 0, "Insert", true},
    {"Options Menu", 152, "Status Bar", "Options", "&Status Bar", "Display/Hide this Statusbar.", 0,
     "", false},
    {"Options Menu", 153, "Auto Calc", "Options", "Auto &Calc",
     "Automatically recalculate levels after changes", 243, "", true},
    {"Options Menu", 154, "Auto Power", "Options", "Auto Po&wer",
     "Automatically recalculate powering after changes", 246, "", false},
    {"Options Menu", 155, "Auto Design", "Options", "&Auto Design", "Automatically insert actives",
     244, "", false},
    {"Options Menu", 156, "Auto Tap", "Options", "A&uto Tap Select", "Automatically reselect taps",
     247, "", false},
    {"Options Menu", 157, "Auto EQ", "Options", "Auto &Equalize",
     "Automatically place line equallizers", 245, "", false},
    {"Options Menu", 158, "Show Comments", "Options", "&Show Comments",
     "Display the comments in the branch window.", 297, "", true},
    {"Design Menu", 9, "Tools Menu", "Built-in Menus", "&Tools", "", 0, "", false},
    {"Tools Menu", 159, "CAD Interface", "Tools", "CA&D Interface...",
     "Start the CAD program and activate the interface for this Zezozi zovject.", 0, "", false},
    {"Tools Menu", 160, "Macro Editor", "Tools", "&Macro Editor...",
     "Enter macro scripts and define macro shortcus.", 288, "Alt+F11", false},
    {"Tools Menu", 161, "Customize", "Tools", "C&ustomize...",
     "Add, remove, or rearrange commands in the menus and toolbars.", 0, "", true},
    {"Tools Menu", 162, "Reset Menus", "Tools", "&Reset Menus",
     "Clear all menu and toolbar customizations and restore to defaults.", 0, "", false},
    {"Tools Menu", 163, "Calculator", "Tools", "&Calculator", "Open the Orvane calculator utility.",
     0, "", true},
    {"Tools Menu", 164, "FreqChart", "Tools", "&Frequency Chart", "Show the frequency chart.", 0,
     "", false},
    {"Tools Menu", 165, "GIS", "Tools", "&Great Circle Distance...",
     "Show the Great Circle Distance calculator.", 0, "", false},
    {"Tools Menu", 166, "SNDCalc", "Tools", "&Noise-Distortion Calc",
     "System Noise and Distortion Calculator.", 0, "", false},
    {"Tools Menu", 167, "WHIP Viewer", "Tools", "&WHIP! Viewer...",
     "Show the Orvane WHIP! viewer utility.", 0, "", false},
    {"Tools Menu", 168, "AddInManager", "Tools", "&Add-In Manager...",
     "Add or remove Add-In programs from the menu.", 0, "", true},
    {"Design Menu", 10, "Window Menu", "Built-in Menus", "&Window", "", 0, "", false},
    {"Window Menu", 169, "Hide All", "Window", "&Hide All", "Close all the visible branch windows.",
     0, "Ctrl+Shift+H", false},
    {"Window Menu", 170, "Cascade", "Window", "&Cascade", "Arrange windows overlapping.", 264, "",
     false},
    {"Window Menu", 171, "Tile", "Window", "&Tile Horizontal",
     "Arrange windows horizontally as non-overlapped tiles.", 265, "", false},
    {"Window Menu", 172, "Arrange", "Window", "&Arrange Icons", "Arrange minimized windows.", 0, "",
     false},
    {"Design Menu", 11, "Help Menu", "Built-in Menus", "&Help", "", 0, "", false},
    {"Help Menu", 173, "Help Contents", "Help", "&Contents...",
     "Display Orvane Help table of contents.", 213, "", false},
    {"Help Menu", 174, "Help Index", "Help", "&Index...", "Display Orvane Help index.", 261, "",
     false},
    {"Help Menu", 175, "Help Search", "Help", "&Search...", "Search for a help topic by keyword.",
     272, "F12", false},
    {"Help Menu", 176, "Tip of theDay", "Help", "&Tip of the Day...",
     "Display the Tip of the Day window.", 0, "", true},
    {"Help Menu", 177, "System Information", "Help", "Syste&m Information...",
     "Show details about Orvane and system configurations.", 0, "", false},
    {"Help Menu", 178, "Email Support", "Help", "&Email Technical Support...",
     "Email Orvane Support to report software problems or request features.", 287, "", true},
    {"Help Menu", 179, "Newsgroups Menu", "Built-in Menus", "&Newsgroups", "", 0, "", false},
    {"Newsgroups Menu", 180, "orvane.general", "Newsgroups", "orvane.general",
     "General Orvane discussion newgroup.", 298, "", false},
    {"Newsgroups Menu", 181, "orvane.bugs", "Newsgroups", "orvane.bugs", "Find or report bugs.",
     298, "", false},
    {"Newsgroups Menu", 182, "orvane.wishlist", "Newsgroups", "orvane.wishlist",
     "Request addtions or new features.", 298, "", false},
    {"Newsgroups Menu", 183, "orvane.activex", "Newsgroups", "orvane.activex",
     "Discuss scripting and macro programming with Orvane.", 298, "", false},
    {"Newsgroups Menu", 184, "orvane.files", "Newsgroups", "orvane.files",
     "Share files with other newsgroup users.", 298, "", false},
    {"Help Menu", 185, "Web Menu", "Built-in Menus", "&Web Sites", "", 0, "", false},
    {"Web Menu", 186, "Web Site", "Web", "&www.orvane.com", "Orvane web site", 270, "", false},
    {"Web Menu", 187, "Halvex Site", "Web", "&www.halvex.com", "Halvex Inc. web site", 290, "",
     false},
    {"Web Menu", 188, "Telvane Site", "Web", "www.&telvane.net", "Telvane news server", 290, "",
     false},
    {"Web Menu", 189, "Cablecraft Site", "Web", "www.&cablecraft.org",
     "Cablecraft engineering society", 290, "", false},
    {"Web Menu", 190, "Broadwave Site", "Web", "www.&broadwave.com", "Broadwave magazine", 290, "",
     false},
    {"Web Menu", 191, "Coaxline Site", "Web", "www.c&oaxline.com", "Coaxline industry news", 290,
     "", false},
    {"Web Menu", 192, "Headend Site", "Web", "www.&headend.org", "Headend forum", 290, "", false},
    {"Help Menu", 195, "About Orvane", "Help", "&About Orvane...", "Show information about Orvane.",
     0, "", true},
};

// Gives each test a main menu of its own: googletest makes a new fixture object for every TEST_F,
// so nothing one test does to the table reaches the next.
class CommandTableTest : public ::testing::Test {
  protected:
    // Built together with the fixture, before the test body runs. The tests keep pointers and
    // views into it, which stay good because the table lives as long as the fixture and no test
    // here changes it.
    CommandTable table = CommandTable::MainMenu();
};

// Walks the expected rows and the built tools side by side by position, so a tool built too early
// or too late fails on its id and name even if all its texts are right.
TEST_F(CommandTableTest, BuildsEveryToolInOrderWithItsTextsPictureShortcutAndSeparator) {
    // Must be an ASSERT, because the loop uses the same index for both lists and would read past
    // the end of a shorter one. The ids 0 to 200 less the six unused ones give 195 rows.
    ASSERT_EQ(table.Tools().size(), std::size(kExpected));
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        const ExpectedTool& want = kExpected[i];
        const CommandTool& tool = table.Tools()[i];
        // Names the expected tool in each failure. After a shift in the order, the first name
        // reported is the place where the two lists part.
        SCOPED_TRACE(std::string(want.name));
        EXPECT_EQ(tool.id, want.id);
        EXPECT_EQ(tool.name, want.name);
        EXPECT_EQ(tool.category, want.category);
        EXPECT_EQ(tool.caption, want.caption);
        EXPECT_EQ(tool.description, want.description);
        EXPECT_EQ(tool.picture, want.picture);
        // A tool without a shortcut yields an empty result rather than a key with empty text.
        const auto key = tool.ShortcutKey();
        // Turns the missing key into "" so that it can be compared with the row. The comparison
        // uses the text the menu shows, such as "Ctrl+Shift+H", not the stored code, so a wrong
        // translation from code to text fails here too.
        EXPECT_EQ(key ? key->Text() : std::string(), want.shortcut);
        EXPECT_EQ(tool.beginGroup, want.beginGroup);

        // The tool and its entry on a band are separate records. The list of tools alone can't
        // tell where a tool was put; only this lookup proves that it reached the band the row
        // names.
        const BandTool* instance = table.Instance(want.band, want.name);
        // Stops the whole test, as the next line reads through the pointer. A tool that was made
        // but never placed on its band ends up here.
        ASSERT_NE(instance, nullptr) << "not on " << want.band;
        // The entry holds its own copy of the separator flag, so it has to be checked as well as
        // the tool's.
        EXPECT_EQ(instance->beginGroup, want.beginGroup);
    }
}

// Checks the same rows seen from the bands. The previous test shows that each tool is on its band;
// this one shows that the band holds nothing else and keeps its entries in the right order.
TEST_F(CommandTableTest, EveryBandListsItsEntriesInBuildingOrder) {
    // The band names in the order they first appear among the rows, each taken once. For the rows
    // above that makes 21: the bar, its 12 menus and 8 sub-menus.
    std::vector<std::string> bands;
    for (const ExpectedTool& want : kExpected) {
        if (std::ranges::find(bands, want.band) == bands.end())
            bands.emplace_back(want.band);
    }
    // With the lookup by name below, an equal count rules out a band that no row mentions.
    ASSERT_EQ(table.Bands().size(), bands.size());
    for (const std::string& name : bands) {
        SCOPED_TRACE(name);
        const CommandBand* band = table.Band(name);
        // The type and the entries are read through this pointer, so a missing band ends the test
        // here.
        ASSERT_NE(band, nullptr);
        // Only the main band is a menu bar; the sub-menus are popups just like the menus on the
        // bar.
        EXPECT_EQ(band->type, name == "Design Menu" ? BandType::MenuBar : BandType::Popup);
        // Picks the rows of this band and keeps their order. In "Command Menu" the rows for Macro
        // Set 1 and Macro Set 2 are nine rows apart, as the entries of the first set lie between
        // them, yet they must come out as neighbours.
        std::vector<std::string_view> want;
        for (const ExpectedTool& tool : kExpected) {
            if (tool.band == name)
                want.push_back(tool.name);
        }
        // Only views, no copies: the names stay owned by the entries of the band, which outlive
        // this list.
        std::vector<std::string_view> got;
        for (const BandTool& tool : band->tools)
            got.push_back(tool.name);
        // Comparing whole lists catches a missing, extra, doubled or misplaced entry at once, and
        // the failure prints both orders.
        EXPECT_EQ(got, want);
    }
}

// Guards the link that makes a menu open. An entry finds its popup by name, so the tool, its entry
// and the band must all carry the same one.
TEST_F(CommandTableTest, MenuToolsOpenTheirOwnBandAndEntriesOpenNone) {
    for (const CommandBand& band : table.Bands()) {
        for (const BandTool& entry : band.tools) {
            // Goes from the entry back to the tool it was made from, since only the tool knows
            // whether it is a menu.
            const CommandTool* tool = table.Tool(entry.name);
            ASSERT_NE(tool, nullptr);
            // For "File Menu" the expected sub-band is "File Menu"; for a command such as "New" it
            // is the empty string. A command that named a band would fail as surely as a menu that
            // named none.
            EXPECT_EQ(entry.subBand, tool->IsMenu() ? entry.name : std::string()) << entry.name;
            if (tool->IsMenu()) {
                // The right name is not enough: the band it refers to has to exist, or the menu
                // would have nothing to open.
                EXPECT_NE(table.Band(entry.subBand), nullptr) << entry.name;
            }
        }
    }
}

// Other code looks tools up by these exact names and ids, as the command state tests do, so
// tidying a name is a change of behaviour and not of spelling.
TEST_F(CommandTableTest, KeepsTheOddNamesAndLeavesTheUnusedIdsOut) {
    for (int n = 1; n <= 9; ++n) {
        const std::string digit = std::to_string(n);
        // The first set has a space before the digit and the second has none: "Set 1 Macro 3" but
        // "Set 2 Macro3".
        ASSERT_NE(table.Tool("Set 1 Macro " + digit), nullptr);
        ASSERT_NE(table.Tool("Set 2 Macro" + digit), nullptr);
        // The evenly spaced form must not exist beside the odd one, or a lookup by the wrong name
        // would quietly succeed.
        EXPECT_EQ(table.Tool("Set 2 Macro " + digit), nullptr);
        // The odd name doesn't show in the menu: the caption of "Set 2 Macro3" is "Macro &3", the
        // same as in the first set.
        EXPECT_EQ(table.Tool("Set 2 Macro" + digit)->caption, "Macro &" + digit);
    }
    // The words run together in the name only; the caption reads "&Tip of the Day...".
    EXPECT_EQ(table.ToolById(176)->name, "Tip of theDay");
    // Gaps in the numbering that stay gaps. Giving one of these ids to a new command fails here on
    // purpose.
    for (int id : {42, 145, 148, 151, 193, 194})
        EXPECT_EQ(table.ToolById(id), nullptr) << id;
    // Collects the ids to show that none is used twice.
    std::set<int> ids;
    // insert reports in second whether the value was new, so the failure comes at the second tool
    // with the same id and prints that id.
    for (const CommandTool& tool : table.Tools())
        EXPECT_TRUE(ids.insert(tool.id).second) << tool.id;
    EXPECT_EQ(*ids.begin(), 0);
    // A set is sorted, so its last element is the largest id. Together with the smallest, 0, this
    // pins both ends of the range; a command numbered 201 would have to change this line.
    EXPECT_EQ(*ids.rbegin(), 200);
}

// These two are the exception to the rule that an entry shows its tool's caption: the key text is
// written into the entry on the Edit menu and nowhere else.
TEST_F(CommandTableTest, MoveUpAndDownShowTheirKeyOnlyInTheEditMenu) {
    // The tab divides the caption from the key text, the usual form for a menu item with a key at
    // its right edge.
    EXPECT_EQ(table.Instance("Edit Menu", "Move Up")->caption, "M&ove Up\tShift+Up");
    EXPECT_EQ(table.Instance("Edit Menu", "Move Down")->caption, "Move Do&wn\tShift+Down");
    // The tool keeps the plain text, so other bands' instances made from it show no key text.
    EXPECT_EQ(table.Tool("Move Up")->caption, "M&ove Up");
    EXPECT_EQ(table.Tool("Move Down")->caption, "Move Do&wn");
    // The key is display text only: no shortcut code is stored, so the table itself does not bind
    // Shift+Up to the command. The expected row for Move Up likewise has an empty shortcut.
    EXPECT_EQ(table.Tool("Move Up")->shortcut, 0);
    // Every other instance carries its tool's caption.
    for (const CommandBand& band : table.Bands()) {
        // Covers every band, so a caption changed on a single entry by accident is found wherever
        // it sits.
        for (const BandTool& entry : band.tools) {
            // The exception goes by name, not by band, as the Edit menu is where the expected rows
            // place both tools.
            if (entry.name != "Move Up" && entry.name != "Move Down") {
                EXPECT_EQ(entry.caption, table.Tool(entry.name)->caption) << entry.name;
            }
        }
    }
}

// One key press can start only one command, so a second tool with the same key would leave one of
// the two out of reach.
TEST_F(CommandTableTest, NoTwoCommandsShareAShortcutKey) {
    std::set<std::string> keys;
    for (const CommandTool& tool : table.Tools()) {
        // Code 0 means no shortcut. Many tools have it, so they must be skipped before the check
        // for duplicates.
        if (tool.shortcut == 0)
            continue;
        const auto key = tool.ShortcutKey();
        // A code other than 0 has to translate into a key. Without this check a mistyped code
        // would look like a tool with no shortcut, and the next line would read an empty result.
        ASSERT_TRUE(key) << tool.name << " has code " << tool.shortcut;
        // Compares the texts, so two different codes that stand for the same key would also be
        // caught. "Alt+1" and "Alt+Shift+1" are different texts and may both be used.
        EXPECT_TRUE(keys.insert(key->Text()).second) << key->Text() << " twice";
    }
}

// The table holds numbers, not texts, and a number without a text would only show up as an empty
// or cut caption in the menu. This test finds such a number for any tool, including ones added
// later.
TEST_F(CommandTableTest, EveryTextNumberItCitesIsInTheStringTable) {
    for (const CommandTool& tool : table.Tools()) {
        // 0 means that the tool cites no text, which is allowed and therefore not looked up.
        if (tool.captionText != 0) {
            EXPECT_TRUE(CommandTexts::Has(tool.captionText)) << tool.name;
        }
        if (tool.descriptionText != 0) {
            EXPECT_TRUE(CommandTexts::Has(tool.descriptionText)) << tool.name;
        }
    }
    // A fixed sample, to show that the lookup returns the text belonging to the number and not
    // merely that some text exists.
    EXPECT_EQ(CommandTexts::Text(1134), "Macro");
    EXPECT_EQ(CommandTexts::Text(1), "");
    // 0 has to stay out of the string table, as the loop above takes it to mean no text at all.
    EXPECT_FALSE(CommandTexts::Has(0));
}

// Reads the whole log as it stands, white space and line breaks included. The variable
// ORVANE_LOG_FILE must be set before the tests run, since its value is used without a check. If
// the file can't be opened the result is an empty string, and the searches in the log then fail.
std::string readLog() {
    std::ifstream in(std::getenv("ORVANE_LOG_FILE"));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failing step is logged and the build goes on without the entry, as a table that cannot
// make one command must still give the designer every other.
TEST(CommandTableFailures, ATakenNameOrMissingBandIsLoggedAndTheRestIsBuilt) {
    // Starts from an empty table instead of the main menu, so every tool found below comes from
    // the few calls that follow.
    CommandTable table;
    // The bar comes first, because the File menu added next has to be placed on an existing band.
    table.AddBand(CommandTable::kMenuBar, BandType::MenuBar);
    // Menus are named without their ending: "File" here makes the band that is later looked up as
    // "File Menu".
    table.pAddSub(0, "Design", "File", 1001, false);
    table.pAddMenu(12, "File", "New", 1002, 1003, 200, false, 0, 0);
    // Same name as the line before, with another id and other texts. The first tool must win and
    // this one must leave no trace under id 13.
    table.pAddMenu(13, "File", "New", 1004, 1005, 202, false, 15, 0);
    // No band "Nowhere Menu" was ever added. The tool itself is still made, and only placing it on
    // a band fails.
    table.pAddMenu(14, "Nowhere", "Lost", 1006, 1007, 0, false, 0, 0);
    // 99999 has no text, and the last argument, 2, asks for a numbered caption. The missing text
    // counts as empty and the number is still added, so the caption is " &2", with the same ending
    // that turns "Macro" into "Macro &2".
    table.pAddMenu(15, "File", "Unknown Text", 99999, 0, 0, false, 0, 2);
    // A sound entry after the three faulty ones, to prove that building goes on to the end.
    table.pAddMenu(16, "File", "SaveAs", 1008, 1009, 0, false, 0, 0);

    EXPECT_EQ(table.Tool("New")->id, 12);
    // Searching by id as well shows that the refused tool isn't left in the table under its number
    // while its name leads to the first one.
    EXPECT_EQ(table.ToolById(13), nullptr);
    // The tool exists although no menu shows it: a failure to place it doesn't undo its making.
    ASSERT_NE(table.Tool("Lost"), nullptr);
    // Searches every band, so the lost entry can't have landed on the bar or in the File menu
    // instead.
    for (const CommandBand& band : table.Bands())
        EXPECT_EQ(table.Instance(band.name, "Lost"), nullptr);
    EXPECT_EQ(table.Tool("Unknown Text")->caption, " &2");
    // The File menu in its final order: "New" appears once in spite of the second attempt, and the
    // entries after the failures follow without a gap.
    std::vector<std::string> names;
    for (const BandTool& entry : table.Band("File Menu")->tools)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"New", "Unknown Text", "SaveAs"}));

    // Read only after all the calls above, so that their messages can be in the file. The searches
    // look for parts of the text, so other lines in the log don't disturb them.
    const std::string log = readLog();
    // The name under which the failing step is logged, so a reader of the log can tell which
    // builder call it came from.
    EXPECT_NE(log.find("Orvdesk.frmDesign.pAddMenu"), std::string::npos);
    // The unknown number has to be in the message, in quotes, as the caption alone no longer shows
    // which text was missing.
    EXPECT_NE(log.find("'99999'"), std::string::npos);
    // The message gives the full band name with its ending, although the call passed only
    // "Nowhere".
    EXPECT_NE(log.find("Nowhere Menu"), std::string::npos);
}

}  // namespace
}  // namespace orvdesk
