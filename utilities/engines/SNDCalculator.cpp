/*
 * Works out noise and distortion for eight device slots and combines them into system totals. A
 * numeric edit writes the current slot, then DistUpdate recomputes that slot through ArrayUpdate
 * and formats its values and the totals into the label texts. Tables of member pointers connect
 * entry indexes and label positions to slot fields, so their order is part of the logic. Because a
 * refresh recomputes only the current slot, a change that reaches the others needs RecalcAll
 * first.
 */
#include "SNDCalculator.h"

#include <cmath>

#include <zemtra/TextEncoding.h>

#include "NumberFormat.h"

namespace fennick {
namespace {

namespace platform_error = automation::platform_error;

// The order is shared with labels_: entries 0 to 14 pair with kDeviceValues and 15 to 22 with
// kTotals, so a row moved here must move there too.
constexpr std::array<SNDLabel, 23> kLabels{{
    {"InputM", "Calculated input level"},
    {"InputS", "Calculated input level"},
    {"CNM", "Calculated C/N ratio"},
    {"CNS", "Calculated C/N ratio"},
    {"XMODS", "Calculated XMod for this device"},
    {"CTBS", "Calculated CTB for this device"},
    {"CSOS", "Calculated CSO for this device"},
    {"CasCNM", "Calculated carrier-to-noise ratio for this cascade only (spec)"},
    {"CasXMODM", "Calculated cross-modulation distortion for this cascade only (spec)"},
    {"CasCTBM", "Calculated composite triple beat distortion for this cascade only (spec)"},
    {"CasCSOM", "Calculated CSO for this cascade only (spec)"},
    {"CasCNS", "Calculated carrier-to-noise ratio for this cascade only"},
    {"CasXMODS", "Calculated cross-modulation distortion for this cascade only"},
    {"CasCTBS", "Calculated composite triple beat distortion for this cascade only"},
    {"CasCSOS", "Calculated CSO for this cascade only"},
    {"SysCNM", "Calculated Total C/N (spec)"},
    {"SysXMODM", "Calculated total XMod (spec)"},
    {"SysCTBM", "Calculated total CTB (spec)"},
    {"SysCSOM", "Calculated total CSO (spec)"},
    {"SysCNS", "Calculated total C/N"},
    {"SysXMODS", "Calculated total XMod "},
    {"SysCTBS", "Calculated total CTB"},
    {"SysCSOS", "Calculated total CSO"},
}};

// The value behind each of the 15 labels of the current slot; levels get the unit offset.
struct DeviceValue {
    double SNDDevice::*field;
    bool level;
};
constexpr std::array<DeviceValue, 15> kDeviceValues{{
    {&SNDDevice::InputSpec, true},
    {&SNDDevice::InputActual, true},
    {&SNDDevice::CNSpec, false},
    {&SNDDevice::CNActual, false},
    {&SNDDevice::XModActual, false},
    {&SNDDevice::CTBActual, false},
    {&SNDDevice::CSOActual, false},
    {&SNDDevice::CasCNSpec, false},
    {&SNDDevice::CasXModSpec, false},
    {&SNDDevice::CasCTBSpec, false},
    {&SNDDevice::CasCSOSpec, false},
    {&SNDDevice::CasCNActual, false},
    {&SNDDevice::CasXModActual, false},
    {&SNDDevice::CasCTBActual, false},
    {&SNDDevice::CasCSOActual, false},
}};

// The system totals: the cascade field summed and its k (0 stands for the CSO log factor).
struct TotalRule {
    double SNDDevice::*field;
    double k;
};
// Each k equals the factor ArrayUpdate puts on the logarithm of the count for the same ratio. One
// slot with a count of 2 therefore totals the same as two equal slots with a count of 1.
constexpr std::array<TotalRule, 8> kTotals{{
    {&SNDDevice::CasCNSpec, 10},
    {&SNDDevice::CasXModSpec, 20},
    {&SNDDevice::CasCTBSpec, 20},
    {&SNDDevice::CasCSOSpec, 0},
    {&SNDDevice::CasCNActual, 10},
    {&SNDDevice::CasXModActual, 20},
    {&SNDDevice::CasCTBActual, 20},
    {&SNDDevice::CasCSOActual, 0},
}};

// The entry fields 0 to 6 and the slot fields they edit.
struct EntryField {
    const char* name;
    double SNDDevice::*field;
    bool level;
};
constexpr std::array<EntryField, 7> kEntries{{
    {"OutputSpec", &SNDDevice::OutputSpec, true},
    {"OutputActual", &SNDDevice::OutputActual, true},
    {"Gain", &SNDDevice::Gain, false},
    {"NoiseFigure", &SNDDevice::NoiseFigure, false},
    {"XModSpec", &SNDDevice::XModSpec, false},
    {"CTBSpec", &SNDDevice::CTBSpec, false},
    {"CSOSpec", &SNDDevice::CSOSpec, false},
}};

constexpr std::array<const char*, 8> kSlotNames{"Fiber Link",   "Trunk System", "Bridger",
                                                "Distribution", "Device #1",    "Device #2",
                                                "Device #3",    "Device #4"};

const EntryField& entryAt(int index) {
    // A bad index leaves SetEntry and EntryText as an exception, not as a returned failure, before
    // a slot is touched.
    if (index < 0 || index >= static_cast<int>(kEntries.size())) {
        platform_error::Raise(platform_error::SubscriptOutOfRange,
                              "Fennicks.frmSNDCalc.txtEntry_Change");
    }
    return kEntries[static_cast<std::size_t>(index)];
}

}  // namespace

std::span<const SNDLabel> SNDCalculator::Labels() {
    return kLabels;
}

std::span<const char* const> SNDCalculator::SlotNames() {
    return kSlotNames;
}

SNDCalculator::SNDCalculator() {
    labels_.fill(" 0");
    DistNew();
}

double SNDCalculator::Log10(double value) {
    // A count of 0 and a total without active slots both arrive here as 0 and must give 0, not
    // minus infinity.
    if (value == 0) {
        return 0;
    }
    if (value < 0) {
        throw automation::Error(platform_error::InvalidProcedureCall,
                                "Fennicks.frmSNDCalc.Log10 (Passed)",
                                platform_error::Message(platform_error::InvalidProcedureCall));
    }
    return std::log(value) / std::log(10.0);
}

std::string SNDCalculator::FormatValue(double value) {
    return NumberFormat::Fixed(value, 2);
}

std::optional<automation::Error> SNDCalculator::SetCurrentDevice(int slot) {
    if (slot < 0 || slot >= SlotCount) {
        return automation::Error(platform_error::SubscriptOutOfRange,
                                 "Fennicks.frmSNDCalc.tbrDevice_ButtonClick",
                                 platform_error::Message(platform_error::SubscriptOutOfRange));
    }
    // Reached only with a valid slot, so a refused one leaves the selection and the labels as they
    // were.
    currentDevice_ = slot;
    return DistUpdate();
}

std::optional<automation::Error> SNDCalculator::SetCSOLog(double factor) {
    csoLog_ = factor;
    // The factor enters the cascade CSO of every slot, while DistUpdate recomputes just the
    // current one; without this step the CSO totals would mix old and new factors.
    RecalcAll();
    dirty_ = true;
    return DistUpdate();
}

std::optional<automation::Error> SNDCalculator::SetMicrovolts(bool on) {
    // Slots stay in dBmV whatever the display unit, so only label texts change here; entry texts
    // have to be fetched again through EntryText.
    microvolts_ = on;
    return DistUpdate();
}

const char* SNDCalculator::EntryFieldName(int index) {
    return entryAt(index).name;
}

std::optional<automation::Error> SNDCalculator::SetEntry(int index, float typed) {
    const EntryField& entry = entryAt(index);
    double value = static_cast<double>(typed);
    if (entry.level) {
        // Undoes the shift EntryText adds: with microvolts on, a typed 92 is stored as 32.
        value -= LevelOffset();
    }
    Slot(currentDevice_).*entry.field = value;
    auto failure = DistUpdate();
    // Set even when the refresh failed, since the new value is already in the slot.
    dirty_ = true;
    return failure;
}

std::string SNDCalculator::EntryText(int index) const {
    const EntryField& entry = entryAt(index);
    const double value = Slot(currentDevice_).*entry.field;
    return FormatValue(entry.level ? value + LevelOffset() : value);
}

std::array<std::string, SNDCalculator::EntryCount> SNDCalculator::FormatEntries() const {
    std::array<std::string, EntryCount> texts;
    for (int i = 0; i < EntryCount; ++i) {
        texts[static_cast<std::size_t>(i)] = EntryText(i);
    }
    return texts;
}

std::optional<automation::Error> SNDCalculator::SetCascadeCount(std::int32_t count) {
    Slot(currentDevice_).CascadeCount = count;
    auto failure = DistUpdate();
    dirty_ = true;
    return failure;
}

std::size_t SNDDevice::ModelNameLength(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        // NextUtf8 moves `at` past one character, so a two-byte letter counts once.
        zemtra::NextUtf8(text, at);
    }
    return count;
}

