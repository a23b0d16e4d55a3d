/*
 * Checks a catalogue device: which setters its type allows, where values are kept, which events a
 * change raises, and how names and codes stay unique. Many properties are views on one matrix of
 * nine legs by five frequencies, and the device type decides what a cell means. Most tests add
 * devices through the catalogue, start a recorder, call setters and compare the exact list of
 * event texts. Others use Device::Create for a device that is not filed in the catalogue. Errors
 * are caught with ErrorOf and compared by number, source and often description.
 */
#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using testing::CatalogueTest;
using testing::Cy;
using testing::ErrorOf;
using Texts = std::vector<std::string>;

using testing::kActive;
using testing::kCable;
using testing::kCoupler;
using testing::kPower;
using testing::kTap;
// The setter matrix adds one device of each of these types and looks the type up in a case's
// accepts list.
const std::vector<orvdDeviceTypeEnum> kAllTypes = {kActive, kCable, kCoupler, kTap, kPower};

using DeviceTest = CatalogueTest;

// A device made with Device::Create is not filed, so it has neither a name nor a key-in code; the
// code 0 lies outside the range that SetKeyinCode accepts. All 45 cells start at zero.
TEST_F(DeviceTest, ANewDeviceHasOneOutputOnePortNoLegDataAndNoName) {
    const auto device = Device::Create(project);
    EXPECT_EQ(device->NumberOfOutputs(), 1);
    EXPECT_EQ(device->NumberOfPorts(), 1);
    EXPECT_EQ(device->Name(), "");
    EXPECT_EQ(device->KeyinCode(), 0);
    EXPECT_FALSE(device->Loading());
    for (int f = 0; f < 5; ++f) {
        for (int leg = 0; leg < 9; ++leg) {
            EXPECT_EQ(device->LegData(leg, f), Cy(0)) << leg << "," << f;
        }
    }
}

// Which types each type-bound setter accepts; every other type refuses even the unchanged value.
struct TypeBoundCase {
    // Used only to label failure messages.
    const char* property;
    std::vector<orvdDeviceTypeEnum> accepts;
    // Compared character for character with the error's source. The endings differ between
    // setters, so a new case must take the text its setter really raises.
    const char* source;
    // Assigns a value meant to equal the one a new device holds. A setter that compared first and
    // returned early would raise nothing here, so the type has to be tested before the value.
    std::function<void(Device&)> assignUnchanged;
};

TEST_F(DeviceTest, TypeBoundSettersRefuseOtherTypesEvenForTheValueHeld) {
    const std::vector<TypeBoundCase> cases = {
        {"AutoActiveKeyIn",
         {kCable},
         "Brannoc.Device.AutoActiveKeyIn.Let",
         [](Device& d) { d.SetAutoActiveKeyIn(0); }},
        {"AutoPick",
         {kTap, kPower},
         "Brannoc.Device.AutoPick.Let",
         [](Device& d) { d.SetAutoPick(false); }},
        {"CableType",
         {kCable},
         "Brannoc.Device.CableType.Let",
         [](Device& d) { d.SetCableType(orvdCableTypeAerial); }},
        {"LoopResistance",
         {kCable},
         "Brannoc.Device.LoopResistance.Let",
         [](Device& d) { d.SetLoopResistance(Cy(0)); }},
        {"MaxCascade",
         {kActive, kCoupler},
         "Brannoc.Device.MaxCascade.Let",
         [](Device& d) { d.SetMaxCascade(0); }},
        {"MaxCurrentInput",
         {kActive, kCoupler, kTap},
         "Brannoc.Device.MaxCurrentInput.Let",
         [](Device& d) { d.SetMaxCurrentInput(Cy(0)); }},
        {"MaxCurrentOutput",
         {kActive, kCoupler, kTap},
         "Brannoc.Device.MaxCurrentOutput.Let",
         [](Device& d) { d.SetMaxCurrentOutput(Cy(0)); }},
        {"MinInputLevel",
         {kActive, kCoupler, kTap},
         "Brannoc.Device.MinInputLevel.Let",
         [](Device& d) { d.SetMinInputLevel(0, Cy(0)); }},
        {"MinVoltage",
         {kActive, kCoupler, kTap},
         "Brannoc.Device.MinVoltage.Let",
         [](Device& d) { d.SetMinVoltage(Cy(0)); }},
        {"NumberOfOutputs",
         {kActive, kCoupler},
         "Brannoc.Device.NumberOfOutputs",
         [](Device& d) { d.SetNumberOfOutputs(1); }},
        {"NumberOfPorts",
         {kTap},
         "Brannoc.Device.NumberOfPorts",
         [](Device& d) { d.SetNumberOfPorts(1); }},
        {"PortLoss",
         {kTap},
         "Brannoc.Device.PortLoss.Let",
         [](Device& d) { d.SetPortLoss(0, Cy(0)); }},
        {"PowerPorts",
         {kTap},
         "Brannoc.Device.PowerPorts.Let",
         [](Device& d) { d.SetPowerPorts(false); }},
        {"PSAmperage",
         {kPower},
         "Brannoc.Device.PSAmperage.Let",
         [](Device& d) { d.SetPSAmperage(Cy(0)); }},
        {"PSEfficiency",
         {kPower},
         "Brannoc.Device.PSEfficiency.Let",
         [](Device& d) { d.SetPSEfficiency(Cy(0)); }},
        {"PSMaxPercentLoad",
         {kPower},
         "Brannoc.Device.PSMaxPercenLoad.Let",
         [](Device& d) { d.SetPSMaxPercentLoad(Cy(0)); }},
        {"PSVoltageIn",
         {kPower},
         "Brannoc.Device.PSVoltageIn.Let",
         [](Device& d) { d.SetPSVoltageIn(Cy(0)); }},
        {"PSVoltageOut",
         {kPower},
         "Brannoc.Device.PSVoltageOut.Let",
         [](Device& d) { d.SetPSVoltageOut(Cy(0)); }},
        {"SelfTermTap",
         {kTap},
         "Brannoc.Device.SelfTermTap",
         [](Device& d) { d.SetSelfTermTap(false); }},
        {"ThruLoss",
         {kActive, kCable, kCoupler, kTap},
         "Brannoc.Device.ThruLoss.Let",
         [](Device& d) { d.SetThruLoss(0, Cy(0)); }},
        {"Wattage",
         {kActive, kCoupler, kTap},
         "Brannoc.Device.Wattage.Let",
         [](Device& d) { d.SetWattage(Cy(0)); }},
    };
    for (const auto type : kAllTypes) {
        // Names must be unique in the catalogue and may not be entirely numeric, hence the word
        // before the type number.
        const auto device = devices->Add("Device " + std::to_string(type), type);
        for (const auto& c : cases) {
            const bool accepted =
                std::find(c.accepts.begin(), c.accepts.end(), type) != c.accepts.end();
            // The result is empty when the call raises nothing, so it can be tested like a flag.
            const auto error = ErrorOf([&] { c.assignUnchanged(*device); });
            if (accepted) {
                EXPECT_FALSE(error) << c.property << " on type " << type;
            } else {
                // This has to be an ASSERT, because the lines below dereference the error.
                ASSERT_TRUE(error) << c.property << " on type " << type;
                EXPECT_EQ(error->Number(), orvdErrorInvalidUseOfProperty) << c.property;
                EXPECT_EQ(error->Source(), c.source) << c.property;
                EXPECT_EQ(error->Description(), "Invalid use of property");
            }
        }
    }
}

