/*
 * Turns an imported project's spec objects into five strings of labelled lines. Build opens a
 * PageWriter on each page string in turn and hands it callables instead of values, so the spec
 * object is looked up and read inside the writer's try block. A throw there is logged and costs
 * that line, and the next line is still attempted. The number formats depend on their argument and
 * on the decimal mark given at construction, and nothing is kept from one call of Build to the
 * next.
 */
#include "DARawDataPages.h"

#include <utility>

#include <automation/Error.h>
#include <brannoc/Brannoc.h>

#include "shell/MainProgram.h"

namespace orvdesk {

namespace {

using automation::Currency;

// Logged as the source of each failed line, whichever page it belongs to; the errors raised in
// this file carry the shorter form name instead.
constexpr const char* kSource = "Orvdesk.frmDAImport.Display";

std::string num(std::int64_t n) {
    return std::to_string(n);
}

// Callers test their index and come here because the text tables are plain C arrays: reading past
// the end is undefined behaviour, not an exception that PageWriter::line could catch and log.
[[noreturn]] void noText() {
    automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                      "Orvdesk.frmDAImport");
}

// One page under construction: every line is made on its own, so one bad value costs one line.
class PageWriter {
  public:
    PageWriter(const DARawDataPages& format, std::string& page) : format_(format), page_(page) {}

    // The value comes as a callable so that it is evaluated inside the try. A plain argument would
    // be evaluated before the call, and its exception would leave Build and lose all the pages.
    template <typename Value>
    void line(const std::string& label, Value&& value) {
        try {
            // The whole line is put together before anything is appended, so a throw from value()
            // leaves no label without its value on the page.
            page_ += DARawDataPages::Line(label, value());
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), kSource);
        }
    }
    // Both the read and the formatting run inside line's try, so a failure in either drops the
    // complete line and not just some of its figures.
    template <typename Level>
    void levels(const std::string& label, Level&& level) {
        line(label, [&] { return format_.Levels(level()); });
    }

  private:
    // Both references are borrowed. A writer lives in one block of Build, where the formatting
    // object and the pages array outlast it.
    const DARawDataPages& format_;
    std::string& page_;
};

// The spec objects; a project that is not there fails every line that reads it.
const brannoc::DAProject& project(const std::shared_ptr<const brannoc::DAProject>& da) {
    // Dereferencing an empty shared_ptr is undefined, so the null case is turned into an error
    // that the line being written can catch.
    if (!da)
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          "Orvdesk.frmDAImport");
    return *da;
}

}  // namespace

// The slots fall into three ranges: 1 to 12 come from the table, 13 to 41 give 61 to 89, and 42 to
// 50 give 41 to 49. No two slots share a code, but the codes do not rise with the slot number.
std::optional<std::string> DARawDataPages::ActiveCode(std::int32_t index) {
    static const char* const kFirst[12] = {"11",  "21",  "22",  "31",  "32",  "33",
                                           "11H", "21H", "22H", "31H", "32H", "33H"};
    if (index < 1 || index > 50)
        return std::nullopt;
    if (index <= 12)
        return kFirst[index - 1];
    // Slot 13 gives 61 and slot 41 gives 89.
    if (index <= 41)
        return num(index + 48);
    // Slot 42 gives 41 and slot 50 gives 49.
    return num(index - 1);
}

std::string DARawDataPages::Line(const std::string& label, const std::string& value) {
    // The length is compared before the subtraction because size() is unsigned: a 30-character
    // label would otherwise wrap round to an enormous fill. "Taps" gets 21 underscores; a label of
    // 25 characters or more gets none and pushes its value to the right.
    const std::size_t fill = label.size() < 25 ? 25 - label.size() : 0;
    return label + " " + std::string(fill, '_') + " " + value + "\r\n";
}

