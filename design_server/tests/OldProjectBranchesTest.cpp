/*
 * Checks how the branch section of an older project file becomes the branches and items of a
 * project. Each load writes plant.des beside a main.spe that the fixture has already put there,
 * and runs the reader with a callback that really fills the catalogue, so that item codes find
 * devices. The project text is a fixed header and settings with a branch section supplied by the
 * test. The tests then look at the tree, the log and the progress events, and at what is left when
 * a load or an append breaks off.
 */
#include <storage/OldProjectReader.h>
#include <storage/OldSpecReader.h>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "OldFormatFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using testing::five;
using Texts = std::vector<std::string>;

// An amplifier, a cable and a splitter of three outputs, each under key-in code 1, and a line
// equalizer of one output, coupler code 2, which the file makes the line equalizer.
const std::string kBranchesEquipment =
    std::string(R"("Orvane Design Spec 5.0",""
550,#TRUE#,10,15
450,#TRUE#,10,15
300,#TRUE#,10,15
40,#FALSE#,10,15
10,#FALSE#,10,15
0,2,1.5
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
0,#FALSE#,1,1,#FALSE#,#FALSE#
#TRUE#,0,2
)") +
    "1\n" + "0,1,\"A\",\"\",0," + five("20") + five("-10") + five("8") + five("0") + five("0") +
    five("0") + "45,60,3,0\n" +                                                              //
    "1\n" +                                                                                  //
    "0,1,\"C\",\"\",0," + five("0.5") + "1.5,1,0\n" +                                        //
    "2\n" +                                                                                  //
    "0,1,\"S\",\"\",0," + five("3.5") + five("3.5") + five("3.5") + five("0") + "0,0,2\n" +  //
    "0,2,\"LE\",\"\",0," + five("1") + five("0") + five("0") + five("0") + "0,0,5\n" +       //
    "0\n0\n0\n0\n";

// Puts a header, five level lines and the switch line before a branch section, which begins with
// its number of branches. The level lines end in two tap levels and the switch line has nine
// fields, a layout that begins with version 4, so a lower version number would not fit this text.
std::string projectFile(int version, const std::string& branches) {
    std::string text =
        "\"Orvane Zezozi Zovject " + std::to_string(version) + ".0\",\"Plant\",\"main.spe\"\n";
    for (int f = 0; f < 5; ++f) {
        text += "40,1,1,10,15\n";
    }
    // The eighth field, 0 here, is the key-in code of the line equalizer. The equalization test
    // searches for this line word for word, so the two must change together.
    return text + "#FALSE#,0,1,1,#FALSE#,#FALSE#,0,0,0\n" + branches;
}

// Main holds a splitter that later branches name by -7, a cable and an amplifier numbered 3, which
// no branch can name; East hangs from the splitter's leg 2, West names the amplifier and stays a
// root.
const std::string kThreeBranches = R"(3
"Main",0,"Ref main",0,0,0,0,0,0,0,4,"0/1~-7","1150.1","1*1~3"
"East",1,"Ref east",-7,2,0,0,0,0,0,2,"1150.1"
"West",1,"Ref west",3,2,0,0,0,0,0,1
)";

class OldProjectBranchesTest : public testing::OldFormatFixture {
  protected:
    // The equipment file has to be on disk before a load, because the header names it as main.spe
    // and the reader looks for it beside the project file.
    OldProjectBranchesTest() { write("main.spe", kBranchesEquipment); }

    // The callback reads both settings and devices into the project being loaded, so the catalogue
    // is there when the items look up their codes. An append does not call it and works with the
    // devices the project already has.
    void load(const std::string& content, bool append = false) {
        const auto target = project;
        OldProjectReader(project, [target](const std::string& file) {
            OldSpecReader(target).LoadOldFormatDevices(file, true, true);
        }).LoadOldFormat(write("plant.des", content), append);
    }
    // Branches count from 1, in the order in which the file lists them.
    std::shared_ptr<Branch> branch(std::int32_t index) const {
        return project->Branches()->Item(index);
    }
    Texts names() const {
        Texts out;
        for (const auto& b : *project->Branches()) {
            out.push_back(b->Name());
        }
        return out;
    }
};

