// A save into a design file that is cut short, its writer killed, leaves SQLite's journal of the
// old pages beside the file. The design opens as it was before that save, whole, under every name
// of the file; a save over it never lets the journal reach the new design; and where SQLite may
// not put the old pages back, the designer is told so rather than that the file is damaged.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <future>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <storage/InterruptedSave.h>
#include <storage/SqliteDesignDB.h>
#include <zemtra/tests/InChild.h>

#include "../../bench/PlantBuilder.h"
#include "DesignFileFixture.h"
#include "InnermostFailure.h"
#include "KilledSave.h"

namespace brannoc {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The words of the failure that started it all, or "opened".
std::string told(const std::function<void()>& open) {
    return testing::innermostFailureOf(open, "opened");
}

class InterruptedSaveTest : public testing::DesignFileFixture {
  protected:
    void SetUp() override {
        // Large enough that a save takes long enough to be caught in the middle.
        plant::Equip(*older);
        plant::Build(*older, 2'000);
        older->SetName("Before");
        plant::Equip(*project);
        plant::Build(*project, testing::kItemsOfASaveToCatch);
        project->SetName("After");
        older->Save(file);
        fs::create_hard_link(file, other);
        oldItems = older->BranchItems()->Count();
    }

    void leaveJournalOfKilledSave() {
        const bool left = testing::KillSaveInPlace(*project, file, [&] {
            EXPECT_EQ(told([&] { older->Save(file); }), "opened");
        });
        ASSERT_TRUE(left) << "ten saves ended before the kill could reach them";
    }

    // SQLite's own write of the file, in place, killed once it has put new pages into the file
    // itself: the file is half new, and only its journal makes it whole again.
    void leaveJournalOfHalfWrittenFile(
        const char* change = "UPDATE BranchItem SET ItemName = 'half saved'") {
        leaveJournalOfHalfWrittenFileAt(file, change);
    }
    void leaveJournalOfHalfWrittenFileAt(
        const std::string& at, const char* change = "UPDATE BranchItem SET ItemName = 'half saved'") {
        const std::string file = at;
        const std::string journal = at + "-journal";
        const std::string before = fileBytes(file);
        const pid_t writer = ::fork();
        if (writer == 0) {
            try {
                sqlite::Database db(file, sqlite::Database::Mode::ReadWrite);
                // A cache of two pages spills changed pages into the file long before a commit.
                // The change need not hold together (no CAD item is named 'half saved'): it is
                // never committed.
                db.Execute(
                    std::string("PRAGMA cache_size = 2; PRAGMA foreign_keys = OFF; BEGIN; ") +
                    change);
                ::kill(::getpid(), SIGKILL);
            } catch (...) {
            }
            ::_exit(1);
        }
        ::waitpid(writer, nullptr, 0);
        ASSERT_TRUE(fs::exists(journal));
        ASSERT_TRUE(fileBytes(file) != before) << "the write put no page into the file";
    }

    // The design under `name`, opened by a program of its own, is the one before the save.
    void expectOldDesignWhole(const std::string& name) {
        Workspace opening;
        const auto opened = opening.ActiveProject();
        ASSERT_EQ(told([&] { opened->Load(name, false); }), "opened");
        EXPECT_EQ(opened->Name(), "Before");
        EXPECT_EQ(opened->BranchItems()->Count(), oldItems);
        EXPECT_EQ(cell(name, "SELECT COUNT(*) FROM BranchItem WHERE ItemName = 'half saved'"), "0");
        EXPECT_EQ(CheckDesignFile(name), "");
        EXPECT_FALSE(fs::exists(journal)) << "the journal is left beside the design";
    }

    Workspace olderWorkspace;
    std::shared_ptr<Project> older = olderWorkspace.ActiveProject();
    const std::string file = path("plan.dsgn");
    const std::string other = path("designer's plan.dsgn");
    const std::string journal = file + "-journal";
    std::int32_t oldItems = 0;
};

// The tester's case: a save in place killed with its writer. Under either name the design opens
// as it was, whole.
TEST_F(InterruptedSaveTest, ADesignLeftByAKilledSaveOpensWholeAsTheDesignBeforeIt) {
    for (const std::string& name : {file, other}) {
        SCOPED_TRACE("opened as " + name);
        leaveJournalOfKilledSave();
        if (HasFatalFailure()) {
            return;
        }
        expectOldDesignWhole(name);
    }
}

// A save over the file, under either name, must not leave the old pages in the journal to be
// played back over the new design at its next open.
TEST_F(InterruptedSaveTest, ASaveOverADesignLeftByAKilledSaveStaysWhole) {
    const struct {
        const char* how;
        bool linked;
        std::string savedAs;
    } saves[] = {
        {"the file alone, replaced", false, file},
        {"the other name, written in place", true, other},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.how);
        leaveJournalOfHalfWrittenFile();
        if (!save.linked) {
            fs::remove(other);
        }
        ASSERT_EQ(told([&] { project->Save(save.savedAs); }), "opened");
        Workspace opening;
        const auto opened = opening.ActiveProject();
        ASSERT_EQ(told([&] { opened->Load(file, false); }), "opened");
        EXPECT_EQ(opened->Name(), "After");
        EXPECT_EQ(opened->BranchItems()->Count(), project->BranchItems()->Count());
        EXPECT_EQ(CheckDesignFile(file), "");
        EXPECT_FALSE(fs::exists(journal));
        older->Save(file);
        if (!fs::exists(other)) {
            fs::create_hard_link(file, other);
        }
    }
}

// Listing the devices of another design reads it as it was before the save, under either name,
// where SQLite's read-only open refused a file with such a journal beside it. The first listing
// met the journal unasked, and keeps the new design the save was writing: it says so and where,
// and lists nothing; the next lists the design as it now lies.
TEST_F(InterruptedSaveTest, TheDevicesOfADesignLeftByAKilledSaveAreListedAsBeforeIt) {
    const auto listed = [this](const std::string& name) {
        std::vector<Devices::DeviceListing> devices;
        const auto listing = project->Devices()->ListDevices(name);
        for (std::int32_t i = 1; i <= listing.Count(); ++i) {
            devices.push_back(listing.Item(i));
        }
        return devices;
    };
    const auto before = listed(file);
    ASSERT_FALSE(before.empty());
    for (const std::string& name : {file, other}) {
        SCOPED_TRACE("listed as " + name);
        leaveJournalOfKilledSave();
        if (HasFatalFailure()) {
            return;
        }
        std::vector<Devices::DeviceListing> after;
        const std::string first = told([&] { after = listed(name); });
        EXPECT_NE(first.find("is kept, whole, as " + file + ".unsaved. Nothing was read from it"),
                  std::string::npos)
            << first;
        ASSERT_EQ(told([&] { after = listed(name); }), "opened");
        EXPECT_EQ(after, before);
        EXPECT_FALSE(fs::exists(journal)) << "the journal is left beside the design";
        expectOldDesignWhole(name);
        fs::remove(file + ".unsaved");
    }
}

// Where SQLite may not write the old pages back or remove its journal, the design is not read
// half new: the designer hears why, and no check calls the file damaged. Once it may, the design
// opens whole.
TEST_F(InterruptedSaveTest, ADesignThatCannotBePutBackSaysWhyAndIsNotCalledDamaged) {
    const struct {
        const char* how;
        mode_t fileMode;
        mode_t folderMode;
        const char* why;
    } cases[] = {
        {"read-only file", 0644, 0777, "the file is read-only"},
        {"read-only folder", 0666, 0755, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        leaveJournalOfKilledSave();
        if (HasFatalFailure()) {
            return;
        }
        // Made another user's, who may read the file and its journal and write only what the
        // case allows; the tests may run as the administrator, who may write anything.
        ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(journal.c_str(), 0666), 0);
        // The failures are logged, and the log must take them from that user too.
        const std::string log = path("log.txt");
        std::ofstream{log};
        ASSERT_EQ(::chmod(log.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const std::string expected =
            "a save to it was cut short, and SQLite can put back the "
            "design it held before only where it may write the file, its "
            "journal " +
            journal + " and their folder (" + c.why + ")";
        EXPECT_EQ(zemtra::testing::AsOtherUser([&] {
                      ::setenv("ORVANE_LOG_FILE", log.c_str(), 1);
                      std::string wrong;
                      for (const std::string& name : {file, other}) {
                          Workspace opening;
                          const auto answer =
                              told([&] { opening.ActiveProject()->Load(name, false); });
                          if (answer != expected) {
                              wrong += name + " told: " + answer + "\n";
                          }
                          if (const auto check = CheckDesignFile(name); !check.empty()) {
                              wrong += name + " checked: " + check + "\n";
                          }
                      }
                      return wrong;
                  }),
                  "");
        EXPECT_TRUE(fs::exists(journal));
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        expectOldDesignWhole(file);
    }
}


// Saves a design of its own, named `name`, built with `items` items; the items it holds.
std::int32_t saveDesign(const std::string& file, const std::string& name, std::int32_t items) {
    Workspace making;
    const auto made = making.ActiveProject();
    plant::Equip(*made);
    plant::Build(*made, items);
    made->SetName(name);
    EXPECT_EQ(told([&] { made->Save(file); }), "opened");
    return made->BranchItems()->Count();
}

void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A journal that no interrupted save of the file left is never played over it: the file opens
// as it is on disk, the journal lies beside it under another name, and the load says so.
TEST_F(InterruptedSaveTest, AJournalThatIsNotTheFilesOwnIsPutAsideAndTheFileOpensAsItIs) {
    const std::string whole = path("whole.dsgn");
    const std::string colleague = path("colleague/plan.dsgn");
    const struct {
        const char* how;
        std::string opened;
        const char* name;
        // Leaves the journal and the file; the items the file holds.
        std::function<std::int32_t()> leave;
    } cases[] = {
        {"another design's journal beside a whole design", whole, "Whole",
         [&] {
             const auto items = saveDesign(whole, "Whole", 1'000);
             leaveJournalOfKilledSave();
             fs::rename(journal, whole + "-journal");
             return items;
         }},
        {"a backup copied over a design whose killed save left its journal", file, "Backup",
         [&] {
             const auto items = saveDesign(whole, "Backup", 1'000);
             leaveJournalOfKilledSave();
             writeBytes(file, fileBytes(whole));
             return items;
         }},
        {"a linked design saved through a name in another folder after a write cut short", file,
         "Colleague",
         [&] {
             fs::create_directories(path("colleague"));
             fs::create_hard_link(file, colleague);
             leaveJournalOfHalfWrittenFile();
             return saveDesign(colleague, "Colleague", 1'500);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::int32_t items = c.leave();
        if (HasFatalFailure()) {
            return;
        }
        const std::string lay = c.opened + "-journal";
        ASSERT_TRUE(fs::exists(lay));
        const std::string journalBytes = fileBytes(lay);
        const std::string onDisk = fileBytes(c.opened);
        Workspace opening;
        const auto opened = opening.ActiveProject();
        ASSERT_EQ(told([&] { opened->Load(c.opened, false); }), "opened");
        EXPECT_EQ(opened->Name(), c.name);
        EXPECT_EQ(opened->BranchItems()->Count(), items);
        EXPECT_TRUE(fileBytes(c.opened) == onDisk) << "the file is not left as it was on disk";
        EXPECT_EQ(CheckDesignFile(c.opened), "");
        EXPECT_FALSE(fs::exists(lay));
        EXPECT_TRUE(fileBytes(lay + ".set-aside") == journalBytes) << "the journal is not put aside";
        const auto storage = std::dynamic_pointer_cast<SqliteDesignDB>(opened->DesignDB());
        ASSERT_TRUE(storage);
        ASSERT_EQ(storage->JournalsSetAside().size(), 1u);
        EXPECT_EQ(storage->JournalsSetAside()[0].journal, lay);
        EXPECT_EQ(storage->JournalsSetAside()[0].aside, lay + ".set-aside");
        // The next case starts from the linked design before the save, made anew: the file of
        // the first case, its journal taken away, stays half written.
        for (const auto& left : {file, other, whole, whole + "-journal.set-aside",
                                 file + "-journal.set-aside", colleague}) {
            fs::remove(left);
        }
        ASSERT_EQ(told([&] { older->Save(file); }), "opened");
        fs::create_hard_link(file, other);
    }
}

// The program checks a design on a thread of its own while it loads it. Where a killed save left
// a journal, neither may meet the other putting the file back and be refused as locked.
TEST_F(InterruptedSaveTest, ADesignLeftByAKilledSaveOpensWhileItIsCheckedEveryTime) {
    leaveJournalOfKilledSave();
    if (HasFatalFailure()) {
        return;
    }
    // What the kill left: the file, its journal, and the save's record that proves it its own.
    std::vector<std::pair<std::string, std::string>> left;
    for (const auto& name : folderEntries()) {
        if (name == "plan.dsgn" || name == "plan.dsgn-journal" ||
            name.rfind(".plan.dsgn.orvane-record-", 0) == 0) {
            left.emplace_back(path(name), fileBytes(path(name)));
        }
    }
    ASSERT_EQ(left.size(), 3u);
    for (int open = 1; open <= 100; ++open) {
        SCOPED_TRACE("open " + std::to_string(open));
        for (const auto& [name, bytes] : left) {
            writeBytes(name, bytes);
        }
        auto check = std::async(std::launch::async, [this] { return CheckDesignFile(file); });
        Workspace opening;
        const auto opened = opening.ActiveProject();
        ASSERT_EQ(told([&] { opened->Load(file, false); }), "opened");
        ASSERT_EQ(check.get(), "");
        ASSERT_EQ(opened->BranchItems()->Count(), oldItems);
    }
}

// A save killed while it builds the new design beside the file leaves its hidden temporary
// file; opening the design removes it, and nothing else that merely looks like one.
TEST_F(InterruptedSaveTest, OpeningADesignRemovesTheTemporaryFileOfAKilledSave) {
    const std::string single = path("single.dsgn");
    older->Save(single);
    const auto temporaries = [this] {
        std::vector<std::string> found;
        for (const auto& name : folderEntries()) {
            if (name.rfind(".single.dsgn.", 0) == 0) {
                found.push_back(name);
            }
        }
        return found;
    };
    const pid_t saving = ::fork();
    if (saving == 0) {
        try {
            project->Save(single);
        } catch (...) {
        }
        ::_exit(0);
    }
    while (temporaries().empty() && ::waitpid(saving, nullptr, WNOHANG) == 0) {
    }
    ::kill(saving, SIGKILL);
    ::waitpid(saving, nullptr, 0);
    ASSERT_EQ(temporaries().size(), 1u) << "the save ended before the kill could reach it";
    // Not the program's: a name one character short, another design's, and a folder.
    const std::vector<std::string> kept = {".single.dsgn.notes", ".whole.dsgn.abc123",
                                           ".single.dsgn.dir123"};
    std::ofstream{path(kept[0])};
    std::ofstream{path(kept[1])};
    fs::create_directory(path(kept[2]));
    Workspace opening;
    ASSERT_EQ(told([&] { opening.ActiveProject()->Load(single, false); }), "opened");
    EXPECT_EQ(opening.ActiveProject()->Name(), "Before");
    EXPECT_EQ(temporaries(), (std::vector<std::string>{kept[2], kept[0]}));
    EXPECT_TRUE(fs::exists(path(kept[1])));
}

}  // namespace
}  // namespace brannoc
