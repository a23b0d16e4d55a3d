/*
 * Checks what a save writes and what it does to the files around it. The first tests set values in
 * the model, save, and read single cells back with SQL through cell(), which gives the text "NULL"
 * for a null. The later ones look at the folder: a save builds the new design under a temporary
 * name beside the target and renames it into place, so links, mode and group have to be carried
 * over and leftovers of earlier saves cleared away. Where a save must fail, the tests compare the
 * folder or the target's bytes with what was there before and check the error, and some also the
 * log.
 */
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <storage/DesignSchema.h>
#include <storage/ReplacementFile.h>
#include <zemtra/tests/KeptFileCases.h>

#include "DesignFileFixture.h"
#include "EventRecorder.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

// Adds a reader that returns a file's bytes unchanged. For a file that cannot be opened it returns
// an empty text, so compare its result with contents known not to be empty.
class DesignDBSaveTest : public testing::DesignFileFixture {
  protected:
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(DesignDBSaveTest, TheProjectRecordHoldsTheTextsAndNullForEmptyOnes) {
    project->SetName("Riverside");
    project->SetAuthor("J. Doe");
    // The leading zeros make a conversion visible: a column with numeric affinity would store 12.
    project->SetComment("0012");
    const std::string file = path("plan.dsgn");
    project->Save(file);

    EXPECT_EQ(cell(file, "SELECT DesignName FROM Design"), "Riverside");
    EXPECT_EQ(cell(file, "SELECT Author FROM Design"), "J. Doe");
    // A comment of digits stays text: the Memo columns have text affinity.
    EXPECT_EQ(cell(file, "SELECT typeof(Comment) || ':' || Comment FROM Design"), "text:0012");
    EXPECT_EQ(cell(file, "SELECT DesignVersion FROM Design"), "2.05.0207");
    // These texts were not set, and each must be stored as NULL rather than as an empty string.
    for (const char* empty : {"Company", "Location", "Manager", "ProjectCode", "System"}) {
        EXPECT_EQ(cell(file, std::string("SELECT ") + empty + " FROM Design"), "NULL") << empty;
    }
    // The project and its settings are one record each, whereas symbols have a row apiece, also in
    // a design where the user added none.
    EXPECT_EQ(cell(file, "SELECT COUNT(*) FROM Design"), "1");
    EXPECT_EQ(cell(file, "SELECT COUNT(*) FROM Settings"), "1");
    EXPECT_EQ(cell(file, "SELECT COUNT(*) FROM CadItem"),
              std::to_string(project->CadItems()->Count()));
}

// Flags have two encodings in the same table: the calculate columns hold the texts True and False,
// the forward and display columns 1 and 0. The loader relies on this, so a change here would make
// existing files read differently.
TEST_F(DesignDBSaveTest, SettingsAreStoredWithTheirEncodings) {
    auto settings = project->Settings();
    auto frequencies = project->Frequencies();
    frequencies->Item(0)->SetMHz(550);
    frequencies->Item(0)->SetLabel("High");
    frequencies->Item(1)->SetCalculate(false);
    frequencies->Item(2)->SetForward(false);
    settings->SetTapMaxLevel(0, automation::Currency::FromRaw(123456));  // 12.3456
    settings->SetLineEQTriggerTilt(automation::Currency::FromRaw(-15000));
    settings->SetTapSelect(3, 4);
    settings->SetDisplayPowering(true);
    settings->SetLevelUnits(orvdLevelUnitsdBuV);
    const std::string file = path("plan.dsgn");
    project->Save(file);

    EXPECT_EQ(cell(file, "SELECT Frequency00 FROM Settings"), "550");
    EXPECT_EQ(cell(file, "SELECT FrequencyLabel00 FROM Settings"), "High");
    EXPECT_EQ(cell(file, "SELECT FrequencyLabel01 FROM Settings"), "NULL");
    EXPECT_EQ(cell(file, "SELECT CalculateFrequency00 FROM Settings"), "True");
    EXPECT_EQ(cell(file, "SELECT CalculateFrequency01 FROM Settings"), "False");
    EXPECT_EQ(cell(file, "SELECT FrequencyForward02 FROM Settings"), "0");
    EXPECT_EQ(cell(file, "SELECT DisplayPowering FROM Settings"), "1");
    EXPECT_EQ(cell(file, "SELECT LevelUnit FROM Settings"), "2");
    EXPECT_EQ(cell(file, "SELECT TapSelect3 FROM Settings"), "4");
    // Single columns hold the value rounded to single precision.
    sqlite::Database db(file, sqlite::Database::Mode::ReadOnly);
    // Read as a double because a text form could hide the rounding. 12.3456f widened to double is
    // the very number a single-precision value becomes in the file, so exact equality is right
    // here, while the double 12.3456 would not match.
    auto tap = db.Prepare("SELECT TapMaxLevel00 FROM Settings");
    ASSERT_TRUE(tap.Step());
    EXPECT_EQ(tap.Double(0), static_cast<double>(12.3456f));
    // -1.5 has an exact binary form, so here the text can be compared directly.
    EXPECT_EQ(cell(file, "SELECT LineEQTriggerTilt FROM Settings"), "-1.5");
}

// Compares the entire event list, so an added, missing or moved event fails the test. The five
// progress steps come between the opening and the closing of the status bar, StatusUpdate(0) is
// raised twice, and ProjectSave follows when all is done.
TEST_F(DesignDBSaveTest, ASaveReportsItsStepsAndMakesTheProjectClean) {
    project->SetName("Riverside");
    // Without this, the check for a clean project at the end would also pass if SetName had not
    // marked it as changed.
    ASSERT_TRUE(project->Dirty());
    const std::string file = path("plan.dsgn");
    testing::EventRecorder recorder(project);
    project->Save(file);

    EXPECT_EQ(
        recorder.Texts(),
        (Texts{"ProjectPreSave(" + file + ")", "StatusUpdate(20)", "StatusBar(True)",
               "StatusProgressUpdate(20)", "StatusProgressUpdate(40)", "StatusProgressUpdate(60)",
               "StatusProgressUpdate(80)", "StatusProgressUpdate(100)", "StatusBar(False)",
               "StatusUpdate(0)", "StatusUpdate(0)", "ProjectSave(" + file + ")"}));
    EXPECT_FALSE(project->Dirty());
    EXPECT_EQ(project->File(), file);
    // Nothing else in the folder: the temporary file and any journal are gone.
    EXPECT_EQ(folderEntries(), Texts{"plan.dsgn"});
}

// The trailing "$" in the name is what makes this an auto-save. It reports 21 where an ordinary
// save reports 20, and the project does not take the name over as its file, so File() stays empty.
TEST_F(DesignDBSaveTest, AnAutoSaveCleansTheProjectButKeepsItsFile) {
    project->SetName("Riverside");
    const std::string file = path("plan.dsgn$");
    testing::EventRecorder recorder(project);
    project->Save(file);
    EXPECT_EQ(recorder.Texts()[1], "StatusUpdate(21)");
    EXPECT_EQ(recorder.Texts().back(), "ProjectSave(" + file + ")");
    EXPECT_FALSE(project->Dirty());
    EXPECT_EQ(project->File(), "");
    EXPECT_TRUE(fs::exists(file));
}

// No extension is added or changed. The last two names differ in case only and must end up as two
// files, so the test needs a file system that tells case apart; in the sorted listing capitals
// come first.
TEST_F(DesignDBSaveTest, TheNameIsUsedAsGiven) {
    for (const char* name : {"plan", "plan.mdb", "plan.MDB"}) {
        project->Save(path(name));
        EXPECT_EQ(cell(path(name), "SELECT COUNT(*) FROM Design"), "1") << name;
    }
    EXPECT_EQ(folderEntries(), (Texts{"plan", "plan.MDB", "plan.mdb"}));
}

TEST_F(DesignDBSaveTest, SavingOntoADesignReplacesItAndKeepsItsPermissions) {
    const std::string file = path("plan.dsgn");
    project->SetName("First");
    project->Save(file);
    // Mode 0640. The saved design is a new file renamed over the old one, so this mode survives
    // only if the save copies it.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    project->SetName("Second");
    project->Save(file);
    EXPECT_EQ(cell(file, "SELECT DesignName FROM Design"), "Second");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folderEntries(), Texts{"plan.dsgn"});
}