// Getters look at the type before the matrix. Without that, a cable would report its own cell
// values as the port losses or input levels of a tap or an amplifier.
TEST_F(DeviceTest, PropertiesOfOtherTypesReadZeroWhateverTheCellsHold) {
    const auto cable = devices->Add("Coax", kCable);
    const auto supply = devices->Add("Supply", kPower);
    for (int f = 0; f < 5; ++f) {
        for (int leg = 0; leg < 9; ++leg) {
            // SetLegData works for both types and fills the whole matrix with 7, so a getter that
            // forgot its type would show 7 instead of zero.
            cable->SetLegData(leg, f, Cy(7));
            supply->SetLegData(leg, f, Cy(7));
        }
    }
    EXPECT_EQ(cable->MinInputLevel(0), Cy(0));
    EXPECT_EQ(cable->PortLoss(1), Cy(0));
    EXPECT_FALSE(cable->AutoPick());
    EXPECT_FALSE(cable->PowerPorts());
    EXPECT_EQ(cable->PSAmperage(), Cy(0));
    // These two belong to a cable and therefore let the 7 through, which proves that the zeros
    // above come from the type and not from empty cells.
    EXPECT_EQ(cable->ThruLoss(1), Cy(7));
    EXPECT_EQ(cable->LoopResistance(), Cy(7));
    EXPECT_EQ(supply->ThruLoss(0), Cy(0));
    EXPECT_EQ(supply->LoopResistance(), Cy(0));
    EXPECT_EQ(supply->AutoActiveKeyIn(), 0);
    EXPECT_EQ(supply->PSVoltageOut(), Cy(7));
    // A power supply takes the automatic-pick flag but never reads it back.
    supply->SetAutoPick(true);
    EXPECT_FALSE(supply->AutoPick());
    // The flag did reach the matrix: cell (5, 0) went from 7 to 1, although the getter above still
    // answers false for this type.
    EXPECT_EQ(supply->LegData(5, 0), Cy(1));
}

// Each value kept in the leg data: its cell, and the events its setter raises.
struct CellCase {
    const char* property;
    orvdDeviceTypeEnum type;
    std::function<void(Device&)> assign;
    // Gives every kind of property as Currency, so that it can be compared with the cell: flags
    // become 1 or 0, and enumerations and codes their number.
    std::function<automation::Currency(const Device&)> read;
    // Row of the matrix. The same row serves different types: row 2 holds the port losses of a tap
    // but the electrical figures of a power supply.
    int leg;
    // Column of the matrix. For values given per frequency it is the frequency index; for the
    // others it is just a fixed slot, such as 0 for PSVoltageIn and 1 for PSEfficiency.
    int freq;
    automation::Currency stored;
    // The texts in the order raised. Some setters raise number 10 before their own number; 10 is
    // also what a plain SetLegData raises, as the field setter test shows.
    Texts events;
};

