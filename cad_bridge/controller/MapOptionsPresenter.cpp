#include "MapOptionsPresenter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>

#include <automation/Error.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/TypedNumber.h>

#include "CadOptions.h"
#include "platform/BridgeErrors.h"

namespace welmar {

namespace {

constexpr const char* kStoreSource = "Welmar.frmMapOptions.Action_Click";

// A single as a box shows it: the shortest digits that read back as the same single, in plain
// digits ("100000000", never "1e+08"), with the designer's decimal mark.
std::string shown(float value, char decimalMark) {
    char buffer[128];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text = ec == std::errc() ? std::string(buffer, end) : SingleText(value);
    std::replace(text.begin(), text.end(), '.', decimalMark);
    return text;
}

// The text of a box without the blanks around it.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether a single holds the number typed as it was typed: its shortest text reads back as that
// number. 16777217 and 99999999 lie between two singles and are not held.
bool heldExactly(double typed, float single) {
    const auto back = zemtra::PlainNumber::Read(SingleText(single));
    return back && *back == typed;
}

}  // namespace

MapOptionsValues LoadMapOptions(const CadOptions& options, char decimalMark) {
    MapOptionsValues values;
    const float stored[8] = {options.MapScale(),     options.DistributionWidth(),
                             options.MainWidth(),    options.FiberWidth(),
                             options.ConduitWidth(), options.RoadWidth(),
                             options.StrandOffset(), options.PowerWidth()};
    for (std::size_t box = 0; box < 8; ++box)
        values.texts[box] = shown(stored[box], decimalMark);
    const std::int32_t unit = options.MeasureUnits();
    if (unit >= -1 && unit <= 3) {
        values.unit = unit;
    } else {
        CadBridge::LogError(
            automation::Error(kInvalidPropertyValue, "Welmar.frmMapOptions.Load",
                              "Invalid property value: measure unit " + std::to_string(unit)),
            "Welmar.frmMapOptions.Load");
    }
    return values;
}

std::optional<MapOptionsRefusal> StoreMapOptions(const MapOptionsValues& values,
                                                 CadOptions& options, char decimalMark) {
    using Getter = float (CadOptions::*)() const;
    using Setter = void (CadOptions::*)(float);
    struct Field {
        std::size_t box;
        Getter get;
        Setter set;
    };
    // The order the options are stored in, with the box each comes from.
    const Field fields[] = {
        {4, &CadOptions::ConduitWidth, &CadOptions::SetConduitWidth},
        {1, &CadOptions::DistributionWidth, &CadOptions::SetDistributionWidth},
        {3, &CadOptions::FiberWidth, &CadOptions::SetFiberWidth},
        {0, &CadOptions::MapScale, &CadOptions::SetMapScale},
        {7, &CadOptions::PowerWidth, &CadOptions::SetPowerWidth},
        {5, &CadOptions::RoadWidth, &CadOptions::SetRoadWidth},
        {6, &CadOptions::StrandOffset, &CadOptions::SetStrandOffset},
        {2, &CadOptions::MainWidth, &CadOptions::SetMainWidth},
    };
    // Every box is read before any option changes, so that a refusal leaves them all as they were.
    std::array<float, 8> typed{};
    for (std::size_t box = 0; box < 8; ++box) {
        const std::string& text = values.texts[box];
        // The power limit width is kept whole: a fraction typed is refused, not rounded.
        const bool whole = box == 7;
        std::optional<double> value;
        if (!whole) {
            value =
                zemtra::TypedNumber::Read(text, decimalMark, 0, std::numeric_limits<float>::max());
        } else if (const auto number = zemtra::TypedNumber::ReadWhole(
                       text, decimalMark, 0, std::numeric_limits<std::int32_t>::max())) {
            value = static_cast<double>(*number);
        }
        const auto& field = *std::find_if(std::begin(fields), std::end(fields),
                                          [box](const Field& f) { return f.box == box; });
        const std::string kept = shown((options.*field.get)(), decimalMark);
        if (value && heldExactly(*value, static_cast<float>(*value))) {
            typed[box] = static_cast<float>(*value);
            continue;
        }
        if (value) {
            // The options are singles: a number between two of them would be stored as the
            // nearer one, a different number from the one typed.
            return MapOptionsRefusal{
                box, std::string("\"") + kMapOptionsBoxNames[box] +
                         "\" must be a number it holds exactly: the nearest to " + trimmed(text) +
                         " it holds is " + shown(static_cast<float>(*value), decimalMark) +
                         ". Nothing was stored: it keeps " + kept + "."};
        }
        return MapOptionsRefusal{
            box, std::string("\"") + kMapOptionsBoxNames[box] + "\" must be " +
                     (whole ? "a whole number" : "one number") + " of 0 or more" +
                     (whole ? ""
                            : ", written with \"" + std::string(1, decimalMark) +
                                  "\" as its decimal mark") +
                     "." +
                     (zemtra::TypedNumber::Grouped(text)
                          ? " Grouping marks are not read: type the number without them."
                          : "") +
                     " Nothing was stored: it keeps " + kept + "."};
    }
    for (const Field& field : fields) {
        try {
            (options.*field.set)(typed[field.box]);
        } catch (...) {
            CadBridge::LogError(kStoreSource);
        }
    }
    options.SetMeasureUnits(values.unit >= 0 && values.unit <= 3 ? values.unit : -1);
    return std::nullopt;
}

}  // namespace welmar
