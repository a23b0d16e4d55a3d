// A design a team shares: saved by more than one designer or program, kept private or open to
// its group, perhaps damaged. The controller asks before a save writes over work it has not
// seen, keeps the backup as open as the design, and says why a save failed in the designer's
// words, with the system's reason in English whatever the locale.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>
#include <storage/SqliteDatabase.h>
#include <zemtra/tests/FileSizeLimit.h>

#include "../../design_server/tests/KilledSave.h"
#include "PlantBuilder.h"
#include "ShellFixture.h"
#include "TornDesign.h"
#include "shell/AutoSave.h"
#include "shell/Options.h"

namespace orvdesk::doubles {
namespace {

namespace fs = std::filesystem;
using Answer = ShellUi::Answer;

std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int branchesIn(const std::string& file) {
    brannoc::Workspace workspace;
    workspace.ActiveProject()->Load(file);
    return workspace.ActiveProject()->Branches()->Count();
}

struct stat statOf(const std::string& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info;
}

// A group of the user's other than the one new files get, through which a design is shared.
std::optional<gid_t> otherGroup() {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(
        std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t group : groups)
        if (group != ::getegid())
            return group;
    // The administrator may give a file any group.
    if (::geteuid() == 0)
        return ::getegid() == 100 ? 101 : 100;
    return std::nullopt;
}

// The program's locale for a while, as the desktop's settings give it.
class InLocale {
  public:
    explicit InLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
        set_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~InLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool Set() const { return set_; }

  private:
    std::string saved_;
    bool set_ = false;
};

class SharedDesignSaveTest : public ShellFixture {
  protected:
    // A saved design of `branches` branches at `name` in the test folder.
    std::string savedDesign(const std::string& name, int branches = 1) {
        brannoc::Workspace workspace;
        auto project = workspace.ActiveProject();
        plant::Equip(*project);
        for (int i = 0; i < branches; ++i)
            project->Branches()->Add()->AddItem("*12");
        project->Save(Path(name));
        return Path(name);
    }

    // What the designer hears of another program's write cut short beside `file`, whose journal
    // was played as SQLite plays it, the file as it lay kept.
    static std::string mendedWords(const std::string& file) {
        return "The design file " + file + " was damaged, and beside it lay the journal " + file +
               "-journal of a write to it that was cut short, which no save of this program "
               "proves its own (another program's write, or a save whose record is lost). The "
               "journal was played back over the file as SQLite plays it, so the file may now "
               "hold another design, or an earlier one, than was last saved there: check it. The "
               "file as it lay is kept as " +
               file + ".damaged.";
    }

