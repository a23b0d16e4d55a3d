#include <gtest/gtest.h>

#include <zemtra/AnsiText.h>
#include <zemtra/WholeFile.h>

#include "EventRecorder.h"
#include "InnermostFailure.h"
#include "OldFormatFixture.h"

namespace brannoc {
namespace {

using Texts = std::vector<std::string>;

// A splitter of two outputs under coupler code 1 and a cable under cable code 1.
const char* const kEquipment = R"("Orvane Design Spec 5.0",""
550,#TRUE#,10,15
450,#TRUE#,10,15
300,#TRUE#,10,15
40,#FALSE#,10,15
10,#FALSE#,10,15
0,0,1.5
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
#TRUE#,40,#TRUE#
0,#FALSE#,1,1,#FALSE#,#FALSE#
#TRUE#,0,2
0
1
0,1,"Cable",,0,0.5,0.5,0.5,0.5,0.5,1.5,1,0
1
0,1,"Splitter",,0,3.5,3.5,3.5,3.5,3.5,3.5,3.5,3.5,3.5,3.5,0,0,0,0,0,0,0,0,0,0,0,0,2
0
0
0
0
)";

const char* const kPlant = R"("Orvane Zezozi Zovject 7.0","Plant","C:\DESIGNS\EQUIP.SPE"
40,1,1,10,15
40,1,1,10,15
40,1,1,10,15
40,1,1,10,15
40,1,1,10,15
#FALSE#,0,1,1,#FALSE#,#FALSE#,0,0,0
2
"Main",0,"",0,0,0,0,0,0,0,3,"0/1~-1","1200.1"
"East",1,"",-1,2,0,0,0,0,0,2,"1150.1"
)";

using OldFormatLoadTest = testing::OldFormatFixture;

TEST_F(OldFormatLoadTest, AProjectFileBringsItsEquipmentFromBesideItAndItsBranches) {
    write("equip.spe", kEquipment);
    const std::string file = write("plant.des", kPlant);
    testing::EventRecorder events(project);
    project->Load(file);

    EXPECT_EQ(project->File(), file);
    EXPECT_EQ(project->Comment(), "Plant");
    EXPECT_EQ(project->Devices()->Count(), 2);
    EXPECT_EQ(project->Settings()->Frequency(0), 550);
    ASSERT_EQ(project->Branches()->Count(), 2);
    const auto splitter = project->Branches()->Item(1)->Item(1);
    EXPECT_EQ(splitter->Device()->Name(), "Splitter");
    EXPECT_EQ(project->Branches()->Item(2)->ParentItem(), splitter);
    const Texts texts = events.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "StatusUpdate(11)"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "DevicesLoad"), 1);
    EXPECT_EQ(texts.back(), "StatusUpdate(0)");
}

TEST_F(OldFormatLoadTest, SettingsFromAnEquipmentFileReplaceTheCatalogueToo) {
    project->Devices()->Add("Old", orvdDeviceTypeTap);
    project->LoadSettings(write("EQUIP.SPE", kEquipment));
    EXPECT_EQ(project->Settings()->Frequency(1), 450);
    EXPECT_EQ(project->Devices()->Count(), 2);
    EXPECT_EQ(project->Devices()->Item(1)->Name(), "Cable");
}

TEST_F(OldFormatLoadTest, AnUnreadableEquipmentFileFailsTheProjectLoad) {
    write("equip.spe", "\"Orvane Design Spec 5.0\"\n");
    const auto e = errorOf([&] { project->Load(write("plant.des", kPlant)); });
    EXPECT_EQ(e.Number(), orvdErrorLoadProject);
    EXPECT_EQ(e.Source(), "Brannoc.Project.Load");
    EXPECT_EQ(project->Branches()->Count(), 0);
}