// The field 0/1~-7 reads as unlocked, coupler of code 1, item number -7; 1150.1 is a locked cable
// of code 1 and length 150. East names branch 1, item -7 and leg 2, which is where it must hang.
// The number before the item fields is one more than the items: 4 for the three of Main, 1 for
// West, which has none.
TEST_F(OldProjectBranchesTest, BranchesHangFromTheItemsTheyNameByNegativeNumbers) {
    load(projectFile(7, kThreeBranches));
    ASSERT_EQ(names(), (Texts{"Main", "East", "West"}));
    const auto main = branch(1);
    ASSERT_EQ(main->ItemCount(), 3);
    const auto splitter = main->Item(1);
    EXPECT_EQ(splitter->Device()->Name(), "S");
    EXPECT_FALSE(splitter->Locked());
    EXPECT_EQ(main->Item(2)->CableLength(), 150);
    EXPECT_TRUE(main->Item(2)->Locked());
    EXPECT_TRUE(main->Item(3)->Locked());

    EXPECT_EQ(branch(2)->ParentItem(), splitter);
    EXPECT_EQ(splitter->BranchTo(2), branch(2));
    // Main itself goes on through leg 1, which East leaves free.
    EXPECT_EQ(splitter->ThruLeg(), 1);
    EXPECT_EQ(branch(3)->ParentItem(), nullptr);
    EXPECT_EQ(branch(3)->ItemCount(), 0);

    EXPECT_EQ(branch(2)->Reference(), "Ref east");
    EXPECT_EQ(branch(2)->Comment(), "");  // version 7 keeps the two apart
}

TEST_F(OldProjectBranchesTest, UpToVersion6TheReferenceIsAlsoTheComment) {
    load(projectFile(6, kThreeBranches));
    EXPECT_EQ(branch(2)->Comment(), "Ref east");
}

