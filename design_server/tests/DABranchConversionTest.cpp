/*
 * Checks the import of a clip file, the text form of a branch network, into a project. The fixture
 * writes an equipment set named NORTH, and each test composes a clip file from branch and point
 * records under a header that names that set. The file then goes through Project::Load, DAImporter
 * or DABranchConversion alone, depending on how much of the import the test needs. The checks
 * cover the items and the links between branches, the messages logged for records that cannot be
 * used, the events raised, and the project switches, which must be the same after the import as
 * before.
 */
#include <import/DABranchConversion.h>
#include <import/DAImporter.h>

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
using testing::CaughtError;
using testing::DAClipHeader;
using testing::DASpecSet;
using testing::Dec;
using testing::EventRecorder;
using testing::LogTail;
using testing::TempFolder;
using Texts = std::vector<std::string>;

// One point of a clip file's branch: fields 2 to 27 of its record.
struct Point {
    // The defaults describe the point 1.1 with nothing on it, so a test names only the fields it
    // cares about.
    std::string key1 = "1", key2 = "1";
    std::string length = "0", drops = "0", cable = "0", active = "0";
    std::string twoLegs = "0", threeLegs = "0";
    std::string map = {}, location = {};
};

std::string pointRecord(const Point& p) {
    // Fields that are not set below stay empty but still get their comma, because a point record
    // must have 28 fields to count as complete.
    std::vector<std::string> fields(28);
    fields[0] = "00002";
    fields[2] = p.key1;
    fields[3] = p.key2;
    fields[4] = p.length;
    fields[5] = p.drops;
    fields[6] = p.cable;
    fields[8] = p.active;
    fields[17] = p.twoLegs;
    fields[20] = p.threeLegs;
    fields[26] = p.map;
    fields[27] = p.location;
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        line += (i == 0 ? "" : ",") + fields[i];
    }
    return line + "\r\n";
}

// A branch record hanging from the point parent1.parent2 (root when parent1 is "0").
std::string branchRecord(const std::string& parent1, const std::string& parent2,
                         const std::string& name = {}) {
    return "00001,0,0,0," + parent1 + "," + parent2 + ",0,0,0," + name + "\r\n";
}

class DABranchConversionTest : public ::testing::Test {
  protected:
    // The spec files have to be on disk before a test loads its clip file, since the header only
    // gives the name of the set.
    DABranchConversionTest() {
        // Two taps of each family, so that each family still has one while the taps convert.
        specs.TapID(1, 8).TapID(2, 11);
        for (int t = 1; t <= 2; ++t) {
            for (int p : {0, 1, 3}) {
                // p counts port sizes from zero, so 0, 1 and 3 make taps of 2, 4 and 8 ports: p =
                // 3 with t = 1 gives T8-1 with a first port loss of 11.
                specs.Tap(p, t, "T" + std::to_string(2 * (p + 1)) + "-" + std::to_string(t),
                          {double(8 + 3 * t), 0, 0, 0}, {1, 1, 1, 1});
            }
        }
        specs.TestSignal(1, {12, 10, 30, 31}).TapWindow({6, 6, 4, 4});
        specs.Cable(2, "QR540", 1, {1.5, 1, 0.5, 0.4})
            .Active(2, "DLE-21", "R", {}, {46, 42, 30, 29}, 60, 0.5)
            .Active(50, "AMP-49", "R", {}, {48, 44, 30, 29}, 60, 1.5)
            .Coupler(2, "SPLIT2", 2, {3.5, 3.5, 3.5, 3.5}, {3.5, 3.5, 3.5, 3.5})
            .Coupler(3, "SPLIT3", 3, {5.5, 5.5, 5.5, 5.5}, {5.5, 5.5, 5.5, 5.5});
        specs.WriteTo(folder.Path(), "NORTH");
    }