    static constexpr const char* kKept =
        "\n\nThe files on disk are as they were, and your changes are still open: ";
};

// A folder, a named pipe or a device where the design is to go, or a disk too full for the
// backup: the designer reads one sentence that says so, with the system's words in English
// under a German desktop as under an English one; a client gets the same sentence as its error,
// and nothing is written anywhere.
TEST_F(SharedDesignSaveTest, ASaveThatCannotBeMadeSaysWhyInOneSentenceInEnglish) {
    const struct {
        const char* name;
        std::string target;
        std::function<void()> setUp;
        std::string sentence;
        bool full;
    } cases[] = {
        {"a folder", Path("Shared.dsgn"), [&] { fs::create_directory(Path("Shared.dsgn")); },
         "The design was not saved: the file " + Path("Shared.dsgn") + " is a folder, not a file.",
         false},
        {"a named pipe", Path("Shared.dsgn"), [&] { ::mkfifo(Path("Shared.dsgn").c_str(), 0666); },
         "The design was not saved: the file " + Path("Shared.dsgn") +
             " is a named pipe, not a file.",
         false},
        {"a device", "/dev/null", [] {},
         "The design was not saved: the file /dev/null is a device, not a file.", false},
        {"a full disk", Path("Shared.dsgn"), [&] { savedDesign("Shared.dsgn", 3); },
         "The design was not saved: its backup copy " + Path("Shared.bak") +
             " cannot be written (File too large).",
         true},
    };
    auto& a = Start();
    a.NewProject("");
    a.Options().SetRetainBackup(true);
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        const InLocale desktop(locale);
        if (!desktop.Set()) {
            ADD_FAILURE() << "the locale " << locale << " is not installed";
            continue;
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " under " + locale);
            fs::remove_all(Path("Shared.dsgn"));
            c.setUp();
            // A pipe is never opened: a read would wait for a writer.
            const std::string before =
                fs::is_regular_file(Path("Shared.dsgn")) ? contentOf(Path("Shared.dsgn")) : "";
            ui.prompts.clear();
            bool saved = true;
            {
                std::optional<zemtra::testing::FileSizeLimit> full;
                if (c.full)
                    full.emplace(4096);
                saved = a.Save(c.target, nullptr);
            }
            EXPECT_FALSE(saved);
            ASSERT_EQ(ui.prompts.size(), 1u);
            EXPECT_EQ(ui.prompts[0].text,
                      c.sentence + kKept +
                          (c.full ? "make room on the disk and save again, or save them to "
                                    "another place."
                                  : "save them to another place."));
            try {
                std::optional<zemtra::testing::FileSizeLimit> full;
                if (c.full)
                    full.emplace(4096);
                a.SaveDesign(c.target, nullptr);
                ADD_FAILURE() << "a client's save was made";
            } catch (const automation::Error& error) {
                EXPECT_EQ(error.Description(), c.sentence);
            }
            EXPECT_EQ(ui.prompts.size(), 1u) << "a client's failure is no box";
            if (fs::is_regular_file(Path("Shared.dsgn"))) {
                EXPECT_EQ(contentOf(Path("Shared.dsgn")), before);
            }
            EXPECT_FALSE(fs::exists(Path("Shared.bak")));
            EXPECT_FALSE(fs::exists("/dev/null.dsgn"));
            EXPECT_FALSE(fs::exists("/dev/null.bak"));
        }
    }
    EXPECT_EQ(a.ActiveProject()->File(), "");
}

// "Retain backup" keeps the backup as open as the design and no more: a private design's backup
// is private, a design shared through its group leaves a backup the group shares, whatever the
// saver's umask and group, and whatever the backup it replaces was.
TEST_F(SharedDesignSaveTest, TheBackupHasItsDesignsModeAndGroup) {
    const std::optional<gid_t> shared = otherGroup();
    const struct {
        const char* name;
        mode_t mode;
        std::optional<gid_t> group;
    } cases[] = {{"a private design", 0600, ::getegid()}, {"a design of a group", 0660, shared}};
    auto& a = Start();
    a.Options().SetRetainBackup(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.group) {
            GTEST_SKIP() << "the user belongs to one group only";
        }
        const std::string file = savedDesign("Plan.dsgn");
        ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        std::ofstream(Path("Plan.bak")) << "an older backup, open to all";
        ::chmod(Path("Plan.bak").c_str(), 0644);
        a.fProjectLoad(file, false);
        a.CreateNewBranch();
        const std::string previous = contentOf(file);
        ASSERT_TRUE(a.Save("", nullptr));
        const struct stat backup = statOf(Path("Plan.bak"));
        EXPECT_EQ(backup.st_mode & 07777, c.mode);
        EXPECT_EQ(backup.st_gid, *c.group);
        EXPECT_EQ(contentOf(Path("Plan.bak")), previous);
        EXPECT_EQ(statOf(file).st_mode & 07777, c.mode);
        EXPECT_EQ(statOf(file).st_gid, *c.group);
    }
}

// A recovery copy is as open as its design and no more, whatever the umask: a private design's
// copy is private, a copy of a design shared with its group is open to that group only, and so
// are the copies that replace it and the backup of the last one.
TEST_F(SharedDesignSaveTest, ARecoveryCopyIsNoMoreOpenThanItsDesign) {
    const std::optional<gid_t> shared = otherGroup();
    if (!shared)
        GTEST_SKIP() << "the user belongs to one group only";
    const struct {
        const char* name;
        mode_t mode;
        gid_t group;
    } cases[] = {{"a private design", 0600, ::getegid()}, {"a design of a group", 0660, *shared}};
    auto& a = Start();
    a.Options().SetRetainBackup(true);
    struct Umask {
        mode_t saved = ::umask(022);
        ~Umask() { ::umask(saved); }
    } usual;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = savedDesign("Plan.dsgn");
        ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        a.fProjectLoad(file, false);
        AutoSave autoSave(
            a, [] { return std::chrono::system_clock::now(); }, folder / "recovery");
        const std::string copy = autoSave.RecoveryFile().string();
        for (int time = 0; time < 2; ++time) {
            a.CreateNewBranch();
            ASSERT_TRUE(autoSave.KeepForNextStart());
            EXPECT_EQ(statOf(copy).st_mode & 07777, c.mode);
            EXPECT_EQ(statOf(copy).st_gid, c.group);
        }
        const std::string backup = fs::path(copy).replace_extension(".bak").string();
        ASSERT_TRUE(fs::exists(backup));
        EXPECT_EQ(statOf(backup).st_mode & 07777, c.mode);
        fs::remove_all(folder / "recovery");
    }
}

