/*
 * Tests a project from its creation through property changes, clearing, progress, loading, saving
 * and importing, by comparing its values, the events it raises and the errors it throws.
 * ProjectTest gives each test a workspace with its project and a temporary folder; ProjectLoadTest
 * also replaces the project's storage with FakeDesignDB, which notes its calls and can be told to
 * fail. Tests create an EventRecorder after their preparation, so that just the events of the step
 * under test are compared. A failing call is checked through expectError, and several tests also
 * check what the failure left behind: the file name, the dirty flag, the key map and the log.
 */
#include <model/DAImport.h>
#include <model/DesignDB.h>
#include <model/Globals.h>

#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EventRecorder.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using testing::EventRecorder;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

// Runs the call and compares number, source and description exactly, since clients see all three.
// A call that returns normally is recorded as a failure and the test goes on; an exception of
// another type is not caught here and leaves the function.
void expectError(const std::function<void()>& call, std::uint32_t number, const std::string& source,
                 const std::string& description) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << std::hex << number;
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), number) << std::hex << e.Number();
        EXPECT_EQ(e.Source(), source);
        EXPECT_EQ(e.Description(), description);
    }
}

class ProjectTest : public ::testing::Test {
  protected:
    // The folder member is already initialised when this body runs. The destructor removes the
    // folder with whatever the test put into it.
    ProjectTest() { fs::create_directories(folder); }
    ~ProjectTest() override { fs::remove_all(folder); }
    // An existing file of the folder, for the loads that must find one.
    std::string file(const std::string& name) const {
        const auto path = folder / name;
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned. The single "x" matters to the load tests: it is no
        // database header, so the extension decides.
        std::ofstream(path) << "x";
        return path.string();
    }

