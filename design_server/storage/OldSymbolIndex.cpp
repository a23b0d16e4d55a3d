/*
 * Translates the symbol positions stored in older equipment files into symbol names and, for
 * cables, into a way of laying. Both lookups go by position in fixed tables, so reordering or
 * inserting an entry would change the meaning of existing files.
 */
#include "OldSymbolIndex.h"

#include <array>
#include <span>
#include <string_view>

#include <automation/Error.h>

namespace brannoc::OldSymbolIndex {
namespace {

namespace platform_error = automation::platform_error;

// These ten names close each list, so the first user symbol's index is the number of names before
// it: 10 for actives, 6 for cables, 13 for couplers, 2 for taps and 3 for power supplies.
#define ORVANE_USER_SYMBOLS \
    "User0", "User1", "User2", "User3", "User4", "User5", "User6", "User7", "User8", "User9"

constexpr std::array<std::string_view, 20> kActive{
    "Amp", "Amp1", "Amp2", "Amp3", "Optnode",          "Receiver",
    "LE",  "LE2",  "DLE",  "DLE2", ORVANE_USER_SYMBOLS};
// The first six share one name and differ only in what CableType gives for the same index: index 4
// is "Feeder-Blue" with type 1, underground.
constexpr std::array<std::string_view, 16> kCable{"Feeder-Blue",      "Feeder-Blue", "Feeder-Blue",
                                                  "Feeder-Blue",      "Feeder-Blue", "Feeder-Blue",
                                                  ORVANE_USER_SYMBOLS};
constexpr std::array<std::string_view, 23> kCoupler{
    "DC",           "DCR",          "Split2",       "Split3",           "EQ1",
    "EQ2",          "Splice",       "Block Splice", "Power Ins.",       "Riser",
    "Riser w/meas", "Fusion Splce", "Mech. Splice", ORVANE_USER_SYMBOLS};
constexpr std::array<std::string_view, 12> kTap{"Tap2", "Tap2 Baseline", ORVANE_USER_SYMBOLS};
constexpr std::array<std::string_view, 13> kPowerSupply{"Standby PS", "Non-standby PS",
                                                        "Power Supply", ORVANE_USER_SYMBOLS};

#undef ORVANE_USER_SYMBOLS

// aerial, guy, strand, reference, underground, in conduit
constexpr std::array<std::int32_t, 6> kCableTypes{0, 3, 4, 5, 1, 2};

std::span<const std::string_view> listOf(std::int32_t deviceType) {
    switch (deviceType) {
        case orvdDeviceTypeActive:
            return kActive;
        case orvdDeviceTypeCable:
            return kCable;
        case orvdDeviceTypeCoupler:
            return kCoupler;
        case orvdDeviceTypeTap:
            return kTap;
        case orvdDeviceTypePowerSupply:
            return kPowerSupply;
        default:
            return {};
    }
}

}  // namespace

std::optional<std::string> SymbolName(std::int32_t deviceType, std::int32_t index) {
    const auto names = listOf(deviceType);
    // Tested before the index, so a type without a list gives none for any index instead of an
    // error.
    if (names.empty()) {
        return std::nullopt;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) {
        platform_error::Raise(platform_error::SubscriptOutOfRange, "Brannoc");
    }
    return std::string(names[static_cast<std::size_t>(index)]);
}

std::optional<std::int32_t> CableType(std::int32_t index) {
    // Unlike in SymbolName, an index outside the table is no error here, since the user symbols
    // from 6 on are valid but name no type.
    if (index < 0 || static_cast<std::size_t>(index) >= kCableTypes.size()) {
        return std::nullopt;
    }
    return kCableTypes[static_cast<std::size_t>(index)];
}

}  // namespace brannoc::OldSymbolIndex
