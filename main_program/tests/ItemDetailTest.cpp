/*
 * Checks the texts and colours worked out for one branch item, without opening a window. The tests
 * put items on an equipped trunk, pass one of them with the project's settings to the presenter,
 * and compare the strings and colours that come back. They cover a missing item, an item that lost
 * its device, hidden frequency columns, the lines each device type gets, and number texts under a
 * locale that writes a decimal comma.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <brannoc/Brannoc.h>
#include <zemtra/PlainNumber.h>
#include <zemtra/testing/ProgramLocale.h>

#include "DesignerNumberForm.h"
#include "KeptItems.h"
#include "TrunkFixture.h"
#include "presenters/ItemDetail.h"
#include "shell/Options.h"

namespace orvdesk {
namespace {

using automation::Currency;
using namespace brannoc;

// The bases supply the options with their state colours, and the project with the trunk that the
// helpers below read.
class ItemDetailTest : public ::testing::Test,
                       protected testing::StateColourOptions,
                       protected testing::EquippedTrunk {
  protected:
    ItemDetailTest() : StateColourOptions("detail") {}

    // Fills the whole view with a fixed level format and a plain dollar prefix for money, so the
    // expected texts do not depend on the machine's currency settings.
    ItemDetailTexts fill(const std::shared_ptr<BranchItem>& item) {
        return ItemDetail::Fill(item, *project->Settings(), project->Frequencies()->Count(),
                                options, "#0.0",
                                [](Currency value) { return "$" + ItemDetail::Plain(value); });
    }
    // Returns only the device lines; the caption comes back through `name`, which the call
    // overwrites, so one string can serve several devices in turn.
    std::string deviceText(const std::shared_ptr<BranchItem>& item, std::string& name) {
        return ItemDetail::DeviceText(*item, branch->CableTotals(item->ItemIndex()),
                                      *project->Settings(), project->Frequencies()->Count(), "#0.0",
                                      "Leg", name);
    }
    std::string label(std::int16_t f) { return project->Settings()->FrequencyLabel(f); }
};

TEST_F(ItemDetailTest, NoItemOrNamelessDeviceBlanksTheWindow) {
    auto tap = branch->AddItem("229");
    {
        // The model refuses devices without a name, so only a missing item is left to show.
        const ItemDetailTexts view = fill(nullptr);
        EXPECT_TRUE(view.empty);
        EXPECT_EQ(view.row, "");
        EXPECT_EQ(view.name, "");
        EXPECT_EQ(view.deviceText, "");
        EXPECT_EQ(view.symbol, nullptr);
        EXPECT_EQ(view.powerMode, 3) << "the empty square";
        // No display setting is consulted without an item: all five columns are marked as written
        // and hold a formatted zero, with no background colour.
        for (int i = 0; i < ItemDetailTexts::kColumns; ++i) {
            EXPECT_TRUE(view.written[i]) << "hidden columns are blanked too";
            for (const auto* texts :
                 {&view.input, &view.thru, &view.output, &view.cableLoss, &view.totalLoss})
                EXPECT_EQ((*texts)[i], "0.0");
            EXPECT_FALSE(view.inputBack[i]);
            EXPECT_FALSE(view.thruBack[i]);
        }
        EXPECT_EQ(view.toBranch, "0");
        EXPECT_EQ(view.toActive, "0");
        EXPECT_EQ(view.voltage, "0.0");
        EXPECT_EQ(view.cost, "$0");
    }
    // A real item clears the flag, so `empty` tells a missing item from one whose figures happen
    // to be zero.
    EXPECT_FALSE(fill(tap).empty);
}

// An item kept without its device shows where it stands, the name it keeps and its stored cost,
// and a blank for every figure the device and the calculation would give it.
TEST_F(ItemDetailTest, AKeptItemShowsItsKeptNameAndCostAndNoFigures) {
    branch->SetBranchInput(0, Currency::FromInteger(40));
    for (const char* code : {"150.7", "-8", "150.7"})
        branch->AddItem(code);
    project->Recalc();
    // The name has to be taken while the item still has its device; the reload below drops every
    // tap from the equipment.
    const std::string name = branch->Item(2)->Device()->Name();
    testing::ReadBackWithout(*project, orvdDeviceTypeTap);
    // Looked up through the project again, because the reload has read the design back from its
    // file.
    const auto kept = project->Branches()->Item(1)->Item(2);
    ASSERT_TRUE(kept->KeepsMissingDevice());
    // A stored cost of zero would let the cost check below pass without showing that the cost was
    // kept.
    ASSERT_NE(kept->Cost(), Currency());
    // A state that would normally colour column 0 is set on purpose: the empty backgrounds below
    // then show that a kept item's state is not painted.
    kept->SetState(0, orvdStateUnderSpec);
    const ItemDetailTexts view = fill(kept);
    EXPECT_FALSE(view.empty);
    EXPECT_EQ(view.row, " 2/3");
    EXPECT_EQ(view.name, " " + name);
    EXPECT_EQ(view.cost, "$" + ItemDetail::Plain(kept->Cost()));
    EXPECT_EQ(view.symbol, nullptr);
    EXPECT_EQ(view.powerMode, static_cast<int>(kept->PowerMode()));
    EXPECT_EQ(view.deviceText, "");
    for (int i = 0; i < ItemDetailTexts::kColumns; ++i) {
        SCOPED_TRACE(i);
        // The columns count as written although their texts are empty, so figures of the item
        // shown before are wiped rather than left standing.
        EXPECT_TRUE(view.written[i]);
        for (const auto* texts :
             {&view.input, &view.thru, &view.output, &view.cableLoss, &view.totalLoss})
            EXPECT_EQ((*texts)[i], "");
        EXPECT_FALSE(view.inputBack[i]);
        EXPECT_FALSE(view.thruBack[i]);
    }
    for (const auto* text : {&view.toBranch, &view.toActive, &view.voltage})
        EXPECT_EQ(*text, "");
}

TEST_F(ItemDetailTest, RowLevelsAndColoursOfTheDisplayedColumns) {
    // Eleven cables and the amplifier make twelve items, which is where the 12 in the row text "
    // 3/12" comes from.
    for (int i = 0; i < 11; ++i)
        branch->AddItem("150.7");
    auto amp = branch->AddItem("*12");
    branch->Item(3)->SetState(0, orvdStateInSpec);
    // Hiding columns 1 and 3 leaves 0, 2 and 4 marked as written; the hidden ones get no text at
    // all.
    project->Settings()->SetDisplayFrequency(1, false);
    project->Settings()->SetDisplayFrequency(3, false);
    const ItemDetailTexts view = fill(branch->Item(3));
    EXPECT_EQ(view.row, " 3/12");
    EXPECT_EQ(view.name, " <" + std::to_string(branch->Item(3)->CableLength()) + "> Trunk 750");
    EXPECT_EQ(view.written, (std::array<bool, 5>{true, false, true, false, true}));
    EXPECT_EQ(view.inputBack[0], ItemDetail::kInSpecBack) << "green whatever the preference";
    EXPECT_EQ(view.input[1], "") << "a hidden column keeps what it showed";

    // States -1 and 0 give the fixed green, 1 to 5 give the option colours 5 to 9, and a state
    // past the end, such as 12, gives the same colour as 5.
    const std::pair<int, std::uint32_t> states[] = {{-1, 0x00FF00}, {0, 0x00FF00}, {1, 5}, {2, 6},
                                                    {3, 7},         {4, 8},        {5, 9}, {12, 9}};
    for (const auto& [state, colour] : states)
        EXPECT_EQ(ItemDetail::StateBack(static_cast<orvdStateEnum>(state), options), colour)
            << state;

    const ItemDetailTexts ampView = fill(amp);
    // Only the displayed columns are compared. The amplifier's thru background is set just at the
    // frequencies it is active on, and is absent, not some neutral colour, at the others.
    for (std::int16_t f : {0, 2, 4}) {
        EXPECT_EQ(ampView.thruBack[f],
                  amp->Active(f) ? std::optional<std::uint32_t>(ItemDetail::kAmplifiesBack)
                                 : std::nullopt)
            << f;
    }
}

TEST_F(ItemDetailTest, DeviceTextLinesByDeviceType) {
    // With columns 1 to 3 hidden, each leg line lists two figures, those of frequencies 0 and 4,
    // which keeps the expected strings short.
    for (std::int16_t f : {1, 2, 3})
        project->Settings()->SetDisplayFrequency(f, false);
    const std::string l0 = label(0), l4 = label(4);
    // This one item is given each device in turn, so what differs between the texts comes from the
    // device and not from the item's place on the branch.
    auto item = branch->AddItem("229");
    auto& devices = *project->Devices();
    std::string name;

    auto selfTerm = devices.Add("End tap", orvdDeviceTypeTap);
    selfTerm->SetSelfTermTap(true);
    selfTerm->SetStockCode("T-4");
    item->SetDevice(selfTerm);
    EXPECT_EQ(deviceText(item, name), "Stock Code: T-4\r\nTerminating Tap\r\n");
    // A tap's caption carries the item's drop count in angle brackets; the coupler's below has the
    // bare name after the leading blank.
    EXPECT_EQ(name, " <" + std::to_string(item->DropCount()) + "> End tap");

    auto coupler = devices.Add("DC-4", orvdDeviceTypeCoupler);
    // The number of outputs decides how many leg lines appear. Leg losses go through the level
    // format, so 4 is shown as "4.0", while the supply's figures further down are plain numbers
    // and 15 stays "15".
    coupler->SetNumberOfOutputs(2);
    for (std::int16_t f = 0; f < 5; ++f) {
        coupler->SetLegData(1, f, Currency::FromDouble(1.5));
        coupler->SetLegData(2, f, Currency::FromDouble(4));
    }
    item->SetDevice(coupler);
    EXPECT_EQ(deviceText(item, name), "Number of Outputs: 2\r\nLeg1:  [" + l0 + "] 1.5 [" + l4 +
                                          "] 1.5\r\nLeg2:  [" + l0 + "] 4.0 [" + l4 + "] 4.0\r\n");
    EXPECT_EQ(name, " DC-4");

    auto supply = devices.Add("PS-60", orvdDeviceTypePowerSupply);
    supply->SetPSAmperage(Currency::FromDouble(15));
    supply->SetPSEfficiency(Currency::FromDouble(0.85));
    supply->SetPSMaxPercentLoad(Currency::FromDouble(90));
    supply->SetPSVoltageIn(Currency::FromDouble(120));
    supply->SetPSVoltageOut(Currency::FromDouble(60));
    item->SetDevice(supply);
    EXPECT_EQ(deviceText(item, name),
              "Amperage: 15\r\nEfficiency: 0.85\r\nMax.% Load: 90\r\nInput Voltage: "
              "120\r\nOutput Voltage: 60\r\n");

    auto active = devices.Add("Amp", orvdDeviceTypeActive);
    active->SetMinVoltage(Currency::FromDouble(40));
    active->SetWattage(Currency::FromDouble(12.5));
    item->SetDevice(active);
    EXPECT_EQ(deviceText(item, name),
              "Number of Outputs: " + std::to_string(active->NumberOfOutputs()) +
                  "\r\nMin. Voltage: 40\r\nWattage: 12.5\r\n")
        << "no formula lines while all four are empty";
}

// Plain numbers carry no padding zeros and no thousands separator: 1234567.25 keeps its digits
// unbroken.
TEST_F(ItemDetailTest, PlainNumbersShowOnlyTheirDecimals) {
    EXPECT_EQ(ItemDetail::Plain(Currency::FromDouble(12.5)), "12.5");
    EXPECT_EQ(ItemDetail::Plain(Currency::FromDouble(-3)), "-3");
    EXPECT_EQ(ItemDetail::Plain(0.0), "0");
    EXPECT_EQ(ItemDetail::Plain(1234567.25), "1234567.25");
}

TEST_F(ItemDetailTest, NumbersTakeTheSheetsSeparatorWhateverTheCLibraryLocale) {
    // The program runs under the user's locale, which may write "," in printf's numbers.
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    // The amplifier's wattage of 12.5 is the figure with a decimal part, so it shows which
    // separator was used; the voltage of 40 must stay free of one.
    auto item = branch->AddItem("229");
    auto active = project->Devices()->Add("Amp", orvdDeviceTypeActive);
    active->SetMinVoltage(Currency::FromDouble(40));
    active->SetWattage(Currency::FromDouble(12.5));
    item->SetDevice(active);
    // Both separators are tried under the same C library locale, so the mark in the text can only
    // follow the argument.
    for (const std::string separator : {".", ","}) {
        std::string name;
        const std::string text =
            ItemDetail::DeviceText(*item, branch->CableTotals(1), *project->Settings(),
                                   project->Frequencies()->Count(), "#0.0", "Leg", name, separator);
        EXPECT_NE(text.find("\r\nMin. Voltage: 40\r\nWattage: 12" + separator + "5\r\n"),
                  std::string::npos)
            << text;
        // Without a money formatter the cost falls back to a plain number, hence "0" with no
        // currency sign below.
        const ItemDetailTexts view =
            ItemDetail::Fill(item, *project->Settings(), project->Frequencies()->Count(), options,
                             "#0.0", nullptr, separator);
        EXPECT_EQ(view.voltage, "0" + separator + "0");
        EXPECT_EQ(view.cost, "0");
        EXPECT_EQ(ItemDetail::Plain(0.85, separator), "0" + separator + "85");
    }
    // The skip comes last so that the checks above have run, in the C locale, even where the
    // German one is not installed.
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed: checked in the C locale only";
}

// A pad formula over fractional cable losses is worked out the same under German, where the C
// library writes "," in numbers, and shown in the designer's form: the losses once reached the
// formula as "1,8899999856948853", a bad token.
TEST_F(ItemDetailTest, AFormulasValueIsTheSameUnderGermanAsUnderEnglish) {
    branch->AddItem("*10");
    branch->AddItem("150.7");  // 150 of trunk: 1.89 dB at 750 MHz, 0.525 dB at 55 MHz
    auto extender = branch->AddItem("*12");
    extender->Device()->SetPadFwdFormula("CLOSS750 - CLOSS55");
    std::map<std::string, std::string> shown;
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // Made anew in each pass, so its number form is in force only while this locale's view is
        // filled.
        const testing::DesignerNumberForm numbers(locale);
        if (!numbers.Installed())
            GTEST_SKIP() << locale << " is not installed";
        const ItemDetailTexts view =
            ItemDetail::Fill(extender, *project->Settings(), project->Frequencies()->Count(),
                             options, "#0.0", nullptr, MainProgram::DecimalSeparator);
        // The formula's value is on the first line; the lines after it are cut off, which leaves
        // one number to compare.
        shown[locale] = view.deviceText.substr(0, view.deviceText.find("\r\n"));
    }
    const std::string english = shown["C"];
    ASSERT_EQ(english.rfind("PadFwd = ", 0), 0u) << english;
    // The prefix "PadFwd = " is nine characters long, so the number starts at index 9; the
    // assertion before it makes sure the prefix is there.
    const auto value = zemtra::PlainNumber::Read(english.substr(9));
    ASSERT_TRUE(value.has_value()) << english;
    // The expected value is 1.89 - 0.525 = 1.365. The tolerance allows for losses that are not
    // held as exact decimals.
    EXPECT_NEAR(*value, 1.365, 1e-6);
    std::string inGerman = english;
    // Only the decimal mark may differ: with it swapped, the English text must match the German
    // one digit for digit.
    std::replace(inGerman.begin(), inGerman.end(), '.', ',');
    EXPECT_EQ(shown["de_DE.UTF-8"], inGerman);
}

}  // namespace
}  // namespace orvdesk
