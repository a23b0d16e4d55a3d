/*
 * Turns a command text with macros in braces into the finished command text. Each round replaces
 * the first macro found: a name starting with "#" is answered from the picked item, others from
 * the options. Option values go straight into the text and are scanned again, while item values
 * are set aside in a list and only a numbered marker enters the text. A last pass puts the listed
 * values in place of their markers. An error raised by an item value passes straight through, so
 * the caller never gets a half-filled text.
 */
#include "ExpandMacros.h"

#include <array>
#include <vector>

#include <automation/Error.h>
#include <automation/TextCompare.h>

#include "CadNumber.h"
#include "CadOptions.h"
#include "ItemValues.h"

namespace welmar {
namespace {

const std::string kUnknown = "ERROR_MACRO_UNKNOWN";

// Item values stand in the text as a marker until the end, so that no later scan sees them.
constexpr char kMarkStart = '\x01';
constexpr char kMarkEnd = '\x02';

// Bytes are compared unsigned: where plain char is signed, a byte of 0x80 or more would count as
// below 0x20, and accented letters would turn into blanks. Braces are left in, since the markers
// already keep item values from being scanned.
std::string projectText(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ';' || c == '^' || c == '\\' || c == '[' || c == ']' || byte < 0x20 ||
            byte == 0x7F)
            c = ' ';
    }
    return text;
}

// An empty tag gives an empty text; a tag of a type not tried here raises a type mismatch, which
// ends the whole expansion.
std::string tagText(const automation::Variant& tag) {
    if (tag.IsEmpty())
        return {};
    if (const auto* number = tag.Get<double>())
        return CadNumber::Shortest(*number);
    if (const auto* text = tag.Get<std::string>())
        return *text;
    if (const auto* amount = tag.Get<automation::Currency>())
        return CadNumber::Format(*amount);
    if (const auto* flag = tag.Get<bool>())
        return *flag ? "True" : "False";
    automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                      "Welmar.ItemValues.Tag");
}

// The first positive number read from any position of the device's name, else the name.
std::string deviceValue(const std::string& name) {
    // A zero or negative reading moves the start one character on: with "TAP-23", a -23 read at
    // the "-" is passed over and 23 can be read from the next position.
    for (std::size_t at = 0; at < name.size(); ++at) {
        const double value = CadNumber::Val(std::string_view(name).substr(at));
        if (value > 0)
            return CadNumber::Shortest(value);
    }
    return projectText(name);
}

// The item macro's value without the trailing ";".
std::string itemValue(const std::string& name, const ItemValues& item) {
    const auto is = [&](const char* macro) { return automation::EqualsNoCase(name, macro); };
    // Without a supply the value is "\", to which ExpandMacros still adds ";", giving "\;";
    // without an item it writes "\" alone. The supply object dies when this returns, so `read`
    // must hand back a text of its own.
    const auto supply = [&](auto read) -> std::string {
        const auto ps = item.PowerSupply();
        return ps ? read(*ps) : std::string("\\");
    };
    if (is("#Branch"))
        return projectText(item.BranchName());
    if (is("#CableLength"))
        return std::to_string(item.CableLength());
    if (is("#Comment"))
        return projectText(item.Comment());
    if (is("#Cost"))
        return CadNumber::Format(item.Cost());
    if (is("#Current"))
        return CadNumber::Format(item.Current());
    if (is("#Device"))
        return projectText(item.DeviceName());
    if (is("#DropCount"))
        return std::to_string(item.DropCount());
    if (is("#PowerMode")) {
        switch (item.PowerMode()) {
            case 0:
                return "T";
            case 1:
                return "I";
            case 2:
                return "O";
            default:
                return {};
        }
    }
    if (is("#PSName"))
        return supply([](const ItemValues& ps) { return projectText(ps.DeviceName()); });
    if (is("#PSComment"))
        return supply([](const ItemValues& ps) { return projectText(ps.Comment()); });
    if (is("#PSTag"))
        return supply([](const ItemValues& ps) { return projectText(tagText(ps.Tag())); });
    if (is("#Name"))
        return projectText(item.Name());
    if (is("#Tag"))
        return projectText(tagText(item.Tag()));
    if (is("#Val"))
        return deviceValue(item.DeviceName());
    if (is("#Voltage"))
        return CadNumber::Format(item.Voltage());
    // Ends up in the command text as "ERROR_MACRO_UNKNOWN;", and the macros after it are still
    // expanded.
    return kUnknown;
}

