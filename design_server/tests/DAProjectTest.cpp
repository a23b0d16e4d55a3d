/*
 * Loads whole projects from temporary folders and checks which spec files they pull in. A project
 * file, binary or text, yields six spec names; Load turns each into a file name by kind, looks for
 * it in the spec folder and hands it to the matching reader, reporting progress on the way. The
 * tests keep two kinds of failure apart: a bad spec file only leaves its own reader empty, while a
 * bad project file raises an error before any progress is reported.
 */
#include <import/DAProject.h>
#include <import/DAProjectProgress.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "DAFixture.h"
#include "EventRecorder.h"

namespace brannoc {
namespace {

using testing::ByteImage;
using testing::CaughtError;
using testing::TempFolder;
namespace fs = std::filesystem;

// The smallest complete file of each kind, kind digit 1 to 6.
constexpr std::size_t kSpecSizes[] = {1382, 11751, 7872, 1705, 2680, 1};

// Writes the spec files `base`.1 to `base`.6 into `folder`.
void writeSpecSet(const fs::path& folder, const std::string& base) {
    fs::create_directories(folder);
    for (int kind = 1; kind <= 6; ++kind) {
        ByteImage(kSpecSizes[kind - 1]).WriteTo(folder / (base + "." + std::to_string(kind)));
    }
}

// A binary project whose name fields hold `names` (kinds 1 to 6), each written as raw bytes.
ByteImage binaryProject(const std::vector<std::string>& names, std::size_t size = 256) {
    // The name fields are 16 bytes each from offset 96, so the six of them end at 192. A shorter
    // name gets a zero byte behind it, unless that byte would fall outside the image; a full
    // 16-byte name runs straight into the next field.
    ByteImage image(size, 0x20);
    for (std::size_t k = 0; k < names.size(); ++k) {
        image.Text(96 + 16 * k, names[k]);
        if (names[k].size() < 16 && 96 + 16 * k + names[k].size() < size) {
            image.Byte(96 + 16 * k + names[k].size(), 0);
        }
    }
    return image;
}

// Keeps the callbacks in the order they arrive, so a test can check both their number and their
// sequence. It has to be passed to Advise before Load, as the calls come during the load.
struct RecordedEvents : DAProjectEvents {
    std::vector<std::string> calls;
    void SetProgressMax(std::int32_t Total) override {
        calls.push_back("SetProgressMax " + std::to_string(Total));
    }
    void IncrementProgress() override { calls.push_back("IncrementProgress"); }
};

// The order follows the kind digits 1 to 6, so the position of an empty entry tells which reader
// loaded nothing.
std::vector<std::string> filenames(const DAProject& project) {
    return {project.Parameters().Filename(), project.Actives().Filename(),
            project.Taps().Filename(),       project.Couplers().Filename(),
            project.Cables().Filename(),     project.Pricing().Filename()};
}

// A stored name longer than eight characters is split after the eighth, and the dot and kind digit
// go in between: NORTHSPC01 becomes NORTHSPC.201 for kind 2. Name() takes the digit out again,
// which is also how MAIN.901 becomes MAIN01.
TEST(DAProjectTest, BinaryProjectLoadsTheSixSpecFilesItNames) {
    TempFolder folder;
    writeSpecSet(folder.Path(), "NORTH");
    ByteImage(11751).WriteTo(folder.Path() / "NORTHSPC.201");
    const auto path = folder.Write(
        "MAIN.901", binaryProject({"NORTH", "NORTHSPC01", "NORTH", "NORTH", "NORTH", "NORTH"}));

    DAProject project;
    RecordedEvents events;
    project.Advise(&events);
    project.Load(path);

    EXPECT_EQ(project.Filename(), path);
    EXPECT_EQ(project.Name(), "MAIN01");
    EXPECT_EQ(project.SpecPath(), folder.Path().string());
    EXPECT_EQ(filenames(project),
              (std::vector<std::string>{folder.File("NORTH.1"), folder.File("NORTHSPC.201"),
                                        folder.File("NORTH.3"), folder.File("NORTH.4"),
                                        folder.File("NORTH.5"), folder.File("NORTH.6")}));
    EXPECT_EQ(project.Actives().Name(), "NORTHSPC01");
    EXPECT_EQ(project.Pricing().Name(), "NORTH");
    // The total is 12 although only six steps follow, because loading the spec files is just the
    // first part of the work that the total covers.
    const std::vector<std::string> expected{
        "SetProgressMax 12", "IncrementProgress", "IncrementProgress", "IncrementProgress",
        "IncrementProgress", "IncrementProgress", "IncrementProgress"};
    EXPECT_EQ(events.calls, expected);

    // The open project keeps it in ExData, from where the main program reads it back.
    auto kept = std::make_shared<DAProject>(std::move(project));
    const automation::Variant exData(std::static_pointer_cast<automation::Object>(kept));
    // The variant hands back the base type, so the cast can give null; the assertion below has to
    // come before the pointer is used.
    const auto back = std::dynamic_pointer_cast<DAProject>(exData.AsObject());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Taps().Filename(), folder.File("NORTH.3"));
}

// A project folder called Networks, in any letter case and also as Networks.old, takes its spec
// files from the Specs folder in its parent. An existing folder is found in any letter case and
// reported as spelled on disk; if there is none, the path still ends in Specs. Net and mynetworks
// do not count, so those projects use their own folder.
TEST(DAProjectTest, NetworksFolderTakesItsSpecFilesFromSpecsBesideIt) {
    const struct {
        const char* projectFolder;
        const char* specFolderOnDisk;  // empty: none made
        const char* specPath;          // relative to the test folder
    } cases[] = {
        {"Work/NETWORKS", "Work/Specs", "Work/Specs"},
        {"Work/networks", "Work/SPECS", "Work/SPECS"},
        {"Work/Networks.old", "Work/specs", "Work/specs"},
        {"Work/Networks", "", "Work/Specs"},
        {"Work/Net", "Work/Specs", "Work/Net"},
        {"Work/mynetworks", "Work/Specs", "Work/mynetworks"},
    };
    for (const auto& tc : cases) {
        // A new folder for each case keeps Specs, SPECS and specs from lying side by side, where
        // it would be unclear which one was picked.
        TempFolder folder;
        fs::create_directories(folder.Path() / tc.projectFolder);
        if (*tc.specFolderOnDisk != '\0') {
            writeSpecSet(folder.Path() / tc.specFolderOnDisk, "SET");
        }
        const auto path = folder.Write(fs::path(tc.projectFolder) / "A.901",
                                       binaryProject({"SET", "SET", "SET", "SET", "SET", "SET"}));
        DAProject project;
        project.Load(path);
        EXPECT_EQ(project.SpecPath(), folder.File(tc.specPath)) << tc.projectFolder;
        // The spec files exist only in the folder made above, so the taps reader is filled exactly
        // when the expected path is that folder. Work/Net has a Specs folder beside it and must
        // still stay empty.
        const bool specsBeside = std::string(tc.specPath) == tc.specFolderOnDisk;
        EXPECT_EQ(project.Taps().Filename().empty(), !specsBeside) << tc.projectFolder;
    }
}

// A stored name ends at its first zero byte, loses the spaces around it and any folder part, with
// either slash, and is matched on disk in any letter case. NONE in any case means no file, even if
// a file of that name exists.
TEST(DAProjectTest, SpecNamesFollowTheNameRuleAndStayInsideTheSpecFolder) {
    // Names with a zero byte inside are built with an explicit length, since the literal alone
    // would end at that zero.
    const struct {
        std::string storedName;    // in the actives field
        const char* fileOnDisk;    // inside the project's folder
        const char* expectedFile;  // empty: the reader stays empty
    } cases[] = {
        {std::string("SPECSET\0XYZ", 11), "SPECSET.2", "SPECSET.2"},
        {"NORTHSPC01", "NORTHSPC.201", "NORTHSPC.201"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGH.2IJKLMNOP", "ABCDEFGH.2IJKLMNOP"},
        {"  PADDED  ", "PADDED.2", "PADDED.2"},
        {"north", "NORTH.2", "NORTH.2"},
        {std::string("\0SET", 4), ".2", ".2"},
        {"NONE", "NONE.2", ""},
        {"None", "None.2", ""},
        {"none", "none.2", ""},
        {"../EVIL", "EVIL.2", "EVIL.2"},
        {"../EVIL", "unrelated.2", ""},
        {"/EVIL", "EVIL.2", "EVIL.2"},
        {"..\\EVIL", "EVIL.2", "EVIL.2"},
        {"..", "x.2", ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.storedName);
        TempFolder folder;
        const auto projects = folder.Path() / "projects";
        fs::create_directories(projects);
        ByteImage(11751).WriteTo(projects / tc.fileOnDisk);
        // This file has a valid size, so if ../EVIL were followed out of the spec folder the load
        // would succeed and the file name would give it away.
        ByteImage(11751).WriteTo(folder.Path() / "EVIL.2");  // outside the spec folder
        const auto path = folder.Write("projects/A.901", binaryProject({"", tc.storedName}));
        DAProject project;
        RecordedEvents events;
        project.Advise(&events);
        EXPECT_NO_THROW(project.Load(path));
        const std::string expected =
            *tc.expectedFile == '\0' ? "" : (projects / tc.expectedFile).string();
        EXPECT_EQ(project.Actives().Filename(), expected);
        // One call sets the total and six count the kinds, whether or not a spec file was found.
        EXPECT_EQ(events.calls.size(), 7u);
    }
}

// The actives name fills its field without a terminator and QRSTUV follows at once, so a reader
// that looked only for a zero byte would return both names joined.
TEST(DAProjectTest, SixteenPrintableBytesNeverRunIntoTheNextField) {
    TempFolder folder;
    ByteImage(11751).WriteTo(folder.Path() / "ABCDEFGH.2IJKLMNOP");
    ByteImage image = binaryProject({"", "ABCDEFGHIJKLMNOP", "QRSTUV"});
    DAProject project;
    project.Load(folder.Write("A.901", image));
    EXPECT_EQ(project.Actives().Name(), "ABCDEFGHIJKLMNOP");
}

// Three ways to fail leave the project loaded: SET.3 is overwritten with too few bytes, SET.4 is
// removed, and OTHER exists only as kind 1 while the project asks for kind 5.
TEST(DAProjectTest, MissingOrDamagedSpecFilesLeaveOnlyTheirReadersEmpty) {
    TempFolder folder;
    writeSpecSet(folder.Path(), "SET");
    ByteImage(100).WriteTo(folder.Path() / "SET.3");   // a short taps file
    ByteImage(10).WriteTo(folder.Path() / "OTHER.1");  // only another kind under that name
    fs::remove(folder.Path() / "SET.4");
    const auto path =
        folder.Write("A.901", binaryProject({"SET", "SET", "SET", "SET", "OTHER", "SET"}));
    DAProject project;
    project.Load(path);
    EXPECT_EQ(filenames(project),
              (std::vector<std::string>{folder.File("SET.1"), folder.File("SET.2"), "", "", "",
                                        folder.File("SET.6")}));
}

// The taps field covers bytes 128 to 143 and the image stops at 140. SET and its terminator would
// still fit, but a field that is cut off counts as absent, so the reader stays empty even though
// SET.3 exists.
TEST(DAProjectTest, ShortBinaryProjectLeavesTheNamesItCannotHoldEmpty) {
    TempFolder folder;
    writeSpecSet(folder.Path(), "SET");
    // The file ends inside the taps name: parameters and actives are there, the rest is not.
    const auto path = folder.Write("A.901", binaryProject({"SET", "SET", "SET"}, 140));
    DAProject project;
    RecordedEvents events;
    project.Advise(&events);
    project.Load(path);
    EXPECT_EQ(project.Filename(), path);
    EXPECT_EQ(filenames(project), (std::vector<std::string>{folder.File("SET.1"),
                                                            folder.File("SET.2"), "", "", "", ""}));
    EXPECT_EQ(events.calls.size(), 7u);
}

// The header is split at commas. The third value is the branch count, which is added to the fixed
// 12 steps: 12 + 7 = 19. The spec names are the 14th to 19th values, and none in the taps place
// leaves that reader empty.
TEST(DAProjectTest, ClipProjectTakesItsProgressAndSpecNamesFromTheHeader) {
    TempFolder folder;
    writeSpecSet(folder.Path(), "CLIPSET");
    const auto path = folder.WriteText(
        "MAIN.@01",
        "00000,x,7,3,4,5,6,7,8,9,10,11,12,CLIPSET,CLIPSET,none,CLIPSET,CLIPSET,CLIPSET,35.5\r\n"
        "00001,0,1,0,0,0\r\n");
    DAProject project;
    RecordedEvents events;
    project.Advise(&events);
    project.Load(path);
    EXPECT_EQ(project.Name(), "MAIN01");
    ASSERT_FALSE(events.calls.empty());
    EXPECT_EQ(events.calls.front(), "SetProgressMax 19");
    EXPECT_EQ(events.calls.size(), 7u);
    EXPECT_EQ(filenames(project),
              (std::vector<std::string>{folder.File("CLIPSET.1"), folder.File("CLIPSET.2"), "",
                                        folder.File("CLIPSET.4"), folder.File("CLIPSET.5"),
                                        folder.File("CLIPSET.6")}));

    // A header that ends before the names leaves every reader empty.
    DAProject shortHeader;
    shortHeader.Load(folder.WriteText("SHORT.@01", "00000,x,3"));
    EXPECT_EQ(filenames(shortHeader), std::vector<std::string>(6));
}

// With 4 branches the total is 12 + 4 = 16, and the percentage is cut off, not rounded: three
// steps are 18.75 and show as 18, six are 37.5 and show as 37. Setting the total is what turns the
// status bar on.
TEST(DAProjectTest, ProgressOfAClipProjectReachesTheOpenProject) {
    TempFolder folder;
    writeSpecSet(folder.Path(), "SET");
    const auto path = folder.WriteText(
        "MAIN.@01", "00000,x,4,3,4,5,6,7,8,9,10,11,12,SET,SET,SET,SET,SET,SET\r\n");
    Workspace workspace;
    const auto open = workspace.ActiveProject();
    testing::EventRecorder recorder(open);
    DAProjectProgress progress(open);
    DAProject project;
    project.Advise(&progress);
    project.Load(path);
    // Six of sixteen steps: the spec files; the conversions and the branches count the rest.
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"StatusBar(True)", "StatusProgressUpdate(6)",
                                        "StatusProgressUpdate(12)", "StatusProgressUpdate(18)",
                                        "StatusProgressUpdate(25)", "StatusProgressUpdate(31)",
                                        "StatusProgressUpdate(37)"}));
}

