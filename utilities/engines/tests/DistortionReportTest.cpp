/*
 * Checks the report that DistortionReport::Compose builds from an SNDCalculator and a print time
 * passed in as text. Tests set up the calculator first, compose a ReportDocument and read it back:
 * texts() gives the whole lines of one page, at() a single span by line label and column. Expected
 * values are literals where they can be worked out by hand, and calc.LabelText where report and
 * calculator must agree.
 */
#include <gtest/gtest.h>

#include "SNDTestSlots.h"
#include "engines/DistortionReport.h"

namespace fennick {
namespace {

using testing::fillExampleSlot;

std::vector<std::string> texts(const ReportDocument& doc, std::size_t page = 0) {
    std::vector<std::string> lines;
    for (const ReportLine& line : doc.Pages().at(page)) {
        lines.push_back(ReportDocument::PlainText(line));
    }
    return lines;
}

// The text of the span that starts at `column` on the line that begins with `label`.
std::string at(const ReportDocument& doc, const std::string& label, int column,
               int occurrence = 0) {
    for (const auto& page : doc.Pages()) {
        for (const ReportLine& line : page) {
            // The post-decrement runs only on lines whose label matches, so occurrence counts
            // matches across pages. With 1, the first match compares 1 == 0, fails and leaves 0,
            // and the second match is taken.
            if (!line.spans.empty() && line.spans.front().text == label && occurrence-- == 0) {
                for (const ReportSpan& span : line.spans) {
                    if (span.column == column) {
                        return span.text;
                    }
                }
                // A line without a span at that column is told apart from a missing line, so a
                // test can check that the right half of a pair is empty.
                return "<none>";
            }
        }
    }
    return "<no line>";
}

TEST(DistortionReport, HeaderNamesFileFactorAndUnit) {
    SNDCalculator calc;
    const ReportDocument doc = DistortionReport::Compose(calc, "12/12/26 13:45:00");
    const auto lines = texts(doc);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(doc.FontSize(), 12);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Orvane SN&D Calc File");
    EXPECT_TRUE(doc.Pages()[0][1].spans[0].bold);
    EXPECT_EQ(lines[2], "Untitled.dst");
    EXPECT_EQ(lines[3], "Printed: 12/12/26 13:45:00");
    EXPECT_FALSE(doc.Pages()[0][3].spans[0].bold);
    EXPECT_EQ(lines[5], "CSO Log: 10");
    EXPECT_EQ(lines[6], "Units: dBmV");
}

TEST(DistortionReport, NoSlotInUseLeavesEmptyPairsAndZeroTotals) {
    SNDCalculator calc;
    // Microvolts adds 60 to levels, so a total wrongly treated as a level would read 60.00 here
    // instead of 0.00.
    calc.SetMicrovolts(true);
    const ReportDocument doc = DistortionReport::Compose(calc, "now");
    ASSERT_EQ(doc.Pages().size(), 1u);
    const auto lines = texts(doc);
    // Header (8 lines), four empty pairs (8 empty lines), the totals block (5 lines).
    ASSERT_EQ(lines.size(), 21u);
    // The header takes indexes 0 to 7, the four empty pairs of two lines take 8 to 15, and the
    // totals start at 16: 8 + 8 + 5 = 21.
    for (std::size_t i = 8; i < 16; ++i) {
        EXPECT_EQ(lines[i], "");
    }
    EXPECT_EQ(lines[16], "SYSTEM TOTALS           Device    System");
    for (const char* label :
         {"Carrier to Noise:", "Cross Modulation:", "Comp Triple Beat:", "Comp Second Order:"}) {
        EXPECT_EQ(at(doc, label, 25), "0.00");
        // The window shows no offset on ratios, and neither does the report.
        EXPECT_EQ(at(doc, label, 35), "0.00");
    }
}

TEST(DistortionReport, OneSlotPrintsItsColumnAndTotals) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    calc.SetModelName("AMP-1");
    const ReportDocument doc = DistortionReport::Compose(calc, "now");
    // The figures hang together. Input is output less gain: 46 - 26 = 20. The cascade of 4 costs
    // 10 * log10(4) = 6.02 on noise and, with the CSO log at 10, on second order, and 20 *
    // log10(4) = 12.04 on XMOD and CTB: 71 - 6.02 = 64.98 and 57 - 12.04 = 44.96, printed as
    // negative numbers.
    const struct {
        const char* label;
        int column;
        const char* text;
    } cells[] = {
        {"Output Level:", 25, "46.00"},
        {"Output Level:", 35, "44.00"},
        {"Operating Gain:", 30, "26.00"},
        {"Input Level:", 25, "20.00"},
        {"Input Level:", 35, "18.00"},
        {"Noise Figure:", 30, "8.00"},
        {"Carrier to Noise:", 25, "71.00"},
        {"Carrier to Noise:", 35, "69.00"},
        {"Cross Modulation:", 25, "57.00"},
        {"Cross Modulation:", 35, "61.00"},
        {"Comp Triple Beat:", 25, "60.00"},
        {"Comp Triple Beat:", 35, "64.00"},
        {"Second Order:", 25, "62.00"},
        {"Second Order:", 35, "64.00"},
        {"Cascade - Length:", 32, "4"},
        {"C/N Ratio:", 25, "-64.98"},
        {"C/N Ratio:", 35, "-62.98"},
        {"XMOD:", 25, "-44.96"},
        {"XMOD:", 35, "-48.96"},
        {"CTB:", 25, "-47.96"},
        {"CTB:", 35, "-51.96"},
        {"CSO:", 25, "-55.98"},
        {"CSO:", 35, "-57.98"},
    };
    for (const auto& cell : cells) {
        EXPECT_EQ(at(doc, cell.label, cell.column), cell.text) << cell.label << " " << cell.column;
    }
    // The totals block repeats the labels of the ratio lines; its lines come second.
    EXPECT_EQ(at(doc, "Carrier to Noise:", 25, 1), "-64.98");
    EXPECT_EQ(at(doc, "Carrier to Noise:", 35, 1), "-62.98");
    EXPECT_EQ(at(doc, "Cross Modulation:", 35, 1), "-48.96");
    EXPECT_EQ(at(doc, "Comp Triple Beat:", 35, 1), "-51.96");
    // Slot lines say "Second Order:", so this longer label exists in the totals block alone and
    // needs no occurrence.
    EXPECT_EQ(at(doc, "Comp Second Order:", 35), "-57.98");

