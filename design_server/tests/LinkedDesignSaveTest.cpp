// A design with other names (hard links) is saved into the file itself through SQLite's own
// transaction: whatever is killed when, every name reads the whole old or the whole new design,
// and the save says which.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <storage/FileError.h>
#include <zemtra/tests/FileSizeLimit.h>

#include "../../bench/PlantBuilder.h"
#include "DesignFileFixture.h"
#include "InnermostFailure.h"

namespace brannoc {
namespace {

namespace fs = std::filesystem;

// The words of the failure that started it all, or "saved".
std::string outcomeOf(const std::function<void()>& save) {
    return testing::innermostFailureOf(save, "saved");
}

// Whom a kill hits, and when.
enum class Victim { Writer, Program };
enum class Moment { Started, JournalMade, InTransaction, AtRandom };

struct KillPoint {
    Victim victim;
    Moment moment;
};

class LinkedDesignSaveTest : public testing::DesignFileFixture {
  protected:
    void SetUp() override {
        // Two designs that differ in their number of items, each large enough that the write
        // takes long enough to be caught in the middle.
        plant::Equip(*older);
        plant::Build(*older, 2'000);
        plant::Equip(*project);
        plant::Build(*project, 3'000);
        oldItems = std::to_string(older->BranchItems()->Count());
        newItems = std::to_string(project->BranchItems()->Count());
        older->Save(file);
        fs::create_hard_link(file, other);
    }

    // Every name of the design whole (SQLite's integrity check) and the same design; which one.
    std::string designUnderEveryName() const {
        std::string items;
        // The other name first: it is the one no journal beside it would mend.
        for (const std::string& name : {other, file}) {
            EXPECT_EQ(cell(name, "PRAGMA integrity_check"), "ok") << name;
            const std::string count = cell(name, "SELECT COUNT(*) FROM BranchItem");
            EXPECT_TRUE(items.empty() || items == count) << name;
            items = count;
        }
        EXPECT_TRUE(fs::equivalent(file, other));
        EXPECT_FALSE(fs::exists(file + "-journal")) << "a journal is left beside the design";
        return items == oldItems ? "old" : items == newItems ? "new" : "neither: " + items;
    }

    // Starts a program that saves the new design over the linked one, kills the writer or the
    // program at `point` (for a random moment, that long after the writer started), and waits
    // for both; what the save told, "killed" when its program was. At a named moment the writer
    // holds there until the kill (ORVANE_SAVE_WRITER_HOLD), so that a starved machine cannot let
    // the write run past it; a killed program's writer is let go then, to finish alone.
    std::string saveKilledAt(KillPoint point, std::chrono::microseconds after = {}) {
        static const std::map<Moment, std::string> held = {{Moment::Started, "started"},
                                                           {Moment::JournalMade, "journal-made"},
                                                           {Moment::InTransaction, "in-transaction"}};
        const bool holds = point.moment != Moment::AtRandom;
        int channel[2];
        int hold[2];
        EXPECT_EQ(::pipe(channel), 0);
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, hold), 0);
        const pid_t program = ::fork();
        if (program == 0) {
            ::close(channel[0]);
            ::close(hold[0]);
            if (holds) {
                ::setenv("ORVANE_SAVE_WRITER_HOLD",
                         (held.at(point.moment) + " " + std::to_string(hold[1])).c_str(), 1);
            }
            const std::string told = outcomeOf([&] { project->Save(file); });
            [[maybe_unused]] const ssize_t wrote = ::write(channel[1], told.data(), told.size());
            ::_exit(0);
        }
        ::close(channel[1]);
        ::close(hold[1]);
        const std::string children =
            "/proc/" + std::to_string(program) + "/task/" + std::to_string(program) + "/children";
        const auto writerOf = [&] {
            pid_t writer = 0;
            return std::ifstream(children) >> writer ? writer : pid_t{0};
        };
        pid_t writer = 0;
        bool ended = false;
        if (holds) {
            char said[64] = {};
            const ssize_t got = ::read(hold[0], said, sizeof said - 1);
            EXPECT_EQ(std::string(said, got > 0 ? static_cast<std::size_t>(got) : 0),
                      held.at(point.moment))
                << "the writer did not stop where it was to be killed";
            writer = writerOf();
            struct stat journal {};
            const bool made = ::stat((file + "-journal").c_str(), &journal) == 0;
            if (point.moment == Moment::Started) {
                EXPECT_FALSE(made) << "a journal before the writer began";
            } else {
                // Made, and holding the first of the old pages.
                EXPECT_TRUE(made && journal.st_size >= 4096) << "no journal within the write";
            }
        } else {
            // The random moments count from the writer's start, however late it is seen; a
            // save that ended before is left as it ended.
            while ((writer = writerOf()) <= 0 && !ended) {
                ended = ::waitpid(program, nullptr, WNOHANG) != 0;
            }
            for (const auto start = std::chrono::steady_clock::now();
                 !ended && std::chrono::steady_clock::now() - start < after;) {
            }
        }
        const pid_t victim = point.victim == Victim::Writer ? writer : program;
        if (!ended && victim > 0) {
            ::kill(victim, SIGKILL);
        }
        ::close(hold[0]);
        std::string told;
        char buffer[512];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
            told.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(channel[0]);
        // The writer of a killed program is this test's to wait for.
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        return told.empty() ? "killed" : told;
    }

