/*
 * Checks how the device sections of an older equipment file become the project's catalogue. A text
 * is the shared settings followed by seven sections in a fixed order, each a device count and that
 * many records, so a type without devices still needs its 0 line. The tests run the equipment
 * reader alone and look up the resulting devices by name, together with the settings that refer to
 * them by key-in code. For records that are refused they look at the error, the log and the
 * devices filed before the failure.
 */
#include <storage/OldSpecReader.h>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "OldFormatFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::five;
using Texts = std::vector<std::string>;

// The settings of a version 5 file up to its device section; the line equalizer is coupler 3 and
// the power inserter coupler 7.
const std::string kSettings = R"("Orvane Design Spec 5.0",""
55.25,#TRUE#,10,15
54.5,#TRUE#,10,15
211.25,#FALSE#,10,15
30,#TRUE#,10,15
5.5,#FALSE#,10,15
7,3,1.5
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
2,#TRUE#,1.25,0.75,#FALSE#,#TRUE#
#FALSE#,1,3
)";

// One device of every type and both cable symbol cases.
const std::string kCatalogue =
    kSettings +                                                                               //
    "1\n1,12,\"Amp\",\"A-1\",100," + five("20") + five("-10") + five("8") +                   //
    five("0") + five("0") + five("0") + "45.5,60,3,4\n" +                                     //
    "2\n0,5,\"QR540\",\"\",0," + five("0.5") + "1.5,12.7,-3\n" +                              //
    "0,6,\"QR715\",\"\",0," + five("0.4") + "1.2,12,4\n" +                                    //
    "2\n1,3,\"LE-1\",\"\",0," + five("1") + five("0") + five("0") + five("0") + "1,60,5\n" +  //
    "0,7,\"Splitter\",\"\",0," + five("3.5") + five("3.5") + five("0") + five("0") +
    "0,0,11\n" +                                                           //
    "1\n0,4,\"T4-20\",\"\",0," + five("1") + five("20") + "1,0.5,0,1\n" +  //
    "1\n0,9,\"Old tap\",\"S9\",2.5\n" +                                    //
    "0\n" +                                                                //
    "1\n0,1,\"PS60\",\"\",0,120,85,60,15,90,2\n";

class OldSpecDevicesTest : public testing::OldFormatFixture {
  protected:
    // The flag decides whether the settings in the text are applied; the devices are read in both
    // cases.
    void load(const std::string& content, bool settings = true) {
        OldSpecReader(project).LoadOldFormatDevices(write("equipment.spe", content), settings,
                                                    true);
    }
    std::shared_ptr<Device> device(const std::string& name) const {
        return project->Devices()->Item(name);
    }
    Texts names() const {
        Texts out;
        for (const auto& d : *project->Devices()) {
            out.push_back(d->Name());
        }
        return out;
    }
};