bool SNDCalculator::SetModelName(const std::string& text) {
    if (SNDDevice::ModelNameLength(text) > SNDDevice::MaxModelName) {
        return false;
    }
    Slot(currentDevice_).ModelName = text;
    dirty_ = true;
    return true;
}

void SNDCalculator::ArrayUpdate() {
    SNDDevice& d = Slot(currentDevice_);
    const double n = d.CascadeCount;
    // Each step stands alone: a logarithm that fails (a negative count) leaves its term at 0.
    double l = 0;
    try {
        l = 10 * Log10(n);
    } catch (const automation::Error&) {
    }
    // The order matters: C/N reads the inputs set here, and the cascade fields read the results of
    // both. Output 32, gain 22 and noise figure 8 give input 10 and C/N 59 + 10 - 8 = 61.
    d.InputSpec = d.OutputSpec - d.Gain;
    d.InputActual = d.OutputActual - d.Gain;
    d.CNSpec = 59 + d.InputSpec - d.NoiseFigure;
    d.CNActual = 59 + d.InputActual - d.NoiseFigure;
    // Positive when the actual output is under the specified one: 2 dB under raises XMod and CTB
    // by 4 dB and CSO by 2 dB.
    const double below = d.OutputSpec - d.OutputActual;
    d.XModActual = d.XModSpec + 2 * below;
    d.CTBActual = d.CTBSpec + 2 * below;
    d.CSOActual = d.CSOSpec + below;
    double lc = 0;
    try {
        lc = csoLog_ * Log10(n);
    } catch (const automation::Error&) {
    }
    // Negated so that SystemTotal can add them as powers of ten. A C/N of 61 with a count of 10
    // has l = 10 and becomes -51.
    d.CasCNSpec = -(d.CNSpec - l);
    d.CasXModSpec = -(d.XModSpec - 2 * l);
    d.CasCTBSpec = -(d.CTBSpec - 2 * l);
    d.CasCSOSpec = -(d.CSOSpec - lc);
    d.CasCNActual = -(d.CNActual - l);
    d.CasXModActual = -(d.XModActual - 2 * l);
    d.CasCTBActual = -(d.CTBActual - 2 * l);
    d.CasCSOActual = -(d.CSOActual - lc);
}

