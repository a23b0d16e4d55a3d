/*
 * Checks what an older project file brings besides its branches: header, comment, equipment file
 * name and settings, and the errors and log entries of a load that fails. The callback that would
 * read the equipment only records the path it gets, so the settings seen afterwards come from the
 * project text alone. The reader is run directly until the last test, which puts it behind a small
 * storage class so that Project::Load drives it and adds its own events and error source. How much
 * of an earlier design survives a failure depends on whether the header had been accepted and
 * whether the load was an append.
 */
#include <model/DesignDB.h>
#include <storage/OldProjectReader.h>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "OldFormatFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using Texts = std::vector<std::string>;

// Version 7 without branches; the equipment file is named as it was on the machine that wrote it.
const char* const kProjectV7 = R"("Orvane Zezozi Zovject 7.0","Main street","C:\OLD\SPECS\MAIN.SPE"
30.5,1,1,10,15
31,0,5,11,16
32,1,0,12,17
33,0,0,13,18
34,#TRUE#,#FALSE#,14,19
#TRUE#,2,1.25,0.75,#TRUE#,#FALSE#,1.5,3,7
0
)";

// Version 3: neither tap levels nor the fields after the optimize frequency.
const char* const kProjectV3 = R"("Orvane Zezozi Zovject 3.0","Old","main.spe"
30.5,1,1
31,0,5
32,1,0
33,0,0
34,1,1
1,3
0
)";

class OldProjectReaderTest : public testing::OldFormatFixture {
  protected:
    // Only the path and existence of this file matter: the reader must find it to go on, but the
    // callback never opens it.
    OldProjectReaderTest() { equipment = write("main.spe", "not read by these tests"); }

    // Writes the text as plant.des beside main.spe. An empty list of loaded paths afterwards shows
    // that the equipment was not asked for.
    void load(const std::string& content, bool append = false) {
        OldProjectReader(project, [this](const std::string& file) {
            loaded.push_back(file);
        }).LoadOldFormat(write("plant.des", content), append);
    }
    // For texts that are expected to fail: hands back the error that the load throws.
    automation::Error failure(const std::string& content, bool append = false) {
        return errorOf([&] { load(content, append); });
    }
    // A project that a failed load must or must not keep.
    void giveTheProjectADesign() {
        project->SetComment("Kept");
        // Neither 99 nor the comment "Kept" occurs in the project texts, so finding them later
        // proves that the old design survived.
        project->Settings()->SetTapMinLevel(0, Currency::FromInteger(99));
    }

    std::string equipment;
    Texts loaded;
};

// A level line holds start level, display flag, design flag and the lowest and highest tap level.
// Flags may be numbers or #TRUE# and #FALSE#, and a number other than 0 counts as true: the 5 in
// the second line is why design[1] is true.
TEST_F(OldProjectReaderTest, Version7AppliesCommentEquipmentAndEverySetting) {
    testing::EventRecorder events(project);
    load(kProjectV7);
    EXPECT_EQ(project->Comment(), "Main street");
    EXPECT_EQ(loaded, Texts{equipment});
    const auto s = project->Settings();
    const bool display[] = {true, false, true, false, true};
    const bool design[] = {true, true, false, false, false};
    for (std::int16_t f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        // The first line has 30.5 and the others 31 to 34, hence the separate case for index 0.
        EXPECT_EQ(s->StartLevelDefault(f), Currency::FromDouble(f == 0 ? 30.5 : 30 + f));
        EXPECT_EQ(s->DisplayFrequency(f), display[f]);
        EXPECT_EQ(s->DesignWithFrequency(f), design[f]);
        EXPECT_EQ(s->TapMinLevel(f), Currency::FromInteger(10 + f));
        EXPECT_EQ(s->TapMaxLevel(f), Currency::FromInteger(15 + f));
        // The switch line holds a single 1.25 and a single 0.75, which are applied to all five
        // frequencies.
        EXPECT_EQ(s->TapAllowance(f), Currency::FromDouble(1.25));
        EXPECT_EQ(s->TapMargin(f), Currency::FromDouble(0.75));
    }
    EXPECT_EQ(s->OptimizeFrequency(), 2);
    EXPECT_TRUE(project->AutoTap());
    EXPECT_EQ(s->LineEQTriggerTilt(), Currency::FromDouble(1.5));
    EXPECT_EQ(s->LineEQKeyinCode(), 3);
    EXPECT_EQ(s->PowerInserterKeyinCode(), 7);
    // #TRUE# asks for automatic equalization, which stays off without a line equalizer.
    const Texts texts = events.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "RecalcAutoChange(3)"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ProjectClear"), 1);
}