// Saves killed before they ended leave their temporary files; the next save of the same design
// removes them, and nothing else: not a save's that still runs (it holds a lock), not the whole
// new design of one killed before its rename (the only copy of it, for the next open to keep and
// tell), not another design's, not rsync's (the same "." + name + "." and six letters and digits)
// nor a user's file of that shape, and nothing of our name that this user's saves cannot have
// left.
TEST_F(DesignDBSaveTest, ASaveRemovesTheLeftoverTemporariesOfItsOwnTargetOnly) {
    const std::string file = path("plan.dsgn");
    // A temporary name is this prefix followed by sixteen lowercase hexadecimal digits, with
    // "-journal" after it for the journal.
    const std::string ours = ".plan.dsgn.orvane-save-";
    const std::string database = "SQLite format 3";
    // Saved under another name and removed again, just to get the bytes of a complete design.
    project->Save(path("whole.dsgn"));
    std::ifstream saved(path("whole.dsgn"), std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(saved), {}};
    fs::remove(path("whole.dsgn"));
    // Whole as SQLite reads it, but marked as a design still being built: cut short.
    std::string building = whole;
    // Writes the mark into bytes 68 to 71, the application ID in the header of an SQLite file,
    // high byte first: i = 0 takes the top eight bits (shift 24), i = 3 the lowest (shift 0).
    for (int i = 0; i < 4; ++i) {
        building[68 + i] = static_cast<char>(ReplacementFile::kBeingBuilt >> (24 - 8 * i));
    }
    // `removed` says whether the next save of plan.dsgn must delete the file. Those to go are a
    // database cut short, an empty file, a design still marked as being built, and journals, even
    // one whose database is gone. Those to stay either hold something worth keeping, a whole
    // design or a note, or miss the name pattern: capitals that are no hexadecimal digits, fifteen
    // digits instead of sixteen, another design's name, or a different prefix.
    const struct {
        std::string name;
        std::string bytes;
        bool removed;
    } files[] = {
        {ours + "0123456789abcdef", database + '\0' + "pages", true},
        {ours + "0123456789abcdef-journal", "journal", true},
        {ours + "00000000ffffffff", "", true},
        {ours + "aaaaaaaaaaaaaaaa", building, true},
        {ours + "bbbbbbbbbbbbbbbb", whole, false},
        {ours + "fedcba9876543210-journal", "orphan journal", true},
        {ours + "1111111111111111", "a note that is no design", false},
        {ours + "RUNNING000000000", database, false},
        {ours + "0123456789abcde", database, false},
        {".other.dsgn.orvane-save-0123456789abcdef", database, false},
        {".plan.dsgn.a1B2c3", database, false},
        {".plan.dsgn.backup", database, false},
        {"plan.dsgn.a1B2c3", "", false},
    };
    for (const auto& f : files) {
        std::ofstream(path(f.name), std::ios::binary) << f.bytes;
    }
    // Ours by its name, yet not this user's saves' own: one still running, one with a second
    // name, one that is a link, and (where the tests may give files away) another user's.
    const std::string running = ours + "2222222222222222";
    const std::string linked = ours + "3333333333333333";
    const std::string link = ours + "4444444444444444";
    const std::string others = ours + "5555555555555555";
    for (const auto& name : {running, linked, others}) {
        std::ofstream(path(name), std::ios::binary) << database;
    }
    // A second name raises the link count to two, which tells the save that somebody kept the file
    // on purpose.
    fs::create_hard_link(path(linked), path("kept by hand"));
    fs::create_symlink(path(".plan.dsgn.backup"), path(link));
    // Giving a file to another user takes root. For anyone else this file stays the user's own and
    // is removed like any leftover, which is why the expected list below names it only for root.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path(others).c_str(), 65534, 65534), 0);
    }
    // A flock belongs to the open file, not to the process, so the save meets this lock as if
    // another process held it, even though it runs in this one. The descriptor has to stay open
    // until Save returns, since closing it releases the lock.
    const int lock = ::open(path(running).c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    project->Save(file);
    ::close(lock);
    Texts expected{"kept by hand", "plan.dsgn", running, linked, link};
    if (::geteuid() == 0) {
        expected.push_back(others);
    }
    for (const auto& f : files) {
        if (!f.removed) {
            expected.push_back(f.name);
        }
    }
    // folderEntries() gives its names sorted, so the expected ones need the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(), expected);
}