    // How long the writer of an undisturbed save lives, near enough: from its start to the end
    // of its program, which does little after it.
    std::chrono::microseconds writerLifetime() {
        const pid_t program = ::fork();
        if (program == 0) {
            project->Save(file);
            ::_exit(0);
        }
        const std::string children =
            "/proc/" + std::to_string(program) + "/task/" + std::to_string(program) + "/children";
        auto start = std::chrono::steady_clock::now();
        bool ended = false;
        for (pid_t writer = 0; !(std::ifstream(children) >> writer) || writer <= 0;) {
            // A busy machine may leave this loop unscheduled until the program has ended, writer
            // and all: its whole life is the measure then, near enough.
            if (::waitpid(program, nullptr, WNOHANG) != 0) {
                ended = true;
                break;
            }
        }
        if (!ended) {
            start = std::chrono::steady_clock::now();
            ::waitpid(program, nullptr, 0);
        }
        const auto lifetime = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        older->Save(file);
        return lifetime;
    }

    void killWhileSaving(const std::vector<KillPoint>& points, std::uint32_t seed) {
        // The writer of a killed program outlives it; as the subreaper the test waits for it.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        std::mt19937 random(seed);
        // Random moments fall within the time a writer takes, measured here undisturbed.
        const auto writing = writerLifetime();
        std::uniform_int_distribution<std::int64_t> moment(0, writing.count());
        const std::string kept = "Path/File access error: the file " + file +
                                 " was not written, for the process writing it was stopped before "
                                 "it finished; it holds the previous design, whole";
        // What the kills left, for the record of a run: designs saved, writes rolled back,
        // killed programs whose writer finished or had not begun.
        std::map<std::string, int> seen;
        for (std::size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE("kill " + std::to_string(i));
            const std::string told =
                saveKilledAt(points[i], std::chrono::microseconds(moment(random)));
            const std::string holds = designUnderEveryName();
            ++seen[(told == "saved"    ? "saved "
                    : told == "killed" ? "program killed, "
                                       : "writer killed, ") +
                   holds];
            // The save says what the file holds: saved is the new design, a stopped writer the
            // old one whole.
            if (told == "saved") {
                EXPECT_EQ(holds, "new");
            } else if (told == "killed") {
                EXPECT_NE(holds.substr(0, 7), "neither");
            } else {
                EXPECT_EQ(told, kept);
                EXPECT_EQ(holds, "old");
            }
            if (points[i].victim == Victim::Program && points[i].moment != Moment::AtRandom) {
                EXPECT_EQ(holds, "new") << "the writer did not finish once its program was gone";
            }
            if (points[i].victim == Victim::Writer && points[i].moment != Moment::AtRandom) {
                EXPECT_EQ(told, kept);
            }
            older->Save(file);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        for (const auto& [outcome, times] : seen) {
            RecordProperty(outcome, times);
        }
    }

    Workspace olderWorkspace;
    std::shared_ptr<Project> older = olderWorkspace.ActiveProject();
    const std::string file = path("plan.dsgn");
    const std::string other = path("designer's plan.dsgn");
    std::string oldItems;
    std::string newItems;
};

TEST_F(LinkedDesignSaveTest, ASaveReachesEveryNameAndLeavesNoJournal) {
    EXPECT_EQ(outcomeOf([&] { project->Save(other); }), "saved");
    EXPECT_EQ(designUnderEveryName(), "new");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"designer's plan.dsgn", "plan.dsgn"}));
}