TEST_F(OldProjectReaderTest, Version3HasNoTapLevelsAndOnlyTrueSwitchesEqualizationOn) {
    testing::EventRecorder events(project);
    load(kProjectV3);
    const auto s = project->Settings();
    EXPECT_EQ(s->StartLevelDefault(4), Currency::FromInteger(34));
    EXPECT_TRUE(s->DisplayFrequency(4));
    EXPECT_EQ(s->TapMinLevel(0), Currency());
    EXPECT_EQ(s->OptimizeFrequency(), 3);
    EXPECT_FALSE(project->AutoTap());
    // 1 is not #TRUE#: automatic equalization is not even asked for.
    const Texts texts = events.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "RecalcAutoChange(3)"), 0);
}

TEST_F(OldProjectReaderTest, Version4IsTheFirstWithTapLevelsAndSwitches) {
    std::string v4 = kProjectV7;
    // Only the version in the header changes, so the unchanged body must be read with the same
    // layout as in version 7.
    v4.replace(v4.find("7.0"), 3, "4.0");
    load(v4);
    EXPECT_EQ(project->Settings()->TapMaxLevel(4), Currency::FromInteger(19));
    EXPECT_EQ(project->Settings()->PowerInserterKeyinCode(), 7);
}

// An append still has to read through the settings to reach the branch section. The file's
// optimize frequency of 2 must not show up, so the project's stays 0.
TEST_F(OldProjectReaderTest, AppendReadsButAppliesNeitherCommentNorEquipmentNorSettings) {
    giveTheProjectADesign();
    testing::EventRecorder events(project);
    load(kProjectV7, true);
    EXPECT_EQ(project->Comment(), "Kept");
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(project->Settings()->TapMinLevel(0), Currency::FromInteger(99));
    EXPECT_EQ(project->Settings()->OptimizeFrequency(), 0);
    // Only the branch section's progress.
    EXPECT_EQ(events.Texts(), (Texts{"StatusBar(True)", "StatusProgressUpdate(100)"}));
}

TEST_F(OldProjectReaderTest, AHeaderThatDoesNotMatchLeavesTheProjectAsItWas) {
    giveTheProjectADesign();
    testing::LogTail log;
    // This header has no version number. It is checked before the project is cleared, so the old
    // design survives although this is no append.
    const auto e = failure("\"Orvane Zezozi Zovject\",\"x\"\n");
    EXPECT_EQ(e.Number(), orvdErrorLoadProject);
    EXPECT_EQ(e.Source(), "Brannoc.DesignDB.LoadOldFormat");
    EXPECT_EQ(e.Description(), "An error occured while attempting to load the project");
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 2u);
    // The cause is logged first, then the more general error that the caller receives.
    EXPECT_EQ(entries[0].description, "Invalid format");
    EXPECT_EQ(entries[0].source, "Brannoc.DesignDB.LoadOldFormat");
    EXPECT_EQ(entries[1].number, orvdErrorLoadProject);
    EXPECT_EQ(project->Comment(), "Kept");
    EXPECT_EQ(project->Settings()->TapMinLevel(0), Currency::FromInteger(99));
}

TEST_F(OldProjectReaderTest, AMissingProjectFileIsLoggedAsSuch) {
    testing::LogTail log;
    const auto e = errorOf([&] {
        // No callback is needed, since the load ends before it comes to the equipment file.
        OldProjectReader(project, nullptr).LoadOldFormat((folder / "none.des").string(), false);
    });
    EXPECT_EQ(e.Number(), orvdErrorLoadProject);
    ASSERT_FALSE(log.NewEntries().empty());
    // The log is asked a second time here, so NewEntries has to return the same entries again and
    // not only those added since the last call.
    EXPECT_EQ(log.NewEntries()[0].description, "File does not exist");
}

