/*
 * Lays out the noise and distortion calculator's figures as a printable document of text spans
 * placed by column. Compose gathers the slots in use, writes a heading, then sets the devices side
 * by side in pairs and ends with the system totals. A table of row descriptions drives the device
 * blocks: for each row the label is written once, and addDevice adds one device's figures to the
 * same line, so both blocks of a pair stay level. The calculator is only read, and its display
 * unit changes just the figures of rows marked as levels.
 */
#include "DistortionReport.h"

#include "NumberFormat.h"

namespace fennick {
namespace {

constexpr int kLeft = 25;        // the left device's Device column
// The left device's columns are 25 and 35, so the right one's are 50 and 60; a wider shift of
// System would run into the right block.
constexpr int kRightShift = 25;  // the right device's columns stand this far to the right
constexpr int kSystem = 10;      // the System column stands this far right of the Device column
constexpr int kSingle = 5;       // values that have only one column sit between the two

std::string value(double v) {
    return SNDCalculator::FormatValue(v);
}

enum class Style { Plain, Bold, Underline };

// One line of a device block: what goes in the Device and System columns of one device.
struct BlockLine {
    const char* label;
    int labelColumn;
    Style style;
    // Model and Headings fill both columns with texts, Pair prints two values, Single and
    // Count one value between the two columns.
    enum Kind { Model, Headings, Pair, Single, Count } kind;
    // Pair reads both member pointers and Single reads this one, so they must not be null in such
    // rows. The other kinds read neither.
    double SNDDevice::*device;
    double SNDDevice::*system;
    // Looked at for Pair rows only; a Single row prints its value without the unit's offset.
    bool level;  // levels follow the display unit
};

// Rows print in this order. An empty label writes no label span, and the cascade figures are
// indented to column 7 beneath their length.
const BlockLine kBlock[] = {
    {"", 1, Style::Bold, BlockLine::Model, nullptr, nullptr, false},
    {"", 1, Style::Underline, BlockLine::Headings, nullptr, nullptr, false},
    {"Output Level:", 1, Style::Plain, BlockLine::Pair, &SNDDevice::OutputSpec,
     &SNDDevice::OutputActual, true},
    {"Operating Gain:", 1, Style::Plain, BlockLine::Single, &SNDDevice::Gain, nullptr, false},
    {"Input Level:", 1, Style::Plain, BlockLine::Pair, &SNDDevice::InputSpec,
     &SNDDevice::InputActual, true},
    {"Noise Figure:", 1, Style::Plain, BlockLine::Single, &SNDDevice::NoiseFigure, nullptr, false},
    {"Carrier to Noise:", 1, Style::Plain, BlockLine::Pair, &SNDDevice::CNSpec,
     &SNDDevice::CNActual, false},
    {"Cross Modulation:", 1, Style::Plain, BlockLine::Pair, &SNDDevice::XModSpec,
     &SNDDevice::XModActual, false},
    {"Comp Triple Beat:", 1, Style::Plain, BlockLine::Pair, &SNDDevice::CTBSpec,
     &SNDDevice::CTBActual, false},
    {"Second Order:", 1, Style::Plain, BlockLine::Pair, &SNDDevice::CSOSpec, &SNDDevice::CSOActual,
     false},
    {"Cascade - Length:", 1, Style::Plain, BlockLine::Count, nullptr, nullptr, false},
    {"C/N Ratio:", 7, Style::Plain, BlockLine::Pair, &SNDDevice::CasCNSpec, &SNDDevice::CasCNActual,
     false},
    {"XMOD:", 7, Style::Plain, BlockLine::Pair, &SNDDevice::CasXModSpec, &SNDDevice::CasXModActual,
     false},
    {"CTB:", 7, Style::Plain, BlockLine::Pair, &SNDDevice::CasCTBSpec, &SNDDevice::CasCTBActual,
     false},
    {"CSO:", 7, Style::Plain, BlockLine::Pair, &SNDDevice::CasCSOSpec, &SNDDevice::CasCSOActual,
     false},
};

struct TotalLine {
    const char* label;
    // The four spec figures come first and their actual counterparts four places later, so Carrier
    // to Noise pairs 0 with 4.
    int spec;  // index into SystemTotals()
    int actual;
};
const TotalLine kTotalLines[] = {
    {"Carrier to Noise:", 0, 4},
    {"Cross Modulation:", 1, 5},
    {"Comp Triple Beat:", 2, 6},
    {"Comp Second Order:", 3, 7},
};

ReportSpan span(int column, std::string text, Style style) {
    return {column, std::move(text), style == Style::Bold, style == Style::Underline};
}

void addDevice(ReportLine& line, const BlockLine& row, const SNDDevice& device, int column,
               double offset) {
    const int system = column + kSystem;
    switch (row.kind) {
        case BlockLine::Model:
            line.spans.push_back(span(column, device.ModelName, row.style));
            break;
        case BlockLine::Headings:
            line.spans.push_back(span(column, "Device", row.style));
            line.spans.push_back(span(system, "System", row.style));
            break;
        case BlockLine::Pair: {
            // The offset is added to the number before formatting, and the device keeps its stored
            // value.
            const double shift = row.level ? offset : 0;
            line.spans.push_back(span(column, value(device.*row.device + shift), row.style));
            line.spans.push_back(span(system, value(device.*row.system + shift), row.style));
            break;
        }
        case BlockLine::Single:
            line.spans.push_back(span(column + kSingle, value(device.*row.device), row.style));
            break;
        case BlockLine::Count:
            line.spans.push_back(
                span(column + kSingle + 2, std::to_string(device.CascadeCount), row.style));
            break;
    }
}

}  // namespace

ReportDocument DistortionReport::Compose(const SNDCalculator& calculator,
                                         const std::string& printed) {
    ReportDocument doc;
    doc.SetFontSize(12);
    const double offset = calculator.LevelOffset();
    const auto totals = calculator.SystemTotals();

    // Slot numbers of the devices to print, packed to the front with -1 after them. If only slots
    // 0, 2 and 5 have a cascade of at least 1, the list starts 0, 2, 5, -1: slots 0 and 2 share a
    // row of blocks and 5 stands alone on the left.
    std::array<int, SNDCalculator::SlotCount> devices;
    devices.fill(-1);
    int deviceCount = 0;
    for (int slot = 0; slot < SNDCalculator::SlotCount; ++slot) {
        if (calculator.Slot(slot).CascadeCount >= 1) {
            devices[static_cast<std::size_t>(deviceCount++)] = slot;
        }
    }

    doc.AddEmptyLine();
    doc.AddLine().spans.push_back(span(1, "Orvane SN&D Calc File", Style::Bold));
    doc.AddLine().spans.push_back(span(1, calculator.FileName(), Style::Bold));
    doc.AddLine().spans.push_back(span(1, "Printed: " + printed, Style::Plain));
    doc.AddEmptyLine();
    doc.AddLine().spans.push_back(
        span(1, "CSO Log: " + NumberFormat::Shown(NumberFormat::GeneralForm(calculator.CSOLog())),
             Style::Plain));
    doc.AddLine().spans.push_back(span(
        1, std::string("Units: ") + (calculator.Microvolts() ? "dBµV" : "dBmV"), Style::Plain));
    doc.AddEmptyLine();

    // Reading p + 1 stays inside the array only while SlotCount is even.
    for (int p = 0; p < SNDCalculator::SlotCount; p += 2) {
        const int left = devices[static_cast<std::size_t>(p)];
        const int right = left >= 0 ? devices[static_cast<std::size_t>(p + 1)] : -1;
        if (left >= 0) {
            for (const BlockLine& row : kBlock) {
                ReportLine& line = doc.AddLine();
                if (row.label[0] != '\0') {
                    line.spans.push_back(span(row.labelColumn, row.label, row.style));
                }
                addDevice(line, row, calculator.Slot(left), kLeft, offset);
                if (right >= 0) {
                    addDevice(line, row, calculator.Slot(right), kLeft + kRightShift, offset);
                }
            }
        }
        // These blank lines are added even for a pair with no devices, so a single device is
        // followed by eight of them before the totals.
        doc.AddEmptyLine();
        doc.AddEmptyLine();
        // With five or more devices the page breaks after the third pair, so a fourth pair and the
        // totals go on the next page. With four or fewer, everything follows on without a break.
        if (p == 4 && deviceCount > 4) {
            doc.NewPage();
        }
    }

    ReportLine& heading = doc.AddLine();
    // These spans are built directly because System is both bold and underlined, which a single
    // Style value cannot express.
    heading.spans.push_back({1, "SYSTEM TOTALS", false, true});
    heading.spans.push_back({kLeft, "Device", false, true});
    heading.spans.push_back({kLeft + kSystem, "System", true, true});
    for (const TotalLine& total : kTotalLines) {
        ReportLine& line = doc.AddLine();
        line.spans.push_back(span(1, total.label, Style::Plain));
        line.spans.push_back(
            span(kLeft, value(totals[static_cast<std::size_t>(total.spec)]), Style::Plain));
        line.spans.push_back(span(
            kLeft + kSystem, value(totals[static_cast<std::size_t>(total.actual)]), Style::Bold));
    }
    return doc;
}

}  // namespace fennick