TEST_F(OldSpecDevicesTest, FillsTheCatalogueTypeByTypeQuietly) {
    testing::EventRecorder events(project);
    load(kCatalogue);
    EXPECT_EQ(names(),
              (Texts{"Amp", "QR540", "QR715", "LE-1", "Splitter", "T4-20", "Old tap", "PS60"}));
    // Filling the catalogue must not raise an event for each device, so no event name may begin
    // with "Device".
    for (const auto& e : events.Texts()) {
        EXPECT_EQ(e.rfind("Device", 0), std::string::npos) << e;
    }

    const auto amp = device("Amp");
    EXPECT_EQ(amp->DeviceType(), orvdDeviceTypeActive);
    EXPECT_TRUE(amp->InToolbox());
    EXPECT_EQ(amp->KeyinCode(), 12);
    EXPECT_EQ(amp->StockCode(), "A-1");
    EXPECT_EQ(amp->Cost(), Currency::FromInteger(100));
    // In the record the first five values belong to leg 1, the next five are the lowest input
    // levels and the third five belong to leg 2. Within each group the frequencies count from 0,
    // so index 4 is the last.
    EXPECT_EQ(amp->LegData(1, 4), Currency::FromInteger(20));
    EXPECT_EQ(amp->MinInputLevel(0), Currency::FromInteger(-10));
    EXPECT_EQ(amp->LegData(2, 0), Currency::FromInteger(8));
    // The groups after leg 2 are 0 at every frequency and do not count as outputs. In the same way
    // LE-1 gets one output and the splitter two.
    EXPECT_EQ(amp->NumberOfOutputs(), 2);
    EXPECT_EQ(amp->Wattage(), Currency::FromDouble(45.5));
    EXPECT_EQ(amp->MaxCascade(), 3);
    EXPECT_EQ(amp->CadItem()->Name(), "Optnode");
    // The loading state must be over once the device is in the catalogue.
    EXPECT_FALSE(amp->Loading());

    // A negative cable symbol is the first one, laid aerial.
    EXPECT_EQ(device("QR540")->CadItem()->Name(), "Feeder-Blue");
    EXPECT_EQ(device("QR540")->CableType(), orvdCableTypeAerial);
    // The record holds 12.7, of which the part before the point is the key-in code.
    EXPECT_EQ(device("QR540")->AutoActiveKeyIn(), 12);
    EXPECT_EQ(device("QR540")->LoopResistance(), Currency::FromDouble(1.5));
    EXPECT_EQ(device("QR715")->CableType(), orvdCableTypeUnderground);

    EXPECT_EQ(device("LE-1")->NumberOfOutputs(), 1);
    EXPECT_EQ(device("LE-1")->CadItem()->Name(), "EQ2");
    EXPECT_EQ(device("Splitter")->NumberOfOutputs(), 2);
    EXPECT_EQ(device("Splitter")->CadItem()->Name(), "Fusion Splce");
    EXPECT_TRUE(device("T4-20")->AutoPick());
    EXPECT_EQ(device("T4-20")->CadItem()->Name(), "Tap2 Baseline");
    // This record ends after its cost of 2.5 and names no symbol, so the device has none.
    EXPECT_EQ(device("Old tap")->CadItem(), nullptr);
    EXPECT_EQ(device("Old tap")->DeviceType(), 5);
    EXPECT_EQ(device("PS60")->PSVoltageIn(), Currency::FromInteger(120));
    EXPECT_EQ(device("PS60")->PSMaxPercentLoad(), Currency::FromInteger(90));
    EXPECT_EQ(device("PS60")->CadItem()->Name(), "Power Supply");
}

// The settings come first in the file and name couplers 3 and 7 before any coupler has been read.
// The codes can therefore be turned into devices only after the sections are through.
TEST_F(OldSpecDevicesTest, KeyinCodesAreResolvedAgainstTheDevicesJustRead) {
    load(kCatalogue);
    EXPECT_EQ(project->Settings()->LineEQDevice(), device("LE-1"));
    EXPECT_EQ(project->Settings()->PowerInserterDevice(), device("Splitter"));
}

// The project's own code 3 is looked up in the new catalogue. The 7 in the file is not applied, so
// there is no power inserter although a coupler of that code was read, and the first frequency
// stays 0 instead of 55.25.
TEST_F(OldSpecDevicesTest, WithoutSettingsTheProjectsCodesFindTheNewDevices) {
    project->Settings()->SetLineEQKeyinCode(3);
    load(kCatalogue, false);
    EXPECT_EQ(project->Settings()->LineEQDevice(), device("LE-1"));
    EXPECT_EQ(project->Settings()->PowerInserterDevice(), nullptr);
    EXPECT_EQ(project->Settings()->Frequency(0), 0);
}

TEST_F(OldSpecDevicesTest, ALoadReplacesTheCatalogue) {
    load(kCatalogue);
    // The second text repeats the name and code of a tap from the first. Had the old catalogue
    // still been there, the tap would have become "T4-20Duplicate".
    load(kSettings + "0\n0\n0\n1\n0,4,\"T4-20\",\"\",0," + five("1") + five("20") +
         "1,0.5,0,0\n0\n0\n0\n");
    EXPECT_EQ(names(), Texts{"T4-20"});
}

