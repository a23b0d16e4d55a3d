#include <tuple>

#include <model/Globals.h>

#include "BranchTreeFixture.h"

namespace brannoc::testing {
namespace {

using ItemKeyinCodeTest = BranchTreeTest;
using Events = std::vector<std::string>;

TEST_F(ItemKeyinCodeTest, ResolvesDevicesByCodeOrDefaultAndLocksOnlyNamedOnesAndCables) {
    struct Case {
        std::string code;
        DevicePtr device;
        bool locked;
        std::int16_t drops;
        std::int16_t length;
    };
    const auto main = NewBranch("Main");
    const std::vector<Case> cases = {
        {"*12.2", amp, true, 0, 0},     {"*99", amp, false, 0, 0},  // default active
        {"*65548", amp, false, 0, 0},  // beyond 16 bits: names no device, not code 12
        {"/7.3", coupler3, true, 0, 0}, {"+4", supply, true, 0, 0},
        {"-4.21", tap4a, true, 4, 0},   {"4.22", tap4b, true, 4, 0},
        {"-4.99", tap4a, false, 4, 0},  {"4", tap4a, false, 4, 0},  // first of the family
        {".5", tap2, false, 0, 0},      {".", tap2, false, 0, 0},   // family of one drop
        {"8.31", tap2, true, 8, 0},     {"9.5", cable2, true, 0, 9},
        {"250.3", cable, true, 0, 250}, {"100+50-20.5", cable2, true, 0, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto item = main->AddItem(c.code);
        EXPECT_EQ(item->Device(), c.device);
        EXPECT_EQ(item->Locked(), c.locked);
        EXPECT_EQ(item->DropCount(), c.drops);
        EXPECT_EQ(item->CableLength(), c.length);
    }
}

TEST_F(ItemKeyinCodeTest, ACableCodeMakesItsCableTheDefaultEvenWhenTheCodeIsUnknown) {
    const auto main = NewBranch("Main");
    AddItems(main, {"250.5"});
    EXPECT_EQ(devices().DefaultDevice(orvdDeviceTypeCable), cable2);
    const auto item = main->AddItem("250.77");  // no cable 77: the default, again the default
    EXPECT_EQ(item->Device(), cable2);
    EXPECT_TRUE(item->Locked());
    EXPECT_EQ(events().front(), "DeviceDefaultChange(2)");
    // A plain length keeps the item's own cable, else takes the default one.
    main->Item(1)->SetDevice(cable);
    main->Item(1)->SetKeyinCode("300");
    EXPECT_EQ(main->Item(1)->Device(), cable);
    EXPECT_EQ(main->AddItem("300")->Device(), cable2);
}

TEST_F(ItemKeyinCodeTest, ThruLegComesFromTheTailOrStaysWhenTheDeviceHasIt) {
    const auto main = NewBranch("Main");
    const auto item = main->AddItem("/8.3");
    EXPECT_EQ(item->ThruLeg(), 3);
    item->SetKeyinCode("*12");  // the amplifier has two outputs: leg 3 is not one of them
    EXPECT_EQ(item->ThruLeg(), 1);
    item->SetKeyinCode("/8.2");
    item->SetKeyinCode("*12");
    EXPECT_EQ(item->ThruLeg(), 2);
    item->SetKeyinCode("/8.9");  // beyond the outputs: the current leg stays
    EXPECT_EQ(item->ThruLeg(), 2);
    item->SetKeyinCode("-4.21");
    EXPECT_EQ(item->ThruLeg(), 1);
}

TEST_F(ItemKeyinCodeTest, MovingTheThruLegOntoABranchLetsTheBranchGo) {
    const auto main = NewBranch("Main");
    const auto east = NewBranch("East");
    const auto item = main->AddItem("/7.1");
    item->SetBranchTo(2, east);
    item->SetKeyinCode("/7.2");
    EXPECT_EQ(item->ThruLeg(), 2);
    EXPECT_EQ(item->BranchTo(2), nullptr);
    EXPECT_EQ(east->ParentItem(), nullptr);
}

TEST_F(ItemKeyinCodeTest, ANewCodeOnAnExistingItemIsADeviceChange) {
    const auto main = NewBranch("Main");
    AddItems(main, {"-4.21", "-4.21"});
    project->SetAutoCalc(true);
    project->SetAutoPower(true);
    main->Item(2)->SetKeyinCode("-4.22");
    EXPECT_EQ(main->Item(2)->Device(), tap4b);
    EXPECT_EQ(events(), (Events{"BranchCostChange(Main)", "ItemChange(Main,2)",
                                "BranchRecalc(Main,2)", "RecalcPowerI(Main,2)"}));
}

TEST_F(ItemKeyinCodeTest, RefusedTextLeavesTheItemAsItWas) {
    const auto main = NewBranch("Main");
    const auto item = main->AddItem("-4.21");
    events().clear();
    for (const std::string text : {"", " 4", "x4"}) {
        const auto raised = RaisedBy([&] { item->SetKeyinCode(text); });
        EXPECT_EQ(raised.number, 0x80041C0Du) << text;
        EXPECT_EQ(raised.source, "Brannoc.BranchItem.KeyInCode.Let (Passed)");
    }
    // A length that does not fit the item's 16-bit field fails before anything but the lock.
    EXPECT_EQ(RaisedBy([&] { item->SetKeyinCode("40000"); }).number, 6u);
    EXPECT_EQ(item->Device(), tap4a);
    EXPECT_EQ(item->DropCount(), 4);
    EXPECT_EQ(item->CableLength(), 0);
    devices().Clear();  // no device left for any code
    EXPECT_EQ(RaisedBy([&] { item->SetKeyinCode("-4"); }).number, 0x80041C0Du);
    EXPECT_EQ(RaisedBy([&] { item->SetKeyinCode("*12"); }).number, 0x80041C0Du);
    EXPECT_EQ(item->Device(), tap4a);
}

TEST_F(ItemKeyinCodeTest, FormatsWithTheUsersDecimalMarkAndReadsItBack) {
    const auto main = NewBranch("Main");
    AddItems(main, {"+4", "-4.21", "/7.3", "250.3"});
    const std::string saved = Globals::DecimalSeparator();
    Globals::SetDecimalSeparator(",");
    EXPECT_EQ(CodesOf(*main), (Events{"+4", "-4,21", "/7,3", "250,3"}));
    main->Item(2)->SetKeyinCode(main->Item(2)->KeyinCode());
    EXPECT_EQ(main->Item(2)->KeyinCode(), "-4,21");
    Globals::SetDecimalSeparator(saved);
    EXPECT_EQ(RaisedBy([] { BranchItem::Create()->KeyinCode(); }).number, 0x80041C0Cu);
}

// Clipboard, recycle bin and equipment reloads carry items as text, so a cable at or below the
// tap cutoff, or summed below zero, must read back as the same cable.
TEST_F(ItemKeyinCodeTest, ShortAndNegativeCablesReadBackAsTheSameCable) {
    const auto main = NewBranch("Main");
    for (const auto& [typed, text, length] :
         {std::tuple{"100-95.3", "0+5.3", 5}, std::tuple{"10-20.3", "0-10.3", -10}}) {
        SCOPED_TRACE(typed);
        const auto cable = main->AddItem(typed);
        EXPECT_EQ(cable->KeyinCode(), text);
        cable->SetKeyinCode(cable->KeyinCode());
        EXPECT_EQ(cable->Device()->DeviceType(), orvdDeviceTypeCable);
        EXPECT_EQ(cable->CableLength(), length);
    }
}

}  // namespace
}  // namespace brannoc::testing