// Each case is checked from both sides: the setter must fill the expected cell, and the getter
// must find the value there. For example SetPortLoss(3, 14) on a tap puts 14 into cell (2, 3), and
// PortLoss(3) reads it back.
TEST_F(DeviceTest, CellValuesLandInTheirFixedCellsAndAnnounceThemselves) {
    const std::vector<CellCase> cases = {
        {"LoopResistance",
         kCable,
         [](Device& d) { d.SetLoopResistance(Cy(1.25)); },
         [](const Device& d) { return d.LoopResistance(); },
         0,
         0,
         Cy(1.25),
         {"DevicePropertyChange(11,D)"}},
        {"AutoActiveKeyIn",
         kCable,
         [](Device& d) { d.SetAutoActiveKeyIn(12); },
         [](const Device& d) { return Cy(d.AutoActiveKeyIn()); },
         0,
         1,
         Cy(12),
         {"DevicePropertyChange(1,D)"}},
        {"CableType",
         kCable,
         [](Device& d) { d.SetCableType(orvdCableTypeStrand); },
         [](const Device& d) { return Cy(d.CableType()); },
         0,
         2,
         Cy(4),
         {"DevicePropertyChange(10,D)", "DevicePropertyChange(3,D)"}},
        {"ThruLoss",
         kCable,
         [](Device& d) { d.SetThruLoss(3, Cy(0.5)); },
         [](const Device& d) { return d.ThruLoss(3); },
         1,
         3,
         Cy(0.5),
         {"DevicePropertyChange(30,D)"}},
        {"MinInputLevel",
         kActive,
         [](Device& d) { d.SetMinInputLevel(4, Cy(-3)); },
         [](const Device& d) { return d.MinInputLevel(4); },
         0,
         4,
         Cy(-3),
         {"DevicePropertyChange(16,D)"}},
        {"AutoPick",
         kTap,
         [](Device& d) { d.SetAutoPick(true); },
         [](const Device& d) { return Cy(d.AutoPick() ? 1 : 0); },
         5,
         0,
         Cy(1),
         {"DevicePropertyChange(2,D)"}},
        {"PowerPorts",
         kTap,
         [](Device& d) { d.SetPowerPorts(true); },
         [](const Device& d) { return Cy(d.PowerPorts() ? 1 : 0); },
         5,
         1,
         Cy(1),
         {"DevicePropertyChange(22,D)"}},
        {"PortLoss",
         kTap,
         [](Device& d) { d.SetPortLoss(3, Cy(14)); },
         [](const Device& d) { return d.PortLoss(3); },
         2,
         3,
         Cy(14),
         {"DevicePropertyChange(21,D)"}},
        {"PSVoltageIn",
         kPower,
         [](Device& d) { d.SetPSVoltageIn(Cy(120)); },
         [](const Device& d) { return d.PSVoltageIn(); },
         2,
         0,
         Cy(120),
         {"DevicePropertyChange(26,D)"}},
        {"PSEfficiency",
         kPower,
         [](Device& d) { d.SetPSEfficiency(Cy(0.9)); },
         [](const Device& d) { return d.PSEfficiency(); },
         2,
         1,
         Cy(0.9),
         {"DevicePropertyChange(10,D)", "DevicePropertyChange(24,D)"}},
        {"PSVoltageOut",
         kPower,
         [](Device& d) { d.SetPSVoltageOut(Cy(60)); },
         [](const Device& d) { return d.PSVoltageOut(); },
         2,
         2,
         Cy(60),
         {"DevicePropertyChange(27,D)"}},
        {"PSAmperage",
         kPower,
         [](Device& d) { d.SetPSAmperage(Cy(15)); },
         [](const Device& d) { return d.PSAmperage(); },
         2,
         3,
         Cy(15),
         {"DevicePropertyChange(10,D)", "DevicePropertyChange(23,D)"}},
        {"PSMaxPercentLoad",
         kPower,
         [](Device& d) { d.SetPSMaxPercentLoad(Cy(80)); },
         [](const Device& d) { return d.PSMaxPercentLoad(); },
         2,
         4,
         Cy(80),
         {"DevicePropertyChange(25,D)"}},
    };
    for (const auto& c : cases) {
        // The name is part of the expected event texts, so each case uses the same "D".
        const auto device = devices->Add("D", c.type);
        auto& recorder = Record();
        // Clears the recorder, so that only the events of the setter under test are compared.
        recorder.Reset();
        c.assign(*device);
        EXPECT_EQ(device->LegData(c.leg, c.freq), c.stored) << c.property;
        EXPECT_EQ(c.read(*device), c.stored) << c.property;
        EXPECT_EQ(recorder.Texts(), c.events) << c.property;
        // The same value again changes nothing and says nothing.
        recorder.Reset();
        c.assign(*device);
        EXPECT_TRUE(recorder.Texts().empty()) << c.property;
        // Frees the name for the next case, since a second "D" would be refused as a duplicate.
        devices->Remove("D");
    }
}