// Two programs open one design; the first saves. The second's save would put its design over
// the first one's work unseen: the designer is asked (save over it, save under another name, or
// not at all), and a client's save is refused with an error that says why. So it goes whether
// the first saved a new file in the design's place or, for a design with a second name, wrote
// into the same file.
TEST_F(SharedDesignSaveTest, ASaveOverADesignAnotherProgramSavedSinceAsksFirst) {
    auto& first = Start();
    AppClass second(AppClass::Services{&forms, &ui, settings.get(), nullptr});
    const struct {
        const char* name;
        Answer answer;
        bool linked;
    } cases[] = {{"cancelled", Answer::Cancel, false},
                 {"under another name", Answer::No, false},
                 {"over it", Answer::Yes, false},
                 {"cancelled, linked", Answer::Cancel, true},
                 {"over it, linked", Answer::Yes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Path("Mine.dsgn"));
        const std::string file = savedDesign("Plan.dsgn");
        // The second designer opens it through a name of their own where it has one.
        std::string opened = file;
        if (c.linked) {
            fs::create_hard_link(file, Path("Mine.dsgn"));
            opened = Path("Mine.dsgn");
        }
        first.fProjectLoad(file, false);
        second.fProjectLoad(opened, false);
        first.CreateNewBranch();
        ui.prompts.clear();
        ASSERT_TRUE(first.Save("", nullptr));
        ASSERT_TRUE(ui.prompts.empty()) << "the first save asks nothing";
        second.CreateNewBranch();
        second.CreateNewBranch();

        const std::string changed = "The design file " + opened +
                                    " was changed on disk after it was opened or last saved "
                                    "here, by another program or another designer.";
        try {
            second.SaveDesign("", nullptr);
            ADD_FAILURE() << "a client's save went over the first one's";
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Number(), 0x80041C18u);
            EXPECT_EQ(error.Description(), "The design was not saved. " + changed +
                                               " Save it under another name, or open the file "
                                               "again.");
        }
        EXPECT_TRUE(ui.prompts.empty());
        EXPECT_EQ(branchesIn(file), 2);

        ui.answers = {c.answer};
        ui.files = {Path("Other.dsgn")};
        EXPECT_EQ(second.Save("", nullptr), c.answer != Answer::Cancel);
        ASSERT_EQ(ui.prompts.size(), 1u);
        EXPECT_EQ(ui.prompts[0].text,
                  changed +
                      "\n\nSave over it? Yes replaces what is saved there with your "
                      "design; No saves your design under another name; Cancel does "
                      "not save.");
        EXPECT_EQ(ui.prompts[0].buttons, ShellUi::Buttons::YesNoCancel);
        EXPECT_TRUE(ui.prompts[0].defaultCancel);
        EXPECT_EQ(branchesIn(file), c.answer == Answer::Yes ? 3 : 2);
        EXPECT_EQ(branchesIn(opened), branchesIn(file));
        if (c.answer == Answer::No) {
            EXPECT_EQ(branchesIn(Path("Other.dsgn")), 3);
            EXPECT_EQ(second.ActiveProject()->File(), Path("Other.dsgn"));
        }
        EXPECT_EQ(second.ActiveProject()->Dirty(), c.answer == Answer::Cancel);
        if (c.answer == Answer::Yes) {
            // Its own save is what it last wrote: the next one asks nothing.
            second.CreateNewBranch();
            ui.prompts.clear();
            EXPECT_TRUE(second.Save("", nullptr));
            EXPECT_TRUE(ui.prompts.empty());
        }
        ui.answers.clear();
        ui.files.clear();
    }
}