// A design is a file of the user's like any other: saved through a link into a shared folder,
// under two names, or private, it stays as the user set it up and only its contents change.
TEST_F(DesignDBSaveTest, ASaveKeepsTheLinksAndModeTheUserGaveTheDesign) {
    // The helper sets up the kinds of file and calls the first function to save onto each. The
    // second tells it whether the bytes are a new design, by the header every SQLite database
    // starts with.
    project->SetName("Riverside");
    zemtra::testing::ExpectEveryKeptFileKept(
        "plan.dsgn", [&](const fs::path& file) { project->Save(file.string()); },
        [](const std::string& bytes) { return bytes.rfind("SQLite format 3", 0) == 0; });
}

// A design shared through its group stays the group's, whoever saves it.
TEST_F(DesignDBSaveTest, ASaveKeepsTheGroupOfTheDesign) {
    // The first call asks only for the number of groups, the second fills the list, and the resize
    // trims it to what was really returned. getgroups gives -1 on failure, which max turns into an
    // empty list instead of a huge size.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(
        std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    std::optional<gid_t> other;
    // Any group but the effective one will do, because a new file would normally get that one by
    // itself and the test would prove nothing.
    for (const gid_t group : groups) {
        if (group != ::getegid()) {
            other = group;
        }
    }
    // The administrator may give a file any group.
    if (!other && ::geteuid() == 0) {
        // Picks 100, or 101 if the process already runs as 100, so the two always differ.
        other = ::getegid() == 100 ? 101 : 100;
    }
    if (!other) {
        GTEST_SKIP() << "the user belongs to one group only, so no design can be shared through "
                        "another";
    }
    const std::string file = path("plan.dsgn");
    project->Save(file);
    // An owner of -1 leaves the owner as it is and changes the group alone.
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *other), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    project->SetName("Second");
    project->Save(file);
    struct stat saved {};
    ASSERT_EQ(::stat(file.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_gid, *other);
    // The mask drops the file type from st_mode but keeps the special bits, so a stray
    // set-group-ID bit would show as well.
    EXPECT_EQ(saved.st_mode & 07777, 0660u);
    EXPECT_EQ(cell(file, "SELECT DesignName FROM Design"), "Second");
}