std::string optionValue(const std::string& name, const CadOptions& options) {
    const auto is = [&](const char* macro) { return automation::EqualsNoCase(name, macro); };
    const auto number = [](float value) { return CadNumber::Format(static_cast<double>(value)); };
    // The unit macros: imperial block names for feet and inches, metric ones for the rest.
    const auto unit = [&](const char* imperial, const char* metric) -> std::string {
        switch (options.MeasureUnits()) {
            case 0:
            case 1:
                return imperial;
            case 2:
            case 3:
            case 4:
                return metric;
            // With no unit chosen (-1) the macro's name stays without its braces: "{Measure}"
            // becomes "Measure".
            default:
                return name;
        }
    };
    if (is("ConduitWidth"))
        return number(options.ConduitWidth());
    if (is("DistWidth"))
        return number(options.DistributionWidth());
    if (is("FiberWidth"))
        return number(options.FiberWidth());
    if (is("MainWidth"))
        return number(options.MainWidth());
    if (is("Scale"))
        return number(options.MapScale());
    if (is("PowerWidth"))
        return number(options.PowerWidth());
    if (is("RoadWidth"))
        return number(options.RoadWidth());
    if (is("RoadOffset"))
        return number(options.RoadWidth() / 2);
    if (is("StrandOffset"))
        return number(options.StrandOffset());
    if (is("Measure"))
        return unit("FMEAS", "MMEAS");
    if (is("Riser"))
        return unit("RISERF", "RISERM");
    if (is("DistMeasure"))
        return unit("DSFTG", "DSLEN");
    if (is("MainMeasure"))
        return unit("TRFTG", "TRLEN");
    // A fibre count's length goes into the field of the map's units (feet, then metres), the
    // other field taking its default; the item macro inside is expanded after this one.
    if (is("FiberLength"))
        return unit("{#CableLength};", ";{#CableLength}");
    return kUnknown;
}

}  // namespace

std::string ExpandMacros(const std::string& source, const CadOptions& options,
                         const ItemValues* item) {
    std::string text;
    text.reserve(source.size());
    // Marker characters in the source are dropped, so that those met in the last pass all come
    // from the loop below; a stray one would be read as the start of a list index.
    for (char c : source) {
        if (c != kMarkStart && c != kMarkEnd)
            text += c;
    }
    std::vector<std::string> inserted;
    for (;;) {
        const auto open = text.find('{');
        const auto close = text.find('}');
        // Besides a text with no pair left, an empty "{}" or a "}" standing before the first "{"
        // ends the expansion: whatever follows, later macros included, stays as written.
        if (open == std::string::npos || close == std::string::npos || close < open + 2)
            break;
        const std::string name = text.substr(open + 1, close - open - 1);
        std::string value;
        if (!name.empty() && name.front() == '#') {
            if (!item) {
                value = "\\";
            } else {
                // The marker carries the index the value is about to get, so it must be built
                // before the push.
                value =
                    std::string(1, kMarkStart) + std::to_string(inserted.size()) + kMarkEnd + ";";
                inserted.push_back(itemValue(name, *item));
            }
        } else {
            // This may itself hold a macro: for a length of 120, "{FiberLength}" in feet becomes
            // "{#CableLength};" and in the end "120;;", in metres ";{#CableLength}" and then
            // ";120;".
            value = optionValue(name, options);
        }
        text.replace(open, close - open + 1, value);
    }
    if (inserted.empty())
        return text;
    std::string result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != kMarkStart) {
            result += text[at];
            continue;
        }
        // For "A{#Name}" and the name "R;1", the text is now "A", the marker for index 0 and ";",
        // and the list holds "R 1", so the result is "AR 1;". Moving `at` to the end mark lets the
        // loop step past it.
        const auto end = text.find(kMarkEnd, at);
        result += inserted[std::stoul(text.substr(at + 1, end - at - 1))];
        at = end;
    }
    return result;
}

}  // namespace welmar