// Works on the scaled integer and not on a floating-point value, so no digit is rounded. With four
// decimals in the scale, a raw -15000 splits into 1 and 5000 and comes out as "-01.5000" when the
// mark is a point.
std::string DARawDataPages::Fixed(Currency value) const {
    const std::int64_t raw = value.Raw();
    // The sign is removed in unsigned arithmetic because the smallest 64-bit value has no positive
    // counterpart, and negating it as a signed number would overflow.
    const std::uint64_t magnitude = raw < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(raw)
                                            : static_cast<std::uint64_t>(raw);
    std::string whole = std::to_string(magnitude / Currency::Scale);
    // The test also protects the subtraction, which would wrap for a whole part of three digits or
    // more.
    if (whole.size() < 2)
        whole.insert(0, 2 - whole.size(), '0');
    std::string fraction = std::to_string(magnitude % Currency::Scale);
    // The remainder loses its leading zeros when it becomes text, so they are put back: 25 must
    // read "0025", or the value would appear a hundred times larger.
    fraction.insert(0, 4 - fraction.size(), '0');
    return (raw < 0 ? "-" : "") + whole + decimal_ + fraction;
}

// The separator goes before each figure but the first. An empty set gives empty text, so its line
// still appears with the label alone.
std::string DARawDataPages::Levels(const brannoc::daLevel& levels) const {
    std::string text;
    for (std::size_t i = 0; i < levels.daLevels.size(); ++i)
        text += (i ? ",  " : "") + Fixed(levels.daLevels[i]);
    return text;
}

// The words follow the order of this list, each with its trailing blank: a mask of 5 has bits 1
// and 4 set and gives "LE Amp ". Bits that are not listed are ignored, and 0 gives an empty
// string.
std::string DARawDataPages::ConnectorWords(std::int32_t mask) {
    std::string words;
    for (const auto& [bit, word] : {std::pair{1, "LE "}, std::pair{4, "Amp "}, std::pair{16, "EQ "},
                                    std::pair{64, "Tap "}, std::pair{256, "Cplr "}})
        if (mask & bit)
            words += word;
    return words;
}

std::string DARawDataPages::plain(Currency value) const {
    return value.ToString(decimal_);
}

