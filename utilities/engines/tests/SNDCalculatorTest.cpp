/*
 * The tests drive a calculator of cascaded devices through its setters and read the results back
 * as label texts. Setters act on the current device, and the labels already show the new results
 * when the setter returns. Most tests start from the worked example that fillExampleSlot enters,
 * which also leaves the filled slot as the current one. Labels from DeviceLabelCount up to index
 * 22 hold the totals over the slots in use.
 */
#include <gtest/gtest.h>

#include <map>

#include "SNDTestSlots.h"

namespace fennick {
namespace {

using testing::fillExampleSlot;

TEST(SNDCalculator, NewFileHasEmptySlotsWithTheirBaseValues) {
    SNDCalculator calc;
    EXPECT_EQ(calc.FileName(), "Untitled.dst");
    EXPECT_FALSE(calc.Dirty());
    EXPECT_EQ(calc.CurrentDevice(), 0);
    for (const SNDDevice& d : calc.Slots()) {
        EXPECT_EQ(d.CNSpec, 59);
        EXPECT_EQ(d.CasCNActual, -59);
        EXPECT_EQ(d.XModActual, 0);
    }
    for (int i = SNDCalculator::DeviceLabelCount; i < 23; ++i) {
        EXPECT_EQ(calc.LabelText(i), "0.00")
            << SNDCalculator::Labels()[static_cast<std::size_t>(i)].name;
    }
    EXPECT_EQ(calc.LabelText("CasCNM"), "-59.00");
}

TEST(SNDCalculator, WorkedExampleShowsItsResultsAndTotals) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    // The M labels use the rated output and the S labels the running one: InputM is 46 - 26 = 20,
    // InputS is 44 - 26 = 18. CNM is 20 + 59 - 8 = 71. Running 2 dB below rated adds 4 to XMod and
    // CTB and 2 to CSO. Four in cascade cost 10 log 4 = 6.02 in CN and CSO, but 20 log 4 = 12.04
    // in XMod and CTB, so CasCNM is -71 + 6.02 = -64.98. With one slot in use the totals equal its
    // own values.
    const std::map<std::string, std::string> expected{
        {"InputM", "20.00"},    {"InputS", "18.00"},    {"CNM", "71.00"},
        {"CNS", "69.00"},       {"XMODS", "61.00"},     {"CTBS", "64.00"},
        {"CSOS", "64.00"},      {"CasCNM", "-64.98"},   {"CasCNS", "-62.98"},
        {"CasXMODM", "-44.96"}, {"CasXMODS", "-48.96"}, {"CasCTBM", "-47.96"},
        {"CasCTBS", "-51.96"},  {"CasCSOM", "-55.98"},  {"CasCSOS", "-57.98"},
        {"SysCNM", "-64.98"},   {"SysCNS", "-62.98"},   {"SysXMODM", "-44.96"},
        {"SysXMODS", "-48.96"}, {"SysCTBM", "-47.96"},  {"SysCTBS", "-51.96"},
        {"SysCSOM", "-55.98"},  {"SysCSOS", "-57.98"},
    };
    for (const auto& [label, text] : expected) {
        EXPECT_EQ(calc.LabelText(label), text) << label;
    }
    EXPECT_TRUE(calc.Dirty());
}

TEST(SNDCalculator, TotalsAddThePowersOfTheSlotsInUse) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    fillExampleSlot(calc, 1, 1);
    // The powers of -64.98 and -71.00 add up to -64.01, the same as five equal devices: -71 + 10
    // log 5.
    EXPECT_EQ(calc.LabelText("SysCNM"), "-64.01");
    // A slot with count 0 keeps its own values but stays out of the totals.
    calc.SetCascadeCount(0);
    // The zero count went to slot 1, which the second fill left current. Its own value then has no
    // cascade term, and the total falls back to slot 0 alone.
    EXPECT_EQ(calc.LabelText("CasCNM"), "-71.00");
    EXPECT_EQ(calc.LabelText("SysCNM"), "-64.98");
}

TEST(SNDCalculator, NoSlotInUseGivesZeroTotals) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0, 0);
    EXPECT_EQ(calc.LabelText("CasCNM"), "-71.00");
    for (int i = SNDCalculator::DeviceLabelCount; i < 23; ++i) {
        EXPECT_EQ(calc.LabelText(i), "0.00");
    }
}

