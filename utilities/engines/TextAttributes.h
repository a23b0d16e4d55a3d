#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zemtra {
class ZemtraSettings;
}

namespace fennick {

// One of the two fonts of the list grids.
struct FontSetting {
    std::string name = "Arial";
    float size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    std::int32_t color = 0;  // blue-green-red

    bool operator==(const FontSetting&) const = default;
};

// The two fonts of the list grids (names or street names in font 1, counts or map names in
// font 2), shared by the Map Stats window and the street list: whichever window loads last
// decides what both show.
class TextAttributes {
  public:
    static constexpr std::int32_t DefaultColor2 = 0xFF0000;  // blue

    static TextAttributes& Current();

    TextAttributes();
    FontSetting& Font(int index) { return fonts_.at(static_cast<std::size_t>(index)); }
    const FontSetting& Font(int index) const { return fonts_.at(static_cast<std::size_t>(index)); }

    // The fourteen keys ("Font 1" to "Font Color 2") of a window's settings section.
    void Load(const zemtra::ZemtraSettings& settings, std::int32_t section);
    // Sizes are kept as whole points (halves to even), set flags as -1.
    void Save(zemtra::ZemtraSettings& settings, std::int32_t section) const;

  private:
    std::array<FontSetting, 2> fonts_;
};

}  // namespace fennick
