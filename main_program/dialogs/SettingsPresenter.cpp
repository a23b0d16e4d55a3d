/*
 * Carries a project's settings to and from the plain texts and list positions that a settings
 * dialog edits. RestoreSettings() formats the project into a SettingsValues; ApplySettings()
 * parses such a set completely into a Checked, asks for confirmation where changed frequencies
 * call for it, and only then writes. CheckKeyin() looks up a key-in code among the project's
 * devices. These three work on `project_`, which must be set before they are called. Both
 * directions rely on the same formats and array positions, so a change to one needs the matching
 * change in the other.
 */
#include "SettingsPresenter.h"

#include <limits>
#include <optional>
#include <string_view>

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

#include "NumberText.h"

namespace orvdesk::dialogs {

using automation::Currency;
using zemtra::ZemtraUtil;

namespace {

// Always four decimals, such as "2.7500" for 2.75. ApplySettings() compares against this same form
// to recognise a box nobody touched, so the format must stay common to both.
std::string fixed4(Currency value) {
    return FormatNumber(value, 4, 4);
}
std::string check(bool on) {
    return on ? "1" : "0";
}
// Any number other than zero counts as on, not just "1".
bool checked(const std::string& cell) {
    return LeadingNumber(cell) != 0;
}

// The whole number a cell holds, when it is one from `lo` to `hi`: a fraction is refused, never
// rounded ("1.5" ports were 2).
std::optional<std::int32_t> whole(const std::string& text, std::int32_t lo, std::int32_t hi) {
    const auto value = TypedWhole(text, lo, hi);
    if (!value)
        return std::nullopt;
    // The narrowing loses nothing, since the value lies between two 32-bit bounds.
    return static_cast<std::int32_t>(*value);
}

// What a level box must hold, its bounds in the user's form; or, when `typed` has more decimals
// than a level holds, that.
std::string numberFrom(double minimum, double maximum, std::string_view typed) {
    if (BeyondFourDecimals(typed))
        return "must be one number with at most 4 decimals";
    return "must be one number from " + FormatNumber(minimum, 0, 4) + " to " +
           FormatNumber(maximum, 0, 4);
}

// Every parsed number waits here between the checks and the writes. The first index of `levels` is
// the kind of level and the second the frequency: levels[3][0] is the allowance of the first
// frequency.
struct Checked {
    std::array<std::int32_t, 5> mhz{};
    std::array<std::array<Currency, 5>, 5> levels{};  // start, min, max, allowance, margin
    Currency tilt;
    std::int16_t eqCode = 0;
    std::int16_t insCode = 0;
    std::array<std::int16_t, 128> ports{};
};

}  // namespace

bool SettingsPresenter::Shown(const FreqRow& row) {
    return checked(row.display);
}

// The grid's refusal and the one from ApplySettings() both take the name from here, so they call
// the same cell alike: "Tap Ports for 1 drop", "Tap Ports for 2 drops".
std::string SettingsPresenter::TapPortsField(int drops) {
    return "Tap Ports for " + std::to_string(drops) + (drops == 1 ? " drop" : " drops");
}

std::string SettingsPresenter::GetFreqLabel(const FreqRow& row) {
    if (!row.label.empty())
        return row.label;
    // With an empty label and "750" in the MHz cell, the frequency is called 750.
    return ZemtraUtil::ToText(LeadingNumber(row.mhz));
}

void SettingsPresenter::RestoreSettings(SettingsValues& v) const {
    const auto& settings = *project_->Settings();
    const auto& frequencies = *project_->Frequencies();
    for (std::int16_t i = 0; i < 5; ++i) {
        const auto f = frequencies.Item(i);
        const auto n = static_cast<std::size_t>(i);
        v.captions[n] = f->Label();
        // The grid shows Reverse while the project stores Forward, hence the negation;
        // ApplySettings() turns it back.
        v.freq[n] = FreqRow{std::to_string(f->MHz()), f->Label(),          check(!f->Forward()),
                            check(f->Design()),       check(f->Display()), check(f->Calculate())};
        v.startLev[n] = fixed4(settings.StartLevelDefault(i));
        v.minPort[n] = fixed4(settings.TapMinLevel(i));
        v.maxPort[n] = fixed4(settings.TapMaxLevel(i));
        v.listLabels[n] = settings.FrequencyLabel(i);
        v.tap[n] = fixed4(settings.TapAllowance(i));
        v.tapMargin[n] = fixed4(settings.TapMargin(i));
    }
    // A list cannot select an index beyond its entries; -1 leaves it without a selection.
    const auto listIndex = [](std::int32_t index) {
        // A throw here comes after the per-frequency fields of `v` are filled, so the caller is
        // left with a partly restored set.
        if (index < -1 || index > 4)
            throw automation::Error(380, "", "Invalid property value");
        return index;
    };
    v.eqHigh = listIndex(settings.LineEQForwardFreqHigh());
    v.eqLow = listIndex(settings.LineEQForwardFreqLow());
    v.optimize = listIndex(settings.OptimizeFrequency());
    // At least one decimal, and every one the value holds: "2.75" shown as "2.8" was stored as
    // 2.8 by the next OK.
    v.eqThreshold = FormatNumber(settings.LineEQTriggerTilt(), 1, 4);
    v.eqKeyin = std::to_string(settings.LineEQKeyinCode());
    v.powIns = std::to_string(settings.PowerInserterKeyinCode());
    v.viewPowering = settings.DisplayPowering();
    // List positions count from 0 but this enumeration is shifted by one: a stored 1 becomes
    // position 0, and ApplySettings() adds the 1 again. The measurement units need no shift.
    v.levelUnits = static_cast<std::int32_t>(settings.LevelUnits()) - 1;
    v.measureUnits = static_cast<std::int32_t>(settings.MeasureUnits());
    for (std::int16_t drops = 1; drops <= 128; ++drops)
        v.tapSelect[static_cast<std::size_t>(drops - 1)] =
            std::to_string(settings.TapSelect(drops));
    const auto& p = *project_;
    // The positions are a contract with ApplySettings(), which reads them by number; the project
    // name comes last, at index 6.
    v.info = {p.Author(), p.Manager(),  p.Company(), p.ProjectCode(),
              p.System(), p.Location(), p.Name()};
}

SettingsPresenter::Outcome SettingsPresenter::ApplySettings(
    const SettingsValues& v, const std::function<bool()>& confirm) const {
    // Everything the model could refuse is read first, so that a refusal leaves the project
    // exactly as it was instead of half applied.
    Checked c;
    // `typed`: what the designer typed into the field, when a box's reading of it is refused.
    const auto refuse = [](const std::string& field, const std::string& why,
                           std::string_view typed = {}) {
        // The outcome names the field separately from the finished message, so a caller can tell
        // which entry was refused without parsing text.
        return Outcome{
            Result::Invalid, field,
            "\"" + field + "\" " + why + "." + GroupingNote(typed) + " Nothing was applied."};
    };
    const auto& stored = *project_->Settings();
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string at = " for " + GetFreqLabel(v.freq[i]);
        const auto f = static_cast<std::int16_t>(i);
        // The limits are those of the 32-bit type, wider than the grid's 0 to 1,000,000, so a
        // larger number already stored in the project does not block the other settings.
        const auto mhz = whole(v.freq[i].mhz, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max());
        if (!mhz)
            return refuse("Frequency (MHz) in row " + std::to_string(i + 1),
                          "is not a whole number the project can hold", v.freq[i].mhz);
        c.mhz[i] = *mhz;
        // `boxes`, `held` and the first index of Checked::levels share one order, as `k` indexes
        // all three. Reordering one alone would write a level into the wrong setting.
        const std::array<std::pair<const std::string*, const char*>, 5> boxes = {{
            {&v.startLev[i], "Default Start Level"},
            {&v.minPort[i], "Minimum Port Level"},
            {&v.maxPort[i], "Maximum Port Level"},
            {&v.tap[i], "Allowance for Auto Selection"},
            {&v.tapMargin[i], "Margin for Display"},
        }};
        const std::array<Currency, 5> held = {stored.StartLevelDefault(f), stored.TapMinLevel(f),
                                              stored.TapMaxLevel(f), stored.TapAllowance(f),
                                              stored.TapMargin(f)};
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            // A frequency the design does not display has its boxes on no page: the designer can
            // neither see nor mend them, so an untouched one keeps the project's value, whatever a
            // script or an older file left there, and is never the reason for a refusal.
            if (!Shown(v.freq[i]) && *boxes[k].first == fixed4(held[k])) {
                // The stored value is taken over without parsing or limits. The test is on text:
                // for a held 12.5 the untouched box reads "12.5000", while "12.5" counts as
                // changed and goes through the checks below.
                c.levels[k][i] = held[k];
                continue;
            }
            const auto level = TypedCurrency(*boxes[k].first, -kLevelLimit, kLevelLimit);
            if (!level)
                return refuse(boxes[k].second + at,
                              numberFrom(-kLevelLimit, kLevelLimit, *boxes[k].first),
                              *boxes[k].first);
            // A level within the bounds can still be turned down here; the returned text is the
            // reason.
            if (const auto why = NotKeptExactly(*level))
                return refuse(boxes[k].second + at, *why);
            c.levels[k][i] = *level;
        }
    }
    const auto tilt = TypedCurrency(v.eqThreshold, -kLevelLimit, kLevelLimit);
    if (!tilt)
        return refuse("Threshold", numberFrom(-kLevelLimit, kLevelLimit, v.eqThreshold),
                      v.eqThreshold);
    if (const auto why = NotKeptExactly(*tilt))
        return refuse("Threshold", *why);
    c.tilt = *tilt;
    // Returns an outcome only for a refusal, and sets `out` only on success. The upper bound 32767
    // is the largest value the 16-bit code can hold.
    const auto keyin = [&](const std::string& text, const char* field,
                           std::int16_t& out) -> std::optional<Outcome> {
        const auto code = TypedWhole(text, 0, 32767);
        if (!code)
            return refuse(field, "must be a key-in code from 0 to 32767", text);
        out = static_cast<std::int16_t>(*code);
        return std::nullopt;
    };
    if (auto bad = keyin(v.eqKeyin, "EQ Key-In", c.eqCode))
        return *bad;
    if (auto bad = keyin(v.powIns, "Inserter Key-In", c.insCode))
        return *bad;
    const auto frequencyCount = project_->Frequencies()->Count();
    // Here -1, no selection, is refused, while the two equalizer lists below accept it. With five
    // frequencies, Optimize takes 0 to 4 and High and Low take -1 to 4.
    if (v.optimize < 0 || v.optimize >= frequencyCount)
        return refuse("Optimize for", "must name one of the frequencies");
    if (v.eqHigh < -1 || v.eqHigh >= frequencyCount)
        return refuse("High", "must name one of the frequencies");
    if (v.eqLow < -1 || v.eqLow >= frequencyCount)
        return refuse("Low", "must name one of the frequencies");
    // A stored unit of 0 was restored as position -1 and is refused here until one is chosen.
    if (v.levelUnits < 0 || v.levelUnits > 1)
        return refuse("Signal power units", "must be chosen");
    if (v.measureUnits < 0 || v.measureUnits > 4)
        return refuse("Measurement units", "must be chosen");
    for (std::size_t d = 0; d < 128; ++d) {
        const auto ports = whole(v.tapSelect[d], 1, 128);
        if (!ports)
            return refuse(TapPortsField(static_cast<int>(d) + 1),
                          "must be a whole number from 1 to 128", v.tapSelect[d]);
        c.ports[d] = static_cast<std::int16_t>(*ports);
    }

    // The checks that can return Invalid all lie above this line; writing must not start before
    // it.
    auto& settings = *project_->Settings();
    bool changed = false;
    for (std::int16_t i = 0; i < 5; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Only the MHz value and the direction count as a change. New labels, levels or check
        // marks for Display, Design and Calculate raise no question.
        if (c.mhz[n] != settings.Frequency(i) ||
            (LeadingNumber(v.freq[n].reverse) == 0) != settings.FrequencyForward(i))
            changed = true;
    }
    // The order of the tests matters: confirm() is called only when a frequency changed and the
    // project has at least one device. Going from 750 to 860 in a project without devices is
    // applied unasked.
    const bool refused = changed && project_->Devices()->Count() > 0 && !confirm();
    if (!refused) {
        const auto& frequencies = *project_->Frequencies();
        for (std::int16_t i = 0; i < 5; ++i) {
            const auto n = static_cast<std::size_t>(i);
            const auto f = frequencies.Item(i);
            f->SetMHz(c.mhz[n]);
            // An empty label is stored as the frequency's number, so the next restore shows that
            // number as the label.
            f->SetLabel(GetFreqLabel(v.freq[n]));
            f->SetForward(LeadingNumber(v.freq[n].reverse) == 0);
            f->SetDisplay(checked(v.freq[n].display));
            f->SetDesign(checked(v.freq[n].design));
            f->SetCalculate(checked(v.freq[n].calculate));
            settings.SetStartLevelDefault(i, c.levels[0][n]);
            settings.SetTapMinLevel(i, c.levels[1][n]);
            settings.SetTapMaxLevel(i, c.levels[2][n]);
            settings.SetTapAllowance(i, c.levels[3][n]);
            settings.SetTapMargin(i, c.levels[4][n]);
        }
        settings.SetLineEQTriggerTilt(c.tilt);
        settings.SetLineEQKeyinCode(c.eqCode);
        settings.SetPowerInserterKeyinCode(c.insCode);
        settings.SetDisplayPowering(v.viewPowering);
        // The casts to 16 bits are covered by the range checks above, which allow nothing below -1
        // or beyond the frequency count.
        settings.SetLineEQForwardFreqHigh(static_cast<std::int16_t>(v.eqHigh));
        settings.SetLineEQForwardFreqLow(static_cast<std::int16_t>(v.eqLow));
        settings.SetOptimizeFrequency(static_cast<std::int16_t>(v.optimize));
        settings.SetLevelUnits(static_cast<brannoc::orvdLevelUnitsEnum>(v.levelUnits + 1));
        settings.SetMeasureUnits(static_cast<brannoc::orvdMeasureUnitsEnum>(v.measureUnits));
        for (std::int16_t drops = 1; drops <= 128; ++drops)
            settings.SetTapSelect(drops, c.ports[static_cast<std::size_t>(drops - 1)]);
    }
    // The information texts are written even when confirm() said no: Refused means that the
    // settings were skipped, not that the project is unchanged.
    auto& p = *project_;
    p.SetName(v.info[6]);
    p.SetAuthor(v.info[0]);
    p.SetManager(v.info[1]);
    p.SetCompany(v.info[2]);
    p.SetProjectCode(v.info[3]);
    p.SetSystem(v.info[4]);
    p.SetLocation(v.info[5]);
    return Outcome{refused ? Result::Refused : Result::Applied, {}, {}};
}

// The first coupler with the typed code decides. With a single output or none it is found; with
// more, `found` keeps its default and `hasBranches` is set only for an equalizer. Empty text gives
// the default result without a search.
KeyinCheck SettingsPresenter::CheckKeyin(const std::string& text, bool equalizer) const {
    KeyinCheck result;
    if (text.empty())
        return result;
    // Kept as a double, so a typed fraction is compared as it stands and not rounded to a
    // neighbouring code.
    const double code = LeadingNumber(text);
    for (const auto& device : *project_->Devices()) {
        if (device->DeviceType() != brannoc::orvdDeviceTypeCoupler || device->KeyinCode() != code)
            continue;
        if (device->NumberOfOutputs() > 1) {
            result.hasBranches = equalizer;
            return result;
        }
        result.found = true;
        return result;
    }
    return result;
}

}  // namespace orvdesk::dialogs