// A design file that fails SQLite's quick check opens with what could be read of it, and the
// designer is told so at once, with how much that is; a save over the damaged file asks first,
// and a client's is refused, also when the client read the file itself.
TEST_F(SharedDesignSaveTest, ADamagedDesignSaysSoWhenOpenedAndIsNotSavedOverUnasked) {
    const std::string file = Path("Torn.dsgn");
    {
        brannoc::Workspace workspace;
        auto project = workspace.ActiveProject();
        plant::Equip(*project);
        plant::Build(*project, 600);
        project->Save(file);
    }
    orvdesk::testing::TearItemPages(file);
    const std::string torn = contentOf(file);

    auto& a = Start();
    a.fProjectLoad(file, false);
    ASSERT_EQ(ui.prompts.size(), 1u);
    const std::string& told = ui.prompts[0].text;
    const std::string opening = "The design file " + file + " is damaged (SQLite finds: ";
    EXPECT_EQ(told.substr(0, opening.size()), opening) << told;
    EXPECT_NE(told.find("out of order"), std::string::npos) << told;
    const auto project = a.ActiveProject();
    EXPECT_NE(told.find("), so only what could be read of it is open: " +
                        std::to_string(project->Branches()->Count()) + " branches with " +
                        std::to_string(project->BranchItems()->Count()) +
                        " items.\n\nWhat stood in the damaged part is missing from the design. "
                        "The file is left as it is; saving over it asks first."),
              std::string::npos)
        << told;
    EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Exclamation);
    EXPECT_EQ(a.ActiveProject()->File(), file);

    const std::string damaged = "The design file " + file +
                                " was damaged when it was opened, so the design holds only what "
                                "could be read of it.";
    ui.prompts.clear();
    ui.answers = {Answer::Cancel};
    EXPECT_FALSE(a.Save("", nullptr));
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].text,
              damaged +
                  "\n\nSave over it? Yes replaces the damaged file with your design; No "
                  "saves your design under another name; Cancel does not save.");
    EXPECT_EQ(contentOf(file), torn);

    // A client that opened it through the model: the file is checked before the save goes over.
    AppClass client(AppClass::Services{&forms, &ui, settings.get(), nullptr});
    client.ActiveProject()->Load(file);
    ui.prompts.clear();
    try {
        client.SaveDesign("", nullptr);
        ADD_FAILURE() << "a client's save went over the damaged file";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Description(), "The design was not saved. " + damaged +
                                           " Save it under another name, or open the file again.");
    }
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(contentOf(file), torn);

    // Saved over when the designer says so; whole from then on.
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(a.Save("", nullptr));
    EXPECT_EQ(
        brannoc::sqlite::Database(file, brannoc::sqlite::Database::Mode::ReadOnly).QuickCheck(),
        "");
}

// A save in place cut short, its writer killed with the program, leaves the design half written
// beside SQLite's journal of the old pages. Opened, it is the design as it was before that save,
// with no box calling it damaged: the one box says that the save did not finish and where the new
// design it was writing is kept. Saved over, it asks nothing, for no other program wrote it.
TEST_F(SharedDesignSaveTest, ADesignLeftHalfSavedOpensAsItWasAndIsSavedOverUnasked) {
    const std::string file = savedDesign("Plant.dsgn", 3);
    const std::string journal = file + "-journal";
    // Another name makes the save write the file in place; a large design keeps it writing long
    // enough for the kill to catch it.
    fs::create_hard_link(file, Path("Linked.dsgn"));
    const std::string before = contentOf(file);
    brannoc::Workspace saving;
    const auto larger = saving.ActiveProject();
    plant::Equip(*larger);
    plant::Build(*larger, brannoc::testing::kItemsOfASaveToCatch);
    ASSERT_TRUE(brannoc::testing::KillSaveInPlace(*larger, file, [&] {
        brannoc::testing::copyOver(file, before);
    })) << "ten saves ended before the kill could reach them";

    auto& a = Start();
    a.fProjectLoad(file, false);
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].text,
              "The design file " + file +
                  " was being saved when the save was cut short: the save did not finish. Its "
                  "journal " +
                  journal +
                  ", which held the design as it was before that save, was played back over the "
                  "file, and the file is open as it was before that save. The new design that "
                  "the unfinished save was writing is kept, whole, as " +
                  file + ".unsaved.");
    EXPECT_EQ(a.ActiveProject()->File(), file);
    EXPECT_EQ(a.ActiveProject()->Branches()->Count(), 3);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(branchesIn(file + ".unsaved"), larger->Branches()->Count());

    ui.prompts.clear();
    a.CreateNewBranch();
    EXPECT_TRUE(a.Save("", nullptr));
    EXPECT_TRUE(ui.prompts.empty()) << ui.prompts[0].text;
    EXPECT_EQ(branchesIn(file), 4);
}

