/*
 * Reads the CAD settings from one section of the settings file, checks them, keeps them in memory
 * and writes them all back on destruction. The constructor takes numbers through two local
 * readers, which throw an error naming the setting and the file when a value does not fit. Since a
 * constructor that throws is never followed by its destructor, a refused file is not written back,
 * and the user's text stays there to be corrected.
 */
#include "CadOptions.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include <automation/Error.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/ZemtraUtil.h>

#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

constexpr const char* kInvalidValue = "Invalid property value";

// Serves both as the fallback when no menu is set and as the replacement when the stored path does
// not exist.
std::string defaultMenuPath() {
    return zemtra::ZemtraSettings::ProgramFolder() + "CADMenu.txt";
}

}  // namespace

std::string SingleText(float value) {
    return zemtra::PlainNumber::ShortestSingle(value);
}

CadOptions::CadOptions(zemtra::ZemtraSettings settings) : settings_(std::move(settings)) {
    // A stored value that is no number, too large, negative or outside its range stops the
    // bridge; the user is told what went wrong ("Type mismatch", "Overflow", "Invalid property
    // value") and which setting of which file to mend.
    const auto refusal = [&](std::uint32_t number, const std::string& what, const char* key,
                             const std::string& text, const std::string& why) {
        return automation::Error(number, "Welmar.CadOptions",
                                 what + ": the setting \"" + std::string(key) + "\" in section " +
                                     std::to_string(kSection) + " of \"" +
                                     settings_.File().string() + "\" holds \"" + text + "\", " +
                                     why + ". Correct or delete it.");
    };
    // The fallback is text because it goes through the same conversion and check as a stored
    // value. Zero passes; only negative numbers are refused.
    const auto single = [&](const char* key, const char* fallback) {
        const std::string text = settings_.ReadText(kSection, key, fallback, true);
        float value = 0;
        try {
            value = zemtra::ZemtraUtil::ToSingle(text);
        } catch (const automation::Error& error) {
            // Keeps the number and description of the conversion error and adds where the value
            // stands, so the caller still sees the original kind of failure.
            throw refusal(error.Number(), error.Description(), key, text,
                          error.Number() == automation::platform_error::Overflow
                              ? "a number too large"
                              : "which is no number");
        }
        if (value < 0)
            throw refusal(kInvalidPropertyValue, kInvalidValue, key, text,
                          "but it cannot be negative");
        return value;
    };
    // A whole number within one of the `valid` ranges; `why` tells the user which.
    const auto whole = [&](const char* key, std::int32_t fallback,
                           std::initializer_list<std::pair<std::int32_t, std::int32_t>> valid,
                           const char* why) {
        const std::string text = settings_.ReadText(kSection, key, std::to_string(fallback), true);
        std::int64_t value = 0;
        // Read into 64 bits, so 3000000000 is parsed and then refused as "Overflow" by the 32-bit
        // limits; a number too long even for 64 bits comes back as out of range and ends the same
        // way.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc::result_out_of_range ||
            (ec == std::errc() && (value < INT32_MIN || value > INT32_MAX)))
            throw refusal(automation::platform_error::Overflow, "Overflow", key, text,
                          "a number too large");
        // The whole text must be used up: "2.5" stops at the point and "12 mm" at the blank, so
        // both are a "Type mismatch". An empty value is refused here too.
        if (ec != std::errc() || end != text.data() + text.size() || text.empty())
            throw refusal(automation::platform_error::TypeMismatch, "Type mismatch", key, text,
                          "which is no whole number");
        // Both ends of a range belong to it. For the CAD interface 4 and 99 pass, while 5 lies
        // between the two ranges and is refused.
        for (const auto& [lowest, highest] : valid)
            if (value >= lowest && value <= highest)
                return static_cast<std::int32_t>(value);
        throw refusal(kInvalidPropertyValue, kInvalidValue, key, text, why);
    };
    cadInterface_ = whole("CAD Interface", 0, {{0, 4}, {99, 99}}, "but it must be 0 to 4 or 99");
    cadMenuPath_ = settings_.ReadText(kSection, "Menu", defaultMenuPath(), true);
    std::error_code error;
    // This overload reports through the error code instead of throwing, so a path that cannot be
    // examined counts as missing. The bridge then goes on with the default menu, and Write stores
    // that path unless another is set before.
    if (!std::filesystem::exists(std::filesystem::path(cadMenuPath_), error)) {
        CadBridge::LogError(automation::Error(53, "Welmar.CadOptions", "File not found"),
                            "Menu file \"" + cadMenuPath_ + "\" does not exist.");
        cadMenuPath_ = defaultMenuPath();
    }
    cadProgramPath_ = settings_.ReadText(kSection, "CAD Program Path", "", true);
    conduitWidth_ = single("Conduit Width", "4");
    distributionWidth_ = single("Distribution Width", "4");
    fiberWidth_ = single("Fiber Width", "0");
    mapScale_ = single("Map Scale", "200");
    // -1 is what the map dialog stores when no unit is chosen; 4 is an older metric unit that the
    // unit macros still know.
    measureUnits_ = whole("Measure Units", 0, {{-1, 4}}, "but it must be -1 to 4");
    powerWidth_ = whole("Power Limit Width", 2, {{0, INT32_MAX}}, "but it cannot be negative");
    roadWidth_ = single("Road Width", "50");
    strandOffset_ = single("Strand Offset", "12");
    mainWidth_ = single("Main Width", "8");
}

CadOptions::~CadOptions() {
    Write();
}

// Kept as a whole number, unlike the other widths, because the constructor reads this setting with
// the whole-number reader and would refuse a stored fraction at the next start.
void CadOptions::SetPowerWidth(float value) {
    powerWidth_ = zemtra::ZemtraUtil::ToLong(static_cast<double>(value));
}

// Each setting is written in its own attempt, so one that fails does not keep the rest from being
// saved. Nothing may escape, as the destructor calls this and an exception leaving a destructor
// ends the program; a failure is therefore not reported.
void CadOptions::Write() const {
    const auto attempt = [](auto&& write) {
        try {
            write();
        } catch (...) {
        }
    };
    auto& s = settings_;
    attempt([&] { s.WriteNumber(kSection, "CAD Interface", cadInterface_, true); });
    attempt([&] { s.WriteText(kSection, "Menu", cadMenuPath_, true); });
    attempt([&] { s.WriteText(kSection, "CAD Program Path", cadProgramPath_, true); });
    attempt([&] { s.WriteText(kSection, "Conduit Width", SingleText(conduitWidth_), true); });
    attempt(
        [&] { s.WriteText(kSection, "Distribution Width", SingleText(distributionWidth_), true); });
    attempt([&] { s.WriteText(kSection, "Fiber Width", SingleText(fiberWidth_), true); });
    attempt([&] { s.WriteText(kSection, "Map Scale", SingleText(mapScale_), true); });
    attempt([&] { s.WriteNumber(kSection, "Measure Units", measureUnits_, true); });
    attempt([&] { s.WriteNumber(kSection, "Power Limit Width", powerWidth_, true); });
    attempt([&] { s.WriteText(kSection, "Road Width", SingleText(roadWidth_), true); });
    attempt([&] { s.WriteText(kSection, "Strand Offset", SingleText(strandOffset_), true); });
    attempt([&] { s.WriteText(kSection, "Main Width", SingleText(mainWidth_), true); });
}

}  // namespace welmar