TEST_F(DeviceTest, FieldSettersAnnounceChangesOnlyAndCompareTextsExactly) {
    const auto active = devices->Add("Amp", kActive);
    auto& recorder = Record();
    // Three assignments give two events: the second repeats the text held, while the third differs
    // only in letter case and still counts as a change.
    active->SetComment("Trunk");
    active->SetComment("Trunk");
    active->SetComment("trunk");
    active->SetCost(Cy(12.5));
    active->SetLaborAerial(Cy(1));
    active->SetLaborUG(Cy(2));
    active->SetMaxCascade(3);
    active->SetMaxCurrentInput(Cy(1));
    active->SetMaxCurrentOutput(Cy(2));
    active->SetMeanTimeBetweenFailure(Cy(1000));
    active->SetMinVoltage(Cy(40));
    active->SetOperatingCost(Cy(5));
    active->SetStockCode("A-1");
    active->SetInToolbox(true);
    active->SetInToolbox(true);
    active->SetWattage(Cy(30));
    // Writing a cell directly raises only the general number 10, whatever the cell means for the
    // type.
    active->SetLegData(7, 4, Cy(44));
    // Formulas are kept as written, without a word.
    active->SetPadFwdFormula("x+1");
    active->SetPadRevFormula("x+2");
    active->SetEQFwdFormula("x+3");
    active->SetEQRevFormula("x+4");
    // The 17 calls before the formulas give 15 events, because the repeated comment and the
    // repeated toolbox flag add none. The list is compared as a whole, so an extra event or
    // another order fails too.
    EXPECT_EQ(recorder.Texts(),
              (Texts{"DevicePropertyChange(5,Amp)", "DevicePropertyChange(5,Amp)",
                     "DevicePropertyChange(6,Amp)", "DevicePropertyChange(8,Amp)",
                     "DevicePropertyChange(9,Amp)", "DevicePropertyChange(12,Amp)",
                     "DevicePropertyChange(13,Amp)", "DevicePropertyChange(14,Amp)",
                     "DevicePropertyChange(15,Amp)", "DevicePropertyChange(17,Amp)",
                     "DevicePropertyChange(20,Amp)", "DevicePropertyChange(29,Amp)",
                     "DevicePropertyChange(31,Amp)", "DevicePropertyChange(32,Amp)",
                     "DevicePropertyChange(10,Amp)"}));
    EXPECT_EQ(active->Comment(), "trunk");
    EXPECT_EQ(active->PadFwdFormula(), "x+1");
    EXPECT_EQ(active->EQRevFormula(), "x+4");
    EXPECT_EQ(active->LegData(7, 4), Cy(44));
}

// The loading flag silences events and nothing else. Values are still checked, stored and filed in
// the catalogue's indexes, so code that loads devices must be ready for the same errors as any
// other caller.
TEST_F(DeviceTest, WhileLoadingSettersStillCheckAndStoreButStayQuiet) {
    const auto tap = devices->Add("Tap", kTap);
    // Set after Add, so the device is already filed and the renaming and recoding below have
    // indexes to update.
    tap->SetLoading(true);
    auto& recorder = Record();
    tap->SetThruLoss(0, Cy(1.5));
    tap->SetName("Tap A");
    tap->SetKeyinCode(40);
    tap->SetComment("quiet");
    tap->SetSelfTermTap(true);
    // MaxCascade does not belong to taps, so the type is still tested while loading.
    EXPECT_EQ(ErrorOf([&] { tap->SetMaxCascade(2); })->Number(), orvdErrorInvalidUseOfProperty);
    EXPECT_EQ(ErrorOf([&] { tap->SetKeyinCode(0); })->Number(), orvdErrorInvalidPropertyValue);
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_EQ(tap->Name(), "Tap A");
    // The name index follows the quiet rename and finds the device in any letter case.
    EXPECT_EQ(devices->Item("tap a"), tap);
    // The index by type and key-in code has moved along to 40 as well.
    EXPECT_EQ(devices->ItemType(kTap, 40), tap);
    // SetSelfTermTap(true) has written 99 into the through loss at the optimize frequency. It is
    // stored there and not in a flag of its own.
    EXPECT_EQ(tap->ThruLoss(project->Settings()->OptimizeFrequency()), Cy(99));
}

// Codes run from 1 to 9999 and must be unique among devices of one type only. Add numbers each
// type by itself, so A1, A2 and C1 start with the codes 1, 2 and 1.
TEST_F(DeviceTest, KeyinCodeIsCheckedForRangeAndUniquenessWithinTheType) {
    const auto a1 = devices->Add("A1", kActive);
    const auto a2 = devices->Add("A2", kActive);
    devices->Add("C1", kCoupler);
    testing::LogTail log;
    auto& recorder = Record();
    // The values just outside both ends of the range, and a negative one.
    for (const int bad : {0, -1, 10000}) {
        const auto error = ErrorOf([&] { a1->SetKeyinCode(static_cast<std::int16_t>(bad)); });
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->Number(), orvdErrorInvalidPropertyValue);
        EXPECT_EQ(error->Source(), "Brannoc.Device.KeyInCode.Let)");
    }
    // Code 2 belongs to A2, which is of the same type.
    const auto taken = ErrorOf([&] { a1->SetKeyinCode(2); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Number(), orvdErrorDeviceKeyInNotUnique);
    EXPECT_EQ(taken->Source(), "Brannoc.Device.KeyInCode.Let)");
    EXPECT_EQ(taken->Description(), "Key-in code must be unique among like devices");
    // The range errors are logged, the uniqueness error is not.
    EXPECT_EQ(log.NewEntries().size(), 3u);
    EXPECT_TRUE(recorder.Texts().empty());

    a2->SetKeyinCode(2);  // its own code: nothing happens
    a1->SetKeyinCode(1);  // the coupler's code is another type's
    EXPECT_TRUE(recorder.Texts().empty());
    // The upper end of the range is itself allowed.
    a1->SetKeyinCode(9999);
    EXPECT_EQ(recorder.Texts(), (Texts{"DevicePropertyChange(7,A1)"}));
    EXPECT_EQ(devices->ItemType(kActive, 9999), a1);
    // The type collection files devices under a key made from the code. The old key for code 1
    // must be gone, or the device could be found under both.
    EXPECT_FALSE(devices->TypeCollection(kActive).Exists("DV1"));
}

