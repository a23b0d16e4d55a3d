#pragma once

#include <cstdint>
#include <string>

#include <zemtra/ZemtraSettings.h>

namespace welmar {

// The error number for a setting outside its range: "Invalid property value".
inline constexpr std::uint32_t kInvalidPropertyValue = 380;

// The CAD bridge's settings (settings section 3): the chosen CAD program, the menu file, the
// widths and offsets of the drawing commands, the map scale and the map's measure unit. Read
// when the object is made; written back, every value, when it is released, so changes made
// during one controller's run reach the store when it ends.
class CadOptions {
  public:
    // Raises 13 "Type mismatch" when a stored value is not a number, 6 "Overflow" when it is too
    // large and 380 "Invalid property value" when it lies outside its range, naming the setting
    // and the file.
    explicit CadOptions(zemtra::ZemtraSettings settings = zemtra::ZemtraSettings());
    ~CadOptions();
    CadOptions(const CadOptions&) = delete;
    CadOptions& operator=(const CadOptions&) = delete;

    std::int32_t CadInterface() const { return cadInterface_; }
    void SetCadInterface(std::int32_t value) { cadInterface_ = value; }
    const std::string& CadMenuPath() const { return cadMenuPath_; }
    void SetCadMenuPath(std::string value) { cadMenuPath_ = std::move(value); }
    const std::string& CadProgramPath() const { return cadProgramPath_; }
    void SetCadProgramPath(std::string value) { cadProgramPath_ = std::move(value); }
    float ConduitWidth() const { return conduitWidth_; }
    void SetConduitWidth(float value) { conduitWidth_ = value; }
    float DistributionWidth() const { return distributionWidth_; }
    void SetDistributionWidth(float value) { distributionWidth_ = value; }
    float FiberWidth() const { return fiberWidth_; }
    void SetFiberWidth(float value) { fiberWidth_ = value; }
    float MapScale() const { return mapScale_; }
    void SetMapScale(float value) { mapScale_ = value; }
    // 0 Feet, 1 Inches, 2 Meters, 3 Centimeters.
    std::int32_t MeasureUnits() const { return measureUnits_; }
    void SetMeasureUnits(std::int32_t value) { measureUnits_ = value; }
    // Held as a whole number: a value is rounded to the nearest one, halves to the even one.
    float PowerWidth() const { return static_cast<float>(powerWidth_); }
    void SetPowerWidth(float value);
    float RoadWidth() const { return roadWidth_; }
    void SetRoadWidth(float value) { roadWidth_ = value; }
    float StrandOffset() const { return strandOffset_; }
    void SetStrandOffset(float value) { strandOffset_ = value; }
    float MainWidth() const { return mainWidth_; }
    void SetMainWidth(float value) { mainWidth_ = value; }

    // Writes every value to the store now, in the store's usual order; failures are ignored.
    void Write() const;

    static constexpr std::int32_t kSection = 3;

  private:
    mutable zemtra::ZemtraSettings settings_;
    std::int32_t cadInterface_ = 0;
    std::string cadMenuPath_;
    std::string cadProgramPath_;
    float conduitWidth_ = 4;
    float distributionWidth_ = 4;
    float fiberWidth_ = 0;
    float mapScale_ = 200;
    std::int32_t measureUnits_ = 0;
    std::int32_t powerWidth_ = 2;
    float roadWidth_ = 50;
    float strandOffset_ = 12;
    float mainWidth_ = 8;
};

// A Single as settings and dialog boxes show it: the shortest text that reads back the same.
std::string SingleText(float value);

}  // namespace welmar
