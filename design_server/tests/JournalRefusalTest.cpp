// A journal that is not proven the design's own is not played where a save's record says what the
// design was, nor where its header claims more than it holds, and two programs opening one design
// beside such a journal both open it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <storage/InterruptedSave.h>
#include <storage/SqliteDesignDB.h>

#include "../../bench/PlantBuilder.h"
#include "DesignFileFixture.h"
#include "InnermostFailure.h"
#include "KilledSave.h"

namespace brannoc {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::copyOver;

class JournalRefusalTest : public testing::DesignFileFixture {
  protected:
    // Saves a design named `name` with about `items` items into `at`.
    static void saveDesign(const std::string& at, const std::string& name, long items) {
        Workspace making;
        const auto made = making.ActiveProject();
        plant::Equip(*made);
        plant::Build(*made, items);
        made->SetName(name);
        made->Save(at);
    }

    struct Opened {
        std::string told;
        std::string name;
        std::vector<SetAsideJournal> journals;
    };
    static Opened open(const std::string& design) {
        Workspace opening;
        const auto project = opening.ActiveProject();
        Opened opened;
        opened.told = testing::innermostFailureOf([&] { project->Load(design, false); }, "done");
        opened.name = project->Name();
        if (const auto storage = std::dynamic_pointer_cast<SqliteDesignDB>(project->DesignDB())) {
            opened.journals = storage->JournalsSetAside();
        }
        return opened;
    }

    // What SQLite makes of `design` with `journalBytes` played over it, on copies of the two:
    // its integrity check's first finding and the bytes it then holds.
    struct Played {
        std::string integrity;
        std::string bytes;
    };
    Played playedByItself(const std::string& design, const std::string& journalBytes) {
        const std::string copy = path("played/design");
        fs::create_directories(path("played"));
        copyOver(copy, bytesOf(design));
        copyOver(copy + "-journal", journalBytes);
        Played played;
        {
            sqlite::Database db(copy, sqlite::Database::Mode::ReadWrite);
            sqlite::Statement check = db.Prepare("PRAGMA integrity_check(1)");
            check.Step();
            played.integrity = check.Text(0);
        }
        played.bytes = bytesOf(copy);
        fs::remove_all(path("played"));
        return played;
    }