DARawDataPages::Pages DARawDataPages::Build(
    const std::shared_ptr<const brannoc::DAProject>& da) const {
    using namespace brannoc;
    Pages pages;
    // These accessors go through project() on each use and hold no reference. A null project
    // therefore throws inside a line's callable, where it is logged, and not here before the first
    // page is begun.
    const auto P = [&]() -> const DAParameters& { return project(da).Parameters(); };
    const auto A = [&]() -> const DAActives& { return project(da).Actives(); };
    const auto T = [&]() -> const DATaps& { return project(da).Taps(); };
    const auto C = [&]() -> const DACouplers& { return project(da).Couplers(); };
    const auto K = [&]() -> const DACables& { return project(da).Cables(); };
    // The optional is dereferenced unchecked, and the labels that use it are built outside the
    // writer's try, so n must stay within 1 to 50 as it does in the loops below.
    const auto code = [](int n) { return *ActiveCode(n); };
    // Joins figures that are read one step at a time, counted from 1, in the layout Levels gives a
    // level set. One step that fails takes the whole line with it.
    const auto joined = [&](int count, const auto& value) {
        std::string text;
        for (int s = 1; s <= count; ++s)
            text += (s > 1 ? ",  " : "") + Fixed(value(s));
        return text;
    };

    // Page 1: the project and its parameters.
    {
        PageWriter w(*this, pages[0]);
        w.line("Project Name", [&] { return project(da).Name(); });
        w.line("Parameters", [&] { return P().Name(); });
        w.line("Actives", [&] { return A().Name(); });
        w.line("Taps", [&] { return T().Name(); });
        w.line("Couplers", [&] { return C().Name(); });
        w.line("Cables", [&] { return K().Name(); });
        w.line("Pricing", [&] { return project(da).Pricing().Name(); });
        for (int n = 1; n <= 16; ++n)
            w.line("Tap for " + num(n) + " drops", [&]() -> std::string {
                static const char* const kTypes[] = {"2-Port", "4-Port", "6-Port", "8-Port"};
                // The type counts from 0, so 2 shows "6-Port". A type outside 0 to 3 drops this
                // line, and the other drop counts are still written.
                const std::int32_t type = P().TapTypeForDrops(n);
                if (type < 0 || type > 3)
                    noText();
                return kTypes[type];
            });
        for (int n = 1; n <= 32; ++n)
            w.line("Min.Ports / " + num(n) + " drops",
                   [&] { return num(P().MinPortsForDrops(n)); });
        w.line("HTH", [&] { return P().HTHPartNum(); });
        w.line("S-Splice", [&] { return P().StraightSplicePartNum(); });
        w.line("Terminator", [&] { return P().TerminatorPartNum(); });
        for (int n = 1; n <= 5; ++n)
            w.line("UG Housing " + num(n), [&] { return P().UG_Housing(n); });
        w.line("Strand/Trench types", [&] {
            std::string marks;
            // One character for each type 0 to 5, its own digit when set and a dot when not, so
            // the position stays readable: types 0, 2 and 3 give "0.23..".
            for (int n = 0; n <= 5; ++n)
                marks += P().StrandTrenchCalc(n) ? static_cast<char>('0' + n) : '.';
            return marks;
        });
        w.levels("Tap Window", [&] { return P().TapWindow(); });
        // Pairs each label with its getter in the order shown. The getter is called inside the
        // line's callable, so one that fails does not stop the rest of the table.
        const std::pair<const char*, Currency (DAParameters::*)() const> limits[] = {
            {"NIU Penetration", &DAParameters::NIUPenetration},
            {"Off Hook", &DAParameters::OffHook},
            {"Ring", &DAParameters::Ring},
            {"Additional Lines", &DAParameters::AdditionalLines},
            {"Max Crossover", &DAParameters::MaxCrossover},
            {"Max Ret Crossover", &DAParameters::MaxRetCrossover},
            {"Max LE Cascade", &DAParameters::MaxLECascade},
            {"Lines Per Form", &DAParameters::LinesPerForm},
        };
        for (const auto& [label, member] : limits)
            w.line(label, [&] { return plain((P().*member)()); });
        w.line("Signal dBuV", [&] {
            // Any amount other than zero counts as dBmV, not just 1.
            return std::string(P().SignalDBuV() != Currency() ? "dBmV (1)" : "dBuV (0)");
        });
        w.line("Measure Unit", [&]() -> std::string {
            static const char* const kUnits[] = {"Ftg (0)", "M (1)", "dM (2)"};
            const std::int32_t unit = P().MeasureUnit();
            if (unit < 0 || unit > 2)
                noText();
            return kUnits[unit];
        });
        w.line("Bfd rep cable", [&] { return plain(P().BfdRepCable()); });
        for (int n = 1; n <= 15; ++n)
            w.levels("Test Signal " + num(n), [&] { return P().TestSignal(n); });
        // Separate from the table above because lines land on the page in the order of the calls,
        // and other lines come between the two groups.
        const std::pair<const char*, Currency (DAParameters::*)() const> rules[] = {
            {"FfdRepCable", &DAParameters::FfdRepCable},
            {"Power Interpolation", &DAParameters::PowerInterpolation},
            {"Overvoltage Check", &DAParameters::OvervoltageCheck},
            {"MaxAmp Inserter", &DAParameters::MaxAmpInserter},
            {"MaxAmp Amplifier", &DAParameters::MaxAmpAmplifier},
            {"MaxAmp BridgerPort", &DAParameters::MaxAmpBridgerPort},
            {"MaxAmp Coupler", &DAParameters::MaxAmpCoupler},
            {"MaxAmp LineExtender", &DAParameters::MaxAmpLineExtender},
            {"MaxAmp Tap", &DAParameters::MaxAmpTap},
        };
        for (const auto& [label, member] : rules)
            w.line(label, [&] { return plain((P().*member)()); });
        w.line("EQ Placement", [&]() -> std::string {
            static const char* const kPlaces[] = {"Manual (0)", "Automatic (1)", "Exclude EOL (2)"};
            const std::int32_t place = P().EQPlacement();
            if (place < 0 || place > 2)
                noText();
            return kPlaces[place];
        });
        // The three indented labels carry no supply number, so a reader can tell which supply they
        // belong to only by their place under its line. Keep the four calls together.
        for (int n = 1; n <= 15; ++n) {
            w.line("Power Supply " + num(n), [&] { return P().PowerSupply(n); });
            w.line("  Voltage", [&] { return plain(P().PSVoltage(n)); });
            w.line("  Current", [&] { return plain(P().PSCurrent(n)); });
            w.line("  % Capacity", [&] { return plain(P().PSCapacity(n)); });
        }
    }

    // Page 2: actives.
    {
        PageWriter w(*this, pages[1]);
        using Bank = const std::string& (DAActives::*)(std::int32_t, std::int32_t) const;
        // Writes four banks of 30 rows, each under a heading line, which makes 124 lines a call.
        // Bank and row both count from 1, and the bank is the getter's first argument.
        const auto banks = [&](const char* label, Bank member) {
            for (int b = 1; b <= 4; ++b) {
                w.line(label, [&] { return "Bank # " + num(b); });
                for (int n = 1; n <= 30; ++n)
                    w.line(" [" + num(n) + "]", [&] { return (A().*member)(b, n); });
            }
        };
        banks("Forward Pad", &DAActives::ForwardPad);
        banks("Return Pad", &DAActives::ReturnPad);
        // The label shows the slot's code and not its number: slot 7 appears as "[11H]", while the
        // getter still receives 7.
        for (int n = 1; n <= 50; ++n)
            w.line("Forward Module [" + code(n) + "]", [&] { return A().ForwardModule(n); });
        for (int n = 1; n <= 50; ++n)
            w.line("Return Module [" + code(n) + "]", [&] { return A().ReturnModule(n); });
        banks("Forward EQ", &DAActives::ForwardEQ);
        banks("Return EQ", &DAActives::ReturnEQ);
        for (int n = 1; n <= 8; ++n)
            w.line("EQ # " + num(n), [&] { return A().EQPartNumber(n); });
        for (int n = 1; n <= 8; ++n)
            w.line("Bridger # " + num(n), [&] { return A().BridgerPartNumber(n); });
        // Entries 5 to 8 repeat the numbers 1 to 4 with an R, so entry 6 is labelled "2R". The
        // getters are still given the running number.
        const auto prefix = [](int n) { return n <= 4 ? num(n) : num(n - 4) + "R"; };
        for (int n = 1; n <= 8; ++n)
            w.line("Pad Prefix # " + prefix(n), [&] { return A().PadPrefix(n); });
        for (int n = 1; n <= 8; ++n)
            w.line("EQ Prefix # " + prefix(n), [&] { return A().EQPrefix(n); });
        w.levels("Bridger 1", [&] { return A().BridgerLevels(1); });
        w.levels("Bridger 2", [&] { return A().BridgerLevels(2); });
        for (int n = 1; n <= 50; ++n) {
            w.levels("Input [" + code(n) + "]", [&] { return A().InputLevel(n); });
            w.levels("Output [" + code(n) + "]", [&] { return A().OutputLevel(n); });
            w.line("  Voltage step 1-6",
                   [&] { return joined(6, [&](int s) { return A().Voltage(n, s); }); });
            w.line("  Current step 1-6",
                   [&] { return joined(6, [&](int s) { return A().Current(n, s); }); });
        }
        using Db = Currency (DAActives::*)(std::int32_t, std::int32_t) const;
        // The three getters are read with the same bank and row and share one line, so a failure
        // in any of them drops all three figures of that row.
        const auto padBanks = [&](const char* label, Db pad, Db high, Db low, const char* tail) {
            for (int b = 1; b <= 4; ++b) {
                // The bank number is part of the label here, which leaves the value free to hold
                // the column headings for the rows below.
                w.line(label + num(b), [] { return std::string(" PAD       EQ HI     EQ LO"); });
                for (int n = 1; n <= 30; ++n)
                    w.line(" [" + num(n) + "]", [&] {
                        return Fixed((A().*pad)(b, n)) + ",  " + Fixed((A().*high)(b, n)) + ",  " +
                               Fixed((A().*low)(b, n)) + tail;
                    });
            }
        };
        padBanks("Forward bank # ", &DAActives::ForwardPadDB, &DAActives::ForwardEQHigh,
                 &DAActives::ForwardEQLow, "");
        // The return rows carry one separator more than the forward rows.
        padBanks("Return bank # ", &DAActives::ReturnPadDB, &DAActives::ReturnEQHigh,
                 &DAActives::ReturnEQLow, ",  ");
        for (int n = 1; n <= 8; ++n) {
            const std::string bridger = "Bridger [" + num(n) + "]";
            w.levels(bridger + " port 1", [&] { return A().BridgerLoss(n, 1); });
            w.levels(bridger + " port 2", [&] { return A().BridgerLoss(n, 2); });
            w.line(bridger + " # ports", [&] { return plain(A().BridgerPorts(n)); });
        }
    }

    // Page 3: taps.
    {
        PageWriter w(*this, pages[2]);
        // Turns the port type 0 to 3 into its port count: 0 gives 2 and 3 gives 8.
        const auto port = [](int k) { return num(2 * (k + 1)); };
        for (int n = 1; n <= 40; ++n) {
            w.line("[" + num(n) + "] ID", [&] { return plain(T().ID(n)); });
            // The tap getters take the port type first, counted from 0, and the tap row second,
            // counted from 1. Both are plain integers, so swapping them would compile and read the
            // wrong entries.
            for (int k = 0; k <= 3; ++k) {
                w.line(" " + port(k) + "-Port", [&] { return T().PartNumber(k, n); });
                w.levels("  port loss", [&] { return T().PortLoss(k, n); });
                w.levels("  thru loss", [&] { return T().ThruLoss(k, n); });
            }
        }
        // These figures belong to a port type and not to a single tap, so they follow once, after
        // all 40 taps, with four steps on each line.
        for (int k = 0; k <= 3; ++k) {
            w.line(port(k) + "-Port Min. Voltage",
                   [&] { return joined(4, [&](int s) { return T().MinVoltage(k, s); }); });
            w.line(port(k) + "-Port Current",
                   [&] { return joined(4, [&](int s) { return T().Current(k, s); }); });
        }
    }

    // Page 4: couplers.
    {
        PageWriter w(*this, pages[3]);
        for (int n = 1; n <= 30; ++n) {
            w.line("[" + num(n) + "] Part number", [&] { return C().PartNumber(n); });
            w.line("  ID", [&] { return plain(C().ID(n)); });
            w.line("  number of legs", [&] { return num(C().NumberOfLegs(n)); });
            w.levels("  tap leg", [&] { return C().TapLeg(n); });
            w.levels("  thru leg", [&] { return C().ThruLeg(n); });
            w.line("  internal", [&] { return std::string(C().Internal(n) ? "Yes" : "No"); });
        }
    }

    // Page 5: cables; the pricing file has no page of its own.
    {
        PageWriter w(*this, pages[4]);
        for (int n = 1; n <= 40; ++n) {
            w.line("[" + num(n) + "] Part number", [&] { return K().PartNumber(n); });
            // Padded like the level figures, not shown in the plain form that the other single
            // values use.
            w.line("  Loop R / 1000'", [&] { return Fixed(K().LoopR(n)); });
            w.levels("  Loss / 100'", [&] { return K().Loss(n); });
            w.line("  Connector types", [&] { return ConnectorWords(K().ConnectorType(n)); });
            w.line("  Feed thru PN", [&] { return K().FeedThruPartNumber(n); });
            w.line("  Pin PN", [&] { return K().PinPartNumber(n); });
        }
    }
    return pages;
}

}  // namespace orvdesk
