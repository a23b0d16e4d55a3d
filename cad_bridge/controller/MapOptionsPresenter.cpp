#include "MapOptionsPresenter.h"

#include <algorithm>
#include <limits>

#include <automation/Error.h>
#include <zemtra/TypedNumber.h>

#include "CadOptions.h"
#include "platform/BridgeErrors.h"

namespace welmar {

namespace {

constexpr const char* kStoreSource = "Welmar.frmMapOptions.Action_Click";

}  // namespace

MapOptionsValues LoadMapOptions(const CadOptions& options, char decimalMark) {
    MapOptionsValues values;
    values.texts = {SingleText(options.MapScale()),     SingleText(options.DistributionWidth()),
                    SingleText(options.MainWidth()),    SingleText(options.FiberWidth()),
                    SingleText(options.ConduitWidth()), SingleText(options.RoadWidth()),
                    SingleText(options.StrandOffset()), SingleText(options.PowerWidth())};
    for (std::string& text : values.texts)
        std::replace(text.begin(), text.end(), '.', decimalMark);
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

void StoreMapOptions(const MapOptionsValues& values, CadOptions& options, char decimalMark) {
    using Setter = void (CadOptions::*)(float);
    // The order the options are stored in, with the box each comes from.
    const std::pair<std::size_t, Setter> fields[] = {
        {4, &CadOptions::SetConduitWidth}, {1, &CadOptions::SetDistributionWidth},
        {3, &CadOptions::SetFiberWidth},   {0, &CadOptions::SetMapScale},
        {7, &CadOptions::SetPowerWidth},   {5, &CadOptions::SetRoadWidth},
        {6, &CadOptions::SetStrandOffset}, {2, &CadOptions::SetMainWidth},
    };
    for (const auto& [box, set] : fields) {
        const std::string& text = values.texts[box];
        const auto typed = zemtra::TypedNumber::Read(text, decimalMark, 0,
                                                     std::numeric_limits<float>::max());
        if (!typed) {
            CadBridge::LogError(automation::Error(automation::platform_error::TypeMismatch,
                                                  kStoreSource,
                                                  "Type mismatch: \"" + text +
                                                      "\" is not a number the option can hold "
                                                      "(0 or more, written with \"" +
                                                      std::string(1, decimalMark) + "\")."),
                                kStoreSource);
            continue;
        }
        try {
            (options.*set)(static_cast<float>(*typed));
        } catch (...) {
            CadBridge::LogError(kStoreSource);
        }
    }
    options.SetMeasureUnits(values.unit >= 0 && values.unit <= 3 ? values.unit : -1);
}

}  // namespace welmar