    // Process id and test name together keep tests that run in parallel out of each other's
    // folders. The current test info is set here because the fixture is built while its test is
    // running.
    const fs::path folder = fs::temp_directory_path() /
                            ("brannoc-project-" + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
};

TEST_F(ProjectTest, ANewProjectIsAnEmptyDesignOfFiveFrequencies) {
    EXPECT_EQ(project->TapCutoff(), 8);
    EXPECT_FALSE(project->Dirty());
    EXPECT_EQ(project->File(), "");
    EXPECT_EQ(project->FileVersion(), "2.05.0207");
    EXPECT_EQ(Project::LibraryFileVersion(), "2.05.0207");
    EXPECT_EQ(project->Version(), "2.5.2.7");
    EXPECT_EQ(project->Status(), orvdStatusIdle);
    EXPECT_EQ(project->IOProgress(), 0.0f);
    EXPECT_EQ(project->Cost(), automation::Currency());
    EXPECT_TRUE(project->Tag().IsEmpty());
    EXPECT_TRUE(project->ExData().IsEmpty());
    for (const bool flag : {project->AutoCalc(), project->AutoDesign(), project->AutoEqualize(),
                            project->AutoPower(), project->AutoTap()}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(project->Name(), "");
    ASSERT_EQ(project->Frequencies()->Count(), 5);
    // The loop proves a frequency of 0 MHz with its four flags on, for each of the five counted
    // above.
    for (const auto& frequency : *project->Frequencies()) {
        EXPECT_EQ(frequency->MHz(), 0);
        EXPECT_TRUE(frequency->Forward() && frequency->Design() && frequency->Display() &&
                    frequency->Calculate());
    }
    ASSERT_NE(project->Settings(), nullptr);
    // The collections point back to the project that holds them;
    // ReleaseAllLeavesAKeptProjectWithoutItsCollections shows what remains when that tie is cut.
    EXPECT_EQ(project->Settings()->Project(), project);
    EXPECT_EQ(project->Frequencies()->Project(), project);
}

TEST_F(ProjectTest, InformationTextsAnnounceRealChangesAndMarkTheProjectDirty) {
    // Pairs each setter with its getter and the number its PropertyChange event carries, so a
    // setter wired to a neighbour's field or number fails in its own row.
    const struct {
        void (Project::*set)(const std::string&);
        const std::string& (Project::*get)() const;
        int id;
    } texts[] = {
        {&Project::SetAuthor, &Project::Author, 1},
        {&Project::SetComment, &Project::Comment, 2},
        {&Project::SetCompany, &Project::Company, 3},
        {&Project::SetLocation, &Project::Location, 4},
        {&Project::SetManager, &Project::Manager, 5},
        {&Project::SetName, &Project::Name, 6},
        {&Project::SetProjectCode, &Project::ProjectCode, 7},
        {&Project::SetSystem, &Project::System, 8},
    };
    EventRecorder recorder(project);
    for (const auto& t : texts) {
        recorder.Reset();
        // Lowered before the first set and again before the repeated one, so each check of the
        // flag speaks for a single call.
        project->SetDirty(false);
        ((*project).*t.set)("Main Street");
        EXPECT_EQ(((*project).*t.get)(), "Main Street");
        EXPECT_TRUE(project->Dirty());
        project->SetDirty(false);
        ((*project).*t.set)("Main Street");  // unchanged: nothing
        EXPECT_FALSE(project->Dirty());
        ((*project).*t.set)("MAIN STREET");  // letter case counts
        const std::string id = std::to_string(t.id);
        // Three sets give two events: the first text and the change to capitals are announced, the
        // repeat is not.
        EXPECT_EQ(recorder.Texts(),
                  (Texts{"PropertyChange(" + id + ")", "PropertyChange(" + id + ")"}));
    }
}

TEST_F(ProjectTest, SwitchesAnnounceRealChangesOnly) {
    // Number 3 is left out because AutoEqualize does not keep the value it is given; the next test
    // covers it.
    const struct {
        void (Project::*set)(bool);
        bool (Project::*get)() const;
        int id;
    } switches[] = {{&Project::SetAutoCalc, &Project::AutoCalc, 1},
                    {&Project::SetAutoDesign, &Project::AutoDesign, 2},
                    {&Project::SetAutoPower, &Project::AutoPower, 4},
                    {&Project::SetAutoTap, &Project::AutoTap, 5}};
    EventRecorder recorder(project);
    for (const auto& s : switches) {
        recorder.Reset();
        ((*project).*s.set)(true);
        ((*project).*s.set)(true);
        EXPECT_TRUE(((*project).*s.get)());
        ((*project).*s.set)(false);
        const std::string id = std::to_string(s.id);
        // Starting from false, the calls true, true, false make two changes and therefore two
        // events.
        EXPECT_EQ(recorder.Texts(),
                  (Texts{"RecalcAutoChange(" + id + ")", "RecalcAutoChange(" + id + ")"}));
    }
    // Unlike the information texts, the switches do not mark the project as changed.
    EXPECT_FALSE(project->Dirty());
}

TEST_F(ProjectTest, AutoEqualizeStaysOffWithoutALineEqualizerButAnnouncesEachTry) {
    EventRecorder recorder(project);
    // The setter compares with the stored value, which stays false. Both tries with true therefore
    // differ from it and are announced, while the false that follows equals it and is not.
    project->SetAutoEqualize(true);
    EXPECT_FALSE(project->AutoEqualize());
    project->SetAutoEqualize(true);
    project->SetAutoEqualize(false);  // equal to the stored value: nothing
    EXPECT_EQ(recorder.Texts(), (Texts{"RecalcAutoChange(3)", "RecalcAutoChange(3)"}));
}

TEST_F(ProjectTest, PlainValuesChangeSilently) {
    EventRecorder recorder(project);
    project->SetBranchDefaultName("Feeder");
    project->SetTapCutoff(12);
    project->SetDirty(true);
    project->SetFile("/plans/a.dsgn");
    project->SetFileVersion("2.04.0100");
    // Given as the integer 3 and read back below as a double.
    project->SetTag(3);
    EXPECT_EQ(project->BranchDefaultName(), "Feeder");
    EXPECT_EQ(project->TapCutoff(), 12);
    EXPECT_EQ(project->File(), "/plans/a.dsgn");
    EXPECT_EQ(project->FileVersion(), "2.04.0100");
    EXPECT_EQ(*project->Tag().Get<double>(), 3.0);
    EXPECT_TRUE(recorder.Texts().empty());
}

// A small object to store in the project's ExData, used directly below and as the result of
// FakeImport. Deriving from automation::Object lets a Variant carry it, and a dynamic cast gets it
// back.
struct Imported : automation::Object {
    std::string file;
};

TEST_F(ProjectTest, ExDataKeepsAnObjectByReference) {
    auto imported = std::make_shared<Imported>();
    project->SetExData(automation::Variant(imported));
    // Changed after it was handed over: the new text is visible through ExData just because the
    // project holds the same object and not a copy.
    imported->file = "net.912";
    const auto held = std::dynamic_pointer_cast<Imported>(project->ExData().AsObject());
    ASSERT_EQ(held, imported);
    EXPECT_EQ(held->file, "net.912");
}

TEST_F(ProjectTest, ClearRefillsTheDesignWithoutItsTextsAndKeepsTheProjectsOwnValues) {
    for (auto set : {&Project::SetAuthor, &Project::SetComment, &Project::SetCompany,
                     &Project::SetLocation, &Project::SetManager, &Project::SetName,
                     &Project::SetProjectCode, &Project::SetSystem}) {
        ((*project).*set)("FROM-A");
    }
    // From here to the Pedestal symbol, values are moved away from their defaults, so the checks
    // after Clear can tell what was reset from what was kept.
    project->SetAutoCalc(true);
    project->SetTapCutoff(3);
    project->SetFile("/plans/a.dsgn");
    project->SetFileVersion("2.04.0100");
    project->Frequencies()->Item(2)->SetMHz(550);
    project->Settings()->SetTapSelect(5, 8);
    // Holding the old collections keeps their memory in use, so a new one cannot happen to get the
    // same address and make the comparisons below misleading.
    const auto oldFrequencies = project->Frequencies();
    const auto oldSymbols = project->CadItems();
    project->CadItems()->Add("Pedestal");

    EventRecorder recorder(project);
    project->Clear();

    Texts expected;
    // Five rounds of four setting events make 20, and ProjectClear comes last as number 21. The
    // eight texts are emptied too, yet no PropertyChange event is expected for them.
    for (int i = 0; i < 5; ++i) {
        expected.insert(expected.end(), {"SettingChange(6)", "SettingChange(1)", "SettingChange(2)",
                                         "SettingChange(20)"});
    }
    expected.push_back("ProjectClear");
    EXPECT_EQ(recorder.Texts(), expected);
    EXPECT_NE(project->Frequencies(), oldFrequencies);
    EXPECT_EQ(project->Frequencies()->Count(), 5);
    ASSERT_NE(project->CadItems(), oldSymbols);
    // The Pedestal added before the clear is not counted, so the catalogue was rebuilt and not
    // carried over.
    EXPECT_EQ(project->CadItems()->Count(), 74) << "a fresh catalogue of the built-in symbols";
    EXPECT_EQ(project->CadItems()->Project(), project);
    EXPECT_EQ(project->CadItems()->Item("LE")->Project(), nullptr)
        << "built while the catalogue had no owner yet";
    EXPECT_EQ(project->CadItems()->Add("Pedestal")->Project(), project);
    EXPECT_EQ(project->Frequencies()->Item(2)->MHz(), 0);
    // Tap 5 had been set to 8 and is back at 5.
    EXPECT_EQ(project->Settings()->TapSelect(5), 5);
    EXPECT_EQ(project->File(), "");
    EXPECT_EQ(project->FileVersion(), "2.05.0207");
    EXPECT_FALSE(project->Dirty());
    for (auto get : {&Project::Author, &Project::Comment, &Project::Company, &Project::Location,
                     &Project::Manager, &Project::Name, &Project::ProjectCode, &Project::System}) {
        EXPECT_EQ(((*project).*get)(), "") << "the texts belong to the design cleared";
    }
    // The switches and the tap cutoff belong to the project and not to the design, so they
    // survive, while the file name and file version above went back to those of a new project.
    EXPECT_TRUE(project->AutoCalc());
    EXPECT_EQ(project->TapCutoff(), 3);
}

TEST_F(ProjectTest, ReleaseAllLeavesAKeptProjectWithoutItsCollections) {
    std::shared_ptr<Project> kept;
    std::shared_ptr<Settings> settings;
    {
        // The workspace ends with this block while the test still holds the project and its
        // settings, so both outlive their owner.
        Workspace own;
        kept = own.ActiveProject();
        settings = kept->Settings();
    }
    EXPECT_EQ(kept->Frequencies(), nullptr);
    EXPECT_EQ(kept->Settings(), nullptr);
    EXPECT_EQ(kept->CadItems(), nullptr);
    // The settings object lives on because the test holds it, but looking up a frequency needs
    // what was released, and must end in an ordinary error.
    expectError([&] { settings->Frequency(0); }, 91, "Brannoc.Settings",
                "Object variable or With block variable not set");
    EXPECT_EQ(settings->TapSelect(1), 1);  // its own values stay readable
}

// --- Status and progress -----------------------------------------------------------------------

TEST_F(ProjectTest, ProgressCountsWholePercentagesUpTo100) {
    EventRecorder recorder(project);
    // Setting a total shows the status bar. The percentages are cut and not rounded: 2 of 3 gives
    // 66, and the fourth step, at 133 percent, is reported as 100.
    project->SetProgressTotal(3);
    for (int i = 0; i < 4; ++i) {
        project->StatusProgressIncrement();
    }
    EXPECT_EQ(recorder.Texts(),
              (Texts{"StatusBar(True)", "StatusProgressUpdate(33)", "StatusProgressUpdate(66)",
                     "StatusProgressUpdate(100)", "StatusProgressUpdate(100)"}));
    EXPECT_FLOAT_EQ(project->IOProgress(), 4.0f / 3.0f);  // a fraction, not capped

    recorder.Reset();
    // The first text recorded is already a percentage, so no second StatusBar(True) was raised.
    // The count began again at zero: seven steps of 10 end at 70.
    project->SetProgressTotal(10);  // a new total while running only restarts the count
    for (int i = 0; i < 7; ++i) {
        project->StatusProgressIncrement();
    }
    EXPECT_EQ(recorder.Texts().back(), "StatusProgressUpdate(70)");
    EXPECT_EQ(recorder.Texts().front(), "StatusProgressUpdate(10)");

    recorder.Reset();
    // A total of zero ends the progress: the bar is hidden and the status returns to 0. A step
    // after that reports 0 percent and must not divide by the total.
    project->SetProgressTotal(0);
    project->StatusProgressIncrement();
    EXPECT_EQ(recorder.Texts(),
              (Texts{"StatusBar(False)", "StatusUpdate(0)", "StatusProgressUpdate(0)"}));
    EXPECT_EQ(project->IOProgress(), 0.0f);
}

TEST_F(ProjectTest, TheStatusIsAnnouncedOnEverySet) {
    EventRecorder recorder(project);
    // The setter does not compare with the old value, so the same status set twice gives two
    // events, both with the number 20.
    project->SetStatus(orvdStatusSaving);
    project->SetStatus(orvdStatusSaving);
    EXPECT_EQ(project->Status(), orvdStatusSaving);
    EXPECT_EQ(recorder.Texts(), (Texts{"StatusUpdate(20)", "StatusUpdate(20)"}));
}

TEST_F(ProjectTest, AFailingProgressHandlerIsLoggedAndNeverStopsTheCaller) {
    EventRecorder recorder(project);
    // Throws for the percentage event alone, so SetProgressTotal, which raises StatusBar, still
    // works normally.
    recorder.OnEvent = [](const auto& e) {
        if (e.name == "StatusProgressUpdate") {
            throw automation::Error(0x80041C00, "Client", "General failure");
        }
    };
    project->SetProgressTotal(2);
    // Opened just before the step, so that NewEntries returns what this one call logged.
    testing::LogTail log;
    EXPECT_NO_THROW(project->StatusProgressIncrement());
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 1u);
    // The entry names the project method that raised the event, while the number is the client's
    // own.
    EXPECT_EQ(entries[0].source, "Brannoc.Project.StatusProgressIncrement");
    EXPECT_EQ(entries[0].number, 0x80041C00u);
    // One step of two is counted although the handler threw.
    EXPECT_FLOAT_EQ(project->IOProgress(), 0.5f);
}

// --- Load and save -----------------------------------------------------------------------------

// A storage that records what the project hands it, and reports status the way a reader does.
class FakeDesignDB : public DesignDB {
  public:
    explicit FakeDesignDB(Project& project) : project_(project) {}
    // The append flag becomes part of the recorded text, so a test sees with one comparison which
    // reader was chosen, with which file and in which mode.
    void LoadDB(const std::string& file, bool append) override {
        called("LoadDB " + file + (append ? " append" : ""));
    }
    void LoadOldFormat(const std::string& file, bool append) override {
        called("LoadOldFormat " + file + (append ? " append" : ""));
    }
    void LoadSettingsDB(const std::string& file) override { called("LoadSettingsDB " + file); }
    void SaveNewDB(const std::string& file, const std::shared_ptr<Branch>& branch) override {
        called("SaveNewDB " + file + (branch ? " branch" : ""));
        // The project's Save relies on the storage to announce ProjectSave. The event comes after
        // called(), so a storage told to fail throws first and the event is never raised.
        project_.RaiseProjectSave(file);
    }

