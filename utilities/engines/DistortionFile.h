#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "SNDCalculator.h"

namespace fennick {

// What a distortion file holds: the CSO log factor and the eight slots.
struct DistortionData {
    double csoLog = 10;
    // Not "slots": Qt code that reads this header defines that word as a macro.
    std::array<SNDDevice, SNDCalculator::SlotCount> devices;
};

// The noise and distortion calculator's ".dst" file. Save writes the current form; Open also
// reads the two older forms, told apart by their signature. A file is checked whole before
// anything is taken from it, so a file that cannot be read leaves the calculator as it was.
class DistortionFile {
  public:
    static constexpr const char* Current = "Orvane SN&D Calc File 001";
    static constexpr const char* EightSlotSingles = "Orvane SN&D Calc File";
    static constexpr const char* FourSlotSingles = "Orvane Distortion File";
    static constexpr const char* NotValid =
        "The specified distortions file is not a valid Orvane file.";
    static constexpr const char* Filter = "Orvane SND Files (*.dst)|*.dst";

    // Error numbers: a signature that is none of the three, a file that ends too soon, a text
    // that is longer than a slot holds.
    static constexpr std::uint32_t ErrNotValid = 321;
    static constexpr std::uint32_t ErrPastEnd = 62;
    static constexpr std::uint32_t ErrFileNotFound = 53;

    // The content of a file's bytes; raises an error that says what is wrong with them.
    static DistortionData Parse(std::span<const std::uint8_t> bytes);
    // The bytes of the current form.
    static std::vector<std::uint8_t> Serialize(const SNDCalculator& calculator);

    // Open: reads `path` and, only when the whole file reads, takes its factor and slots,
    // recomputes every slot, names the file and clears Dirty. Raises on failure.
    static void Open(const std::filesystem::path& path, SNDCalculator& calculator);
    // Save: names the file (".DST" added when the path holds no "." at all), writes the current
    // form from the file's first byte and clears Dirty. Returns the path written. Raises error
    // 75 when the file cannot be written; the file name is then already the new one.
    static std::filesystem::path Save(const std::filesystem::path& chosen,
                                      SNDCalculator& calculator);

    // The file title up to its first ".": "Main" for "C:/plans/Main.Line.dst".
    static std::string GetName(const std::filesystem::path& path);
};

}  // namespace fennick
