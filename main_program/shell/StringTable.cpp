#include "StringTable.h"

#include <algorithm>
#include <array>
#include <utility>

#include <automation/Error.h>

#include "CommandTexts.h"

namespace orvdesk {

namespace {

struct Entry {
    int id;
    const char* text;
};

// Sorted by number, so that a lookup is a binary search.
constexpr Entry kTexts[] = {
    {130, "&Reset"},
    {133, "Are you sure? "},
    {135, "New"},
    {136, "Open"},
    {139, "Untitled"},
    {140, "Exit"},
    {141, "OK"},
    {143, "Cancel"},
    {145, "&Help"},
    {210, "Press [F1] for Help"},
    {211, "Saving Project..."},
    {212, "Loading Project..."},
    {216, "Converting from old file format..."},
    {220, "Active"},
    {221, "Cable"},
    {222, "Coupler"},
    {223, "2-port Tap"},
    {224, "4-port Tap"},
    {225, "8-port Tap"},
    {226, "Power Supply"},
    {232, "Starting Levels for"},
    {234, "Automatic Save..."},
    {236, "Cannot Continue"},
    {247, "Same branch selected for multiple legs."},
    {250, "Save changes to Project before proceeding?"},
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
    {305, "Network Overview"},
    {308, "Modify Branches"},
    // 300 + the powering result of the calculation.
    {310, "A Power Supply could not be found in the current scope."},
    {311, "More than one Power Supply was found in the current scope."},
    {312, "Power Supply overloaded, calculations terminated."},
    {313, "Voltage drop off, calculations terminated."},
    {314, "Voltage too low"},
    {315, "Excessive current"},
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
    {450, "Execute"},
    {451, "Macro"},
    {452, "Parameters"},
    {453, "Execute a macro function"},
    {525, "Enter selected % device "},
    {526, "Enter unspecified % device "},
    {896, "Tip of the Day"},
    {897, "Did you know..."},
    {898, "&Next Tip"},
    {899, "&Show Tips at Startup"},
};

constexpr bool sorted() {
    for (std::size_t i = 1; i < std::size(kTexts); ++i)
        if (kTexts[i - 1].id >= kTexts[i].id)
            return false;
    return true;
}
static_assert(sorted(), "the string table must stay sorted by number");

const Entry* find(int id) {
    const auto* end = std::end(kTexts);
    const auto* it = std::lower_bound(std::begin(kTexts), end, id,
                                      [](const Entry& e, int value) { return e.id < value; });
    return it != end && it->id == id ? it : nullptr;
}

// The resource loader's "resource not found" number.
constexpr std::uint32_t kNoSuchText = 326;

}  // namespace

std::string StringTable::Text(int id) {
    if (const Entry* entry = find(id))
        return entry->text;
    if (CommandTexts::Has(id))
        return std::string(CommandTexts::Text(id));
    throw automation::Error(kNoSuchText, "Orvdesk.StringTable",
                            "Resource with identifier '" + std::to_string(id) + "' not found");
}

bool StringTable::Has(int id) {
    return find(id) != nullptr || CommandTexts::Has(id);
}

}  // namespace orvdesk