TEST_F(OldProjectReaderTest, AFailureAfterTheHeaderClearsALoadedProject) {
    std::string early = kProjectV7;
    early.resize(early.find("#TRUE#,2"));  // ends before the switches
    // This load gives the project a comment and levels of its own. The shortened text then passes
    // the header check, after which nothing of that design may remain.
    load(kProjectV3);
    // Begun after the good load, so that the first entry belongs to the failing one.
    testing::LogTail log;
    EXPECT_EQ(failure(early).Number(), orvdErrorLoadProject);
    // The log keeps 62 for a text that ends before its next field, while the caller sees only the
    // general load error.
    EXPECT_EQ(log.NewEntries()[0].number, 62u);
    EXPECT_EQ(project->Comment(), "") << "an empty design, without the texts read before";
    EXPECT_EQ(project->Settings()->StartLevelDefault(0), Currency());
    EXPECT_EQ(project->Settings()->OptimizeFrequency(), 0);
}

TEST_F(OldProjectReaderTest, AFailedAppendKeepsTheDesignItWasAppendedTo) {
    giveTheProjectADesign();
    std::string bad = kProjectV7;
    // A quoted text where a number is due fails the append too, because settings are read even
    // when they are not applied.
    bad.replace(bad.find("1.25"), 4, "\"x\"");
    EXPECT_EQ(failure(bad, true).Number(), orvdErrorLoadProject);
    EXPECT_EQ(project->Comment(), "Kept");
    EXPECT_EQ(project->Settings()->TapMinLevel(0), Currency::FromInteger(99));
}

TEST_F(OldProjectReaderTest, AnEquipmentFileFoundNowhereFailsTheLoad) {
    std::string other = kProjectV7;
    // With this name the path in the header does not exist and neither does a file of that name
    // beside the project, where only main.spe lies.
    other.replace(other.find("MAIN.SPE"), 8, "OTHER.SPE");
    testing::LogTail log;
    EXPECT_EQ(failure(other).Number(), orvdErrorLoadProject);
    EXPECT_EQ(log.NewEntries()[0].number, orvdErrorFileDoesNotExist);
    // The equipment file is the one missing: the words name it, not only the project file.
    EXPECT_EQ(log.NewEntries()[0].description,
              "The equipment file C:\\OLD\\SPECS\\OTHER.SPE that the project names does not "
              "exist, nor does OTHER.SPE in " +
                  folder.string());
    EXPECT_TRUE(loaded.empty());
}

// A path that exists wins even with a main.spe beside the project. Otherwise only the last part of
// the path counts, whether backslashes or slashes divide it, and is looked for in the project's
// folder.
TEST_F(OldProjectReaderTest, TheEquipmentFileIsTakenAsNamedWhenItExistsElseFromBesideTheProject) {
    const std::string des = (folder / "plant.des").string();
    const std::string elsewhere = (folder / "sub").string();
    std::filesystem::create_directories(elsewhere);
    const std::string named = write("sub/MAIN.SPE", "x");
    EXPECT_EQ(OldProjectReader::LocateEquipmentFile(named, des), named);
    EXPECT_EQ(OldProjectReader::LocateEquipmentFile("D:\\specs\\main.spe", des), equipment);
    EXPECT_EQ(OldProjectReader::LocateEquipmentFile("/gone/Main.Spe", des), equipment);
    // A path that ends in a backslash leaves no file name to look for and is refused just like a
    // name that is not there.
    for (const std::string nowhere : {"", "C:\\OLD\\", "other.spe"}) {
        const auto e = errorOf([&] { OldProjectReader::LocateEquipmentFile(nowhere, des); });
        EXPECT_EQ(e.Number(), orvdErrorFileDoesNotExist) << nowhere;
    }
}