    // A second call in the same test would overwrite NET.@01. The branches argument is the count
    // given in the header and should match the branch records before the end record.
    std::string clip(const std::string& body, int branches,
                     const std::vector<std::string>& startLevels = {"0", "0", "0", "0"}) {
        return folder.WriteText("NET.@01", DAClipHeader(branches, "NORTH", startLevels) + body);
    }
    std::shared_ptr<Branch> branch(int number) const {
        char key[16];
        // Branches are numbered in the order of their records, so the first one gets the key
        // BR0000000001.
        std::snprintf(key, sizeof key, "BR%010d", number);
        return project->Branches()->Item(std::string(key));
    }
    Texts devicesOf(const Branch& b) const {
        Texts names;
        // Items count from 1. Each needs a device here; tests that expect an item without one look
        // at the item directly.
        for (std::int32_t i = 1; i <= b.ItemCount(); ++i) {
            names.push_back(b.Item(i)->Device()->Name());
        }
        return names;
    }
    Texts logged(const LogTail& tail) const {
        Texts descriptions;
        for (const auto& entry : tail.NewEntries()) {
            // Entries from other sources, such as the equipment conversion, are left out so that a
            // test can compare the whole list.
            if (entry.source == "Brannoc.DAImport.DoConvertProject") {
                descriptions.push_back(entry.description);
            }
        }
        return descriptions;
    }
    // Taken before and after an import and compared as a whole. The tap cutoff is reduced to
    // whether it is 8, so a change between two other values would not show.
    std::vector<bool> switches() const {
        return {project->AutoCalc(), project->AutoTap(), project->AutoDesign(),
                project->AutoEqualize(), project->TapCutoff() == 8};
    }

    DASpecSet specs;
    TempFolder folder;
    Workspace workspace;
    // Initialized from workspace, so it must stay declared after it.
    std::shared_ptr<Project> project = workspace.ActiveProject();
};