// SQLite's write of `file` in place by another program, killed once it has put new pages into
// the file: it leaves its journal beside the file.
void leaveHalfWrittenFile(const std::string& file) {
    const std::string before = contentOf(file);
    const pid_t writer = ::fork();
    if (writer == 0) {
        try {
            brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::ReadWrite);
            // A cache this small spills the changed pages into the file long before a commit.
            db.Execute(
                "PRAGMA cache_size = 1; BEGIN; DELETE FROM BranchItem; DELETE FROM Branch; "
                "CREATE TABLE Filler(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM n WHERE i < 200) INSERT INTO Filler SELECT randomblob(2000) FROM n");
            ::kill(::getpid(), SIGKILL);
        } catch (...) {
        }
        ::_exit(1);
    }
    ::waitpid(writer, nullptr, 0);
    ASSERT_TRUE(fs::exists(file + "-journal"));
    ASSERT_TRUE(contentOf(file) != before) << "the write put no page into the file";
}

// Another design's journal beside a whole design is not played over it: the design opens as it
// is on disk, and the designer hears that the journal is put aside and where.
TEST_F(SharedDesignSaveTest, AnotherDesignsJournalBesideADesignIsPutAsideAndTheDesignOpensAsItIs) {
    const std::string file = savedDesign("Plant.dsgn", 3);
    const std::string other = savedDesign("Other.dsgn", 1);
    leaveHalfWrittenFile(other);
    if (HasFatalFailure())
        return;
    const std::string journal = file + "-journal";
    fs::rename(other + "-journal", journal);
    const std::string onDisk = contentOf(file);

    auto& a = Start();
    a.fProjectLoad(file, false);
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].text,
              "The design file " + file + " had beside it the journal " + journal +
                  ", and no record of a save lies beside the file to show whose journal it is, "
                  "so it was not played back over the design. The design as it lies on disk may "
                  "hold a save that did not finish. The journal is put aside as " +
                  journal + ".set-aside, and the file is open as it is on disk.");
    EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Exclamation);
    EXPECT_EQ(a.ActiveProject()->Branches()->Count(), 3);
    EXPECT_TRUE(contentOf(file) == onDisk) << "the file is not left as it was on disk";
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(fs::exists(journal + ".set-aside"));
}

// What the designer is told of a journal beside the design says one thing, and a true one: another
// program's write cut short, which its journal makes whole again, is played and the file as it
// lay kept (the file the journal names as its super-journal untouched); a journal that cannot
// make whole a design that cannot be opened is put aside, and the box that says the design could
// not be opened never calls it open.
TEST_F(SharedDesignSaveTest, TheBoxOfAJournalBesideTheDesignSaysOneTrueThing) {
    const struct {
        const char* how;
        bool mends;  // else a page neither the write nor its journal holds is lost too
    } cases[] = {
        {"another program's write cut short, which its journal mends", true},
        {"a write cut short beside a design damaged past what its journal mends", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string file = savedDesign("Plant.dsgn", 3);
        const std::string journal = file + "-journal";
        std::int64_t devicePage = 0;
        std::int64_t pageSize = 0;
        {
            brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::ReadOnly);
            auto size = db.Prepare("PRAGMA page_size");
            size.Step();
            pageSize = size.Int(0);
            auto page = db.Prepare("SELECT MIN(pageno) FROM dbstat WHERE name = 'Device'");
            page.Step();
            devicePage = page.Int(0);
        }
        leaveHalfWrittenFile(file);
        if (HasFatalFailure())
            return;
        const std::string notes = Path("notes/notes.txt");
        fs::create_directories(Path("notes"));
        std::ofstream(notes) << "the designer's notes";
        brannoc::testing::NameSuperJournal(journal, notes);
        if (!c.mends) {
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp((devicePage - 1) * pageSize);
            bytes.write(std::string(static_cast<std::size_t>(pageSize), '\0').data(), pageSize);
        }
        const std::string asItLay = contentOf(file);
        ui.prompts.clear();
        auto& a = Start();
        a.fProjectLoad(file, false);
        ASSERT_EQ(ui.prompts.size(), 1u);
        const std::string& told = ui.prompts[0].text;
        if (c.mends) {
            EXPECT_EQ(told, mendedWords(file));
            EXPECT_EQ(a.ActiveProject()->Branches()->Count(), 3);
            EXPECT_TRUE(contentOf(file + ".damaged") == asItLay);
        } else {
            EXPECT_EQ(told.rfind("The file " + file + " could not be opened.", 0), 0u) << told;
            EXPECT_EQ(told.find("open as it is on disk"), std::string::npos) << told;
            const std::string aside =
                "The design file " + file + " is damaged, and the journal " + journal +
                " beside it, of a write that was cut short, does not make it whole, so it was "
                "not played back over the design. The journal is put aside as " +
                journal + ".set-aside.";
            EXPECT_EQ(told.substr(told.size() - std::min(told.size(), aside.size())), aside)
                << told;
            EXPECT_TRUE(contentOf(file) == asItLay);
        }
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_TRUE(fs::exists(notes)) << "the journal's super-journal is gone";
        app.reset();
        for (const auto& left : {file, file + ".damaged", journal + ".set-aside"})
            fs::remove(left);
    }
}

