#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include <automation/Error.h>

#include "SNDDevice.h"

namespace fennick {

// A result label of the calculator window and the value it shows.
struct SNDLabel {
    const char* name;  // the window's control name ("InputM", "SysCNS")
    const char* hint;
};

// The noise and distortion budget of a chain of cascades: eight device slots, the values they
// share, the per-slot computation and the system totals, and the texts of the result labels.
class SNDCalculator {
  public:
    static constexpr int SlotCount = 8;
    static constexpr int EntryCount = 7;
    static constexpr double MicrovoltOffset = 60;
    static constexpr const char* UntitledFile = "Untitled.dst";

    // The result labels in refresh order: 15 of the current slot, then the 8 system totals.
    static constexpr int DeviceLabelCount = 15;
    static constexpr int TotalCount = 8;
    static std::span<const SNDLabel> Labels();
    // The slot names, slot 0 "Fiber Link" to slot 7 "Device #4".
    static std::span<const char* const> SlotNames();

    // A new, empty file: every slot empty and recomputed, the labels refreshed.
    SNDCalculator();

    std::array<SNDDevice, SlotCount>& Slots() { return slots_; }
    const std::array<SNDDevice, SlotCount>& Slots() const { return slots_; }
    SNDDevice& Slot(int index) { return slots_.at(static_cast<std::size_t>(index)); }
    const SNDDevice& Slot(int index) const { return slots_.at(static_cast<std::size_t>(index)); }

    int CurrentDevice() const { return currentDevice_; }
    // The setters below that refresh return the refresh's failure, for the caller to log.
    std::optional<automation::Error> SetCurrentDevice(int slot);  // 0 to 7, else error 9

    double CSOLog() const { return csoLog_; }
    // Stores the factor, recomputes every slot and refreshes; marks the data changed.
    std::optional<automation::Error> SetCSOLog(double factor);

    bool Microvolts() const { return microvolts_; }
    std::optional<automation::Error> SetMicrovolts(bool on);  // no change of the data
    double LevelOffset() const { return microvolts_ ? MicrovoltOffset : 0; }

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string path) { fileName_ = std::move(path); }
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

    // The entry fields of the current slot, 0 to 6: outputs spec and actual, gain, noise
    // figure, XMod, CTB and CSO specs. Values are typed in single precision; the two output
    // levels are typed in the display unit.
    static const char* EntryFieldName(int index);
    std::optional<automation::Error> SetEntry(int index, float typed);
    // The text of entry field `index` ("##0.00", outputs in the display unit).
    std::string EntryText(int index) const;
    std::array<std::string, EntryCount> FormatEntries() const;
    // The count of the current slot; refreshes and marks the data changed.
    std::optional<automation::Error> SetCascadeCount(std::int32_t count);
    // The model text of the current slot; longer than 25 characters is refused (false).
    bool SetModelName(const std::string& text);

    // Recomputes the computed fields of the current slot; a failing step is skipped.
    void ArrayUpdate();
    // Recomputes every slot, keeping the current one.
    void RecalcAll();
    // Recomputes the current slot and refreshes the labels and the totals. A failure ends the
    // refresh (later labels keep their text) and is returned for the caller to log.
    std::optional<automation::Error> DistUpdate();
    // Empties every slot, names the file "Untitled.dst", recomputes, refreshes, clears Dirty.
    void DistNew();

    // The label texts in the order of Labels().
    const std::string& LabelText(int index) const {
        return labels_.at(static_cast<std::size_t>(index));
    }
    const std::string& LabelText(const std::string& name) const;

    // A system total over the slots whose count is above 0: k x log10(sum of 10^(v/k)).
    // Raises error 11 when k is 0 and a slot takes part.
    double SystemTotal(double SNDDevice::*field, double k) const;
    // The eight totals in label order (CN, XMod, CTB, CSO spec; then actual).
    std::array<double, TotalCount> SystemTotals() const;

    // 0 for 0, otherwise log10; a negative value raises error 5.
    static double Log10(double value);
    // "##0.00": two decimals, at least one whole digit, a minus for negative values.
    static std::string FormatValue(double value);

  private:
    std::array<SNDDevice, SlotCount> slots_;
    std::array<std::string, DeviceLabelCount + TotalCount> labels_;
    int currentDevice_ = 0;
    double csoLog_ = 10;
    bool microvolts_ = false;
    std::string fileName_ = UntitledFile;
    bool dirty_ = false;
};

}  // namespace fennick