// The header must start with 00000 and give a numeric branch count, and the extension decides how
// the file is read at all. Errors found by the project loader name it as their source, while a
// missing or empty file keeps the plain one.
TEST(DAProjectTest, ProjectFileFailuresReachTheCaller) {
    TempFolder folder;
    const struct {
        std::string path;
        std::uint32_t number;
        std::string description;
        std::string source;
    } cases[] = {
        {folder.WriteText("A.@01", "0000,x,7"), 0x800403E8, "Invalid file format",
         "Brannoc.DAProject.Load"},
        {folder.WriteText("B.@01", ""), 0x800403E8, "Invalid file format",
         "Brannoc.DAProject.Load"},
        {folder.WriteText("C.@01", "00000,x,seven"), 13, "Type mismatch", ""},
        {folder.WriteText("D.@01", "00000,x"), 0x800403E8,
         "Invalid file format: the header record has no branch count", "Brannoc.DAProject.Load"},
        {folder.WriteText("E.dsg", "00000,x,7"), 0x800403E8, "Unknown file type",
         "Brannoc.DAProject.Load"},
        {folder.WriteText("NOEXT", "00000,x,7"), 0x800403E8, "Unknown file type",
         "Brannoc.DAProject.Load"},
        {folder.File("MISSING.901"), 0x800403E8, "File does not exist.", "Brannoc"},
        {folder.File("MISSING.@01"), 0x800403E8, "File does not exist.", "Brannoc"},
        {folder.WriteText("EMPTY.901", ""), 0x800403E8,
         "File is empty: " + folder.File("EMPTY.901"), "Brannoc"},
    };
    for (const auto& tc : cases) {
        DAProject project;
        RecordedEvents events;
        project.Advise(&events);
        const auto error = CaughtError([&] { project.Load(tc.path); });
        EXPECT_EQ(error.Number(), tc.number) << tc.path;
        EXPECT_EQ(error.Description(), tc.description) << tc.path;
        // Rows without a source leave it unchecked.
        if (!tc.source.empty()) {
            EXPECT_EQ(error.Source(), tc.source) << tc.path;
        }
        EXPECT_EQ(project.Filename(), "") << tc.path;
        // Progress may start only once the project file has been accepted; otherwise a failed load
        // would leave a listener with a total that is never reached.
        EXPECT_TRUE(events.calls.empty()) << tc.path;
        EXPECT_EQ(project.Parameters().Filename(), "") << tc.path;
    }
}

}  // namespace
}  // namespace brannoc