    std::vector<std::string> calls;
    // Tells whether the load key map existed during the latest call; each call sets it anew.
    bool keyMapSeen = false;
    // Run at the end of each recorded call when set; a test puts a throwing function here to make
    // the storage fail.
    std::function<void()> failWith;

  private:
    void called(std::string what) {
        // Recorded before a possible failure, so calls also shows the attempts that threw.
        calls.push_back(std::move(what));
        keyMapSeen = Globals::LoadKeyMap() != nullptr;
        if (failWith) {
            failWith();
        }
    }
    // A plain reference, since the project is handed this storage and shared pointers in both
    // directions could keep the two alive for good.
    Project& project_;
};

class ProjectLoadTest : public ProjectTest {
  protected:
    // The storage member is initialised before this body runs, so the project receives the
    // finished fake in place of the storage it was made with.
    ProjectLoadTest() { project->SetDesignDB(storage); }
    std::shared_ptr<FakeDesignDB> storage = std::make_shared<FakeDesignDB>(*project);
};

TEST_F(ProjectLoadTest, AMissingFileFailsBeforeAnythingHappens) {
    EventRecorder recorder(project);
    testing::LogTail log;
    expectError([&] { project->Load((folder / "none.dsgn").string()); }, 0x80041C0A,
                "Brannoc.Project.Load", "File does not exist");
    // A folder exists on disk but is no file, and must be refused with the same error as a missing
    // path.
    expectError([&] { project->Load(folder.string()); }, 0x80041C0A, "Brannoc.Project.Load",
                "File does not exist");
    // No event, no call to the storage and no log entry: the check for the file comes before the
    // load announces itself.
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_TRUE(storage->calls.empty());
    EXPECT_TRUE(log.NewEntries().empty());
}

TEST_F(ProjectLoadTest, TheExtensionChoosesTheReader) {
    // Only the last extension counts, as plan.v1.mdb shows, and a name without one goes to the
    // current reader.
    const struct {
        const char* name;
        bool append;
        const char* call;
    } cases[] = {
        {"old.des", false, "LoadOldFormat"},
        {"old.DES", false, "LoadDB"},  // only the exact lower-case extension is an older file
        {"plan.dsgn", true, "LoadDB"},
        {"plan.v1.mdb", false, "LoadDB"},
        {"noextension", false, "LoadDB"},
    };
    for (const auto& tc : cases) {
        storage->calls.clear();
        const std::string path = file(tc.name);
        project->Load(path, tc.append);
        EXPECT_EQ(storage->calls,
                  Texts{std::string(tc.call) + " " + path + (tc.append ? " append" : "")});
        // The key map exists while the reader runs and is gone when Load returns, so nothing from
        // one load can reach the next.
        EXPECT_TRUE(storage->keyMapSeen) << tc.name;
        EXPECT_EQ(Globals::LoadKeyMap(), nullptr);
    }
}

// Earlier releases saved designs under the older project's name: the bytes decide.
TEST_F(ProjectLoadTest, ADesignDatabaseUnderAnOlderNameLoadsAsADesign) {
    const std::string path = (folder / "saved.des").string();
    // The explicit length is needed because the text contains a zero byte, at which a plain C
    // string would end: 15 characters, the zero and "rest" make 20 bytes. Binary mode writes them
    // unchanged.
    std::ofstream(path, std::ios::binary) << std::string("SQLite format 3\0rest", 20);
    project->Load(path);
    EXPECT_EQ(storage->calls, Texts{"LoadDB " + path});
}

TEST_F(ProjectLoadTest, ALoadAnnouncesItselfAndTakesTheFile) {
    const std::string path = file("old.des");
    EventRecorder recorder(project);
    project->Load(path);
    // The fake raises nothing during a load, so these events come from the project.
    // StatusUpdate(11) belongs to the older format: the append and failure tests, which go through
    // LoadDB, do not expect it.
    EXPECT_EQ(recorder.Texts(),
              (Texts{"StatusBar(True)", "ProjectPreLoad(" + path + ")", "StatusUpdate(11)",
                     "ProjectLoad(" + path + ")", "StatusBar(False)", "StatusUpdate(0)"}));
    EXPECT_EQ(project->File(), path);
    EXPECT_FALSE(project->Dirty());
}

TEST_F(ProjectLoadTest, AnAppendKeepsTheProjectsFileAndMarksItDirty) {
    project->SetFile("/plans/main.dsgn");
    const std::string path = file("extra.dsgn");
    EventRecorder recorder(project);
    project->Load(path, true);
    // ProjectAppend names the file the project already had, while ProjectPreLoad names the one
    // being added.
    EXPECT_EQ(recorder.Texts(),
              (Texts{"StatusBar(True)", "ProjectPreLoad(" + path + ")",
                     "ProjectAppend(/plans/main.dsgn)", "StatusBar(False)", "StatusUpdate(0)"}));
    EXPECT_EQ(project->File(), "/plans/main.dsgn");
    EXPECT_TRUE(project->Dirty());
}

TEST_F(ProjectLoadTest, AFailedReadIsCleanedUpAndPassedOnUnderTheLoadsSource) {
    project->SetFile("/plans/main.dsgn");
    // Thrown by the fake in place of the reader's own error. Number and text must come out of Load
    // unchanged, while the source changes from the storage's to "Brannoc.Project.Load".
    storage->failWith = [] {
        throw automation::Error(0x80041C16, "Brannoc.DesignDB.LoadDB",
                                "An error occured while reading from the database");
    };
    const std::string path = file("broken.dsgn");
    EventRecorder recorder(project);
    expectError([&] { project->Load(path); }, 0x80041C16, "Brannoc.Project.Load",
                "An error occured while reading from the database");
    // The status is put back before the abort is announced, so a client that hears
    // ProjectLoadAbort finds the status bar already closed.
    EXPECT_EQ(recorder.Texts(), (Texts{"StatusBar(True)", "ProjectPreLoad(" + path + ")",
                                       "StatusBar(False)", "StatusUpdate(0)", "ProjectLoadAbort"}));
    // The key map must also go on the failing path, not just after a successful load.
    EXPECT_EQ(Globals::LoadKeyMap(), nullptr);
    EXPECT_EQ(project->File(), "/plans/main.dsgn");
    EXPECT_FALSE(project->Dirty());
}

TEST_F(ProjectTest, WithoutAStorageALoadOrSaveFailsAndNeverSucceeds) {
    // Every project is made with its storage; a client may still take it away.
    ASSERT_NE(project->DesignDB(), nullptr);
    project->SetDesignDB(nullptr);
    const std::string path = file("plan.dsgn");
    EventRecorder recorder(project);
    // The file exists, so the load gets past the check for it and fails at the absent storage,
    // which has its own error number.
    expectError([&] { project->Load(path); }, 0x80041C17, "Brannoc.Project.Load",
                "An error occured while attempting to load the project");
    EXPECT_EQ(recorder.Texts().back(), "ProjectLoadAbort");
    EXPECT_EQ(project->File(), "");

    recorder.Reset();
    // Opened after the failed load, so the single entry expected below belongs to the save.
    testing::LogTail log;
    expectError([&] { project->Save(path); }, 0x80041C18, "Brannoc.Project.Save",
                "An error occured while attempting to save the project");
    // A save raises no status bar events of its own, and ProjectSave is absent because no storage
    // was there to raise it.
    EXPECT_EQ(recorder.Texts(), (Texts{"ProjectPreSave(" + path + ")", "ProjectSaveAbort"}));
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, "EVENT");
    EXPECT_EQ(entries[0].source, "Brannoc.Project.Save");