    const auto& page = doc.Pages()[0];
    EXPECT_TRUE(page[8].spans[0].bold);  // the model line
    EXPECT_EQ(page[8].spans[0].column, 25);
    EXPECT_EQ(page[8].spans[0].text, "AMP-1");
    EXPECT_TRUE(page[9].spans[0].underline);  // Device / System
}

TEST(DistortionReport, MicrovoltsOffsetsLevelsButNotRatiosOrTotals) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    calc.SetMicrovolts(true);
    const ReportDocument doc = DistortionReport::Compose(calc, "now");
    // The line is looked up by its own text, so this checks that it was printed at all, starting
    // in column 1.
    EXPECT_EQ(at(doc, "Units: dBµV", 1), "Units: dBµV");
    EXPECT_EQ(at(doc, "Output Level:", 25), "106.00");
    EXPECT_EQ(at(doc, "Output Level:", 35), "104.00");
    EXPECT_EQ(at(doc, "Input Level:", 25), "80.00");
    EXPECT_EQ(at(doc, "Input Level:", 35), "78.00");
    EXPECT_EQ(at(doc, "Carrier to Noise:", 35), calc.LabelText("CNS"));
    EXPECT_EQ(at(doc, "C/N Ratio:", 35), calc.LabelText("CasCNS"));
    EXPECT_EQ(at(doc, "Carrier to Noise:", 35, 1), calc.LabelText("SysCNS"));
    EXPECT_EQ(at(doc, "Cross Modulation:", 35, 1), calc.LabelText("SysXMODS"));
    EXPECT_EQ(at(doc, "Comp Triple Beat:", 35, 1), calc.LabelText("SysCTBS"));
    EXPECT_EQ(at(doc, "Comp Second Order:", 35), calc.LabelText("SysCSOS"));
}

TEST(DistortionReport, DevicesStandInPairsWithTheirOwnValues) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    // Used slots close up in the report: slot 2 stands to the right of slot 0, 25 columns on (32
    // becomes 57), and slot 5 opens the second pair on the left. The last argument sets the
    // cascade length.
    fillExampleSlot(calc, 2, 1);
    fillExampleSlot(calc, 5, 12);
    const ReportDocument doc = DistortionReport::Compose(calc, "now");
    ASSERT_EQ(doc.Pages().size(), 1u);
    EXPECT_EQ(at(doc, "Cascade - Length:", 32), "4");
    EXPECT_EQ(at(doc, "Cascade - Length:", 57), "1");
    EXPECT_EQ(at(doc, "Cascade - Length:", 32, 1), "12");
    EXPECT_EQ(at(doc, "Cascade - Length:", 57, 1), "<none>");
    // A cascade of 1 costs 10 * log10(1) = 0, so the slot's own 71.00 comes out unchanged but
    // negative.
    EXPECT_EQ(at(doc, "C/N Ratio:", 50), "-71.00");
}

TEST(DistortionReport, FiveDevicesBreakThePageAfterTheThirdPair) {
    for (const int devices : {5, 6, 7, 8}) {
        SNDCalculator calc;
        for (int slot = 0; slot < devices; ++slot) {
            fillExampleSlot(calc, slot);
        }
        const ReportDocument doc = DistortionReport::Compose(calc, "now");
        ASSERT_EQ(doc.Pages().size(), 2u) << devices;
        const auto second = texts(doc, 1);
        // Five or six devices fill three pairs, leaving two blank lines for the fourth plus five
        // of totals. Seven or eight reach into the fourth pair, which adds 15 lines: 7 + 15 = 22.
        if (devices <= 6) {
            ASSERT_EQ(second.size(), 7u);  // the empty fourth pair and the totals
            EXPECT_EQ(second[0], "");
            EXPECT_EQ(second[2].substr(0, 13), "SYSTEM TOTALS");
        } else {
            EXPECT_EQ(second.size(), 15u + 2u + 5u);
        }
    }
}

TEST(DistortionReport, CsoLogIsBothDivisorAndFactor) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    calc.SetCSOLog(12.5);
    const ReportDocument doc = DistortionReport::Compose(calc, "now");
    EXPECT_EQ(at(doc, "CSO Log: 12.5", 1), "CSO Log: 12.5");
    EXPECT_EQ(at(doc, "Comp Second Order:", 25), calc.LabelText("SysCSOM"));
    // With one slot the system total must equal that slot's cascade figure. A logarithmic sum
    // gives its single term back only if the number that divides before the power is the same one
    // that multiplies the logarithm.
    EXPECT_EQ(at(doc, "Comp Second Order:", 25), calc.LabelText("CasCSOM"));
}

}  // namespace
}  // namespace fennick
