/*
 * Runs imports of the other vendor's projects, nearly all through Project::Load, and checks what
 * reaches the project. A test writes spec files and a project file into a temporary folder, loads
 * the project file, and reads the outcome back from the project, from ImportedDAProject, from the
 * recorded events and from the log. Log tails, event recorders and copies of earlier settings are
 * set up before the load, since they serve to show what the load changed. The refusal tests also
 * check that the open design is left as it was.
 */
#include <import/DAImporter.h>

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
using testing::CaughtError;
using testing::DABinaryProject;
using testing::DAClipHeader;
using testing::DASpecSet;
using testing::Dec;
using testing::EventRecorder;
using testing::LogTail;
using testing::TempFolder;
using Texts = std::vector<std::string>;

// The member order matters: `project` is initialised from `workspace`, so it has to come after it.
// `folder` comes first and is therefore destroyed last, once the project and workspace members are
// gone.
class DAImportTest : public ::testing::Test {
  protected:
    // Writes the spec set and a binary project naming it; returns the project's path.
    std::string binaryProject(const DASpecSet& specs, const std::vector<int>& missing = {}) {
        // The project stores the bare name NORTH without a folder, so the import has to look for
        // NORTH.1 and the others beside the project file. Kinds listed in `missing` are not
        // written.
        specs.WriteTo(folder.Path(), "NORTH", missing);
        return folder.Write("MAIN.901", DABinaryProject("NORTH"));
    }
    // Keeps only the descriptions logged under `source`, in log order. Comparing the whole list
    // with the expected texts therefore also catches an extra or repeated entry.
    std::vector<std::string> logged(const LogTail& tail, const std::string& source) const {
        std::vector<std::string> descriptions;
        for (const auto& entry : tail.NewEntries()) {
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

TEST_F(DAImportTest, TheFirstFourFrequenciesTakeTheOtherVendorsOrder) {
    project->Load(binaryProject(DASpecSet()));

    struct Expected {
        std::int32_t mhz;
        const char* label;
        bool forward;
    };
    // The MHz value equals the index here, and only the first two frequencies run forward.
    const Expected expected[] = {
        {0, "High", true}, {1, "Low", true}, {2, "RHigh", false}, {3, "RLow", false}};
    for (int i = 0; i < 4; ++i) {
        const auto frequency = project->Frequencies()->Item(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(frequency->MHz(), expected[i].mhz);
        EXPECT_EQ(frequency->Label(), expected[i].label);
        EXPECT_EQ(frequency->Forward(), expected[i].forward);
        EXPECT_TRUE(frequency->Calculate());
        EXPECT_TRUE(frequency->Display());
        EXPECT_TRUE(frequency->Design());
    }
    // The fifth frequency is the first one the import does not fill: it is not calculated, has no
    // label and counts as forward.
    const auto unused = project->Frequencies()->Item(4);
    EXPECT_FALSE(unused->Calculate());
    EXPECT_EQ(unused->Label(), "");
    EXPECT_TRUE(unused->Forward());
}

TEST_F(DAImportTest, TheImportedProjectStaysInExDataWithTypedAccess) {
    EXPECT_EQ(ImportedDAProject(*project), nullptr);
    const std::string path = binaryProject(DASpecSet());
    project->Load(path);

    const auto imported = ImportedDAProject(*project);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->Filename(), path);
    EXPECT_EQ(imported->Parameters().Filename(), folder.File("NORTH.1"));

    // Other data in the same slot must give null from the typed accessor, not a wrongly typed
    // project.
    project->SetExData(automation::Variant("text"));
    EXPECT_EQ(ImportedDAProject(*project), nullptr);
}

// The new name swaps the extension of MAIN.901 for dsgn and keeps the folder. The project is dirty
// because that file does not exist yet.
TEST_F(DAImportTest, AnImportedDesignIsUnsavedUnderItsDesignFileName) {
    const std::string path = binaryProject(DASpecSet());
    project->Load(path);
    EXPECT_TRUE(project->Dirty());
    EXPECT_EQ(project->File(), folder.File("MAIN.dsgn"));
    // Nothing is written until the designer saves.
    EXPECT_FALSE(std::filesystem::exists(folder.File("MAIN.dsgn")));
}

// The Windows program found its spec files whatever the letter case, in every script: a spec set
// named "SÜD" in the project (Windows-1252) finds the files süd.1 to süd.6 as "SOUTH" finds
// south.1 to south.6, and brings in the same devices.
TEST_F(DAImportTest, ASpecSetFindsItsFilesWhateverTheirLetterCaseInAnyScript) {
    // The stored names are split after the bytes DC and FC because a hex escape takes in every hex
    // digit that follows, and the letter D is one. The R after C5 is not, so that name stays
    // whole.
    const struct {
        std::string stored;  // as the project file holds it
        const char* onDisk;
    } cases[] = {
        {"SOUTH", "south"},
        {"S\xDC"
         "D",
         "s\u00FCd"},
        {"s\xFC"
         "d",
         "S\u00DCD"},
        {"\xC5RHUS", "\u00E5rhus"},
    };
    // Stays negative until the first case has set the device count that the later cases must
    // match.
    std::int32_t devices = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        // A new folder for each case keeps the match unique: the second and third cases differ
        // only in letter case, so in a shared folder either set could answer for the other.
        TempFolder files;
        // The terminator and the power supply come from the parameters file and the splitter from
        // the couplers file, so the device count depends on more than one spec file being found.
        DASpecSet()
            .TerminatorPartNum("TERM-75")
            .PowerSupply(1, "PS-60", 60, 15, 100)
            .Coupler(1, "SPLIT2", 2, {3.5, 3.6, 3.7, 3.8}, {3.5, 3.4, 3.3, 3.2})
            .WriteTo(files.Path(), c.onDisk);
        Workspace own;
        const auto imported = own.ActiveProject();
        imported->Load(files.Write("MAIN.901", DABinaryProject(c.stored)));
        const auto da = ImportedDAProject(*imported);
        ASSERT_NE(da, nullptr);
        // The reported paths must carry the spelling found on disk, not the one stored in the
        // project.
        for (const std::string& file :
             {da->Parameters().Filename(), da->Actives().Filename(), da->Taps().Filename(),
              da->Couplers().Filename(), da->Cables().Filename(), da->Pricing().Filename()})
            EXPECT_EQ(std::filesystem::path(file).stem().string(), c.onDisk);
        if (devices < 0)
            devices = imported->Devices()->Count();
        // Without this check, imports that all found nothing would agree with each other and pass.
        EXPECT_GT(devices, 0);
        EXPECT_EQ(imported->Devices()->Count(), devices);
    }
}

// An import brings its own frequencies, settings and catalogue; appended to a design it would
// change that design's meaning, so it is refused before anything changes.
TEST_F(DAImportTest, AnAppendOfAnotherVendorsProjectIsRefusedAndKeepsTheDesign) {
    const std::string path = binaryProject(DASpecSet());
    project->SetName("Kept");
    const auto branch = project->Branches()->Add();
    // Cleared after the setup, so that a dirty flag at the end could only come from the refused
    // load. The recorder is attached afterwards for the same reason and must stay empty.
    project->SetDirty(false);
    EventRecorder recorder(project);
    try {
        project->Load(path, true);
        ADD_FAILURE() << "appended";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 0x80041C17u);
        EXPECT_EQ(e.Source(), "Brannoc.Project.Load");
    }
    EXPECT_EQ(recorder.Texts(), Texts{});
    EXPECT_EQ(project->Name(), "Kept");
    ASSERT_EQ(project->Branches()->Count(), 1);
    // Compares the pointers: the branch must be the same object, not an equal copy that was put
    // back.
    EXPECT_EQ(project->Branches()->Item(1), branch);
    EXPECT_FALSE(project->Dirty());
}

// A design inserted into an imported one brings device names the imported catalogue does not
// hold; each of its items keeps what it names, never another device its code would find.
TEST_F(DAImportTest, ADesignInsertedIntoAnImportedOneKeepsTheDevicesItNames) {
    // Adds a device together with the key code by which the items typed below refer to it.
    const auto add = [&](const char* name, orvdDeviceTypeEnum type, std::int16_t code) {
        const auto device = project->Devices()->Add(name, type);
        device->SetKeyinCode(code);
        return device;
    };
    add("Amp 10", orvdDeviceTypeActive, 10);
    add("Cable 7", orvdDeviceTypeCable, 7);
    const auto tap = add("Tap 8-26", orvdDeviceTypeTap, 826);
    tap->SetNumberOfPorts(8);
    tap->SetAutoPick(true);
    project->Devices()->SortTaps();
    const auto sample = project->Branches()->Add();
    sample->SetName("Main Street");
    // The number after the dot names the device by its key code. The part before it is the length
    // for the cable, 150, and the drop count for the tap, 8, as the last checks confirm.
    for (const char* code : {"*10.1", "150.7", "-8.826"}) {
        sample->AddItem(code);
    }
    const std::string design = folder.File("Sample.dsgn");
    project->Save(design);

    // The imported catalogue gets a tap, a cable and an active of its own, so each inserted item
    // meets a device of its type that it must not take.
    DASpecSet specs;
    specs.TapID(1, 20).Tap(3, 1, "TA8-20", {20, 20, 20, 20}, {1, 1, 1, 1});
    specs.Cable(1, "QR-540", 1, {1.5, 1, 0.5, 0.4})
        .Active(1, "LE-A", "R", {}, {46, 42, 30, 29}, 60, 0.5);
    project->Load(binaryProject(specs));
    // Appending is allowed in this direction: the file is a design, and the imported project is
    // the one already open.
    project->Load(design, true);

    const auto inserted = project->Branches()->Item(project->Branches()->Count());
    ASSERT_EQ(inserted->Name(), "Main Street");
    ASSERT_EQ(inserted->ItemCount(), 3);
    Texts devices;
    for (const auto& item : *inserted) {
        devices.push_back(item->Device() ? item->Device()->Name() : "(none)");
    }
    EXPECT_EQ(devices, (Texts{"(none)", "(none)", "(none)"}));
    EXPECT_EQ(inserted->Item(1)->DeviceName(), "Amp 10");
    EXPECT_EQ(inserted->Item(3)->KeyinCode(), "-8.826");
    // The count covers the whole project, so the three inserted items are the only ones without a
    // device.
    EXPECT_EQ(project->ItemsWithoutDevice(), 3);
    EXPECT_EQ(inserted->Item(2)->CableLength(), 150);
    EXPECT_EQ(inserted->Item(3)->DropCount(), 8);
}

TEST_F(DAImportTest, ParametersBecomeTheTapSettings) {
    DASpecSet specs;
    for (int n = 1; n <= 32; ++n) {
        specs.MinPortsForDrops(n, static_cast<std::uint8_t>(n <= 2 ? 2 : n <= 4 ? 4 : 8));
    }
    // The second test signal is a decoy: its 99s must not show up anywhere. The window is added to
    // the first signal to give the upper limits, so 12 and 6 make 18, and 31 and 3.25 make 34.25.
    specs
        .MinPortsForDrops(5, 0)  // refused: the entry keeps its value
        .MaxCrossover(2.5)
        .TestSignal(1, {12, 10, 30, 31})
        .TestSignal(2, {99, 99, 99, 99})
        .TapWindow({6, 5.5, 4, 3.25});
    // Read before the load, because entry 5 is refused and entry 33 lies beyond the 32 drop counts
    // written to the file; both must keep these values.
    const auto settings = project->Settings();
    const std::int16_t kept5 = settings->TapSelect(5);
    const std::int16_t kept33 = settings->TapSelect(33);
    LogTail tail;
    project->Load(binaryProject(specs));

    const auto s = project->Settings();
    EXPECT_EQ(s->TapSelect(1), 2);
    EXPECT_EQ(s->TapSelect(4), 4);
    EXPECT_EQ(s->TapSelect(5), kept5);
    // Entry 6 and those after it are still imported, so one refused value does not stop the loop;
    // it leaves a single log entry.
    EXPECT_EQ(s->TapSelect(6), 8);
    EXPECT_EQ(s->TapSelect(32), 8);
    EXPECT_EQ(s->TapSelect(33), kept33);
    EXPECT_EQ(s->LineEQTriggerTilt(), Dec(2.5));
    const double minLevels[] = {12, 10, 30, 31};
    const double maxLevels[] = {18, 15.5, 34, 34.25};
    for (std::int16_t f = 0; f < 4; ++f) {
        EXPECT_EQ(s->TapMinLevel(f), Dec(minLevels[f])) << f;
        EXPECT_EQ(s->TapMaxLevel(f), Dec(maxLevels[f])) << f;
    }
    EXPECT_EQ(logged(tail, "Brannoc.DAImport.DoConvertParameters"),
              Texts{"Invalid property value"});
}

TEST_F(DAImportTest, WithoutAParametersFileTheClearedSettingsStay) {
    DASpecSet specs;
    // These values would show in the settings if the import read them from somewhere, but file
    // kind 1 is left out below.
    specs.MaxCrossover(2.5).TestSignal(1, {12, 10, 30, 31}).MinPortsForDrops(1, 8);
    const auto before = project->Settings();
    const std::int16_t tapSelect1 = before->TapSelect(1);
    const Currency tilt = before->LineEQTriggerTilt();
    LogTail tail;
    project->Load(binaryProject(specs, {1}));

    const auto s = project->Settings();
    EXPECT_EQ(s->TapSelect(1), tapSelect1);
    EXPECT_EQ(s->LineEQTriggerTilt(), tilt);
    // The level is zero, not the 12 given to the spec set.
    EXPECT_EQ(s->TapMinLevel(0), Currency());
    EXPECT_EQ(logged(tail, "Brannoc.DAImport.DoConvert"),
              Texts{"No parameters spec file was read, so none of its data was imported."});
}

TEST_F(DAImportTest, AFailureReachesTheLoadThroughTheImport) {
    // The only line begins with 00001 where the fixture's clip header begins with 00000, and it
    // ends after three fields.
    const std::string path = folder.WriteText("CLIP.@01", "00001,0,0\r\n");
    LogTail tail;
    EventRecorder recorder(project);
    const auto error = CaughtError([&] { project->Load(path); });
    EXPECT_EQ(error.Number(), 0x800403E8u);
    // The caller sees the load as the source, while the log entry checked below names the import
    // step. The description is the same in both.
    EXPECT_EQ(error.Source(), "Brannoc.Project.Load");
    EXPECT_EQ(error.Description(), "Invalid file format");
    // No project file at all: refused before the clients hear of a load.
    EXPECT_EQ(recorder.Texts(), Texts{});
    EXPECT_EQ(logged(tail, "Brannoc.DAImport.Import"), Texts{"Invalid file format"});
    EXPECT_FALSE(project->Dirty());
}

TEST_F(DAImportTest, AFileThatIsNoProjectIsRefusedAndTheOpenDesignStays) {
    project->Branches()->Add()->SetName("Kept");
    // Set on purpose, so that a refused load which cleared the flag would be noticed.
    project->SetDirty(true);
    EventRecorder recorder(project);
    const struct {
        const char* name;
        const char* text;
        const char* description;
    } cases[] = {
        {"MAIN.901", "one line of text\n",
         "Invalid file format: the file is too short to be a project file"},
        {"MAIN.902", "", "File is empty: "},
        {"CLIP.@02", "text,without,a,header\r\n", "Invalid file format"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.WriteText(c.name, c.text);
        const auto error = CaughtError([&] { project->Load(path); });
        EXPECT_EQ(error.Source(), "Brannoc.Project.Load") << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It is needed because the message for an empty file goes on with the path.
        EXPECT_EQ(error.Description().rfind(c.description, 0), 0u) << error.Description();
        EXPECT_EQ(project->Branches()->Count(), 1) << c.name;
        EXPECT_EQ(project->Branches()->Item(1)->Name(), "Kept");
        EXPECT_TRUE(project->Dirty());
    }
    // Checked once after the loop, so none of the three refused loads may have raised an event.
    EXPECT_EQ(recorder.Texts(), Texts{});
}

TEST_F(DAImportTest, ImportingAFileOfAnotherKindIsAnUnknownFileType) {
    // Calls the importer directly, without Project::Load, to see the error as the importer raises
    // it: its source ends in (Passed), while the log entry has the plain name.
    DAImporter importer;
    LogTail tail;
    const auto error =
        CaughtError([&] { importer.Import(project, folder.WriteText("MAIN.txt", "x")); });
    EXPECT_EQ(error.Number(), 0x800403E8u);
    EXPECT_EQ(error.Source(), "Brannoc.DAImport.Import (Passed)");
    EXPECT_EQ(error.Description(), "Unknown file type");
    EXPECT_EQ(logged(tail, "Brannoc.DAImport.Import"), Texts{"Unknown file type"});
}

}  // namespace
}  // namespace brannoc