// Changing the code takes the device out of its type's collection and adds it again at the end.
// The default is the first device of a type, so a new code can change the default as a side
// effect.
TEST_F(DeviceTest, ANewKeyinCodeMovesTheDeviceToTheEndOfItsTypeAndWithItTheDefault) {
    const auto first = devices->Add("First", kTap);
    const auto second = devices->Add("Second", kTap);
    EXPECT_EQ(devices->DefaultDevice(kTap), first);
    // The order within the type changes from First, Second to Second, First.
    first->SetKeyinCode(7);
    EXPECT_EQ(devices->TypeCollection(kTap).Item(2), first);
    EXPECT_EQ(devices->DefaultDevice(kTap), second);
    // The catalogue order stays as it was.
    EXPECT_EQ(devices->Item(1), first);
}

TEST_F(DeviceTest, RenamingKeepsThePlaceAndRefusesEmptyNumericAndTakenNames) {
    devices->Add("One", kActive);
    devices->Add("Two", kCable);
    const auto third = devices->Add("Three", kTap);
    devices->Add("Four", kTap);
    auto& recorder = Record();
    // The third of four devices is renamed, so filing it again at the end would show up in the
    // next line.
    third->SetName("Drei");
    EXPECT_EQ(devices->Item(3), third);
    EXPECT_EQ(devices->Item("DREI"), third);
    // The old name no longer finds anything, and the lookup fails with error 5.
    EXPECT_EQ(ErrorOf([&] { devices->Item("Three"); })->Number(), 5u);
    // The event already carries the new name, so listeners cannot learn the old one from it.
    EXPECT_EQ(recorder.Texts(), (Texts{"DevicePropertyChange(18,Drei)"}));

    struct BadName {
        std::string name;
        std::uint32_t number;
        const char* description;
    };
    // Signs and decimals count as numeric too, so "-3" and "1.5" are refused just like "123".
    // Duplicates are found regardless of letter case.
    const std::vector<BadName> bad = {
        {"", orvdErrorDeviceNameZeroLength, "Device Name cannot be a zero-length string"},
        {"123", orvdErrorDeviceNameNumeric, "Device Name cannot be entirely numeric"},
        {"-3", orvdErrorDeviceNameNumeric, "Device Name cannot be entirely numeric"},
        {"1.5", orvdErrorDeviceNameNumeric, "Device Name cannot be entirely numeric"},
        {"Four", orvdErrorDeviceNameDuplicate, "Device Name must be unique"},
        // The catalogue files names regardless of case, so this one could never be filed.
        {"FOUR", orvdErrorDeviceNameDuplicate, "Device Name must be unique"},
    };
    testing::LogTail log;
    for (const auto& b : bad) {
        const auto error = ErrorOf([&] { third->SetName(b.name); });
        ASSERT_TRUE(error) << b.name;
        EXPECT_EQ(error->Number(), b.number) << b.name;
        EXPECT_EQ(error->Source(), "Brannoc.Name") << b.name;
        EXPECT_EQ(error->Description(), b.description) << b.name;
        // A refused name leaves the device under the name it had.
        EXPECT_EQ(third->Name(), "Drei");
    }
    // Name errors are not logged, unlike the range errors of key-in codes.
    EXPECT_TRUE(log.NewEntries().empty());
    // None of the refused renames dropped a device from the catalogue or added one.
    EXPECT_EQ(devices->Count(), 4);

    // The device's own name in other letter case is no other device's name.
    third->SetName("DREI");
    EXPECT_EQ(devices->Item(3)->Name(), "DREI");
    // The last device renamed stays last.
    devices->Item(4)->SetName("Vier");
    EXPECT_EQ(devices->Item(4)->Name(), "Vier");
}

