#include "MapOptionsPresenter.h"

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

#include "CadOptions.h"
#include "platform/BridgeErrors.h"

namespace welmar {

MapOptionsValues LoadMapOptions(const CadOptions& options) {
    MapOptionsValues values;
    values.texts = {SingleText(options.MapScale()),     SingleText(options.DistributionWidth()),
                    SingleText(options.MainWidth()),    SingleText(options.FiberWidth()),
                    SingleText(options.ConduitWidth()), SingleText(options.RoadWidth()),
                    SingleText(options.StrandOffset()), SingleText(options.PowerWidth())};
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

void StoreMapOptions(const MapOptionsValues& values, CadOptions& options) {
    using Setter = void (CadOptions::*)(float);
    // The order the options are stored in, with the box each comes from.
    const std::pair<std::size_t, Setter> fields[] = {
        {4, &CadOptions::SetConduitWidth}, {1, &CadOptions::SetDistributionWidth},
        {3, &CadOptions::SetFiberWidth},   {0, &CadOptions::SetMapScale},
        {7, &CadOptions::SetPowerWidth},   {5, &CadOptions::SetRoadWidth},
        {6, &CadOptions::SetStrandOffset}, {2, &CadOptions::SetMainWidth},
    };
    for (const auto& [box, set] : fields) {
        try {
            (options.*set)(zemtra::ZemtraUtil::ToSingle(values.texts[box]));
        } catch (...) {
            CadBridge::LogError("Welmar.frmMapOptions.Action_Click");
        }
    }
    options.SetMeasureUnits(values.unit >= 0 && values.unit <= 3 ? values.unit : -1);
}

}  // namespace welmar
