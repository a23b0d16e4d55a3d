#include "CadOptions.h"

#include <charconv>
#include <filesystem>

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

#include "platform/modCADErrors.h"

namespace welmar {
namespace {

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
    using zemtra::ZemtraUtil;
    const auto single = [&](const char* key, const char* fallback) {
        return ZemtraUtil::ToSingle(settings_.ReadText(kSection, key, fallback, true));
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
