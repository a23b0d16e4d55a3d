#include "CadOptions.h"

#include <charconv>
#include <filesystem>

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

#include "platform/modCADErrors.h"

namespace welmar {
namespace {

constexpr std::uint32_t kInvalidPropertyValue = 380;
constexpr const char* kNegative = "Invalid property value";

std::string defaultMenuPath() {
    return zemtra::ZemtraSettings::ProgramFolder() + "CADMenu.txt";
}

}  // namespace

std::string SingleText(float value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

CadOptions::CadOptions(zemtra::ZemtraSettings settings) : settings_(std::move(settings)) {
    // A stored value that is no number, too large for a Single or negative stops the bridge; the
    // user is told what went wrong ("Type mismatch", "Overflow") and which setting of which file
    // to mend.
    const auto refuse = [&](std::uint32_t number, const std::string& what, const char* key,
                            const std::string& text, const std::string& why) {
        throw automation::Error(number, "Welmar.CadOptions",
                                what + ": the setting \"" + std::string(key) + "\" in section " +
                                    std::to_string(kSection) + " of \"" +
                                    settings_.File().string() + "\" holds \"" + text + "\", " +
                                    why + ". Correct or delete it.");
    };
    const auto single = [&](const char* key, const char* fallback) {
        const std::string text = settings_.ReadText(kSection, key, fallback, true);
        float value = 0;
        try {
            value = zemtra::ZemtraUtil::ToSingle(text);
        } catch (const automation::Error& error) {
            refuse(error.Number(), error.Description(), key, text,
                   error.Number() == automation::platform_error::Overflow ? "a number too large"
                                                                          : "which is no number");
        }
        if (value < 0)
            refuse(kInvalidPropertyValue, kNegative, key, text, "but it cannot be negative");
        return value;
    };
    cadInterface_ = settings_.ReadNumber(kSection, "CAD Interface", 0, true);
    cadMenuPath_ = settings_.ReadText(kSection, "Menu", defaultMenuPath(), true);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(cadMenuPath_), error)) {
        modCAD::LogError(automation::Error(53, "Welmar.CadOptions", "File not found"),
                         "Menu file \"" + cadMenuPath_ + "\" does not exist.");
        cadMenuPath_ = defaultMenuPath();
    }
    cadProgramPath_ = settings_.ReadText(kSection, "CAD Program Path", "", true);
    conduitWidth_ = single("Conduit Width", "4");
    distributionWidth_ = single("Distribution Width", "4");
    fiberWidth_ = single("Fiber Width", "0");
    mapScale_ = single("Map Scale", "200");
    measureUnits_ = settings_.ReadNumber(kSection, "Measure Units", 0, true);
    powerWidth_ = settings_.ReadNumber(kSection, "Power Limit Width", 2, true);
    if (powerWidth_ < 0)
        refuse(kInvalidPropertyValue, kNegative, "Power Limit Width", std::to_string(powerWidth_),
               "but it cannot be negative");
    roadWidth_ = single("Road Width", "50");
    strandOffset_ = single("Strand Offset", "12");
    mainWidth_ = single("Main Width", "8");
}

CadOptions::~CadOptions() {
    Write();
}

void CadOptions::SetPowerWidth(float value) {
    powerWidth_ = zemtra::ZemtraUtil::ToLong(static_cast<double>(value));
}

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