TEST_F(DABranchConversionTest, PointsBecomeItemsAndBranchesHangFromTheirSplittingPoints) {
    const std::string body =
        branchRecord("0", "0", "Main") +
        pointRecord({.key2 = "1",
                     .length = "120",
                     .drops = "11",
                     .cable = "2",
                     .twoLegs = "1",
                     .threeLegs = "1",
                     .map = "14B",
                     .location = "Main St"}) +
        pointRecord({.key2 = "2", .active = "21", .twoLegs = "2"}) +
        pointRecord({.key2 = "3", .drops = "16", .twoLegs = "2", .threeLegs = "4"}) +
        pointRecord({.key2 = "4", .drops = "8", .active = "49"}) + branchRecord("1", "2", "East") +
        pointRecord({.key1 = "2", .length = "40", .cable = "2"}) + branchRecord("1", "2") +
        branchRecord("1", "3") + branchRecord("1", "3", "Third") +
        branchRecord("1", "3", "Fourth") + branchRecord("9", "9", "Lost") +
        branchRecord("0", "77", "Free");
    // Turned on so that an import which merely resets the switches to their defaults would be
    // noticed.
    project->SetAutoDesign(true);
    const auto before = switches();
    EventRecorder recorder(project);
    LogTail tail;
    project->Load(
        clip(body + "00003,1,2\r\n00009\r\n00001,0,0\r\n", 8, {"35.5", "34", "30", "29"}));

    ASSERT_EQ(project->Branches()->Count(), 8);
    // Within a point the order is cable, taps, active, coupler. Point 1.1 has 11 drops, which
    // become a tap of 8 and a tap of 4 ports, and its leg fields of 1 add no coupler. Point 1.2
    // gives DLE-21 and SPLIT2, point 1.3 two taps for 16 drops and SPLIT3 alone although both leg
    // fields are set, and point 1.4 a tap and AMP-49.
    const auto main = branch(1);
    EXPECT_EQ(main->Name(), "Main");
    // The import adds with AutoTap on, so the calculation picks the family member that fits the
    // four-port tap's level.
    EXPECT_EQ(devicesOf(*main), (Texts{"QR540", "T8-1", "T4-2", "DLE-21", "SPLIT2", "T8-1", "T8-1",
                                       "SPLIT3", "T8-1", "AMP-49"}));
    EXPECT_EQ(main->Item(1)->CableLength(), 120);
    EXPECT_EQ(main->Item(2)->DropCount(), 8);
    EXPECT_EQ(main->Item(3)->DropCount(), 3);
    // The map and location of a point go to each item made from it, here the cable and both taps.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(main->Item(i)->Comment(), "Map: 14B\r\nLocation: Main St") << i;
    }
    EXPECT_EQ(main->Item(4)->Comment(), "");

    // Leg 1 carries the branch itself onward, so branches that name a splitting point fill its
    // legs from 2 up, in the order of their records.
    const auto split2 = main->Item(5);
    const auto split3 = main->Item(8);
    EXPECT_EQ(split2->BranchTo(2), branch(2));
    EXPECT_EQ(branch(2)->Name(), "East");
    EXPECT_EQ(devicesOf(*branch(2)), Texts{"QR540"});
    EXPECT_EQ(branch(3)->ParentItem(), nullptr);  // the two-way splitter has no third leg
    EXPECT_EQ(split3->BranchTo(2), branch(4));
    EXPECT_EQ(split3->BranchTo(3), branch(6));    // the last one on leg 3 wins
    EXPECT_EQ(branch(5)->ParentItem(), nullptr);  // and the one before becomes a root
    EXPECT_EQ(branch(7)->ParentItem(), nullptr);
    EXPECT_EQ(branch(8)->ParentItem(), nullptr);
    // Every branch starts with the header's levels; those that hang from a point then take
    // their input from it.
    const double levels[] = {35.5, 34, 30, 29};
    // Branch 5, which becomes a root only after losing its leg, is not part of this check.
    for (int b : {1, 3, 7, 8}) {
        for (std::int16_t f = 0; f < 4; ++f) {
            EXPECT_EQ(branch(b)->BranchInput(f), Dec(levels[f])) << b << " " << f;
        }
    }

    const Texts expectedLog{
        "The splitting point 1.2 has no free leg for branch BR0000000003, so it stays a root "
        "branch.",
        "The splitting point 1.3 feeds more branches than it has legs: branch BR0000000006 "
        "takes leg 3 and branch BR0000000005 (Third) becomes a root branch.",
        "No splitting point with the key 9.9 came before branch BR0000000007, so it stays a root "
        "branch.",
        "Line 15 holds a record of kind \"00003\", which is not imported.",
        "The lines after the end record, from line 17 on, were not imported.",
    };
    EXPECT_EQ(logged(tail), expectedLog);
    EXPECT_EQ(switches(), before);
    const Texts texts = recorder.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "StatusProgressUpdate(100)"), 1);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("BranchAdd", 0) == 0; }),
              8);
    EXPECT_TRUE(project->Dirty());

    // The frame around the network: frequencies, settings and catalogue come first.
    EXPECT_EQ(project->Frequencies()->Item(2)->Label(), "RHigh");
    // The 18 matches the test signal of 12 plus the tap window of 6 at the first frequency.
    EXPECT_EQ(project->Settings()->TapMaxLevel(0), Dec(18));
    const auto cable = main->Item(1)->Device();
    EXPECT_EQ(cable->KeyinCode(), 2);
    EXPECT_EQ(cable->CadItem()->Name(), "Feeder-Blue");
    // The spec file gives loss per hundred feet and the device holds it per foot: 1.5 / 100 =
    // 0.015.
    const double perFoot[] = {0.015, 0.01, 0.005, 0.004};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(cable->ThruLoss(f), Dec(perFoot[f])) << f;
    }
    const Texts head(texts.begin(), texts.begin() + 3);
    EXPECT_EQ(head, (Texts{"StatusBar(True)", "ProjectPreLoad(" + folder.File("NET.@01") + ")",
                           "StatusUpdate(14)"}));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ProjectClear"), 1);
    const Texts tail4(texts.end() - 4, texts.end());
    EXPECT_EQ(tail4, (Texts{"DevicesLoad", "ProjectLoad(" + folder.File("NET.dsgn") + ")",
                            "StatusBar(False)", "StatusUpdate(0)"}));
}

TEST_F(DABranchConversionTest, ActiveCodesAboveFiftyFiveMeanTheLineEqualizer) {
    // The line equalizer is the designer's choice, made before the import.
    const auto lineEQ = project->Devices()->Add("EQ-1", orvdDeviceTypeCoupler);
    lineEQ->SetKeyinCode(500);
    project->Settings()->SetLineEQKeyinCode(500);
    const std::string path =
        clip(branchRecord("0", "0") + pointRecord({.active = "55"}) +
                 pointRecord({.key2 = "2", .active = "56", .map = "7"}) + "00009\r\n",
             1);
    LogTail tail;
    // The check below compares the device itself, so the coupler added beforehand has to survive
    // the import and not be replaced by one of the same name.
    DAImporter().Import(project, path);

    const auto main = branch(1);
    ASSERT_EQ(main->ItemCount(), 2);
    // 55 is still an active's code; with no active of that code the item keeps it, without a
    // device, as every reader keeps a code the catalogue lacks.
    EXPECT_EQ(main->Item(1)->Device(), nullptr);
    // An item without a device shows its code with a mark for its kind: * before an active's code,
    // / before a coupler's.
    EXPECT_EQ(main->Item(1)->KeyinCode(), "*55");
    EXPECT_EQ(main->Item(2)->Device(), lineEQ);
    EXPECT_EQ(main->Item(2)->Comment(), "Map: 7");
    EXPECT_EQ(logged(tail), Texts{"Line 3: no active has the key-in code 55; the item keeps its "
                                  "code, without a device."});
}

