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
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <storage/SqliteDesignDB.h>
#include <zemtra/tests/InChild.h>

#include "../../bench/PlantBuilder.h"
#include "DesignFileFixture.h"
#include "InnermostFailure.h"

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
        plant::Build(*project, 3'000);
        project->SetName("After");
        older->Save(file);
        fs::create_hard_link(file, other);
        oldItems = older->BranchItems()->Count();
    }

    // A program saves the new design over the linked file and is killed together with its writer
    // once the writer has begun to put new pages into the file, so that nobody rolls the write
    // back. True when that left the journal; false when the save was done before the kill could
    // reach it.
    bool killProgramAndWriterWhileSaving() {
        struct stat before {};
        ::stat(file.c_str(), &before);
        const pid_t program = ::fork();
        if (program == 0) {
            try {
                project->Save(file);
            } catch (...) {
            }
            ::_exit(0);
        }
        const std::string children =
            "/proc/" + std::to_string(program) + "/task/" + std::to_string(program) + "/children";
        for (;;) {
            pid_t writer = 0;
            std::ifstream list(children);
            if (!(list >> writer) || writer <= 0) {
                if (!list.is_open() || ::waitpid(program, nullptr, WNOHANG) != 0) {
                    break;
                }
                continue;
            }
            // SQLite writes into the file only once its journal of the old pages is on the
            // disk and marked as one to roll back.
            for (struct stat now{}; ::kill(writer, 0) == 0;) {
                if (::stat(file.c_str(), &now) == 0 &&
                    (now.st_size != before.st_size || now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                     now.st_mtim.tv_nsec != before.st_mtim.tv_nsec)) {
                    // The program first: it rolls the write back as soon as its writer is gone.
                    ::kill(program, SIGKILL);
                    ::kill(writer, SIGKILL);
                    break;
                }
            }
            break;
        }
        // The writer outlives its program; as the subreaper the test waits for it too.
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        return fs::exists(journal) && fs::file_size(journal) > 0;
    }

    void leaveJournalOfKilledSave() {
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        bool left = false;
        for (int attempt = 0; attempt < 10 && !left; ++attempt) {
            if (attempt > 0) {
                older->Save(file);
            }
            left = killProgramAndWriterWhileSaving();
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        ASSERT_TRUE(left) << "ten saves ended before the kill could reach them";
    }

    // SQLite's own write of the file, in place, killed once it has put new pages into the file
    // itself: the file is half new, and only its journal makes it whole again.
    void leaveJournalOfHalfWrittenFile(
        const char* change = "UPDATE BranchItem SET ItemName = 'half saved'") {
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

// The tester's case: a save in place killed with its writer; and SQLite's own write that had
// already changed the file. Under either name the design opens as it was, whole.
TEST_F(InterruptedSaveTest, ADesignLeftByAKilledSaveOpensWholeAsTheDesignBeforeIt) {
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"program and writer killed", [this] { leaveJournalOfKilledSave(); }},
        {"half-written file", [this] { leaveJournalOfHalfWrittenFile(); }},
    };
    for (const auto& way : ways) {
        for (const std::string& name : {file, other}) {
            SCOPED_TRACE(std::string(way.how) + ", opened as " + name);
            way.leave();
            if (HasFatalFailure()) {
                return;
            }
            expectOldDesignWhole(name);
        }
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
// where SQLite's read-only open refused a file with such a journal beside it.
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
        // The devices' pages first, so that the branch items' spill them into the file.
        leaveJournalOfHalfWrittenFile(
            "UPDATE Device SET CadItemName = 'half saved';"
            "UPDATE BranchItem SET ItemName = 'half saved'");
        if (HasFatalFailure()) {
            return;
        }
        std::vector<Devices::DeviceListing> after;
        ASSERT_EQ(told([&] { after = listed(name); }), "opened");
        EXPECT_EQ(after, before);
        EXPECT_FALSE(fs::exists(journal)) << "the journal is left beside the design";
        expectOldDesignWhole(name);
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
        leaveJournalOfHalfWrittenFile();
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

}  // namespace
}  // namespace brannoc
