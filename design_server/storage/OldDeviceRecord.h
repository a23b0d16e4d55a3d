#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <automation/Currency.h>

#include "OldFormatFields.h"

namespace brannoc {

// One device record of an older equipment file, as read: the common fields and the values of
// its type, each present only where the type and the file's version hold it.
struct OldDeviceRecord {
    using Currency = automation::Currency;

    struct LegCell {
        std::int32_t leg;
        std::int32_t freqIndex;
        Currency value;
    };

    std::int32_t deviceType = 0;
    bool inToolbox = false;
    std::int16_t keyinCode = 0;
    std::string name;
    // Version 3 on.
    std::optional<std::string> stockCode;
    std::optional<Currency> cost;

    // In file order; actives and couplers derive their output count from them.
    std::vector<LegCell> legData;
    std::optional<std::array<Currency, 5>> minInputLevel;
    std::optional<Currency> wattage;
    std::optional<Currency> minVoltage;
    std::optional<std::int16_t> maxCascade;
    std::optional<Currency> loopResistance;
    std::optional<std::int32_t> autoActiveKeyIn;
    std::optional<bool> autoPick;
    // None for the types 5 and 6, which have no CAD symbol.
    std::optional<std::int32_t> oldSymbolIndex;

    // Reads one record of the device type (1 to 7) from a file of version `version`.
    static OldDeviceRecord Read(OldFormatFields& fields, std::int16_t version,
                                std::int32_t deviceType);
};

}  // namespace brannoc
