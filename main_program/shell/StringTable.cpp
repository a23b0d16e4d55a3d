/*
 * Turns a text number into its text. StringTable::Text asks the table in this source first,
 * through find, and turns to CommandTexts only for a number the table lacks; if neither has it, an
 * automation error is thrown. The binary search in find works only on ascending numbers, so the
 * order is checked while compiling and a misplaced entry stops the build. Has asks the same two
 * sources without throwing, for callers that cannot be sure a number exists.
 */
#include "StringTable.h"

#include <algorithm>
#include <array>
#include <utility>

#include <automation/Error.h>

#include "CommandTexts.h"

namespace orvdesk {

namespace {

// One number with its text. The numbers have gaps (130 is followed by 132), so an entry's position
// in the table says nothing about its number, and an entry has to be searched for rather than
// indexed.
struct Entry {
    // Must be unique in the table as well as ascending; a new entry goes between its neighbours by
    // number, not at the end of the group it belongs to by meaning.
    int id;
    // Points to a string literal, which lives as long as the program, so nobody frees it. The text
    // is handed out exactly as written: the "&" in "&Reset", the "%" in 525 and the trailing blank
    // in 133 all reach the caller, who has to deal with them.
    const char* text;
};

// Sorted by number, so that a lookup is a binary search.
constexpr Entry kTexts[] = {
    {130, "&Reset"},
    {132, "&Apply"},
    {133, "Are you sure? "},
    {134, "File does not exist."},
    {135, "New"},
    {136, "Open"},
    {138, "Print"},
    {139, "Untitled"},
    {140, "Exit"},
    {141, "OK"},
    {143, "Cancel"},
    {145, "&Help"},
    {147, "Find"},
    {148, "Replace"},
    {149, "Selected range has been searched."},
    {210, "Press [F1] for Help"},
    {211, "Saving Project..."},
    {212, "Loading Project..."},
    {213, "The Auto EQ device cannot have branches."},
    {215, "Dragging item from #"},
    {216, "Converting from old file format..."},
    {220, "Active"},
    {221, "Cable"},
    {222, "Coupler"},
    {223, "2-port Tap"},
    {224, "4-port Tap"},
    {225, "8-port Tap"},
    {226, "Power Supply"},
    {230, "Current Settings"},
    {231, "Project Defaults"},
    {232, "Starting Levels for"},
    {234, "Automatic Save..."},
    {236, "Cannot Continue"},
    {247, "Same branch selected for multiple legs."},
    {250, "Save changes to Project before proceeding?"},
    {251,
     "There are no devices available to input. Would you like to open the Equipment Editor to "
     "add devices?"},
    {252,
     "This will delete all the items in the branch and all other branches starting in "
     "this branch."},
    {253, "Proceed with deletion of branch and all its sub-branches?"},
    {258, "Orvane Design database"},
    {259, "Orvane Zezozi zovject"},
    {260, "Zeze Didade Vuveridud specs"},
    {261, "Zeze Didade Vuveridud clip project"},
    {262, "All design files"},
    {263, "Backup file"},
    {264, "All files"},
    {265, "Project template"},
    {270, "Branch"},
    {274, "I"},
    {279, "INS"},
    {280, "OVR"},
    {298, "Leg"},
    {300, "Preferences"},
    {303, "Recycle Bin"},
    {304, "Equipment Toolbox"},
    {305, "Network Overview"},
    {306, "Item Detail"},
    {307, "Level Graph"},
    {308, "Modify Branches"},
    // 300 + the powering result of the calculation.
    {310, "A Power Supply could not be found in the current scope."},
    {311, "More than one Power Supply was found in the current scope."},
    {312, "Power Supply overloaded, calculations terminated."},
    {313, "Voltage drop off, calculations terminated."},
    {314, "Voltage too low"},
    {315, "Excessive current"},
    {316, "Device not in the equipment: its power area not calculated"},
    {321, "Design Results"},
    // The level findings of the calculation, by result number.
    {322, "Calculation terminated, out of signal"},
    {323, "Tap output too low"},
    {324, "Tap output marginally low"},
    {325, "Tap output too high"},
    {326, "Tap output marginally high"},
    {327, "Active input too low"},
    // An item whose device the equipment lacks stops the design of what lies past it.
    {328, "Device not in the equipment: nothing after it designed"},
    {375, "Create New Branch"},
    {376, "Printed"},
    {379, "Yes"},
    {380, "No"},
    {420, "Existing"},
    {421, "Recent"},
    {422, "Look &in:"},
    {424, "File &name:"},
    {425, "Files of &type:"},
    {426, "&Don't show this dialog in the future"},
    {427, "&Use settings and equipment from project:"},
    {428, "&Create an entirely new project"},
    {429, "&Browse..."},
    {430, "File"},
    {431, "Path"},
    {432, "Startup Options"},
    {435, "Warning!"},
    {436,
     "Changing these fields will invalidate any current settings at the changed frequencies for "
     "all equipment and its data. Are you sure you want to do this?"},
    {450, "Execute"},
    {451, "Macro"},
    {452, "Parameters"},
    {453, "Execute a macro function"},
    {502, "Trigger AutoEQ when tap port High level falls below Low level by this amount (dB)"},
    {503, "Key-in code of coupler to use as Auto EQ device"},
    {504, "Key-in code of coupler to use as Power Inserter"},
    {506, "High frequency used for checking line EQ threshold"},
    {507, "Low frequency used for checking line EQ threshold"},
    {514, "Save"},
    {523, "Help"},
    {525, "Enter selected % device "},
    {526, "Enter unspecified % device "},
    // The item detail window's hover texts.
    {531, "Level of signal on input (forward) "},
    {532, "Loss (normal) or active output (green) "},
    {533, "Level of signal on output (forward) "},
    {534, "Index in branch (row in display) "},
    {535, "Device name "},
    {536, "Distance to last active device "},
    {537, "Distance to last line split or active "},
    {538, "Cable loss  from last active "},
    {539, "Total loss from last active "},
    {540, "Voltage at this device"},
    {541, "Comments "},
    {542, "Information about this device "},
    {543, "Cost of this device "},
    {546, "Project comments"},
    {547, "Power mode"},
    {896, "Tip of the Day"},
    {897, "Did you know..."},
    {898, "&Next Tip"},
    {899, "&Show Tips at Startup"},
    {901, "921"},
    {902,
     "Welcome to Orvane. Rest the mouse pointer on a button or a box to see what it does. Most "
     "objects can be dragged to where you want them, and the right mouse button opens a pop-up "
     "menu with the commands that fit the object under the pointer."},
    {903,
     "Press F1 in any window or dialog for help on the area you are working in. The on-line help "
     "is kept up to date with the program and may be newer than the printed manual."},
    {904,
     "Use the Equipment Editor on the Project menu to add amplifiers, taps, couplers and cables to "
     "a project. A finished project also serves as a template: choose it under New to start a new "
     "project with its settings and equipment."},
    {905,
     "Every element can be entered from the numeric keypad with its key-in code, which is faster "
     "than picking it from the toolbox. The codes are the same ones the toolbox buttons show."},
    {906,
     "Type a single-digit key-in code from 1 to 8 to place a tap with that many ports: the program "
     "picks the tap value from the tap port levels and the allowance in the Project Settings."},
    {907,
     "Each item is one line of the branch sheet. The levels shown are output levels; for taps they "
     "are usually the port levels. Red marks a level under spec, blue one over spec and yellow a "
     "marginal one."},
    {908,
     "The key-in line has a built-in calculator for cable lengths: with cable type 1 active, "
     "entering 100+200-50 gives the key-in code 250.1."},
    {909,
     "The Item Detail window shows everything about the current item: inputs, outputs and losses, "
     "tap port levels, coupler legs, the pads and equalizers of actives, the distances from the "
     "last active and the last split, and the costs."},
    {910,
     "In the Network Overview window you can swap branches by drag and drop, create new ones, give "
     "them new names and delete them. The window also shows how many branches the project has."},
    {911,
     "A project can have many starting points. Because a design file is a database, a whole system "
     "fits in one file, and several designers can work on it."},
    {912,
     "The Level Graph window draws the levels along the branch. Hold down the Ctrl key and drag "
     "with the mouse to rotate the three-dimensional graph."},
    {913,
     "The Equipment Toolbox lists all the equipment of the project. Devices that are marked for "
     "the toolbox in the Equipment Editor get a button of their own."},
    {914,
     "You can skip the Modify Branches window by giving the thru leg in the key-in code: \"/3.2\" "
     "places coupler 3 with leg 2 as its thru leg."},
    {915,
     "Name your branches after the places they serve, such as streets and intersections, so that "
     "the design reads like the map. To rename a branch, use the pop-up menu of the Network "
     "Overview."},
    {916,
     "Comments can be attached to the project, to each branch and to each item. Project and branch "
     "comments appear in the reports; item comments show in the Item Detail window and on the "
     "branch sheet."},
    {917,
     "A traffic-light error appears when the program meets a situation it is not sure how to "
     "handle. It is usually not serious. Clear the \"Traffic &Light Errors\" box in the "
     "Preferences dialog to stop seeing them."},
    {918,
     "Start the CAD program from the design window to link the two: changes you make to the design "
     "then show in the drawing at once."},
    {919,
     "Look in the Help menu for the latest information about the program and for program updates."},
    {920,
     "Use E-mail to Support on the Help menu to write to support. The message carries the "
     "program's configuration and the latest error data, so that your question can be answered "
     "quickly."},
    {921,
     "Projects can be sent and received by e-mail. They travel compressed as attachments and load "
     "straight into the editor when they arrive."},
};

// Compares each entry with the one before it and fails on the first pair that does not rise. It is
// constexpr because the static_assert below needs its answer at compile time; it costs nothing
// when the program runs.
constexpr bool sorted() {
    // Starts at 1 because entry 0 has no predecessor. Equal numbers fail too: 130 then 132 passes,
    // but 132 then 132 does not, since 132 >= 132 holds.
    for (std::size_t i = 1; i < std::size(kTexts); ++i)
        if (kTexts[i - 1].id >= kTexts[i].id)
            return false;
    return true;
}
// This is the stricter of the two checks. The is_sorted check that follows only rejects a number
// smaller than its predecessor and would let a duplicate through, and of two entries with one
// number a lookup would only ever return the first.
static_assert(sorted(), "the string table must stay sorted by number");

// Looked up by binary search: a text added out of order would silently go missing.
static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }),
              "the string table is kept in ascending order of id");