void SNDCalculator::RecalcAll() {
    const int current = currentDevice_;
    for (int slot = 0; slot < SlotCount; ++slot) {
        // ArrayUpdate works on the current slot only, so the selection is moved along and put back
        // after the loop.
        currentDevice_ = slot;
        ArrayUpdate();
    }
    currentDevice_ = current;
}

double SNDCalculator::SystemTotal(double SNDDevice::*field, double k) const {
    double sum = 0;
    for (const SNDDevice& d : slots_) {
        if (d.CascadeCount > 0) {
            // Tested inside the loop, so a k of 0 is an error only once a slot takes part; with
            // none the total is 0.
            if (k == 0) {
                throw automation::Error(11, "Fennicks.frmSNDCalc.DistUpdate", "Division by zero");
            }
            sum += std::pow(10.0, d.*field / k);
        }
    }
    // Two slots at -51 with k = 10 give about -47.99, 3 dB worse than one.
    const double total = k * Log10(sum);
    // Also catches a power that overflowed in the sum above, which would otherwise be shown as
    // infinity.
    if (!std::isfinite(total)) {
        platform_error::Raise(platform_error::Overflow, "Fennicks.frmSNDCalc.DistUpdate");
    }
    return total;
}

std::array<double, SNDCalculator::TotalCount> SNDCalculator::SystemTotals() const {
    std::array<double, TotalCount> totals{};
    for (std::size_t i = 0; i < kTotals.size(); ++i) {
        // Reads the cascade fields as they stand, without recomputing, and lets errors through to
        // the caller.
        totals[i] = SystemTotal(kTotals[i].field, kTotals[i].k == 0 ? csoLog_ : kTotals[i].k);
    }
    return totals;
}

std::optional<automation::Error> SNDCalculator::DistUpdate() {
    try {
        ArrayUpdate();
        const SNDDevice& d = Slot(currentDevice_);
        for (std::size_t i = 0; i < kDeviceValues.size(); ++i) {
            const double value = d.*kDeviceValues[i].field;
            labels_[i] = FormatValue(kDeviceValues[i].level ? value + LevelOffset() : value);
        }
        for (std::size_t i = 0; i < kTotals.size(); ++i) {
            const double k = kTotals[i].k == 0 ? csoLog_ : kTotals[i].k;
            // With a CSO factor of 0 and an active slot, the fourth total fails: labels 0 to 17
            // are new, 18 to 22 keep their old text.
            labels_[kDeviceValues.size() + i] = FormatValue(SystemTotal(kTotals[i].field, k));
        }
    } catch (const automation::Error& error) {
        return error;
    }
    return std::nullopt;
}

void SNDCalculator::DistNew() {
    fileName_ = UntitledFile;
    slots_.fill(SNDDevice{});
    // Even an empty slot has computed values, such as a C/N of 59, so all eight are filled in. The
    // selected slot, CSO factor and display unit are kept.
    RecalcAll();
    dirty_ = false;
    DistUpdate();
}

const std::string& SNDCalculator::LabelText(const std::string& name) const {
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        // The match is exact, including case, and an unknown name raises an error instead of
        // giving an empty text.
        if (name == kLabels[i].name) {
            return labels_[i];
        }
    }
    platform_error::Raise(platform_error::SubscriptOutOfRange, "Fennicks.frmSNDCalc.LabelText");
}

}  // namespace fennick