    expectError([&] { project->LoadSettings(path); }, 0x80041C16, "Brannoc.Project.LoadSettings",
                "An error occured while reading from the database");
}

TEST_F(ProjectLoadTest, SaveHandsTheFileToTheStorage) {
    EventRecorder recorder(project);
    // The folder need not exist, because the fake records the path and writes nothing. No branch
    // is passed, so the recorded call does not end in " branch".
    project->Save("/plans/out.dsgn");
    EXPECT_EQ(storage->calls, Texts{"SaveNewDB /plans/out.dsgn"});
    EXPECT_EQ(recorder.Texts(),
              (Texts{"ProjectPreSave(/plans/out.dsgn)", "ProjectSave(/plans/out.dsgn)"}));
}

TEST_F(ProjectLoadTest, AFailedSaveIsAnnouncedAndTranslated) {
    storage->failWith = [] {
        throw automation::Error(75, "Brannoc.DesignDB.SaveNewDB", "Path/File access error");
    };
    EventRecorder recorder(project);
    // Number 75 and its text are replaced by the project's general save error, so a client does
    // not see the storage's own. ProjectSave is missing from the events because the fake threw
    // before raising it.
    expectError([&] { project->Save("/plans/out.dsgn"); }, 0x80041C18, "Brannoc.Project.Save",
                "An error occured while attempting to save the project");
    EXPECT_EQ(recorder.Texts(), (Texts{"ProjectPreSave(/plans/out.dsgn)", "ProjectSaveAbort"}));
}