// Kills at the moments that matter, each twice: the writer as it starts, as it makes its journal
// and once the journal holds old pages (the program then rolls the write back and says the old
// design is whole), the program as its writer starts and inside the writer's transaction (the
// writer then finishes alone).
TEST_F(LinkedDesignSaveTest, AKilledWriterOrProgramLeavesEveryNameWholeOldOrNew) {
    std::vector<KillPoint> points;
    for (int round = 0; round < 2; ++round) {
        points.push_back({Victim::Writer, Moment::InTransaction});
        points.push_back({Victim::Program, Moment::InTransaction});
        points.push_back({Victim::Writer, Moment::JournalMade});
        points.push_back({Victim::Writer, Moment::Started});
        points.push_back({Victim::Program, Moment::Started});
    }
    killWhileSaving(points, 20261220);
}

// The same at a hundred random moments; run on demand (--gtest_also_run_disabled_tests), for it
// takes a minute or more.
TEST_F(LinkedDesignSaveTest, DISABLED_AHundredRandomKillsLeaveEveryNameWholeOldOrNew) {
    std::vector<KillPoint> points;
    for (int i = 0; i < 100; ++i) {
        points.push_back({i % 2 == 0 ? Victim::Writer : Victim::Program, Moment::AtRandom});
    }
    killWhileSaving(points, 20261221);
}

// A write that fails in the file itself (here the system's file size limit, as on a full disk,
// which the journal of the old pages runs into) is rolled back by SQLite: the old design stays
// whole under every name, and the save says so.
TEST_F(LinkedDesignSaveTest, AWriteTheDiskRefusesLeavesThePreviousDesignWhole) {
    // The same design under another name of the same length: the same size, so that the new
    // file fits under the limit where the journal of the old one does not.
    older->SetName("Second");
    older->Save(path("same size.dsgn"));
    older->SetName("First!");
    older->Save(file);
    ASSERT_EQ(fs::file_size(path("same size.dsgn")), fs::file_size(file));
    older->SetName("Second");
    std::string told;
    {
        zemtra::testing::FileSizeLimit full(fs::file_size(file) + 1024);
        told = outcomeOf([&] { older->Save(file); });
    }
    EXPECT_EQ(told, "Path/File access error: the file " + file +
                        " cannot be written (File too large); it holds the previous design, whole");
    EXPECT_EQ(designUnderEveryName(), "old");
    EXPECT_EQ(cell(other, "SELECT DesignName FROM Design"), "First!");
}

// Another program reading the design for longer than the save waits for it: the save commits
// nothing, says so, and leaves the previous design whole and nothing of its own beside it.
TEST_F(LinkedDesignSaveTest, ASaveAReaderHoldsOffSaysSoAndLeavesThePreviousDesignWhole) {
    std::string told;
    {
        sqlite::Database reader(other, sqlite::Database::Mode::ReadOnly);
        reader.Execute("BEGIN; SELECT COUNT(*) FROM BranchItem");
        told = outcomeOf([&] { project->Save(file); });
        reader.Execute("COMMIT");
    }
    EXPECT_EQ(told, "Path/File access error: the file " + file +
                        " cannot be written while another program reads or writes it (database is "
                        "locked); it holds the previous design, whole");
    EXPECT_EQ(designUnderEveryName(), "old");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"designer's plan.dsgn", "plan.dsgn"}));
}

}  // namespace
}  // namespace brannoc