// Files of the older programs from a German Windows hold their texts in Windows-1252, the
// equipment file's own name too; a file saved again in UTF-8 behind the byte-order mark reads the
// same. The texts reach the design, and a save stores them as UTF-8 that every SQLite tool reads.
TEST_F(OldFormatLoadTest, TextsOfAGermanWindowsReadAsTypedInEitherEncoding) {
    const std::string equipment =
        std::string(kEquipment)
            .replace(std::string(kEquipment).find("\"Splitter\""), 10, "\"Verteiler S\u00FCd\"");
    const std::string plant =
        "\"Orvane Zezozi Zovject 7.0\",\"K\u00F6ln, Stra\u00DFen\","
        "\"C:\\PL\u00C4NE\\Ger\u00E4t.spe\"\n"
        "40,1,1,10,15\n40,1,1,10,15\n40,1,1,10,15\n40,1,1,10,15\n40,1,1,10,15\n"
        "#FALSE#,0,1,1,#FALSE#,#FALSE#,0,0,0\n2\n"
        "\"Hauptstra\u00DFe\",0,\"M\u00FCller\",0,0,0,0,0,0,0,3,\"0/1~-1\",\"1200.1\"\n"
        "\"Zoll-\u00C4\",1,\"\",-1,2,0,0,0,0,0,2,\"1150.1\"\n";
    const struct {
        const char* encoding;
        std::string (*bytes)(std::string_view);
    } cases[] = {
        {"Windows-1252", zemtra::Utf8ToAnsi},
        {"UTF-8", [](std::string_view utf8) { return "\xEF\xBB\xBF" + std::string(utf8); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        // The name on disk is this system's, in UTF-8, whatever the project file holds.
        write("Ger\u00E4t.spe", c.bytes(equipment));
        project->Load(write("plan.des", c.bytes(plant)));
        EXPECT_EQ(project->Comment(), "K\u00F6ln, Stra\u00DFen");
        ASSERT_EQ(project->Branches()->Count(), 2);
        EXPECT_EQ(project->Branches()->Item(1)->Name(), "Hauptstra\u00DFe");
        EXPECT_EQ(project->Branches()->Item(1)->Reference(), "M\u00FCller");
        EXPECT_EQ(project->Branches()->Item(2)->Name(), "Zoll-\u00C4");
        EXPECT_EQ(project->Branches()->Item(1)->Item(1)->Device()->Name(), "Verteiler S\u00FCd");

        const std::string saved = (folder / "plan.dsgn").string();
        project->Save(saved);
        const std::string stored = zemtra::WholeFile::Read(saved).bytes;
        EXPECT_NE(stored.find("Hauptstra\u00DFe"), std::string::npos);
        EXPECT_EQ(stored.find("Hauptstra\xDF"), std::string::npos);
        Workspace other;
        const auto reopened = other.ActiveProject();
        reopened->Load(saved);
        EXPECT_EQ(reopened->Branches()->Item(2)->Name(), "Zoll-\u00C4");
        EXPECT_EQ(reopened->Devices()->Item(2)->Name(), "Verteiler S\u00FCd");
        std::filesystem::remove(saved);
    }
}

// Many ordinary names of the older programs are UTF-8 as well, byte for byte ("Ø½" is "ؽ"):
// in an equipment file and a project whose only accented texts are such names, each still reads
// as typed, reaches the catalogue and the design so, and is saved so.
TEST_F(OldFormatLoadTest, NamesOfTheOlderProgramsWhoseBytesAreUtf8TooReadAsTyped) {
    const struct {
        const char* device;
        const char* branch;
    } cases[] = {
        {"QR \u00D8\u00BD 540", "Caf\u00E9\u2122\u00AE"},
        {"AMP \u00D8\u00B1 1", "\u00D8\u00B1"},
        {"T\u00DC\u00B0 8", "\u00C9\u00AE 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const std::string device = c.device;
        std::string equipment = kEquipment;
        equipment.replace(equipment.find("\"Splitter\""), 10,
                          "\"" + zemtra::Utf8ToAnsi(device) + "\"");
        std::string plant = kPlant;
        plant.replace(plant.find("\"Main\""), 6, "\"" + zemtra::Utf8ToAnsi(c.branch) + "\"");
        write("equip.spe", equipment);
        project->Load(write("plant.des", plant));
        ASSERT_EQ(project->Devices()->Count(), 2);
        EXPECT_EQ(project->Devices()->Item(2)->Name(), device);
        EXPECT_EQ(project->Branches()->Item(1)->Item(1)->Device()->Name(), device);
        EXPECT_EQ(project->Branches()->Item(1)->Name(), c.branch);

        const std::string saved = (folder / "plant.dsgn").string();
        project->Save(saved);
        Workspace other;
        const auto reopened = other.ActiveProject();
        reopened->Load(saved);
        EXPECT_EQ(reopened->Devices()->Item(2)->Name(), device);
        EXPECT_EQ(reopened->Branches()->Item(1)->Item(1)->Device()->Name(), device);
        EXPECT_EQ(reopened->Branches()->Item(1)->Name(), c.branch);
        std::filesystem::remove(saved);

        // The equipment file alone, as the toolbox loads it.
        Workspace equipmentOnly;
        equipmentOnly.ActiveProject()->LoadSettings((folder / "equip.spe").string());
        EXPECT_EQ(equipmentOnly.ActiveProject()->Devices()->Item(2)->Name(), device);
    }
}

// An older project names its equipment file as typed on Windows, where letter case counts for no
// letter: "GERÄT.SPE" is the "Gerät.spe" beside it. Where no such file is there, the failure names
// the equipment file rather than only the project.
TEST_F(OldFormatLoadTest, AnEquipmentFileNamedInOtherLettersCaseOpensAndAMissingOneIsNamed) {
    std::string plant = kPlant;
    plant.replace(plant.find("C:\\DESIGNS\\EQUIP.SPE"), 20,
                  zemtra::Utf8ToAnsi("C:\\PL\u00C4NE\\GER\u00C4T.SPE"));
    const std::string file = write("plan.des", plant);
    EXPECT_EQ(errorOf([&] { project->Load(file); }).Number(), orvdErrorLoadProject);
    EXPECT_EQ(testing::innermostFailureOf([&] { project->Load(file); }, "loaded"),
              "The equipment file C:\\PL\u00C4NE\\GER\u00C4T.SPE that the project names does "
              "not exist, nor does GER\u00C4T.SPE in " +
                  folder.string());
    EXPECT_EQ(project->Branches()->Count(), 0);

    write("Ger\u00E4t.spe", kEquipment);
    project->Load(file);
    EXPECT_EQ(project->Devices()->Count(), 2);
    EXPECT_EQ(project->Branches()->Count(), 2);
}

}  // namespace
}  // namespace brannoc
