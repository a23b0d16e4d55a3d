/*
 * Checks how the equipment spec files of a binary project become devices in the project's
 * catalogue. Each test describes a set of actives, taps, couplers, cables or parameters, writes it
 * beside a small project file that refers to it by name, and loads that project. The resulting
 * devices are then compared with the slots they came from: key-in codes, symbols, losses, limits
 * and toolbox places. The last tests look at the events instead, which must report progress but no
 * single device.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include "DAImportFixture.h"
#include "EventRecorder.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::DABinaryProject;
using testing::DASpecSet;
using testing::Dec;
using testing::EventRecorder;
using testing::Level4;
using testing::LogTail;
using testing::TempFolder;
using Texts = std::vector<std::string>;

class DAEquipmentConversionTest : public ::testing::Test {
  protected:
    // The spec files whose numbers are in missing are not written. The project file can be the
    // same for every test because it finds its equipment through the name NORTH.
    void import(const DASpecSet& specs, const std::vector<int>& missing = {}) {
        specs.WriteTo(folder.Path(), "NORTH", missing);
        project->Load(folder.Write("MAIN.901", DABinaryProject("NORTH")));
    }
    std::shared_ptr<Device> device(const std::string& name) const {
        return project->Devices()->Item(name);
    }
    // Finds a device where its key-in code matters more than its name; codes are looked up within
    // one device type.
    std::shared_ptr<Device> byCode(orvdDeviceTypeEnum type, std::int16_t code) const {
        return project->Devices()->ItemType(type, code);
    }
    Texts catalogueNames() const {
        Texts names;
        for (const auto& d : *project->Devices()) {
            names.push_back(d->Name());
        }
        return names;
    }
    Texts logged(const LogTail& tail, const std::string& source) const {
        Texts descriptions;
        for (const auto& entry : tail.NewEntries()) {
            // Each kind of equipment logs under its own source, so a test sees only the messages
            // of the conversion it is about.
            if (entry.source == source) {
                descriptions.push_back(entry.description);
            }
        }
        return descriptions;
    }

    TempFolder folder;
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
};

TEST_F(DAEquipmentConversionTest, ActivesTakeTheirSlotsCodeSymbolLevelsAndLimits) {
    DASpecSet specs;
    specs.MaxLECascade(4.5)
        .MaxAmpLineExtender(8)
        .MaxAmpAmplifier(10)
        .MaxAmpBridgerPort(6)
        .BridgerLevels(1, {44, 40, 0, 0})
        .BridgerLevels(2, {77, 77, 77, 77})
        .Active(1, "LE-1", "R1", {14, 13, -90, -90}, {46, 42, 30, 29}, 60, 0.55)
        .Active(7, "LE2-7", "R7", {}, {}, 0, 0)
        .Active(12, "DLE2-12", "R12", {}, {}, 0, 0)
        .Active(13, "AMP-13", "R13", {}, {}, 0, 0)
        .Active(50, "AMP-50", "", {}, {}, 0, 0);
    import(specs);

    struct Expected {
        const char* name;
        std::int16_t code;
        const char* symbol;
    };
    // The key-in code is not the slot number: slot 1 gets 11, slot 12 gets 133 and slot 50 gets
    // 49.
    for (const Expected& e : {Expected{"LE-1", 11, "LE"}, Expected{"LE2-7", 111, "LE2"},
                              Expected{"DLE2-12", 133, "DLE2"}, Expected{"AMP-13", 61, "Amp"},
                              Expected{"AMP-50", 49, "Amp"}}) {
        SCOPED_TRACE(e.name);
        const auto d = device(e.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DeviceType(), orvdDeviceTypeActive);
        EXPECT_EQ(d->KeyinCode(), e.code);
        EXPECT_EQ(d->CadItem()->Name(), e.symbol);
        EXPECT_EQ(d->StockCode(), e.name);
        EXPECT_TRUE(d->InToolbox());
        EXPECT_EQ(d->NumberOfOutputs(), 1);
        EXPECT_FALSE(d->Loading());
    }
    const auto le = device("LE-1");
    EXPECT_EQ(le->Comment(), "RetMod: R1");
    EXPECT_EQ(le->MaxCascade(), 4);  // 4.5 rounds half to even
    // A line extender has one limit for both directions. An amplifier takes its own limit of 10
    // for the input and the bridger port's limit of 6 for the output, as checked for AMP-13 below.
    EXPECT_EQ(le->MaxCurrentInput(), Dec(8));
    EXPECT_EQ(le->MaxCurrentOutput(), Dec(8));
    EXPECT_EQ(le->MinVoltage(), Dec(60));
    // Voltage times current: 60 * 0.55 = 33.
    EXPECT_EQ(le->Wattage(), Dec(33));
    const double input[] = {14, 13, -90, -90};
    const double output[] = {46, 42, 30, 29};
    const double bridger[] = {44, 40, 0, 0};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(le->MinInputLevel(f), Dec(input[f])) << f;
        EXPECT_EQ(le->LegData(1, f), Dec(output[f])) << f;
        // Legs 2 and 3 both carry the bridger levels, although the device reports a single output.
        EXPECT_EQ(le->LegData(2, f), Dec(bridger[f])) << f;
        EXPECT_EQ(le->LegData(3, f), Dec(bridger[f])) << f;
    }
    EXPECT_EQ(device("DLE2-12")->MaxCascade(), 4);
    // The prefix is written even when the return module is empty.
    EXPECT_EQ(device("AMP-50")->Comment(), "RetMod: ");
    const auto amp = device("AMP-13");
    // The cascade limit belongs to the line extenders; this amplifier gets 0.
    EXPECT_EQ(amp->MaxCascade(), 0);
    EXPECT_EQ(amp->MaxCurrentInput(), Dec(10));
    EXPECT_EQ(amp->MaxCurrentOutput(), Dec(6));
}

TEST_F(DAEquipmentConversionTest, TapsTakeTheirPortDigitAndIdAsCodeAndJoinTheFamilies) {
    DASpecSet specs;
    // Slots 3 and 4 share the ID 11 on purpose, so that their two-port taps compete for one key-in
    // code.
    specs.MaxAmpTap(12).TapPowering(0, 40, 0.025).TapID(3, 11).TapID(4, 11).TapID(5, 17.5);
    const char* parts[] = {"T2-11", "T4-11", "T6-11", "T8-11"};
    // p is the zero-based port size, so these taps have 2 * (p + 1) ports, from 2 to 8.
    for (int p = 0; p < 4; ++p) {
        specs.Tap(p, 3, parts[p], {11, 10, 9, 8}, {1.5, 1.2, 0.5, 0.6});
    }
    specs
        .Tap(0, 4, "T2-11B", {}, {0, 0.5, 0.5, 0.5})  // self-terminating; its ID is taken
        .Tap(1, 4, "0", {}, {1, 1, 1, 1})             // "0" is an empty slot
        .Tap(1, 5, "T4-17.5", {}, {0.5, 0, 0, 0})
        .Tap(2, 5, "12345", {}, {1, 1, 1, 1});  // a numeric name: no device
    LogTail tail;
    import(specs);

    struct Expected {
        const char* name;
        std::int16_t code;
        const char* symbol;
        std::int16_t ports;
    };
    // The code is the port digit times 100 plus the ID rounded to a whole number: 211 for T2-11,
    // and 400 + 18 = 418 for an ID of 17.5. T2-11B would also be 211, which is taken, so it gets
    // 1. A tap of 6 ports has no symbol of its own here and uses Tap8.
    for (const Expected& e :
         {Expected{"T2-11", 211, "Tap2", 2}, Expected{"T4-11", 411, "Tap4", 4},
          Expected{"T6-11", 611, "Tap8", 6}, Expected{"T8-11", 811, "Tap8", 8},
          Expected{"T2-11B", 1, "Tap2", 2}, Expected{"T4-17.5", 418, "Tap4", 4}}) {
        SCOPED_TRACE(e.name);
        const auto d = device(e.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DeviceType(), orvdDeviceTypeTap);
        EXPECT_EQ(d->KeyinCode(), e.code);
        EXPECT_EQ(d->CadItem()->Name(), e.symbol);
        EXPECT_EQ(d->NumberOfPorts(), e.ports);
        EXPECT_TRUE(d->AutoPick());
        EXPECT_FALSE(d->InToolbox());
        EXPECT_EQ(d->MaxCurrentInput(), Dec(12));
        EXPECT_EQ(d->MaxCurrentOutput(), Dec(12));
    }
    EXPECT_EQ(project->Devices()->TypeCount(orvdDeviceTypeTap), 6);
    const auto tap = device("T2-11");
    const double port[] = {11, 10, 9, 8};
    const double thru[] = {1.5, 1.2, 0.5, 0.6};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(tap->PortLoss(f), Dec(port[f])) << f;
        EXPECT_EQ(tap->ThruLoss(f), Dec(thru[f])) << f;
    }
    EXPECT_EQ(tap->MinVoltage(), Dec(40));
    // The powering values of the two-port taps, 40 * 0.025 = 1.
    EXPECT_EQ(tap->Wattage(), Dec(1));
    // A thru loss of 0 at the first frequency marks a self-terminating tap, and the device then
    // holds 99 there. T4-17.5 has its zeros only at the later frequencies and stays an ordinary
    // tap.
    EXPECT_TRUE(device("T2-11B")->SelfTermTap());
    EXPECT_EQ(device("T2-11B")->ThruLoss(0), Dec(99));
    EXPECT_FALSE(device("T4-17.5")->SelfTermTap());
    // After the import every imported tap is in its family.
    EXPECT_EQ(project->Devices()->TapFamily(2)->Count(), 2);
    // A refused tap is logged wherever it comes in the file.
    EXPECT_EQ(logged(tail, "Brannoc.DAImport.DoConvertTaps"),
              Texts{"Device Name cannot be entirely numeric"});
}

TEST_F(DAEquipmentConversionTest, CouplersTakeTheirLegsAndASymbolByTheirOutputs) {
    DASpecSet specs;
    // The first list of losses belongs to the tap leg and the second to the thru leg. SPLIT2 has
    // equal losses at the first frequency only.
    specs.MaxAmpCoupler(15)
        .Coupler(1, "SPLIT2", 2, {3.5, 3.6, 3.7, 3.8}, {3.5, 3.4, 3.3, 3.2})
        .Coupler(2, "DC8", 2, {8, 8, 8, 8}, {1.5, 1.5, 1.5, 1.5})
        .Coupler(3, "SPLIT3", 3, {5.5, 5.5, 5.5, 5.5}, {5.5, 5.5, 5.5, 5.5})
        .Coupler(4, "SPLIT4", 4, {7, 7, 7, 7}, {7, 7, 7, 7})
        .Coupler(5, "BIG", 11, {2, 2, 2, 2}, {9, 9, 9, 9});
    LogTail tail;
    import(specs);

    struct Expected {
        const char* name;
        std::int16_t outputs;
        const char* symbol;
        bool inToolbox;
    };
    // Couplers take their slot number as key-in code, so the rows below must stay in slot order.
    std::int16_t code = 1;
    // SPLIT2 and DC8 both have two outputs but get different symbols: 3.5 on both legs makes a
    // splitter, 8 against 1.5 a directional coupler. With four or more outputs the symbol is User2
    // and the device stays out of the toolbox.
    for (const Expected& e :
         {Expected{"SPLIT2", 2, "Split2", true}, Expected{"DC8", 2, "DC", true},
          Expected{"SPLIT3", 3, "Split3", true}, Expected{"SPLIT4", 4, "User2", false},
          Expected{"BIG", 8, "User2", false}}) {
        SCOPED_TRACE(e.name);
        const auto d = device(e.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->KeyinCode(), code++);
        EXPECT_EQ(d->NumberOfOutputs(), e.outputs);
        EXPECT_EQ(d->CadItem()->Name(), e.symbol);
        EXPECT_EQ(d->InToolbox(), e.inToolbox);
        EXPECT_EQ(d->MaxCurrentInput(), Dec(15));
        EXPECT_EQ(d->MaxCurrentOutput(), Dec(15));
    }
    // Leg 1 continues the branch with the tap-leg loss; every further leg has the thru-leg loss.
    const auto split = device("SPLIT2");
    EXPECT_EQ(split->LegData(1, 1), Dec(3.6));
    EXPECT_EQ(split->LegData(2, 1), Dec(3.4));
    // A leg beyond the device's outputs reads as zero.
    EXPECT_EQ(split->LegData(3, 1), Currency());
    const auto big = device("BIG");
    EXPECT_EQ(big->LegData(1, 0), Dec(2));
    for (int leg = 2; leg <= 8; ++leg) {
        EXPECT_EQ(big->LegData(leg, 3), Dec(9)) << leg;
    }
    EXPECT_EQ(logged(tail, "Brannoc.DAImport.DoConvertCouplers"),
              Texts{"Coupler BIG has 11 legs; only its first 8 were imported."});
}

TEST_F(DAEquipmentConversionTest, CablesLosePerFootAndTrunksGetTheirSymbol) {
    DASpecSet specs;
    // The last argument holds the connector type bits. 0x0104 leads to the trunk symbol and 0x0001
    // to the feeder symbol.
    specs.Cable(1, "QR540", 1.35, {150, 90.5, 33.33335, 20}, 0x0104)
        .Cable(3, "P3-500", 2.1, {100, 80, 40, 30}, 0x0001)
        .Cable(4, "", 0, {}, 0x0004);
    import(specs);

    // The cable without a name counts as an empty slot and makes no device.
    EXPECT_EQ(project->Devices()->TypeCount(orvdDeviceTypeCable), 2);
    const auto trunk = device("QR540");
    EXPECT_EQ(trunk->KeyinCode(), 1);
    EXPECT_EQ(trunk->CadItem()->Name(), "Trunk-Blue");
    // The resistance is taken over unchanged; only the losses are divided by 100.
    EXPECT_EQ(trunk->LoopResistance(), Dec(1.35));
    EXPECT_TRUE(trunk->InToolbox());
    EXPECT_EQ(trunk->ThruLoss(0), Dec(1.5));
    EXPECT_EQ(trunk->ThruLoss(1), Dec(0.905));
    EXPECT_EQ(trunk->ThruLoss(2), Dec(0.3333));  // 33.3334 / 100, to four places
    EXPECT_EQ(trunk->ThruLoss(3), Dec(0.2));
    // The key-in code is the slot number, so the empty slot 2 leaves a gap and does not move this
    // cable down.
    const auto feeder = byCode(orvdDeviceTypeCable, 3);
    ASSERT_NE(feeder, nullptr);
    EXPECT_EQ(feeder->Name(), "P3-500");
    EXPECT_EQ(feeder->CadItem()->Name(), "Feeder-Blue");
}

TEST_F(DAEquipmentConversionTest, TheParametersAddTheirFittingsAndPowerSuppliesLast) {
    DASpecSet specs;
    specs.StraightSplicePartNum("SPL-1")
        .TerminatorPartNum("TERM-75")
        .HTHPartNum("HTH-2")
        .PowerSupply(3, "PS60", 60, 15, 90)
        .PowerSupply(7, "PS60", 90, 12.5, 80)
        .PowerSupply(9, "12345", 60, 15, 90)  // a numeric name: no device
        .Coupler(1, "SPLIT2", 2, {3.5, 3.5, 3.5, 3.5}, {3.5, 3.5, 3.5, 3.5})
        .Cable(1, "QR540", 1, {1, 1, 1, 1});
    LogTail tail;
    import(specs);

    // The order is that of the conversion, not of the calls above: the cable comes before the
    // coupler although it was described after it, and the parameters' devices come last. The
    // second PS60 gets a suffix, because names in the catalogue must differ.
    EXPECT_EQ(catalogueNames(),
              (Texts{"QR540", "SPLIT2", "S-Splice", "Terminator", "HTH", "PS60", "PS60 [1]"}));
    struct Expected {
        const char* name;
        std::int16_t code;
        const char* symbol;
        const char* stock;
        bool inToolbox;
    };
    // The part number goes into the stock code, while name and key-in code are fixed for each
    // fitting. They are couplers without loss.
    for (const Expected& e : {Expected{"S-Splice", 97, "Splice", "SPL-1", true},
                              Expected{"Terminator", 99, "User0", "TERM-75", false},
                              Expected{"HTH", 98, "User1", "HTH-2", false}}) {
        SCOPED_TRACE(e.name);
        const auto d = device(e.name);
        EXPECT_EQ(d->DeviceType(), orvdDeviceTypeCoupler);
        EXPECT_EQ(d->KeyinCode(), e.code);
        EXPECT_EQ(d->CadItem()->Name(), e.symbol);
        EXPECT_EQ(d->StockCode(), e.stock);
        EXPECT_EQ(d->InToolbox(), e.inToolbox);
        EXPECT_EQ(d->LegData(1, 0), Currency());
    }
    const auto first = device("PS60");
    EXPECT_EQ(first->DeviceType(), orvdDeviceTypePowerSupply);
    EXPECT_EQ(first->KeyinCode(), 3);
    EXPECT_EQ(first->CadItem()->Name(), "Power Supply");
    EXPECT_EQ(first->PSVoltageOut(), Dec(60));
    EXPECT_EQ(first->PSAmperage(), Dec(15));
    EXPECT_EQ(first->PSMaxPercentLoad(), Dec(90));
    EXPECT_TRUE(first->InToolbox());
    const auto second = device("PS60 [1]");
    EXPECT_EQ(second->KeyinCode(), 7);
    // The stock code keeps the name from the file, without the suffix.
    EXPECT_EQ(second->StockCode(), "PS60");
    EXPECT_EQ(second->PSAmperage(), Dec(12.5));
    EXPECT_EQ(logged(tail, "Brannoc.DAImport.DoConvertParameters"),
              Texts{"Device Name cannot be entirely numeric"});
}

TEST_F(DAEquipmentConversionTest, TheImportIsQuietUntilItsDevicesAreLoaded) {
    DASpecSet specs;
    specs.Active(1, "LE-1", "R1", {}, {46, 42, 30, 29}, 60, 0.5)
        .Tap(0, 1, "T2", {}, {1, 1, 1, 1})
        .Coupler(1, "SPLIT2", 2, {}, {})
        .Cable(1, "QR540", 1, {1, 1, 1, 1})
        .PowerSupply(1, "PS60", 60, 15, 90);
    // Must exist before the import, or the events it is meant to rule out would go unseen.
    EventRecorder recorder(project);
    import(specs);

    const Texts texts = recorder.Texts();
    for (const std::string& text : texts) {
        // rfind with position 0 only matches at the start of the text, so this tests for a prefix.
        EXPECT_NE(text.rfind("DeviceAdd", 0), 0u) << text;
        EXPECT_NE(text.rfind("DevicePropertyChange", 0), 0u) << text;
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "DevicesLoad"), texts.end());
    // One device for each kind described above; fittings without a part number add nothing.
    EXPECT_EQ(project->Devices()->Count(), 5);
    // A device still marked as loading would show that the quiet phase had not been closed for it.
    for (const auto& d : *project->Devices()) {
        EXPECT_FALSE(d->Loading()) << d->Name();
    }
}

TEST_F(DAEquipmentConversionTest, ProgressCountsEachSpecFileAndEachKind) {
    EventRecorder recorder(project);
    import(DASpecSet(), {2, 5});

    Texts progress;
    for (const std::string& text : recorder.Texts()) {
        if (text.rfind("StatusProgressUpdate", 0) == 0 || text.rfind("StatusBar", 0) == 0) {
            progress.push_back(text);
        }
    }
    // The values are twelfths of 100 cut to whole numbers: 2 / 12 gives 16 and 11 / 12 gives 91.
    // Spec files 2 and 5 are absent, yet no step is skipped, so the bar advances the same way
    // whatever files are found.
    EXPECT_EQ(
        progress,
        (Texts{"StatusBar(True)", "StatusProgressUpdate(8)", "StatusProgressUpdate(16)",
               "StatusProgressUpdate(25)", "StatusProgressUpdate(33)", "StatusProgressUpdate(41)",
               "StatusProgressUpdate(50)", "StatusProgressUpdate(58)", "StatusProgressUpdate(66)",
               "StatusProgressUpdate(75)", "StatusProgressUpdate(83)", "StatusProgressUpdate(91)",
               "StatusBar(False)"}));
}

}  // namespace
}  // namespace brannoc