TEST_F(ProjectLoadTest, SettingsComeFromADesignFileOrAnOlderEquipmentFile) {
    const std::string design = file("other.dsgn");
    EventRecorder recorder(project);
    project->LoadSettings(design);
    EXPECT_EQ(storage->calls, Texts{"LoadSettingsDB " + design});
    // Neither the opening of the status bar nor a pre-load event is expected here, just the
    // closing pair.
    EXPECT_EQ(recorder.Texts(), (Texts{"StatusBar(False)", "StatusUpdate(0)"}));

    // The older files are read by the device catalogue, which the design server does not hold
    // yet: the load fails rather than seem to succeed.
    storage->calls.clear();
    expectError([&] { project->LoadSettings(file("old.SPE")); }, 0x80041C16,
                "Brannoc.Project.LoadSettings", "An error occured while reading from the database");
    EXPECT_TRUE(storage->calls.empty());
    // Loading equipment ends in the same read error although the file exists.
    expectError([&] { project->LoadEquipment(file("eq.dsgn"), orvdLoadEquipmentMatchNames); },
                0x80041C16, "Brannoc.Project.LoadEquipment",
                "An error occured while reading from the database");

    // The design file that loaded above now meets a failing storage: error 5 must come out as the
    // general read error under the source of LoadSettings.
    storage->failWith = [] {
        throw automation::Error(5, "x", "Invalid procedure call or argument");
    };
    expectError([&] { project->LoadSettings(design); }, 0x80041C16, "Brannoc.Project.LoadSettings",
                "An error occured while reading from the database");
}