TEST_F(DeviceTest, TheCadSymbolMustExistAndSuitTheType) {
    const auto active = devices->Add("Amp", kActive);
    const auto cadItems = project->CadItems();
    // Add gives a device of this type the symbol LE when the caller names none.
    EXPECT_EQ(active->CadItem(), cadItems->Item("LE"));
    auto& recorder = Record();
    // An empty pointer and an existing symbol that does not suit this type fail in the same way.
    for (const auto& symbol : {std::shared_ptr<CadItem>(), cadItems->Item("Tap2")}) {
        const auto error = ErrorOf([&] { active->SetCadItem(symbol); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Number(), orvdErrorInvalidPropertyValue);
        EXPECT_EQ(error->Source(), "Brannoc.Device.CadItem.Set");
    }
    // The symbol already held raises no event, so the one event expected below comes from the
    // change to Amp.
    active->SetCadItem(cadItems->Item("LE"));
    active->SetCadItem(cadItems->Item("Amp"));
    EXPECT_EQ(recorder.Texts(), (Texts{"DevicePropertyChange(4,Amp)"}));
    EXPECT_EQ(active->CadItem()->Name(), "Amp");
}

TEST_F(DeviceTest, OutputsStayWithinOneToEightAndFewerOutputsUpdateBranchConnections) {
    const auto coupler = devices->Add("Split", kCoupler);
    // The values just outside 1 to 8, and a negative one.
    for (const int bad : {0, 9, -1}) {
        const auto error =
            ErrorOf([&] { coupler->SetNumberOfOutputs(static_cast<std::int16_t>(bad)); });
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->Number(), orvdErrorInvalidPropertyValue);
        EXPECT_EQ(error->Source(), "Brannoc.Device.NumberOfOutputs");
    }
    auto& recorder = Record();
    coupler->SetNumberOfOutputs(3);
    coupler->SetNumberOfOutputs(3);
    coupler->SetNumberOfOutputs(2);
    // Going up to 3 raises one event and repeating 3 raises none. Going down to 2 also raises
    // StatusUpdate(16) and StatusUpdate(0), and both come before the device's own event.
    EXPECT_EQ(recorder.Texts(), (Texts{"DevicePropertyChange(19,Split)", "StatusUpdate(16)",
                                       "StatusUpdate(0)", "DevicePropertyChange(19,Split)"}));
    EXPECT_EQ(coupler->NumberOfOutputs(), 2);
}

TEST_F(DeviceTest, PortsStayWithinOneToOneHundredTwentyEightAndRebuildTheTapFamilies) {
    const auto tap = devices->Add("Tap", kTap);
    tap->SetAutoPick(true);
    // Changing AutoPick leaves the families as they were; assigning the same port count does not.
    EXPECT_EQ(ErrorOf([&] { devices->TapFamily(1); })->Number(), 0x800403E8u);
    auto& recorder = Record();
    // Even the count already held rebuilds the families. An early return for an unchanged value
    // would leave the tap out of its family.
    tap->SetNumberOfPorts(1);
    EXPECT_EQ(devices->TapFamily(1)->Item(1), tap);
    // The rebuild files the tap under its new port count, here the highest one allowed.
    tap->SetNumberOfPorts(128);
    EXPECT_EQ(devices->TapFamily(128)->Item(1), tap);
    for (const int bad : {0, 129, -5}) {
        const auto error = ErrorOf([&] { tap->SetNumberOfPorts(static_cast<std::int16_t>(bad)); });
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->Number(), orvdErrorInvalidPropertyValue);
        EXPECT_EQ(error->Source(), "Brannoc.Device.NumberOfPorts");
    }
    // The refused counts left the last good value in place.
    EXPECT_EQ(tap->NumberOfPorts(), 128);
    // Changing the number of ports raises no event, unlike changing the number of outputs.
    EXPECT_TRUE(recorder.Texts().empty());
}

// Whether a tap terminates itself is not stored as a flag. It is worked out from the through loss
// at the optimize frequency, so changing either the loss or that frequency can change the answer.
TEST_F(DeviceTest, ASelfTerminatingTapHasAThruLossOfNinetyOrMoreAtTheOptimizeFrequency) {
    project->Frequencies()->SetOptimize(2);
    const auto tap = devices->Add("Tap", kTap);
    // One ten-thousandth below the limit of 90, the smallest step that Currency can hold.
    tap->SetThruLoss(2, Cy(89.9999));
    // This loss is high enough but belongs to frequency 0, while the optimize frequency is 2, so
    // it does not count.
    tap->SetThruLoss(0, Cy(95));
    EXPECT_FALSE(tap->SelfTermTap());
    tap->SetThruLoss(2, Cy(90));
    EXPECT_TRUE(tap->SelfTermTap());

    auto& recorder = Record();
    // The tap already counts as self-terminating with its loss of 90, yet setting the flag still
    // raises the loss to 99.
    tap->SetSelfTermTap(true);
    EXPECT_EQ(tap->ThruLoss(2), Cy(99));
    tap->SetSelfTermTap(true);
    tap->SetSelfTermTap(false);
    // Only the first of the three calls changes anything: it raises 30 for the through loss, then
    // 28 for the flag. Repeating true finds 99 already in place, and false does nothing.
    EXPECT_EQ(recorder.Texts(),
              (Texts{"DevicePropertyChange(30,Tap)", "DevicePropertyChange(28,Tap)"}));
    // Setting false does not clear the state, because the loss of 99 stays; a loss below 90 at
    // this frequency is what ends it.
    EXPECT_TRUE(tap->SelfTermTap());
    EXPECT_FALSE(devices->Add("Amp", kActive)->SelfTermTap());
}