// What is no plain file is not replaced by one: the save fails, says why, and the links and
// the pipe stay where they were.
TEST_F(DesignDBSaveTest, ASaveOntoALinkLoopOrAPipeIsRefusedWithTheReason) {
    // Each case puts something at plan.dsgn that is no plain file and names the reason the log
    // must give. Link targets are relative and so resolve from the link's own folder: a link
    // "plan.dsgn" to "plan.dsgn" leads to itself.
    const struct {
        const char* name;
        std::function<void()> setUp;
        const char* reason;
    } cases[] = {
        {"a link to itself", [&] { fs::create_symlink("plan.dsgn", path("plan.dsgn")); },
         "is a symbolic link that leads round in a loop"},
        {"two links to each other",
         [&] {
             fs::create_symlink("other.dsgn", path("plan.dsgn"));
             fs::create_symlink("plan.dsgn", path("other.dsgn"));
         },
         "is a symbolic link that leads round in a loop"},
        {"a named pipe", [&] { ::mkfifo(path("plan.dsgn").c_str(), 0666); },
         "is a named pipe, not a file"},
        {"a link to a folder",
         [&] {
             fs::create_directory(path("shared"));
             fs::create_symlink("shared", path("plan.dsgn"));
         },
         "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases all use the same name, so the folder is emptied before each one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.setUp();
        const std::vector<std::string> before = folderEntries();
        // symlink_status looks at the link itself and does not follow it, which also works for a
        // loop. The listing compares names only, so it would not notice a link replaced by a plain
        // file; this does.
        const bool wasLink = fs::is_symlink(fs::symlink_status(path("plan.dsgn")));
        testing::LogTail log;
        expectError([&] { project->Save(path("plan.dsgn")); }, 0x80041C18, "Brannoc.Project.Save");
        EXPECT_EQ(folderEntries(), before);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(path("plan.dsgn"))), wasLink);
        const auto entries = log.NewEntries();
        // The reason must come directly after the full path in one description, but any of the new
        // entries may hold it.
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
            return entry.description.find(path("plan.dsgn") + " " + c.reason) != std::string::npos;
        })) << "no log entry gives the reason";
    }
}