    const std::string file = path("plan.dsgn");
    const std::string journal = file + "-journal";
};

// A save of the designer's design killed half way leaves its record; one bit of its journal then
// changes on the disk, in a byte SQLite's checksum does not read: the journal played would give
// a whole design with another name, which SQLite calls whole. It is not what the save began from,
// so it is put aside and the file left as it lies.
TEST_F(JournalRefusalTest, AJournalNotGivingBackWhatTheRecordedSaveBeganFromIsPutAside) {
    saveDesign(file, "Before", 2'000);
    fs::create_hard_link(file, path("linked.dsgn"));
    const std::string before = bytesOf(file);
    plant::Equip(*project);
    plant::Build(*project, testing::kItemsOfASaveToCatch);
    project->SetName("After");
    ASSERT_TRUE(testing::KillSaveInPlace(*project, file, [&] { copyOver(file, before); }))
        << "ten saves ended before the kill could reach them";
    std::string changed = bytesOf(journal);
    const std::size_t at = changed.find("Before");
    ASSERT_NE(at, std::string::npos) << "the journal holds no page with the design's name";
    changed[at] = static_cast<char>(changed[at] ^ 1);  // "Cefore"
    const Played played = playedByItself(file, changed);
    ASSERT_EQ(played.integrity, "ok");
    ASSERT_NE(played.bytes.find("Cefore"), std::string::npos) << "SQLite did not play the change";
    copyOver(journal, changed);

    const std::string asItLay = bytesOf(file);
    const Opened opened = open(file);
    EXPECT_NE(opened.name, "Cefore");
    EXPECT_TRUE(bytesOf(file) == asItLay) << "the file is not left as it lay";
    EXPECT_EQ(bytesOf(file).find("Cefore"), std::string::npos);
    EXPECT_FALSE(fs::exists(file + ".damaged"));
    EXPECT_FALSE(fs::exists(journal));
    ASSERT_EQ(opened.journals.size(), 1u);
    EXPECT_EQ(opened.journals[0].found, SetAsideJournal::Found::NotWhatTheSaveBeganFrom);
    EXPECT_EQ(opened.journals[0].aside, journal + ".set-aside");
    EXPECT_TRUE(bytesOf(journal + ".set-aside") == changed);
    EXPECT_EQ(SetAsideWords(file, opened.journals, true),
              "The design file " + file + " had beside it the journal " + journal +
                  ", which does not give back the design that the save cut short there began "
                  "from (the record of that save beside the file says what it was), so it was "
                  "not played back over the design. The journal is put aside as " +
                  journal + ".set-aside, and the file is open as it is on disk.");
}

// Another program's write cut short, whose journal alone makes the design whole, with the
// journal's header then claiming that the design was far larger before the write: SQLite would
// first grow the file to that size. The journal is refused as it lies, the file left as it was.
TEST_F(JournalRefusalTest, AJournalWhoseHeaderClaimsMoreThanItHoldsIsNeverPlayed) {
    const struct {
        const char* how;
        std::uint32_t pagesBefore;
    } cases[] = {
        {"64 MB of 4,096-byte pages", 16'384},
        {"the most pages a header can claim", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        saveDesign(file, "Design", 1'000);
        testing::KillSqliteWriteOf(file, "UPDATE BranchItem SET ItemName = 'half saved'");
        ASSERT_TRUE(fs::exists(journal));
        std::string header = bytesOf(journal);
        ASSERT_EQ(header.substr(24, 4), testing::bigEndian(4096));
        header.replace(16, 4, testing::bigEndian(c.pagesBefore));
        copyOver(journal, header);
        const std::string asItLay = bytesOf(file);

        const Opened opened = open(file);
        EXPECT_TRUE(bytesOf(file) == asItLay) << "the file is not left as it lay";
        EXPECT_FALSE(fs::exists(file + ".damaged"));
        EXPECT_FALSE(fs::exists(journal));
        ASSERT_EQ(opened.journals.size(), 1u);
        EXPECT_EQ(opened.journals[0].found, SetAsideJournal::Found::ClaimsMoreThanItHolds);
        EXPECT_TRUE(bytesOf(journal + ".set-aside") == header);
        EXPECT_EQ(SetAsideWords(file, opened.journals, false),
                  "The design file " + file + " had beside it the journal " + journal +
                      ", whose header claims a larger design than the journal and the file hold, "
                      "so it was not played back over the design. The journal is put aside as " +
                      journal + ".set-aside.");
        for (const auto& left : {file, journal + ".set-aside"}) {
            fs::remove(left);
        }
    }
}

// Two programs open one design at the same moment, beside another design's journal that one of
// them puts aside: neither is told that the journal cannot be checked, round after round.
TEST_F(JournalRefusalTest, TwoProgramsOpeningOneDesignBesideAJournalBothOpenIt) {
    const std::string other = path("other.dsgn");
    saveDesign(other, "Other", 300);
    testing::KillSqliteWriteOf(other, "UPDATE BranchItem SET ItemName = 'half saved'");
    const std::string foreign = bytesOf(other + "-journal");
    ASSERT_FALSE(foreign.empty());
    saveDesign(file, "Design", 200);
    int failed = 0;
    std::string firstFailure;
    for (int round = 0; round < 40; ++round) {
        copyOver(journal, foreign);
        int go[2];
        int told[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(told), 0);
        std::vector<pid_t> programs;
        for (int i = 0; i < 2; ++i) {
            const pid_t program = ::fork();
            if (program == 0) {
                ::close(go[1]);
                ::close(told[0]);
                char start = 0;
                [[maybe_unused]] const ssize_t got = ::read(go[0], &start, 1);
                const Opened opened = open(file);
                if (opened.told != "done") {
                    [[maybe_unused]] const ssize_t wrote =
                        ::write(told[1], opened.told.data(), opened.told.size());
                }
                ::_exit(opened.told == "done" ? 0 : 1);
            }
            programs.push_back(program);
        }
        ::close(go[0]);
        ::close(told[1]);
        ::close(go[1]);  // both start
        std::string words;
        char part[512];
        for (ssize_t got; (got = ::read(told[0], part, sizeof part)) > 0;) {
            words.append(part, static_cast<std::size_t>(got));
        }
        ::close(told[0]);
        for (const pid_t program : programs) {
            int status = 0;
            ::waitpid(program, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                ++failed;
            }
        }
        if (!words.empty() && firstFailure.empty()) {
            firstFailure = words;
        }
        for (const auto& name : folderEntries()) {
            if (name.rfind("plan.dsgn-journal", 0) == 0) {
                fs::remove(path(name));
            }
        }
    }
    EXPECT_EQ(failed, 0) << firstFailure;
}

}  // namespace
}  // namespace brannoc