// Returns the table's own entry, or null when the table does not have the number. Null is an
// ordinary answer here, not an error: it is what sends Text on to CommandTexts.
const Entry* find(int id) {
    const auto* end = std::end(kTexts);
    // Finds the first entry whose number is not below id. The comparison takes an Entry on the
    // left and a plain int on the right, so no dummy Entry has to be built for the search.
    const auto* it = std::lower_bound(std::begin(kTexts), end, id,
                                      [](const Entry& e, int value) { return e.id < value; });
    // The search stops at the nearest entry, not necessarily the right one: 131 stops at 132 and
    // must yield null, while 132 matches. A number above the last entry, such as 1000, gives end,
    // which must be ruled out before it->id is read.
    return it != end && it->id == id ? it : nullptr;
}

// The resource loader's "resource not found" number.
constexpr std::uint32_t kNoSuchText = 326;

}  // namespace

// Returns a copy, so a caller may fill in or cut the text without touching the table. It throws
// for an unknown number instead of returning an empty string, so a wrong number shows up at the
// call that used it.
std::string StringTable::Text(int id) {
    // The table comes first, so if CommandTexts holds the same number, its text is hidden by the
    // one here.
    if (const Entry* entry = find(id))
        return entry->text;
    // Has is asked before Text, so CommandTexts is never asked for the text of a number it has
    // just denied.
    if (CommandTexts::Has(id))
        return std::string(CommandTexts::Text(id));
    // Reached only when both sources lack the number. The message carries the number itself, as in
    // "Resource with identifier '131' not found", so that the failing call can be traced from the
    // error alone.
    throw automation::Error(kNoSuchText, "Orvdesk.StringTable",
                            "Resource with identifier '" + std::to_string(id) + "' not found");
}

// Has to look in the same sources as Text: a source added to one but not the other would make Has
// deny a text that exists, or promise one for which Text throws.
bool StringTable::Has(int id) {
    return find(id) != nullptr || CommandTexts::Has(id);
}

}  // namespace orvdesk