// One millivolt is 1000 microvolts, so levels rise by 20 log 1000 = 60. Gain and ratios do not
// shift, and changing the unit alone does not mark the file as changed.
TEST(SNDCalculator, MicrovoltsOffsetsLevelsOnly) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    calc.SetDirty(false);
    calc.SetMicrovolts(true);
    EXPECT_FALSE(calc.Dirty());
    EXPECT_EQ(calc.LabelText("InputM"), "80.00");
    EXPECT_EQ(calc.LabelText("InputS"), "78.00");
    EXPECT_EQ(calc.EntryText(0), "106.00");
    EXPECT_EQ(calc.EntryText(1), "104.00");
    EXPECT_EQ(calc.EntryText(2), "26.00");
    EXPECT_EQ(calc.LabelText("CNS"), "69.00");
    EXPECT_EQ(calc.LabelText("SysCNM"), "-64.98");
    // A level typed in dBuV is stored in dBmV.
    calc.SetEntry(0, 106);
    EXPECT_EQ(calc.Slot(0).OutputSpec, 46);
    calc.SetMicrovolts(false);
    EXPECT_EQ(calc.EntryText(0), "46.00");
}

// One dB above the rated 46 costs 2 in XMod and CTB and 1 in CSO.
TEST(SNDCalculator, RunningAboveRatedOutputLowersTheActualRatios) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    calc.SetEntry(1, 47);
    EXPECT_EQ(calc.LabelText("XMODS"), "55.00");
    EXPECT_EQ(calc.LabelText("CTBS"), "58.00");
    EXPECT_EQ(calc.LabelText("CSOS"), "61.00");
}

TEST(SNDCalculator, CsoLogFactorScalesSecondOrder) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    calc.SetCSOLog(20);
    // The factor takes the place of 10 in the cascade term: -62 + 20 log 4 = -49.96.
    EXPECT_EQ(calc.LabelText("CasCSOM"), "-49.96");
    EXPECT_EQ(calc.LabelText("SysCSOM"), "-49.96");
}

TEST(SNDCalculator, ZeroCsoLogEndsTheRefreshAtTheSecondOrderTotal) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0);
    const auto failure = calc.SetCSOLog(0);
    // SetCSOLog returns its failure instead of throwing it. The check must be an ASSERT, because
    // the next line reads through the optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Source(), "Fennicks.frmSNDCalc.DistUpdate");
    EXPECT_EQ(calc.LabelText("SysCTBM"), "-47.96");
    EXPECT_EQ(calc.LabelText("SysCSOM"), "-55.98");  // kept from before
    EXPECT_EQ(calc.LabelText("SysCNS"), "-62.98");
}

TEST(SNDCalculator, TypedValuesKeepSinglePrecision) {
    SNDCalculator calc;
    calc.SetEntry(3, 2.1f);
    // The entry passes through a float, so the stored double is the widened 2.1f, about 2.0999999.
    EXPECT_EQ(calc.Slot(0).NoiseFigure, static_cast<double>(2.1f));
    EXPECT_NE(calc.Slot(0).NoiseFigure, 2.1);
}

TEST(SNDCalculator, LongValuesKeepAllDigits) {
    EXPECT_EQ(SNDCalculator::FormatValue(1234.5), "1234.50");
    EXPECT_EQ(SNDCalculator::FormatValue(-48.2), "-48.20");
}

TEST(SNDCalculator, NegativeCountFailsOnlyTheLogarithms) {
    SNDCalculator calc;
    fillExampleSlot(calc, 0, -3);
    // The slot's own value leaves out the cascade term for a negative count, and the total shows
    // 0.00.
    EXPECT_EQ(calc.LabelText("CasCNM"), "-71.00");
    EXPECT_EQ(calc.LabelText("SysCNM"), "0.00");
    EXPECT_THROW(SNDCalculator::Log10(-1), automation::Error);
}

// 25 characters, however many bytes each takes: ASCII, Latin-1 and beyond Windows-1252 alike.
TEST(SNDCalculator, ModelTextsAreLimitedTo25Characters) {
    for (const std::string& text :
         {std::string(25, 'x'), std::string("Verst\u00E4rker K\u00F6ln-M\u00FClheim 1"),
          std::string("Wzmacniacz \u0141\u00F3d\u017A-Ba\u0142uty 12"),
          "Amp \U0001F600" + std::string(20, '-')}) {
        SCOPED_TRACE(text);
        SNDCalculator calc;
        EXPECT_TRUE(calc.SetModelName(text));
        EXPECT_EQ(calc.Slot(0).ModelName, text);
        // A 26th character refuses the whole text; it is not cut to fit, and the earlier name
        // stays.
        EXPECT_FALSE(calc.SetModelName(text + "1"));
        EXPECT_EQ(calc.Slot(0).ModelName, text);
    }
}

}  // namespace
}  // namespace fennick
