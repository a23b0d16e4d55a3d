// A journal that is not proven the design's own is not played where a save's record says what the
// design was, nor where its header claims more than it holds, and two programs opening one design
// beside such a journal both open it.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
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
#include <storage/SaveRecord.h>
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
                  journal + ".set-aside, and the file is open as it is on disk. The new design "
                  "that the unfinished save was writing is kept, whole, as " + file +
                  ".unsaved.");
}

// A save of the designer's design killed half way leaves its record, its journal and its hidden
// temporary file, which holds the whole new design. A bit of the journal's header then changes, so
// that SQLite would read no page of it (its checksum start, its page count) or never play it at
// all (its first byte, its page size), or a digit of the record does, so that it proves the
// journal nothing. Neither design is whole in the file: the journal is put aside, never deleted,
// and the temporary is kept whole under a name the words give, where no later open or save
// removes it.
TEST_F(JournalRefusalTest, ASaveCutShortWhoseJournalCannotBePlayedKeepsItsJournalAndItsNewDesign) {
    saveDesign(file, "Before", 2'000);
    fs::create_hard_link(file, path("linked.dsgn"));
    const std::string before = bytesOf(file);
    plant::Equip(*project);
    plant::Build(*project, testing::kItemsOfASaveToCatch);
    project->SetName("After");
    const auto named = [&](const std::string& prefix) {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& name : folderEntries()) {
            if (name.rfind(prefix, 0) == 0) {
                found.emplace_back(path(name), bytesOf(path(name)));
            }
        }
        return found;
    };
    const std::string temporaryPrefix = ".plan.dsgn.orvane-save-";
    // A kill after the last page was written leaves the whole new design, which is no save half
    // way: such a round is made again.
    const auto removeLeft = [&] {
        for (const auto& prefix : {SaveRecord::NamePrefix(file), temporaryPrefix}) {
            for (const auto& [at, bytes] : named(prefix)) {
                fs::remove(at);
            }
        }
    };
    bool halfWay = false;
    for (int round = 0; round < 10 && !halfWay; ++round) {
        copyOver(file, before);
        fs::remove(journal);
        removeLeft();
        ASSERT_TRUE(testing::KillSaveInPlace(*project, file, [&] { copyOver(file, before); }))
            << "ten saves ended before the kill could reach them";
        const auto found = SaveRecord::Beside(file);
        halfWay = found.size() == 1 && found[0].contents.LeftUnfinished(bytesOf(file));
    }
    ASSERT_TRUE(halfWay) << "ten kills left no save half way";
    const std::string halfSaved = bytesOf(file);
    const std::string ownJournal = bytesOf(journal);
    const auto records = named(SaveRecord::NamePrefix(file));
    ASSERT_EQ(records.size(), 1u) << "the killed save left no record";
    const auto temporaries = named(temporaryPrefix);
    ASSERT_EQ(temporaries.size(), 1u) << "the killed save left no temporary file";
    const std::string& newDesign = temporaries[0].second;
    EXPECT_EQ(cell(temporaries[0].first, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(cell(temporaries[0].first, "SELECT COUNT(*) FROM BranchItem"),
              std::to_string(project->BranchItems()->Count()))
        << "the temporary file does not hold the whole new design";
    const std::string unsaved = file + ".unsaved";

    enum class Damaged { Journal, Record };
    const struct {
        const char* bits;
        Damaged damaged;
        std::size_t at;      // the journal's byte, or the digit of the record's first hash
        std::uint32_t mask;  // the bits flipped; none: the field cleared
        SetAsideJournal::Found found;
    } cases[] = {
        {"the journal's checksum start", Damaged::Journal, 12, 0x00000100u,
         SetAsideJournal::Found::SaveDidNotFinish},
        {"the journal's page count", Damaged::Journal, 8, 0, SetAsideJournal::Found::SaveDidNotFinish},
        {"the journal's first byte", Damaged::Journal, 0, 0xD9000000u,
         SetAsideJournal::Found::SaveDidNotFinish},
        {"the journal's page size", Damaged::Journal, 24, 0x00000001u,
         SetAsideJournal::Found::SaveDidNotFinish},
        {"a digit of the record", Damaged::Record, 0, 0,
         SetAsideJournal::Found::NotWhatTheSaveBeganFrom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        copyOver(file, halfSaved);
        std::string record = records[0].second;
        std::string damaged = ownJournal;
        if (c.damaged == Damaged::Record) {
            const std::size_t digit = record.find(' ', record.find("\nstart ") + 7) + 1 + c.at;
            record[digit] = record[digit] == '0' ? '1' : '0';
        } else {
            for (int i = 0; i < 4; ++i) {
                damaged[c.at + i] =
                    c.mask == 0 ? '\0'
                                : static_cast<char>(damaged[c.at + i] ^ (c.mask >> (24 - 8 * i)));
            }
        }
        copyOver(records[0].first, record);
        copyOver(temporaries[0].first, newDesign);
        copyOver(journal, damaged);

        const Opened opened = open(file);
        EXPECT_FALSE(fs::exists(journal));
        ASSERT_TRUE(fs::exists(journal + ".set-aside")) << "the journal was deleted";
        EXPECT_TRUE(bytesOf(journal + ".set-aside") == damaged);
        EXPECT_TRUE(bytesOf(file) == halfSaved) << "the file is not left as it lay";
        ASSERT_TRUE(fs::exists(unsaved)) << "the temporary file with the new design was deleted";
        EXPECT_TRUE(bytesOf(unsaved) == newDesign);
        ASSERT_EQ(opened.journals.size(), 1u);
        EXPECT_EQ(opened.journals[0].found, c.found);
        const std::string words = SetAsideWords(file, opened.journals, true);
        const std::string aside = "The journal is put aside as " + journal +
                                  ".set-aside, and the file is open as it is on disk. The new "
                                  "design that the unfinished save was writing is kept, whole, "
                                  "as " +
                                  unsaved + ".";
        if (c.found == SetAsideJournal::Found::SaveDidNotFinish) {
            EXPECT_EQ(words, "The design file " + file +
                                 " was being saved when the save was cut short: the save did not "
                                 "finish, and the file holds part of the new design among the "
                                 "old. Its journal " +
                                 journal +
                                 ", which holds the design as it was before that save, is "
                                 "damaged and cannot be played back over the file. " +
                                 aside);
        } else {
            EXPECT_NE(words.find(aside), std::string::npos) << words;
        }
        // Neither a later open nor a save over the design takes it away.
        open(file);
        saveDesign(file, "Later", 10);
        EXPECT_TRUE(bytesOf(unsaved) == newDesign) << "a later open or save removed the copy";
        fs::remove(journal + ".set-aside");
        fs::remove(unsaved);
    }
}

// A save cut short in its commit, its journal then refused, leaves a file whose header claims more
// pages than it holds, which SQLite calls malformed: a save over it (a linked design, saved in
// place) still writes the design whole.
TEST_F(JournalRefusalTest, ASaveOverAFileClaimingMorePagesThanItHoldsWritesItWhole) {
    saveDesign(file, "Before", 2'000);
    fs::create_hard_link(file, path("linked.dsgn"));
    const std::string whole = bytesOf(file);
    copyOver(file, whole.substr(0, whole.size() / 2 / 4096 * 4096));
    ASSERT_ANY_THROW(cell(file, "PRAGMA quick_check")) << "the cut file reads whole";

    EXPECT_NO_THROW(saveDesign(file, "Later", 10));
    EXPECT_EQ(cell(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(open(path("linked.dsgn")).name, "Later");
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

// A reader of the library that met no journal first (its caller skipped MeetJournals) never reads
// a file the program changed on its own as if nothing had happened: another program's write cut
// short, played back as the file is read, fails that read with what became of the journal, and
// the next read takes the file as it now lies.
TEST_F(JournalRefusalTest, AReadThatMetNoJournalFirstFailsWithWhatBecameOfIt) {
    saveDesign(file, "Design", 1'000);
    const std::string saved = bytesOf(file);
    const struct {
        const char* read;
        std::function<void(Project&)> call;
        bool keepsTheWords;  // the equipment load passes up its own error, without the cause
    } cases[] = {
        {"settings", [&](Project& into) { into.LoadSettings(file); }, true},
        {"equipment", [&](Project& into) { into.LoadEquipment(file, orvdLoadEquipmentNoMatch); },
         false},
        {"device listing", [&](Project& into) { into.Devices()->ListDevices(file); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        copyOver(file, saved);
        testing::KillSqliteWriteOf(file, "UPDATE BranchItem SET ItemName = 'half saved'");
        ASSERT_TRUE(fs::exists(journal));
        Workspace reading;
        Project& into = *reading.ActiveProject();
        const std::string told = testing::innermostFailureOf([&] { c.call(into); }, "read unheard");
        EXPECT_NE(told, "read unheard");
        EXPECT_TRUE(fs::exists(file + ".damaged")) << "the journal was not met";
        if (c.keepsTheWords) {
            EXPECT_EQ(told.rfind("The design file " + file +
                                     " was damaged, and beside it lay the journal " + journal,
                                 0),
                      0u)
                << told;
            const std::string closing = "The file as it lay is kept as " + file +
                                        ".damaged. Nothing was read from it; read it again to "
                                        "read it as it now lies.";
            EXPECT_EQ(told.substr(told.size() - std::min(told.size(), closing.size())), closing);
        }
        EXPECT_EQ(testing::innermostFailureOf([&] { c.call(into); }, "read"), "read");
        fs::remove(file + ".damaged");
    }
}

// On a disk mounted read-only, a whole design beside another program's journal opens as it lies,
// read-only, and the words say why the journal stays. The open runs in a process of its own that
// sees the test's folder through a read-only mount; where the system lets no process mount, there
// is nothing to try.
TEST_F(JournalRefusalTest, AWholeDesignOnAReadOnlyDiskBesideAJournalNotItsOwnOpensAsItLies) {
    const std::string other = path("other.dsgn");
    saveDesign(other, "Other", 300);
    testing::KillSqliteWriteOf(other, "UPDATE BranchItem SET ItemName = 'half saved'");
    saveDesign(file, "Design", 200);
    fs::rename(other + "-journal", journal);
    const std::string asItLay = bytesOf(file);
    const std::string folder = fs::path(file).parent_path().string();

    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(told[0]);
        const auto say = [&](const std::string& words, int code) {
            [[maybe_unused]] const ssize_t wrote = ::write(told[1], words.data(), words.size());
            ::_exit(code);
        };
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
                0) {
            say(std::string("no read-only mount: ") + std::strerror(errno), 2);
        }
        const Opened opened = open(file);
        std::string words = opened.told + "\n" + opened.name + "\n";
        if (opened.journals.size() == 1) {
            words += SetAsideWords(file, opened.journals, true);
        }
        say(words, 0);
    }
    ::close(told[1]);
    std::string words;
    char part[512];
    for (ssize_t got; (got = ::read(told[0], part, sizeof part)) > 0;) {
        words.append(part, static_cast<std::size_t>(got));
    }
    ::close(told[0]);
    int status = 0;
    ::waitpid(program, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << words;
    }
    EXPECT_EQ(words, "done\nDesign\nThe design file " + file + " had beside it the journal " +
                         journal +
                         ", and no record of a save lies beside the file to show whose journal "
                         "it is, so it was not played back over the design. The design as it "
                         "lies on disk may hold a save that did not finish. The journal cannot be "
                         "put aside (Read-only file system), so it stays where it is, and the file "
                         "is open as it is on disk, "
                         "read-only.");
    EXPECT_TRUE(bytesOf(file) == asItLay);
    EXPECT_TRUE(fs::exists(journal));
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