// Only active devices and couplers derive their outputs from the matrix. Legs 2 to 5 count, at any
// frequency, when a value is above zero; otherwise the result is 1.
TEST_F(DeviceTest, CalcNumOutputsTakesTheHighestOfLegsTwoToFiveWithAPositiveValue) {
    struct Case {
        orvdDeviceTypeEnum type;
        int leg;
        int freq;
        double value;
        std::int16_t expected;
    };
    // Coupler leg 6 is out of range, -2 is not positive, and the tap and the cable are of the
    // wrong type, so these give 1. Even 0.0001 on leg 5 is enough for 5 outputs.
    const std::vector<Case> cases = {
        {kCoupler, 6, 0, 3.5, 1}, {kCoupler, 5, 3, 0.0001, 5}, {kActive, 3, 4, 40, 3},
        {kCoupler, 4, 0, -2, 1},  {kTap, 5, 0, 3, 1},          {kCable, 2, 0, 1, 1},
    };
    for (const auto& c : cases) {
        const auto device = Device::Create(project);
        device->SetDeviceType(c.type);
        // Starting from 8 shows that the count is worked out anew: an expected 1 cannot be a value
        // left from before. Storing works for the tap and the cable too, whose type
        // SetNumberOfOutputs would refuse.
        device->StoreNumberOfOutputs(8);
        device->SetLegData(c.leg, c.freq, Cy(c.value));
        device->CalcNumOutputs();
        EXPECT_EQ(device->NumberOfOutputs(), c.expected) << c.type << " leg " << c.leg;
    }
}