// A splitting coupler the catalogue has no device for keeps its code and the legs it counts, and
// the branches that name it hang from those legs as from a coupler that has its device.
TEST_F(DABranchConversionTest, ACouplerTheCatalogueLacksKeepsTheBranchesItFeeds) {
    const std::string path =
        clip(branchRecord("0", "0") + pointRecord({.threeLegs = "2"}) + branchRecord("1", "1") +
                 pointRecord({.key1 = "2"}) + branchRecord("1", "1") + pointRecord({.key1 = "3"}) +
                 "00009\r\n",
             3);
    project->Clear();  // no catalogue at all
    // Runs the branch part alone, because the full import would bring in the catalogue from the
    // spec files and SPLIT3 with it.
    DABranchConversion(*project).Convert(path);
    const auto coupler = branch(1)->Item(1);
    ASSERT_TRUE(coupler->KeepsMissingDevice());
    EXPECT_EQ(coupler->KeyinCode(), "/3");
    EXPECT_EQ(coupler->BranchTo(2), branch(2));
    EXPECT_EQ(coupler->BranchTo(3), branch(3));
    EXPECT_EQ(branch(1)->DownstreamBranches().Count(), 2);
}

TEST_F(DABranchConversionTest, BrokenRecordsLoseOnlyTheirOwnParts) {
    // The short record still gives its cable: its fields are the kind, one unused value, the key
    // 1.2, length 30, no drops and cable 2, which accounts for the QR540 after the tap.
    const std::string body = pointRecord({.length = "10", .cable = "2"}) +  // before any branch
                             branchRecord("x", "1") +                       // not a number
                             pointRecord({.length = "ten", .drops = "2", .active = "99999"}) +
                             "00002,0,1,2,30,0,2\r\n";  // a short record
    LogTail tail;
    project->Load(clip(body + "00009\r\n", 1));

    ASSERT_EQ(project->Branches()->Count(), 1);
    EXPECT_EQ(devicesOf(*branch(1)), (Texts{"T2-2", "QR540"}));  // chosen by the calculation
    EXPECT_EQ(branch(1)->ParentItem(), nullptr);
    // The early cable, the parent key and the length (one kind, counted), the active and the
    // short record.
    const Texts log = logged(tail);
    ASSERT_EQ(log.size(), 4u);
    // The unreadable parent key and the length "ten" raise the same error, so they share one entry
    // with a count.
    EXPECT_EQ(log[1], "Type mismatch (2 times)");
    EXPECT_EQ(log[3],
              "Line 5 holds a point record of 7 fields instead of 28; the missing fields count as "
              "empty.");
}

TEST_F(DABranchConversionTest, TheSwitchesComeBackAlsoWhenTheConversionFails) {
    project->SetAutoDesign(true);
    // Any value other than 8 would do; switches() could not tell 12 from a wrong value, so the
    // cutoff is compared directly.
    project->SetTapCutoff(12);
    const std::string bad = folder.WriteText("BAD.@01", "00001,0,0\r\n");
    const std::string missing = folder.File("GONE.@01");
    // One file opens but has no header, the other does not exist, so the conversion fails at two
    // different moments and has to restore the switches in both.
    for (const std::string& path : {bad, missing}) {
        SCOPED_TRACE(path);
        const auto error = CaughtError([&] { DABranchConversion(*project).Convert(path); });
        EXPECT_EQ(error.Source(), "Brannoc.DAImport.DoConvertProject");
        EXPECT_FALSE(project->AutoCalc());
        EXPECT_FALSE(project->AutoTap());
        EXPECT_TRUE(project->AutoDesign());
        EXPECT_EQ(project->TapCutoff(), 12);
    }
    const auto error = CaughtError([&] { DABranchConversion(*project).Convert(bad); });
    EXPECT_EQ(error.Number(), 0x800403E8u);
    EXPECT_EQ(error.Description(), "Header record not found. Not a valid clip file.");
}

}  // namespace
}  // namespace brannoc