// The .2 in 0/1.2~-1 makes leg 2 the splitter's thru leg. East then claims leg 2 as well, so the
// thru leg gives way and becomes 3, which a splitter of three outputs still has.
TEST_F(OldProjectBranchesTest, ABranchOnTheThruLegMovesTheThruLegOneUp) {
    load(projectFile(7, R"(2
"Main",0,"",0,0,0,0,0,0,0,2,"0/1.2~-1"
"East",1,"",-1,2,0,0,0,0,0,1
)"));
    const auto splitter = branch(1)->Item(1);
    EXPECT_EQ(splitter->ThruLeg(), 3);
    EXPECT_EQ(splitter->BranchTo(2), branch(2));
}

// A lone 1 is a lock flag with no item behind it, and the question mark in 1?5 stands for no
// device type. The good fields after them are still read and become items 1 and 2, so a skipped
// field leaves no gap in the numbering.
TEST_F(OldProjectBranchesTest, EmptyOneCharacterAndUnreadableFieldsAreSkipped) {
    testing::LogTail log;
    load(projectFile(7, R"(1
"Main",0,"",0,0,0,0,0,0,0,6,"1","","1?5","0*1","1150.1"
)"));
    const auto main = branch(1);
    ASSERT_EQ(main->ItemCount(), 2);
    EXPECT_EQ(main->Item(1)->Device()->Name(), "A");
    EXPECT_FALSE(main->Item(1)->Locked());
    EXPECT_EQ(main->Item(2)->CableLength(), 150);
    // The skipped item is named in the log under the reader's source.
    const auto entries = log.NewEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().source, "Brannoc.DesignDB.LoadOldFormat");
}

// A code that names no device keeps its item, with its code and lock and without a device,
// rather than handing it the type's default; the log says so.
TEST_F(OldProjectBranchesTest, AnItemWhoseCodeNamesNoDeviceKeepsItsCode) {
    testing::LogTail log;
    // No power supply in the catalogue at all, no active of code 9, no cable of code 7.
    load(projectFile(7, R"(1
"Main",0,"",0,0,0,0,0,0,0,5,"0*9","1150.7","1+5","0*1"
)"));
    const auto main = branch(1);
    ASSERT_EQ(main->ItemCount(), 4);
    Texts codes;
    // Each item becomes one text of code, device name and lock. The field 1150.7 gives "150.7
    // locked" without a name, while 0*1 finds its device and gives "*1.1 A".
    for (const auto& item : *main) {
        codes.push_back(item->KeyinCode() + (item->Device() ? " " + item->Device()->Name() : "") +
                        (item->Locked() ? " locked" : ""));
    }
    EXPECT_EQ(codes, (Texts{"*9", "150.7 locked", "+5 locked", "*1.1 A"}));
    Texts logged;
    for (const auto& entry : log.NewEntries()) {
        logged.push_back(entry.source + ": " + entry.description);
    }
    // One entry for each of the three items left without a device; the fourth item adds none.
    EXPECT_EQ(logged, Texts(3,
                            "Brannoc.DesignDB.LoadOldFormat: An item names a device the "
                            "catalogue lacks; it keeps its key-in code, without a device"));
}

// NoBranch names branch 9 where there are four, NoLeg asks for leg 12 of the splitter, and Later,
// being the fourth branch, names itself. None of this fails the load.
TEST_F(OldProjectBranchesTest, ParentsThatCannotBeFoundLeaveRootBranches) {
    load(projectFile(7, R"(4
"Main",0,"",0,0,0,0,0,0,0,2,"0/1~-1"
"NoBranch",9,"",-1,2,0,0,0,0,0,1
"NoLeg",1,"",-1,12,0,0,0,0,0,1
"Later",4,"",-1,2,0,0,0,0,0,1
)"));
    for (std::int32_t i = 2; i <= 4; ++i) {
        EXPECT_EQ(branch(i)->ParentItem(), nullptr) << branch(i)->Name();
    }
}

TEST_F(OldProjectBranchesTest, ReportsOneProgressStepPerBranchAfterTheFirst) {
    testing::EventRecorder events(project);
    load(projectFile(7, kThreeBranches));
    Texts progress;
    for (const auto& e : events.Texts()) {
        // A load raises other events too, such as ProjectClear, so only those of the status bar
        // are kept for the comparison. Three branches give four steps of 25, the last of which
        // reaches 100.
        if (e.rfind("StatusProgressUpdate", 0) == 0 || e.rfind("StatusBar", 0) == 0) {
            progress.push_back(e);
        }
    }
    EXPECT_EQ(progress,
              (Texts{"StatusBar(True)", "StatusProgressUpdate(25)", "StatusProgressUpdate(50)",
                     "StatusProgressUpdate(75)", "StatusProgressUpdate(100)"}));
}

// In the appended text East still names branch 1. That number counts from the first appended
// branch, so behind three existing branches it means branch 4. The item number -7 now occurs twice
// in the project and must be looked up within branch 4.
TEST_F(OldProjectBranchesTest, AnAppendNumbersItsBranchesAfterTheProjectsOwn) {
    load(projectFile(7, kThreeBranches));
    project->SetComment("Kept");
    load(projectFile(7, kThreeBranches), true);
    ASSERT_EQ(names(), (Texts{"Main", "East", "West", "Main", "East", "West"}));
    EXPECT_EQ(branch(5)->ParentItem(), branch(4)->Item(1));
    EXPECT_EQ(branch(4)->ParentItem(), nullptr);
    EXPECT_EQ(branch(6)->ParentItem(), nullptr);
    EXPECT_EQ(branch(2)->ParentItem(), branch(1)->Item(1));
    EXPECT_EQ(project->Comment(), "Kept");
}

TEST_F(OldProjectBranchesTest, AFailedAppendRemovesOnlyWhatItAdded) {
    load(projectFile(7, kThreeBranches));
    const auto main = branch(1);
    std::string broken = kThreeBranches;
    // Keeps the announced count of 3 and the whole records of Main and East, then ends inside the
    // record of West, so the failure comes after two branches have been read.
    broken.resize(broken.find("\"West\""));
    broken += "\"West\",1,\"\",3";
    EXPECT_EQ(errorOf([&] { load(projectFile(7, broken), true); }).Number(), orvdErrorLoadProject);
    ASSERT_EQ(names(), (Texts{"Main", "East", "West"}));
    // The very object from before the append, not an equal copy read again.
    EXPECT_EQ(branch(1), main);
    EXPECT_EQ(branch(2)->ParentItem(), main->Item(1));
    EXPECT_EQ(main->ItemCount(), 3);
}

TEST_F(OldProjectBranchesTest, AFailedLoadLeavesAnEmptyProject) {
    load(projectFile(7, kThreeBranches));
    // Two items of one branch under the same number.
    EXPECT_EQ(errorOf([&] {
                  // The first load is there to show that its three branches do not come back: a
                  // load that is no append has given up the old design before it reaches the
                  // items.
                  load(projectFile(7, R"(1
"Main",0,"",0,0,0,0,0,0,0,3,"0/1~-1","0/1~-1"
)"));
              }).Number(),
              orvdErrorLoadProject);
    EXPECT_EQ(project->Branches()->Count(), 0);
}

TEST_F(OldProjectBranchesTest, AutomaticEqualizationStaysOnOnlyWithALineEqualizerOfOneOutput) {
    const std::string off = "#FALSE#,0,1,1,#FALSE#,#FALSE#,0,0,0";
    const std::vector<std::pair<std::string, bool>> cases = {
        {"2", true}, {"1", false}, {"9", false}};
    // The project's code overrides the 2 from the equipment file. Code 2 finds the equalizer of
    // one output, code 1 the splitter of three outputs and code 9 no coupler, so only the first
    // keeps the requested equalization on.
    for (const auto& [code, on] : cases) {
        std::string content = projectFile(7, "0\n");
        content.replace(content.find(off), off.size(),
                        "#TRUE#,0,1,1,#FALSE#,#FALSE#,0," + code + ",0");
        load(content);
        EXPECT_EQ(project->AutoEqualize(), on) << code;
    }
}

}  // namespace
}  // namespace brannoc
