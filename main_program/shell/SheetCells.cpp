/*
 * Turns a branch item's values into the cells of its sheet row, and works out the text lines and
 * column widths around the sheet. FormatRow first resets a row and lays down types, locks,
 * alignment and borders; FillRow then puts in the item's values through the Set functions, which
 * can also refresh one aspect of a row alone. State colours are a separate step through SetState,
 * since FillRow leaves the level backgrounds as they are. Nothing is remembered between calls:
 * each result comes from the item or branch, the look and the options passed in.
 */
#include "SheetCells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Options.h"
#include "ShownText.h"

namespace orvdesk {

using automation::Currency;
using brannoc::BranchItem;

namespace SheetCells {

namespace {

// The decimals of a level format "#0." and one "0" per decimal, at most the four a level holds.
int levelDecimals(const std::string& numberFormat) {
    // Counting starts after the first point and stops at the first character that is not "0":
    // "#0.00" gives 2, and a format without a point gives 0.
    int decimals = 0;
    if (const auto point = numberFormat.find('.'); point != std::string::npos) {
        for (std::size_t i = point + 1; i < numberFormat.size() && numberFormat[i] == '0'; ++i)
            ++decimals;
    }
    // The cap keeps the callers' step at 1 or more, as both build it from 4 minus the decimals.
    return std::min(decimals, 4);
}

}  // namespace

// Widens the format until no digit of the value is lost, then leaves the text to FormatLevel,
// which has nothing left to round. It never shows fewer decimals than the format asks for, apart
// from the cap of four.
std::string FormatLevelInFull(Currency value, const std::string& numberFormat,
                              const std::string& decimalSeparator) {
    int decimals = levelDecimals(numberFormat);
    // The step is the raw amount that one unit of the last shown decimal stands for: 1000 with one
    // decimal, 1 with four.
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    // A remainder means that digits would be cut, so one more decimal is taken and the step
    // shrinks with it. For 12.345 in "#0.0" the raw 123450 leaves 450 at step 1000 and 50 at step
    // 100, then nothing at step 10, which gives three decimals.
    for (; decimals < 4 && value.Raw() % step != 0; step /= 10)
        ++decimals;
    return FormatLevel(value, decimals == 0 ? "#0" : "#0." + std::string(decimals, '0'),
                       decimalSeparator);
}

// Works in whole numbers throughout, so no binary fraction can tip a half the wrong way. In
// "#0.00" the value 12.345 is raw 123450 with step 100; adding 50 and dividing gives 1235 units,
// shown as "12.35".
std::string FormatLevel(Currency value, const std::string& numberFormat,
                        const std::string& decimalSeparator) {
    const int decimals = levelDecimals(numberFormat);
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const std::int64_t raw = value.Raw();
    const bool negative = raw < 0;
    // Rounding is done on the magnitude because integer division cuts towards zero; the sign is
    // put back afterwards.
    const std::int64_t magnitude = negative ? -raw : raw;
    const std::int64_t units = (magnitude + step / 2) / step;  // halves away from zero
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // The sign is tested on the rounded units, so -0.004 in "#0.00" shows "0.00" and not "-0.00".
    std::string text = (negative && units != 0 ? "-" : "") + std::to_string(units / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(units % scale);
        // The remainder has lost its leading zeros: 1205 units at scale 100 leave "5", which must
        // become "05". It is always below the scale, so it has no more digits than decimals and
        // the count cannot go below zero.
        fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += decimalSeparator + fraction;
    }
    return text;
}

// Must run before FillRow, as the reset also wipes texts, pictures, the name list and any state
// colour. FillRow in turn relies on it for the combo type, the locks and the level borders, which
// it does not set itself.
void FormatRow(SheetRowCells& row, const SheetLook& look) {
    // Without options the level cells fall back to white.
    const std::int32_t inSpec = look.options ? look.options->ColorInSpec() : sheetcolour::White;
    for (auto& cell : row)
        cell = SheetCell{};
    auto& mark = row[sheetcol::Mark];
    mark.type = SheetCellType::Picture;
    mark.borderSides = sheetborder::Left | sheetborder::Bottom;
    mark.locked = true;
    auto& code = row[sheetcol::Code];
    code.borderSides = sheetborder::Right | sheetborder::Top | sheetborder::Bottom;
    auto& icon = row[sheetcol::Icon];
    icon.type = SheetCellType::Picture;
    icon.locked = true;
    auto& name = row[sheetcol::Name];
    name.type = SheetCellType::Combo;
    name.borderSides = sheetborder::Outline;
    name.foreColor = sheetcolour::Unlocked;
    for (std::int32_t c = sheetcol::Level; c < sheetcol::Level + 5; ++c) {
        auto& level = row[c];
        level.backColor = inSpec;
        level.locked = true;
        level.borderSides = sheetborder::Top | sheetborder::Bottom;
        level.rightAligned = true;
    }
    for (std::int32_t c : {sheetcol::Voltage, sheetcol::Current}) {
        row[c].rightAligned = true;
        row[c].locked = true;
    }
    // The last displayed frequency closes the level block with a right edge; an index of 2 puts it
    // on column 7. The clamp keeps the index on the five level columns, since -1 would hit the
    // name and 5 the voltage.
    const std::int32_t last = sheetcol::Level + std::clamp(look.lastDisplayedFreq, 0, 4);
    row[last].borderSides = sheetborder::Right | sheetborder::Top | sheetborder::Bottom;
}

// Resets the row as FormatRow does, so level texts from BranchOutputText have to be written after
// this call.
void FormatKeyInRow(SheetRowCells& row) {
    for (auto& cell : row)
        cell = SheetCell{};
    row[sheetcol::Mark].backColor = sheetcolour::KeyInMark;
    row[sheetcol::Code].backColor = sheetcolour::KeyInMark;
    row[sheetcol::Icon].type = SheetCellType::Picture;
    row[sheetcol::Icon].picture = sheetpicture::KeyIn;
    row[sheetcol::Name].backColor = sheetcolour::KeyInCells;
    for (std::int32_t c = sheetcol::Level; c <= sheetcol::Current; ++c) {
        row[c].type = SheetCellType::StaticText;
        row[c].backColor = sheetcolour::KeyInCells;
        row[c].rightAligned = true;
        row[c].borderSides = sheetborder::Top;
    }
    // Locking comes after the reset, which would otherwise unlock the cells again.
    for (auto& cell : row)
        cell.locked = true;
}

// Asks for the code only when there is a device or a kept code to back it; otherwise the cell
// stays empty.
std::string CodeText(const BranchItem& item) {
    return item.Device() || !item.KeptKeyinCode().empty() ? item.KeyinCode() : std::string();
}

std::string NameText(const BranchItem& item) {
    return item.DeviceName();
}

// The key-in code stands in only when three things hold together: no device, no kept name, and an
// item marked as keeping a missing device. In every other case the device name is returned, even
// if it is empty.
std::string DeviceNameText(const BranchItem& item) {
    if (item.Device() || !item.KeptDeviceName().empty() || !item.KeepsMissingDevice())
        return item.DeviceName();
    return item.KeyinCode();
}

// The count is capped at the most outputs a device can have, whether it comes from a device or
// from a kept item.
std::int32_t OutputLegs(const BranchItem& item) {
    // A kept item has no device, yet feeds the branches its file hung from it.
    return std::min<std::int32_t>(item.NumberOfOutputs(), brannoc::Device::kMaxOutputs);
}

// Expects a row already laid out by FormatRow. The steps write different cells or fields, so their
// order is free, but the level backgrounds stay as they were until SetState is called for each
// frequency.
void FillRow(SheetRowCells& row, const BranchItem& item, const SheetLook& look,
             const std::string& equipList) {
    row[sheetcol::Code].text = CodeText(item);
    row[sheetcol::Name].list = equipList;
    row[sheetcol::Name].text = NameText(item);
    SetLocked(row, item);
    SetMark(row, item);
    SetPowerMode(row, item);
    for (std::int16_t f = 0; f <= 4; ++f)
        SetThruLevel(row, item, f, look);
    SetVoltage(row, item, look);
    SetCurrent(row, item, look);
    SetIcon(row, item, look.optimizeFrequency);
}

// The index must lie in 0 to 4, because it is added to the first level column without a check; 5
// would overwrite the voltage.
void SetThruLevel(SheetRowCells& row, const BranchItem& item, std::int16_t freqIndex,
                  const SheetLook& look) {
    // An item without its device, and every item the walk found past one: whatever it holds is
    // no level the program knows.
    if (!item.LevelKnown()) {
        // Clearing matters when a row is refreshed in place, as the level shown before would
        // otherwise remain.
        row[sheetcol::Level + freqIndex].text.clear();
        return;
    }
    const auto& device = item.Device();
    // Only taps can show the port level, and only when the options ask for it; without options the
    // through level is shown. The device is used without a null test, which rests on LevelKnown()
    // being true only for an item that has one.
    const bool port = device->DeviceType() == brannoc::orvdDeviceTypeTap &&
                      look.options && look.options->TapsShowPortLevels();
    const Currency value = port ? item.PortLevel(freqIndex) : item.ThruLevel(freqIndex);
    row[sheetcol::Level + freqIndex].text =
        FormatLevel(value, look.numberFormat, look.decimalSeparator);
}

// The device type matters only for states in spec or undetermined, and for a cable out of signal.
// The active flag counts only for active devices and couplers.
std::optional<std::int32_t> StateColour(const Options& options, brannoc::orvdStateEnum state,
                                        brannoc::orvdDeviceTypeEnum deviceType, bool active) {
    switch (state) {
        // An undetermined state is coloured as if it were in spec, so it does not stand out as a
        // fault.
        case brannoc::orvdStateInSpec:
        case brannoc::orvdStateUndetermined:
            switch (deviceType) {
                case brannoc::orvdDeviceTypeActive:
                case brannoc::orvdDeviceTypeCoupler:
                    return active ? options.ColorInSpecActive() : options.ColorInSpec();
                case brannoc::orvdDeviceTypeTap:
                    return options.ColorInSpecTap();
                case brannoc::orvdDeviceTypePowerSupply:
                    return options.ColorInSpecPower();
                default:
                    return options.ColorInSpec();
            }
        case brannoc::orvdStateUnderMarginal:
            return options.ColorMarginalUnder();
        case brannoc::orvdStateUnderSpec:
            return options.ColorUnderSpec();
        case brannoc::orvdStateOverMarginal:
            return options.ColorMarginalOver();
        case brannoc::orvdStateOverSpec:
            return options.ColorOverSpec();
        case brannoc::orvdStateOutOfSignal:
            // A cable carries whatever reaches it; only equipment is flagged.
            if (deviceType == brannoc::orvdDeviceTypeCable)
                return std::nullopt;
            return options.ColorOutOfSignal();
    }
    return std::nullopt;
}

void SetState(SheetRowCells& row, const BranchItem& item, std::int16_t freqIndex,
              const Options& options) {
    // No level, so no state: the cell takes the row's own background, whatever it showed before.
    if (!item.LevelKnown()) {
        row[sheetcol::Level + freqIndex].backColor = options.ColorInSpec();
        return;
    }
    const auto& device = item.Device();
    // Without a colour the cell keeps the background it had, so a cable out of signal shows
    // whatever FormatRow or an earlier call left there.
    if (const auto colour = StateColour(options, item.State(freqIndex), device->DeviceType(),
                                        item.Active(freqIndex)))
        row[sheetcol::Level + freqIndex].backColor = *colour;
}

// A branch with an unknown output gives an empty text, not a zero that could be taken for a level.
std::string BranchOutputText(const brannoc::Branch& branch, std::int16_t freqIndex,
                             const SheetLook& look) {
    if (!branch.OutputKnown())
        return std::string();
    const bool empty = branch.ItemCount() == 0;
    return FormatLevel(empty ? branch.BranchInput(freqIndex) : branch.BranchOutput(freqIndex),
                       look.numberFormat, look.decimalSeparator);
}

// A cable shows no voltage, though SetCurrent does show its current. LevelKnown() is tested first
// so that the device is touched only when there is one.
void SetVoltage(SheetRowCells& row, const BranchItem& item, const SheetLook& look) {
    row[sheetcol::Voltage].text =
        !item.LevelKnown() || item.Device()->DeviceType() == brannoc::orvdDeviceTypeCable
            ? std::string()
            : FormatLevel(item.Voltage(), look.numberFormat, look.decimalSeparator);
}

void SetCurrent(SheetRowCells& row, const BranchItem& item, const SheetLook& look) {
    // Powering, too, passes over an item without a device and what lies past it.
    row[sheetcol::Current].text =
        item.LevelKnown() ? FormatLevel(item.Current(), look.numberFormat, look.decimalSeparator)
                      : std::string();
}

// Shows the item's lock through the text colour alone; the cell's own locked flag, which governs
// the cell and not the item, is left as it is.
void SetLocked(SheetRowCells& row, const BranchItem& item) {
    row[sheetcol::Name].foreColor = item.Locked() ? sheetcolour::Locked : sheetcolour::Unlocked;
}

// The cell type changes along with the picture, so a mark set after a cleared one must restore the
// picture type.
void SetMark(SheetRowCells& row, const BranchItem& item) {
    auto& cell = row[sheetcol::Mark];
    switch (item.Mark()) {
        case brannoc::orvdMarkUser:
            cell.type = SheetCellType::Picture;
            cell.picture = sheetpicture::UserMark;
            break;
        case brannoc::orvdMarkDesign:
            cell.type = SheetCellType::Picture;
            cell.picture = sheetpicture::DesignMark;
            break;
        case brannoc::orvdMarkNone:
            cell.type = SheetCellType::StaticText;
            cell.picture.clear();
            break;
    }
}

std::int32_t PowerModeSides(brannoc::orvdPowerModeEnum mode) {
    switch (mode) {
        case brannoc::orvdPowerModeInput:
            return sheetborder::Bottom;
        case brannoc::orvdPowerModeOutput:
            return sheetborder::Top;
        default:
            return 0;
    }
}

// Replaces the sides instead of adding to them, so a change of mode leaves no line from the former
// one. A mode that is neither input nor output removes both lines.
void SetPowerMode(SheetRowCells& row, const BranchItem& item) {
    const std::int32_t sides = PowerModeSides(item.PowerMode());
    for (std::int32_t c : {sheetcol::Voltage, sheetcol::Current}) {
        row[c].borderSides = sides;
        row[c].borderColor = sheetcolour::PowerBorder;
    }
}

void SetIcon(SheetRowCells& row, const BranchItem& item, std::int32_t optimizeFrequency) {
    auto& cell = row[sheetcol::Icon];
    // Cleared first, so an item without a device or CAD item ends up with no picture instead of
    // its former one.
    cell.picture.clear();
    const auto device = item.Device();
    const auto cad = device ? device->CadItem() : nullptr;
    if (!cad)
        return;
    if (cad->Symbol() == brannoc::orvdCadItemSymbolDC) {
        // The other leg is 2 when the through leg is 1, and 1 in all other cases.
        const std::int32_t thru = item.ThruLeg();
        const std::int32_t other = thru == 1 ? 2 : 1;
        // Only a strictly greater value on the through leg selects the turned picture; equal
        // values fall through to the symbol's own.
        if (device->LegData(thru, optimizeFrequency) > device->LegData(other, optimizeFrequency)) {
            cell.picture = sheetpicture::CouplerDown;
            return;
        }
    }
    cell.picture = cad->Name();
}

// A branch without a parent item shows its bare reference. Otherwise the parts are parent branch,
// parent item and reference: "A", "B" and "C" with separator "/" give "A / B / C".
std::string ReferenceText(const brannoc::Branch& branch, const std::string& pathSeparator) {
    const auto parent = branch.ParentItem();
    if (!parent)
        return branch.Reference();
    const auto parentBranch = parent->Branch();
    const std::string separator = " " + pathSeparator + " ";
    return (parentBranch ? parentBranch->Name() : std::string()) + separator +
           DeviceNameText(*parent) + separator + branch.Reference();
}

// The text is cut before the blanks go in front, so they do not count towards the cut.
std::string ReferenceCaption(const std::string& text) {
    return "      " + ShownText(text);
}

std::string ReferenceToolTip(const std::string& text) {
    return " " + ShownText(text) + " ";
}

std::string CommentFirstLine(const std::string& comment) {
    // The comment editor stores bare line feeds, older files carriage returns: either ends it.
    return ShownText(std::string_view(comment).substr(0, comment.find_first_of("\r\n")));
}

}  // namespace SheetCells

// With widths 800, 30, 20 and 27, three frequencies and powering, 5 columns are shown and 720
// pixels are left. The level width is 720 / 7 * 0.9 cut to 92, the name gets 720 - 93 * 6 = 162,
// and the first level starts at 335.
SheetColumnWidths SheetColumnLayout(int clientWidth, int rowHeaderWidth, int markWidth,
                                    int iconWidth, int displayedFrequencies, bool powering,
                                    int minLevel) {
    SheetColumnWidths w;
    w.shown = displayedFrequencies + (powering ? 2 : 0);
    w.avail = clientWidth - rowHeaderWidth - iconWidth - markWidth - 3;
    // Whole pixels, so the grid does not round the columns away from their titles.
    w.level = std::max(
        {0, minLevel, static_cast<int>(std::floor(w.avail / double(w.shown + 2) * 0.9))});
    // The name takes what the code column and the shown columns leave, each counted one pixel
    // wider than its width, so pixels lost in rounding down end up here.
    w.name = w.avail - (w.level + 1) * (w.shown + 1);
    // Raising the name can push the total past the available width: with a minimum of 110 the
    // example leaves only 54 for the name, which becomes 110.
    if (minLevel > 0)
        w.name = std::max(w.name, minLevel);
    w.firstLevelLeft = rowHeaderWidth + markWidth + w.level + iconWidth + w.name + 4;
    return w;
}

}  // namespace orvdesk