// A rename needs write permission on the folder, not on the file it replaces, so a read-only
// design is spared only because the save respects its mode. The project must also stay as it was:
// still changed, and without a file name.
TEST_F(DesignDBSaveTest, AFailedSaveKeepsThePreviousFileAndTheDirtyProject) {
    const std::string file = path("plan.dsgn");
    std::ofstream(file) << "the previous design";
    fs::permissions(file, fs::perms::owner_read);
    project->SetName("Riverside");
    testing::EventRecorder recorder(project);
    testing::LogTail log;

    expectError([&] { project->Save(file); }, 0x80041C18, "Brannoc.Project.Save");

    EXPECT_EQ(contents(file), "the previous design");
    EXPECT_EQ(folderEntries(), Texts{"plan.dsgn"});
    EXPECT_TRUE(project->Dirty());
    EXPECT_EQ(project->File(), "");
    const Texts events = recorder.Texts();
    // The same closing events as after a good save, except that ProjectSaveAbort takes the place
    // of ProjectSave, so listeners that opened a status display still see it closed.
    EXPECT_EQ(
        Texts(events.end() - 4, events.end()),
        (Texts{"StatusBar(False)", "StatusUpdate(0)", "StatusUpdate(0)", "ProjectSaveAbort"}));
    Texts sources;
    for (const auto& entry : log.NewEntries()) {
        sources.push_back(entry.source);
    }
    EXPECT_EQ(sources, (Texts{"Brannoc.DesignDB.SaveNewDB", "Brannoc.DesignDB.SaveNewDB",
                              "Brannoc.Project.Save"}));
}

// Here the failure comes in the middle of writing, not before it: some records are already in the
// temporary file when the duplicate key is refused. The earlier design must remain byte for byte,
// with no temporary left behind.
TEST_F(DesignDBSaveTest, ARecordTheFileRefusesFailsTheSave) {
    const std::string file = path("plan.dsgn");
    project->Save(file);
    const std::string before = contents(file);
    // Two symbols under one name: the second record breaks the table's key.
    project->CadItems()->Item(2)->SetName(project->CadItems()->Item(1)->Name());
    testing::LogTail log;

    expectError([&] { project->Save(file); }, 0x80041C18, "Brannoc.Project.Save");

    EXPECT_EQ(contents(file), before);
    EXPECT_EQ(folderEntries(), Texts{"plan.dsgn"});
    const auto entries = log.NewEntries();
    // Guards the two indexed entries below. Further entries may follow them, so the total is left
    // open.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].source, "Brannoc.DesignDB.WriteCadItemRecord");
    EXPECT_EQ(entries[1].source, "Brannoc.DesignDB.WriteCadItemRecord");
    EXPECT_EQ(entries[1].number, 0x80041C15u);
}

// The save does not create folders on the way to its target, and a failed one leaves none behind.
TEST_F(DesignDBSaveTest, ASaveIntoAMissingFolderFailsAndCreatesNothing) {
    const std::string file = path("missing/plan.dsgn");
    expectError([&] { project->Save(file); }, 0x80041C18, "Brannoc.Project.Save");
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

}  // namespace
}  // namespace brannoc