// Windows finds a file whatever the case of any letter of its name, and the older programs'
// projects name their equipment files as typed there.
TEST_F(OldProjectReaderTest, TheEquipmentFileBesideTheProjectIsFoundWhateverTheCaseOfAnyLetter) {
    const std::string des = (folder / "plan.des").string();
    const struct {
        const char* named;
        const char* onDisk;
    } found[] = {
        {"C:\\PL\u00C4NE\\GER\u00C4T.SPE", "Ger\u00E4t.spe"},
        {"C:\\\u00C9TUDES\\R\u00C9SEAU \u0152UVRE.SPE", "r\u00E9seau \u0153uvre.spe"},
        {"D:\\\u039C\u0395\u039B\u0395\u03A4\u0397\u03A3.SPE",
         "\u03BC\u03B5\u03BB\u03B5\u03C4\u03B7\u03C2.spe"},  // final sigma
        {"D:\\\u0423\u0417\u0415\u041B-\u0401.SPE", "\u0443\u0437\u0435\u043B-\u0451.spe"},
        {"\u0141\u00D3D\u0179.SPE", "\u0142\u00F3d\u017A.spe"},
    };
    // The Greek name needs more than lowering letter by letter: capital sigma has two small forms,
    // and the file on disk ends in the one used at the end of a word. The last name comes without
    // a folder.
    for (const auto& c : found) {
        const std::string onDisk = write(c.onDisk, "x");
        EXPECT_EQ(OldProjectReader::LocateEquipmentFile(c.named, des), onDisk) << c.named;
        // Removed so that a later case can match only its own file.
        std::filesystem::remove(onDisk);
    }
    // Letters that differ by more than their case name another file.
    write("Gerat.spe", "x");
    // A with two dots is another letter than plain A, not another case of it, so Gerat.spe must
    // not be taken.
    const auto e = errorOf(
        [&] { OldProjectReader::LocateEquipmentFile("C:\\PL\u00C4NE\\GER\u00C4T.SPE", des); });
    EXPECT_EQ(e.Number(), orvdErrorFileDoesNotExist);
    EXPECT_NE(e.Description().find("C:\\PL\u00C4NE\\GER\u00C4T.SPE"), std::string::npos);
}

// The storage as far as the older project files go.
class OldFormatStorage : public DesignDB {
  public:
    explicit OldFormatStorage(const std::shared_ptr<Project>& project) : project_(project) {}
    void LoadDB(const std::string&, bool) override {}
    void LoadOldFormat(const std::string& file, bool append) override {
        // The callback ignores the equipment, so only the project text has an effect. The project
        // is alive here because it is the one making the call.
        OldProjectReader(project_.lock(), [](const std::string&) {}).LoadOldFormat(file, append);
    }
    void LoadSettingsDB(const std::string&) override {}
    void SaveNewDB(const std::string&, const std::shared_ptr<Branch>&) override {}

  private:
    // Weak because the project is given this storage to hold; a shared pointer back to it would
    // keep both alive for good.
    std::weak_ptr<Project> project_;
};

TEST_F(OldProjectReaderTest, ProjectLoadConvertsTheOldFormatWithItsStatusAndProgress) {
    // The storage must be set before Load, which passes an older file on to its LoadOldFormat.
    project->SetDesignDB(std::make_shared<OldFormatStorage>(project));
    const std::string file = write("plant.des", kProjectV7);
    testing::EventRecorder events(project);
    project->Load(file);
    const Texts texts = events.Texts();
    // The first three and the last four events are compared below, so seven are needed for the two
    // ranges not to overlap. What comes between them is left open.
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(Texts(texts.begin(), texts.begin() + 3),
              (Texts{"StatusBar(True)", "ProjectPreLoad(" + file + ")", "StatusUpdate(11)"}));
    EXPECT_EQ(Texts(texts.end() - 4, texts.end()),
              (Texts{"StatusProgressUpdate(100)", "ProjectLoad(" + file + ")", "StatusBar(False)",
                     "StatusUpdate(0)"}));
    EXPECT_EQ(project->File(), file);
    EXPECT_FALSE(project->Dirty());

    // The header does not match. Project::Load reports the failure under its own source and keeps
    // the name of the file that was loaded before.
    const auto e = errorOf([&] { project->Load(write("bad.des", "\"Orvane\"")); });
    EXPECT_EQ(e.Number(), orvdErrorLoadProject);
    EXPECT_EQ(e.Source(), "Brannoc.Project.Load");
    EXPECT_EQ(project->File(), file);
}

}  // namespace
}  // namespace brannoc
