/*
 * Builds the texts and colours that describe one branch item. Fill takes one of three paths:
 * without a usable item it returns zeros, for an item kept without its device it gives the name
 * and cost, and otherwise it adds levels, losses and the lines from DeviceText. Columns are
 * indexed by frequency, and `written` marks those that were filled. Levels go through
 * SheetCells::FormatLevel and most other figures through Plain, both with the caller's decimal
 * separator.
 */
#include "presenters/ItemDetail.h"

#include <zemtra/PlainNumber.h>

#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "shell/ShownText.h"
#include "shell/StringTable.h"

namespace orvdesk::ItemDetail {

namespace {

using automation::Currency;

constexpr const char* kCrLf = "\r\n";

// Only text with a point is trimmed, so "100" keeps its zeros, while "2.5000" becomes "2.5" and
// "3.0000" becomes "3". The point also stops the loop before the text can run empty.
std::string trimmedDecimals(std::string text) {
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // A small negative value that rounds to "-0.0000" is trimmed to "-0" and must not show a sign.
    return text == "-0" ? "0" : text;
}

// Has to run after trimmedDecimals, which looks for a point and would leave "2,5000" untouched.
std::string withSeparator(std::string text, const std::string& decimalSeparator) {
    if (const auto point = text.find('.'); point != std::string::npos && decimalSeparator != ".")
        text.replace(point, 1, decimalSeparator);
    return text;
}

// The frequency indexes a column shows: displayed ones among the first five the project has.
template <typename Each>
void eachDisplayed(const brannoc::Settings& settings, std::int16_t frequencyCount, Each&& each) {
    // The index passed on is the project's own, not a packed one: if frequencies 0 and 2 are
    // displayed, column 1 is left unfilled. The first limit keeps the index inside the view's
    // arrays.
    for (std::int16_t f = 0; f < ItemDetailTexts::kColumns && f < frequencyCount; ++f) {
        if (settings.DisplayFrequency(f)) {
            each(f);
        }
    }
}

// Each part begins with a blank, so the line does too. When no frequency is displayed the result
// is empty.
std::string perFrequency(const brannoc::Settings& settings, std::int16_t frequencyCount,
                         const std::function<Currency(std::int16_t)>& value,
                         const std::string& numberFormat, const std::string& decimalSeparator) {
    std::string line;
    eachDisplayed(settings, frequencyCount, [&](std::int16_t f) {
        line += " [" + ShownText(settings.FrequencyLabel(f)) + "] " +
                SheetCells::FormatLevel(value(f), numberFormat, decimalSeparator);
    });
    return line;
}

// Get yields a null pointer when the value holds another type, so the types are tried in turn.
// Anything but these four gives an empty string.
std::string formulaText(const automation::Variant& value, const std::string& decimalSeparator) {
    if (const auto* number = value.Get<double>()) {
        return Plain(*number, decimalSeparator);
    }
    if (const auto* amount = value.Get<Currency>()) {
        return Plain(*amount, decimalSeparator);
    }
    if (const auto* text = value.Get<std::string>()) {
        return *text;
    }
    if (const auto* flag = value.Get<bool>()) {
        return *flag ? "True" : "False";
    }
    return {};
}

}  // namespace

std::string Plain(double value, const std::string& decimalSeparator) {
    // Written without the C library's locale, then given the user's separator.
    return withSeparator(trimmedDecimals(zemtra::PlainNumber::General(value, 15)),
                         decimalSeparator);
}

std::string Plain(Currency value, const std::string& decimalSeparator) {
    // Four decimals are the full resolution of a Currency, so trimming removes nothing but zeros:
    // 12.5 is written as "12.5000" and shown as "12.5".
    return withSeparator(trimmedDecimals(zemtra::PlainNumber::Fixed(value.ToDouble(), 4)),
                         decimalSeparator);
}

std::uint32_t StateBack(brannoc::orvdStateEnum state, const Options& options) {
    switch (state) {
        case brannoc::orvdStateInSpec:
        case brannoc::orvdStateUndetermined:
            // Green whatever the in-spec preference says.
            return kInSpecBack;
        case brannoc::orvdStateUnderMarginal:
            return static_cast<std::uint32_t>(options.ColorMarginalUnder());
        case brannoc::orvdStateUnderSpec:
            return static_cast<std::uint32_t>(options.ColorUnderSpec());
        case brannoc::orvdStateOverMarginal:
            return static_cast<std::uint32_t>(options.ColorMarginalOver());
        case brannoc::orvdStateOverSpec:
            return static_cast<std::uint32_t>(options.ColorOverSpec());
        // Any state not named above takes the out-of-signal colour, including one added to the
        // enumeration later.
        default:
            return static_cast<std::uint32_t>(options.ColorOutOfSignal());
    }
}

// Gives its result in two places: the returned lines, each ended by CR LF, and nameCaption, which
// it overwrites. The item's device is dereferenced without a test, so the caller must have ruled
// out a missing one, as Fill does.
std::string DeviceText(const brannoc::BranchItem& item, const brannoc::CableTotals& totals,
                       const brannoc::Settings& settings, std::int16_t frequencyCount,
                       const std::string& numberFormat, const std::string& legWord,
                       std::string& nameCaption, const std::string& decimalSeparator) {
    const auto plain = [&](const auto& value) { return Plain(value, decimalSeparator); };
    const brannoc::Device& device = *item.Device();
    std::string text;
    auto line = [&](const std::string& content) { text += content + kCrLf; };
    if (!device.StockCode().empty()) {
        line("Stock Code: " + device.StockCode());
    }
    // This is the caption for most types. It is set before the switch because cables and taps
    // replace it, putting the length or drop count in front: a cable of length 120 reads " <120> "
    // and then the name.
    nameCaption = " " + device.Name();
    switch (device.DeviceType()) {
        case brannoc::orvdDeviceTypeActive: {
            const std::pair<const char*, const automation::Variant*> formulas[] = {
                {"PadFwd = ", &totals.PadFwd},
                {"EQFwd = ", &totals.EQFwd},
                {"PadRev = ", &totals.PadRev},
                {"EQRev = ", &totals.EQRev}};
            for (const auto& [label, value] : formulas) {
                // A formula without a value gets no line at all, not even its label.
                if (!value->IsEmpty()) {
                    line(label + formulaText(*value, decimalSeparator));
                }
            }
            line("Number of Outputs: " + std::to_string(device.NumberOfOutputs()));
            break;
        }
        case brannoc::orvdDeviceTypeCable:
            line("Loop Resisitance: " + plain(device.LoopResistance()));
            nameCaption = " <" + std::to_string(item.CableLength()) + "> " + device.Name();
            break;
        case brannoc::orvdDeviceTypeCoupler:
            line("Number of Outputs: " + std::to_string(device.NumberOfOutputs()));
            break;
        case brannoc::orvdDeviceTypeTap:
            // A terminating tap shows these words in place of the port losses.
            if (device.SelfTermTap()) {
                line("Terminating Tap");
            } else {
                line(perFrequency(
                    settings, frequencyCount, [&](std::int16_t f) { return device.PortLoss(f); },
                    numberFormat, decimalSeparator));
            }
            nameCaption = " <" + std::to_string(item.DropCount()) + "> " + device.Name();
            break;
        case brannoc::orvdDeviceTypePowerSupply:
            line("Amperage: " + plain(device.PSAmperage()));
            line("Efficiency: " + plain(device.PSEfficiency()));
            line("Max.% Load: " + plain(device.PSMaxPercentLoad()));
            line("Input Voltage: " + plain(device.PSVoltageIn()));
            line("Output Voltage: " + plain(device.PSVoltageOut()));
            break;
        default:
            break;
    }
    // Applies to every device type, after the lines of its own case. A device with a single output
    // gets no leg lines; legs count from 1.
    if (device.NumberOfOutputs() > 1) {
        for (std::int16_t leg = 1; leg <= device.NumberOfOutputs(); ++leg) {
            line(legWord + std::to_string(leg) + ": " +
                 perFrequency(
                     settings, frequencyCount,
                     [&](std::int16_t f) { return device.LegData(leg, f); }, numberFormat,
                     decimalSeparator));
        }
    }
    // An exact zero leaves the line out, here and for the wattage.
    if (device.MinVoltage().Raw() != 0) {
        line("Min. Voltage: " + plain(device.MinVoltage()));
    }
    if (device.Wattage().Raw() != 0) {
        line("Wattage: " + plain(device.Wattage()));
    }
    return text;
}

ItemDetailTexts Fill(const std::shared_ptr<brannoc::BranchItem>& item,
                     const brannoc::Settings& settings, std::int16_t frequencyCount,
                     const Options& options, const std::string& numberFormat,
                     const CurrencyText& currency, const std::string& decimalSeparator) {
    ItemDetailTexts view;
    const auto level = [&](Currency value) {
        return SheetCells::FormatLevel(value, numberFormat, decimalSeparator);
    };
    // Formatted once through the caller's number format, so the placeholder zeros look like real
    // levels.
    const std::string zero = level(Currency());
    const auto branch = item ? item->Branch() : nullptr;
    const bool kept = item && item->KeepsMissingDevice();
    // The device tests are skipped for a kept item, which may lack its device and still has
    // something to show. The branch is required in every case, because the row text and the cable
    // totals are read from it.
    if (!item || (!kept && (!item->Device() || item->Device()->Name().empty())) || !branch) {
        // All columns are marked here, not just the displayed ones, since the zeros fill them all.
        view.written.fill(true);
        view.input.fill(zero);
        view.thru.fill(zero);
        view.output.fill(zero);
        view.cableLoss.fill(zero);
        view.totalLoss.fill(zero);
        view.toBranch = "0";
        view.toActive = "0";
        view.voltage = zero;
        view.cost = currency ? currency(Currency()) : "0";
        return view;
    }
    view.empty = false;
    const std::int32_t r = item->ItemIndex();
    view.row = " " + std::to_string(r) + "/" + std::to_string(branch->ItemCount());
    // The currency formatter is optional; without one the cost is shown as a plain number.
    view.cost = currency ? currency(item->Cost()) : Plain(item->Cost(), decimalSeparator);
    view.powerMode = static_cast<int>(item->PowerMode());
    // This return must stay ahead of everything below, which reads the device without testing it
    // again.
    if (!item->Device()) {
        // Kept without its device: its name and stored cost, and none of the figures the
        // calculation and the device would give it.
        view.name = " " + SheetCells::DeviceNameText(*item);
        view.written.fill(true);
        return view;
    }
    view.symbol = item->Device()->CadItem();
    // Past an item without its device the item keeps its own figures, but no level or power.
    const bool known = item->LevelKnown();
    view.voltage = known ? level(item->Voltage()) : std::string();
    // Taken once for the item's own position and passed on to DeviceText, so the columns and the
    // formula lines draw on the same totals.
    const brannoc::CableTotals totals = branch->CableTotals(r);
    view.toBranch = std::to_string(totals.ToBranch);
    view.toActive = std::to_string(totals.ToActive);
    eachDisplayed(settings, frequencyCount, [&](std::int16_t f) {
        const auto i = static_cast<std::size_t>(f);
        view.written[i] = true;
        view.cableLoss[i] = level(Currency::FromDouble(totals.CableLoss[i]));
        view.totalLoss[i] = level(Currency::FromDouble(totals.TotalLoss[i]));
        view.input[i] = known ? level(item->InputLevel(f)) : std::string();
        // The background depends on the level, so it is left at its initial value when the level
        // is unknown.
        if (known)
            view.inputBack[i] = StateBack(item->State(f), options);
        view.thru[i] = level(item->ThruLoss(f));
        if (item->Active(f)) {
            view.thruBack[i] = kAmplifiesBack;
        }
        view.output[i] = known ? level(item->ThruLevel(f)) : std::string();
    });
    // Also sets view.name, which is passed by reference as the caption.
    view.deviceText = DeviceText(*item, totals, settings, frequencyCount, numberFormat,
                                 StringTable::Text(298), view.name, decimalSeparator);
    return view;
}

}  // namespace orvdesk::ItemDetail