// An importer that fills a little of the project, as the real one does, and hands back its
// own project object.
class FakeImport : public DAImport {
  public:
    // The project gets the importer as a unique pointer from the factory, so the test cannot ask
    // it afterwards. It writes into the test's own list, which must outlive it.
    explicit FakeImport(std::vector<std::string>& calls) : calls_(calls) {}
    automation::Variant Import(const std::shared_ptr<Project>& project,
                               const std::string& file) override {
        calls_.push_back("Import " + file);
        // Raises SettingChange(5), which the import test finds among the last events. Item 0 is
        // there to be changed because the project was cleared and refilled with its frequencies
        // beforehand.
        project->Frequencies()->Item(0)->SetLabel("High");
        auto imported = std::make_shared<Imported>();
        imported->file = file;
        return automation::Variant(std::shared_ptr<automation::Object>(imported));
    }

  private:
    std::vector<std::string>& calls_;
};

TEST_F(ProjectLoadTest, AnImportStartsFromAClearedProjectAndKeepsItsResult) {
    std::vector<std::string> calls;
    project->SetDAImportFactory([&] { return std::make_unique<FakeImport>(calls); });
    project->SetFile("/plans/main.dsgn");
    // Appending an import would change the design's frequencies and settings: refused untouched.
    const std::string clip = file("clip.@01");
    // Refused before the factory's importer runs: its call list stays empty and the project keeps
    // its file.
    expectError([&] { project->Load(clip, true); }, 0x80041C17, "Brannoc.Project.Load",
                "Another vendor's project cannot be appended to a design; open it on its own "
                "instead");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(project->File(), "/plans/main.dsgn");

    const std::string path = file("net.912");
    EventRecorder recorder(project);
    project->Load(path);

    EXPECT_EQ(calls, Texts{"Import " + path});
    const auto imported = std::dynamic_pointer_cast<Imported>(project->ExData().AsObject());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->file, path);
    EXPECT_TRUE(project->Dirty());  // an import is in no design file yet
    const Texts texts = recorder.Texts();
    // Guards the indexing from both ends below. The middle of the list, where the events of Clear
    // stand, is not fixed in position.
    ASSERT_GE(texts.size(), 6u);
    // Follows StatusBar(True) and ProjectPreLoad, at the place where the older design format
    // reports 11.
    EXPECT_EQ(texts[2], "StatusUpdate(14)");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ProjectClear"), texts.end());
    // The project takes the import's folder and name but the design extension, so net.912 becomes
    // net.dsgn and ProjectLoad carries the new name.
    EXPECT_EQ(project->File(), (folder / "net.dsgn").string());
    EXPECT_EQ(texts[texts.size() - 3], "ProjectLoad(" + (folder / "net.dsgn").string() + ")");
    // Read from the end, the order is status reset, status bar closed, ProjectLoad, DevicesLoad
    // and then the importer's label change, so clients are told of the devices after the import
    // has filled the project and before the load is announced.
    EXPECT_EQ(texts[texts.size() - 5], "SettingChange(5)");
    EXPECT_EQ(texts[texts.size() - 4], "DevicesLoad");
    EXPECT_TRUE(storage->calls.empty());
}

TEST_F(ProjectTest, AnImportWithoutAnImporterFails) {
    // Takes away the project's importer factory. The file itself exists, so the failure is the
    // general load error and not "File does not exist".
    project->SetDAImportFactory(nullptr);
    expectError([&] { project->Load(file("net.912")); }, 0x80041C17, "Brannoc.Project.Load",
                "An error occured while attempting to load the project");
}

// --- Calculation -------------------------------------------------------------------------------

TEST_F(ProjectTest, RecalcOfAProjectWithoutBranchesRaisesNothing) {
    EventRecorder recorder(project);
    project->Recalc();
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(ProjectTest, RecalcPowerWithoutAnItemIsAnInvalidUse) {
    // The expected source names Recalc with "(Passed)" and not RecalcPower; clients that compare
    // sources see this text.
    expectError([&] { project->RecalcPower(nullptr); }, 0x80041C0B,
                "Brannoc.Project.Recalc (Passed)", "Invalid use of method");
}

}  // namespace
}  // namespace brannoc