// The designer saves a new design over a file that another program's write left half written:
// its journal is played first, the file as it lay kept beside it, and the designer hears where,
// once the design is saved over the file.
TEST_F(SharedDesignSaveTest, ASaveOverAHalfWrittenDesignSaysWhereTheFileAsItLayIsKept) {
    const std::string file = savedDesign("Plant.dsgn", 3);
    leaveHalfWrittenFile(file);
    if (HasFatalFailure())
        return;
    const std::string asItLay = contentOf(file);
    auto& a = Start();
    a.CreateNewBranch();
    ui.prompts.clear();
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(a.Save(file, nullptr));
    ASSERT_FALSE(ui.prompts.empty());
    EXPECT_EQ(ui.prompts.back().text,
              mendedWords(file) + "\n\nThe design is saved over " + file + ".");
    EXPECT_EQ(ui.prompts.back().icon, ShellUi::Icon::Exclamation);
    EXPECT_TRUE(contentOf(file + ".damaged") == asItLay);
    EXPECT_EQ(branchesIn(file), 1);
}

// Every command of the designer's that reads a design file tells what became of the journal
// beside it, as Open does: another program's write cut short there, which its journal makes
// whole, is played, the file as it lay kept, and the box says so once the file is read, with
// what the command took from it.
TEST_F(SharedDesignSaveTest, EveryCommandReadingADesignFileTellsWhatBecameOfItsJournal) {
    const struct {
        const char* command;
        std::function<void(AppClass&, const std::string&)> read;
        std::string afterwards;  // after the file's name
    } cases[] = {
        {"Apply Settings from Project",
         [&](AppClass& a, const std::string& file) {
             ui.files = {file};
             a.PromptSpec(true, 0);
         },
         "The settings are applied from "},
        {"Apply Equipment from Project",
         [&](AppClass& a, const std::string& file) {
             ui.files = {file};
             a.PromptSpec(false, brannoc::orvdLoadEquipmentNoMatch);
         },
         "The equipment is applied from "},
        {"a new design from a template",
         [](AppClass& a, const std::string& file) { a.NewProject(file); },
         "The new design takes its settings and equipment from "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string file = savedDesign("Template.dsgn", 3);
        leaveHalfWrittenFile(file);
        if (HasFatalFailure())
            return;
        const std::string asItLay = contentOf(file);
        auto& a = Start();
        ui.prompts.clear();
        c.read(a, file);
        ASSERT_EQ(ui.prompts.size(), 1u);
        EXPECT_EQ(ui.prompts[0].text,
                  mendedWords(file) + "\n\n" + c.afterwards + file + " as it now lies.");
        EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Exclamation);
        EXPECT_TRUE(contentOf(file + ".damaged") == asItLay);
        EXPECT_FALSE(fs::exists(file + "-journal"));
        app.reset();
        for (const auto& left : {file, file + ".damaged"})
            fs::remove(left);
    }
}

}  // namespace
}  // namespace orvdesk::doubles