TEST_F(OldSpecDevicesTest, EqualNamesGetDuplicateAppendedOncePerDeviceOfThatName) {
    const std::string amp = "\"\",0," + five("20") + five("-10") + five("8") + five("0") +
                            five("0") + five("0") + "45.5,60,3,0\n";
    // The codes differ because a type refuses the same code twice. The third "Amp" finds its name
    // taken, then "AmpDuplicate" taken as well, and so gets the ending twice.
    load(kSettings + "3\n0,1,\"Amp\"," + amp + "0,2,\"Amp\"," + amp + "0,3,\"Amp\"," + amp +
         "0\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(names(), (Texts{"Amp", "AmpDuplicate", "AmpDuplicateDuplicate"}));
}

// One case of a device record that is refused: the suffix of the test's name, the sections put
// behind the settings, the names expected to stay in the catalogue, and the number of the first
// log entry.
struct RefusedRecord {
    const char* name;
    std::string devices;
    Texts filed;
    std::uint32_t logged;
};

class OldSpecRefusedRecordTest : public testing::OldFormatFixture,
                                 public ::testing::WithParamInterface<RefusedRecord> {};

// The reader does not take back what it has filed: devices read before the bad record stay. The
// caller gets the general load error, while the first log entry carries the number of the cause
// and names the device code as its source.
TEST_P(OldSpecRefusedRecordTest, FailsTheLoadAndKeepsTheDevicesFiledBeforeIt) {
    testing::LogTail log;
    const auto e = errorOf([&] {
        OldSpecReader(project).LoadOldFormatDevices(
            write("equipment.spe", kSettings + GetParam().devices), true, true);
    });
    EXPECT_EQ(e.Number(), orvdErrorLoadProject);
    Texts filed;
    for (const auto& d : *project->Devices()) {
        filed.push_back(d->Name());
    }
    EXPECT_EQ(filed, GetParam().filed);
    const auto entries = log.NewEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().number, GetParam().logged);
    EXPECT_EQ(entries.front().source, "Brannoc.Device.CreateFromFile");
}

// The middle of a tap record, from the stock code up to the symbol number, which each case adds
// itself.
const std::string kTapRecord = "\"\",0," + five("1") + five("20") + "1,0.5,0,";
// Symbol 12 lies outside the tap list while the 1 of the first record is inside it. The record cut
// short is the first of its section, so nothing is filed. The case names become parts of test
// names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , OldSpecRefusedRecordTest,
    ::testing::Values(
        RefusedRecord{
            "SymbolOutsideTheTapList",
            "0\n0\n0\n2\n0,4,\"T1\"," + kTapRecord + "1\n0,5,\"T2\"," + kTapRecord + "12\n",
            Texts{"T1"}, 9},
        RefusedRecord{"RecordWithoutAName",
                      "0\n0\n0\n2\n0,4,\"T1\"," + kTapRecord + "1\n0,5,\"\"," + kTapRecord + "1\n",
                      Texts{"T1"}, orvdErrorDeviceNameZeroLength},
        RefusedRecord{"RecordCutShort", "0\n0\n0\n1\n0,4,\"T1\",\"\",0,1,1\n", Texts{}, 62}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OldSpecDevicesTest, TheCatalogueRefusesACodeTwiceInATypeAndANameInOtherLetterCase) {
    const std::string tap = "0,4,\"T\",\"\",0," + five("1") + five("20") + "1,0.5,0,0\n";
    // The first four characters are the toolbox flag and the code, the next three the quoted name,
    // which is replaced here by a small t.
    const std::string tapTwice =
        tap + tap.substr(0, 4) + "\"t\"" + tap.substr(7);  // same code, name in other case
    EXPECT_THROW(load(kSettings + "0\n0\n0\n2\n" + tapTwice + "0\n0\n0\n"), automation::Error);
    EXPECT_EQ(names(), Texts{"T"});
    std::string codeTwice = tap + tap;
    // Only the second record is renamed, which leaves the repeated code as the one clash. The
    // first record is filed again, as this load starts with an empty catalogue.
    codeTwice.replace(codeTwice.rfind("\"T\""), 3, "\"U\"");
    EXPECT_THROW(load(kSettings + "0\n0\n0\n2\n" + codeTwice + "0\n0\n0\n"), automation::Error);
    EXPECT_EQ(names(), Texts{"T"});
}

}  // namespace
}  // namespace brannoc