// A taken name gets the first free number in brackets, and a taken or absent code is replaced by
// the first free one. Names and codes that are free stay as they are.
TEST_F(DeviceTest, MakeUniqueNumbersATakenNameAndGivesATakenCodeTheFreeOne) {
    // Devices as a reader leaves them before filing: named and coded against an empty catalogue.
    struct Case {
        std::string name;
        std::int16_t code;
        std::string expectedName;
        std::int16_t expectedCode;
    };
    // The catalogue will hold Amp with code 1 and Amp[1] with code 2. So "Amp" becomes Amp[2] and
    // code 1 becomes 3, while code 5 is free and stays. An empty name becomes just the bracketed
    // number.
    const std::vector<Case> cases = {
        {"Amp", 1, "Amp[2]", 3},
        {"amp", 5, "amp[2]", 5},
        {"", 0, "[1]", 3},
        {"Line", 2, "Line", 3},
    };
    std::vector<std::shared_ptr<Device>> read;
    for (const auto& c : cases) {
        auto device = Device::Create(project);
        device->SetDeviceType(kActive);
        if (!c.name.empty()) {
            device->StoreName(c.name);
        }
        // Code 0 stands for no code here and must be skipped, since SetKeyinCode refuses it.
        if (c.code != 0) {
            device->SetKeyinCode(c.code);
        }
        read.push_back(device);
    }
    // Added only after the devices above got their codes. In the other order SetKeyinCode would
    // refuse 1 and 2 as taken, before MakeUnique could resolve them.
    devices->Add("Amp", kActive);
    devices->Add("Amp[1]", kActive);
    auto& recorder = Record();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The devices are not filed by this, so each case meets the same two devices; that is why
        // both "Amp" and "amp" can end with [2].
        read[i]->MakeUnique();
        EXPECT_EQ(read[i]->Name(), cases[i].expectedName);
        EXPECT_EQ(read[i]->KeyinCode(), cases[i].expectedCode) << cases[i].name;
        // The device must not be left in its loading state, or its later changes would raise no
        // events.
        EXPECT_FALSE(read[i]->Loading());
    }
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(DeviceTest, CloneCopiesEverythingButNameAndKeyinCode) {
    const auto model = devices->Add("Model", kTap);
    model->SetCost(Cy(3));
    model->SetComment("c");
    model->SetStockCode("s");
    model->SetInToolbox(true);
    model->SetLaborAerial(Cy(4));
    model->SetLaborUG(Cy(5));
    model->SetMaxCurrentInput(Cy(6));
    model->SetMaxCurrentOutput(Cy(7));
    model->SetMeanTimeBetweenFailure(Cy(8));
    model->SetOperatingCost(Cy(9));
    model->SetMinVoltage(Cy(10));
    model->SetWattage(Cy(11));
    model->SetPadFwdFormula("p");
    model->SetEQRevFormula("e");
    model->SetCadItem(project->CadItems()->Item("Tap8"));
    model->SetNumberOfPorts(8);
    for (int f = 0; f < 5; ++f) {
        for (int leg = 0; leg < 9; ++leg) {
            // Every cell gets a value of its own, so swapped indexes would show: leg 3 at
            // frequency 1 holds 13, leg 1 at frequency 3 holds 31.
            model->SetLegData(leg, f, Cy(f * 10 + leg));
        }
    }
    auto& recorder = Record();
    const auto copy = devices->Add("Copy", kTap, "", "", model);
    // The copied properties raise no events; only the new key-in code and the adding itself are
    // announced.
    EXPECT_EQ(recorder.Texts(), (Texts{"DevicePropertyChange(7,Copy)", "DeviceAdd(Copy)"}));
    EXPECT_EQ(copy->Name(), "Copy");
    // The code must be unique within the type and the model holds 1, so the copy gets the next
    // one.
    EXPECT_EQ(copy->KeyinCode(), 2);
    EXPECT_EQ(copy->CadItem()->Name(), "Tap8");
    EXPECT_EQ(copy->Cost(), Cy(3));
    EXPECT_EQ(copy->Comment(), "c");
    EXPECT_EQ(copy->StockCode(), "s");
    EXPECT_TRUE(copy->InToolbox());
    EXPECT_EQ(copy->LaborAerial(), Cy(4));
    EXPECT_EQ(copy->LaborUG(), Cy(5));
    EXPECT_EQ(copy->MaxCurrentInput(), Cy(6));
    EXPECT_EQ(copy->MaxCurrentOutput(), Cy(7));
    EXPECT_EQ(copy->MeanTimeBetweenFailure(), Cy(8));
    EXPECT_EQ(copy->OperatingCost(), Cy(9));
    EXPECT_EQ(copy->MinVoltage(), Cy(10));
    EXPECT_EQ(copy->Wattage(), Cy(11));
    EXPECT_EQ(copy->PadFwdFormula(), "p");
    EXPECT_EQ(copy->EQRevFormula(), "e");
    EXPECT_EQ(copy->NumberOfPorts(), 8);
    for (int f = 0; f < 5; ++f) {
        for (int leg = 0; leg < 9; ++leg) {
            EXPECT_EQ(copy->LegData(leg, f), Cy(f * 10 + leg));
        }
    }
    const auto error = ErrorOf([&] { Device::Create(project)->Clone(nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), orvdErrorInvalidPropertyValue);
    EXPECT_EQ(error->Source(), "Brannoc.Device.Clone");
}

// A caller may keep a device after the project has released its collections. SelfTermTap is the
// telling read, because it needs the optimize frequency as well as the device's own cells.
TEST_F(DeviceTest, ADeviceHeldPastItsProjectsCollectionsStillReads) {
    const auto tap = AddTap("Tap", 2, 95);
    project->ReleaseAll();
    EXPECT_TRUE(tap->SelfTermTap());
    EXPECT_EQ(tap->ThruLoss(0), Cy(95));
    // The tap families can be built again after the release, and the tap with its two ports is
    // found in its family.
    devices->SortTaps();
    EXPECT_EQ(devices->TapFamily(2)->Item(1), tap);
}

// Values that would index past the catalogue's seven type slots, its 128 tap families, the eight
// legs of an item or the 45 cells of the matrix are refused where they are set.
TEST_F(DeviceTest, ValuesBeyondTheTablesAreRefusedWhereTheyAreSet) {
    const auto device = Device::Create(project);
    // The values just outside the slots 1 to 7, and two far away from them.
    for (const int type : {0, 8, -1, 100}) {
        const auto error =
            ErrorOf([&] { device->SetDeviceType(static_cast<orvdDeviceTypeEnum>(type)); });
        ASSERT_TRUE(error) << type;
        EXPECT_EQ(error->Number(), orvdErrorInvalidPropertyValue);
        EXPECT_EQ(error->Source(), "Brannoc.Device.SetDeviceType");
    }
    // A refused type leaves the device without one, so the tap type set next starts from a clean
    // state.
    EXPECT_EQ(device->DeviceType(), 0);
    device->SetDeviceType(orvdDeviceTypeTap);
    // The Store methods keep the same limits as the public setters, so values stored while reading
    // a design cannot index past the tables either.
    EXPECT_EQ(ErrorOf([&] { device->StoreNumberOfPorts(129); })->Number(),
              orvdErrorInvalidPropertyValue);
    EXPECT_EQ(ErrorOf([&] { device->StoreNumberOfOutputs(9); })->Number(),
              orvdErrorInvalidPropertyValue);
    EXPECT_EQ(ErrorOf([&] { device->StoreNumberOfOutputs(0); })->Number(),
              orvdErrorInvalidPropertyValue);
    device->StoreNumberOfPorts(128);
    EXPECT_EQ(device->NumberOfPorts(), 128);

    // Each pair puts one index just outside its range, legs being 0 to 8 and frequencies 0 to 4,
    // while the other index stays valid.
    for (const auto& [leg, f] :
         std::vector<std::pair<int, int>>{{9, 0}, {-1, 0}, {0, 5}, {0, -1}}) {
        const auto read = ErrorOf([&] { device->LegData(leg, f); });
        ASSERT_TRUE(read) << leg << "," << f;
        EXPECT_EQ(read->Number(), orvdErrorParameterOutOfBounds);
        EXPECT_EQ(ErrorOf([&] { device->SetLegData(leg, f, Cy(1)); })->Number(),
                  orvdErrorParameterOutOfBounds);
        // SetThruLoss takes only a frequency, so where the leg was the bad index a frequency of 5
        // is used instead: the four pairs give 5, 5, 5 and -1. The device is a tap, which may have
        // a through loss, so the error comes from the index and not from the type.
        EXPECT_EQ(ErrorOf([&] { device->SetThruLoss(f == 0 ? 5 : f, Cy(1)); })->Number(),
                  orvdErrorParameterOutOfBounds);
    }
}

}  // namespace
}  // namespace brannoc
