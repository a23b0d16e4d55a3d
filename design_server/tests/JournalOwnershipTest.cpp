// A journal beside a design is played back over it only when it is provably the journal of this
// program's own save of this very file, with the file written by nobody since. A backup copied
// over the design, a colleague's save through another name of it, a journal another write left or
// someone made: none of them is played, and the design opens as it is on disk.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <storage/InterruptedSave.h>
#include <storage/SqliteDesignDB.h>
#include <zemtra/tests/AsOtherUser.h>

#include "../../bench/PlantBuilder.h"
#include "DesignFileFixture.h"
#include "InnermostFailure.h"
#include "KilledSave.h"

namespace brannoc {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::copyOver;

std::string openedOrWhy(const std::function<void()>& open) {
    return testing::innermostFailureOf(open, "opened");
}

// Sets the change counter in a design's header, and the page count's stamp with it, as earlier
// builds' designs had them.
void setHeaderChangeCounter(const std::string& file, std::uint32_t counter) {
    std::string bytes = bytesOf(file);
    for (const std::size_t at : {std::size_t{24}, std::size_t{92}}) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>(counter >> (24 - 8 * i));
        }
    }
    copyOver(file, bytes);
}

std::uint32_t headerChangeCounter(const std::string& file) {
    const std::string bytes = bytesOf(file);
    std::uint32_t value = 0;
    for (std::size_t i = 24; i < 28; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

class JournalOwnershipTest : public testing::DesignFileFixture {
  protected:
    // Saves a design named `name`, built with about `items` items; the items it holds.
    static std::int32_t saveDesign(const std::string& file, const std::string& name, long items) {
        Workspace making;
        const auto made = making.ActiveProject();
        plant::Equip(*made);
        plant::Build(*made, items);
        made->SetName(name);
        made->Save(file);
        return made->BranchItems()->Count();
    }

    // A design of one branch with `items` cable spans, as small as the tester's.
    static void saveSmallDesign(const std::string& file, int items) {
        Workspace making;
        const auto made = making.ActiveProject();
        plant::Equip(*made);
        const auto trunk = made->Branches()->Add();
        for (int i = 0; i < items; ++i) {
            trunk->AddItem("150.7");
        }
        made->SetName("Plan");
        made->Save(file);
    }

    struct Opened {
        std::string told;
        std::string name;
        std::int32_t items = 0;
        std::int32_t locked = 0;
        std::vector<SetAsideJournal> setAside;
    };
    static Opened open(const std::string& file) {
        Workspace opening;
        const auto project = opening.ActiveProject();
        Opened opened;
        opened.told = openedOrWhy([&] { project->Load(file, false); });
        opened.name = project->Name();
        opened.items = project->BranchItems()->Count();
        for (const auto& item : *project->BranchItems()) {
            opened.locked += item->Locked() ? 1 : 0;
        }
        if (const auto storage = std::dynamic_pointer_cast<SqliteDesignDB>(project->DesignDB())) {
            opened.setAside = storage->JournalsSetAside();
        }
        return opened;
    }

    // The design opens as it lies on disk, the journal put aside, and the file unchanged.
    void expectOpensAsOnDiskWithJournalSetAside(const std::string& file, const std::string& name,
                                                std::int32_t items) {
        const std::string journal = file + "-journal";
        const std::string journalBytes = bytesOf(journal);
        const std::string onDisk = bytesOf(file);
        const Opened opened = open(file);
        EXPECT_EQ(opened.told, "opened");
        EXPECT_EQ(opened.name, name);
        EXPECT_EQ(opened.items, items);
        EXPECT_TRUE(bytesOf(file) == onDisk) << "the file is not left as it was on disk";
        EXPECT_EQ(CheckDesignFile(file), "");
        EXPECT_FALSE(fs::exists(journal));
        ASSERT_EQ(opened.setAside.size(), 1u);
        EXPECT_EQ(opened.setAside[0].aside, journal + ".set-aside");
        EXPECT_TRUE(bytesOf(journal + ".set-aside") == journalBytes);
    }

    const std::string file = path("plan.dsgn");
    const std::string journal = file + "-journal";
};

// Two small designs of earlier builds, of 12 and 13 items, whose first pages are alike byte for
// byte; a save of one killed, then the other copied over it as a backup: the backup opens.
TEST_F(JournalOwnershipTest, ABackupCopiedOverADesignWhoseSaveWasKilledOpensAsTheBackup) {
    const std::string backup = path("backup.dsgn");
    saveSmallDesign(file, 13);
    saveSmallDesign(backup, 12);
    setHeaderChangeCounter(file, 7);
    setHeaderChangeCounter(backup, 7);
    ASSERT_TRUE(bytesOf(file).substr(0, 4096) == bytesOf(backup).substr(0, 4096));
    const std::string before = bytesOf(file);
    fs::create_hard_link(file, path("linked.dsgn"));
    // Large enough that its save is caught in the middle.
    plant::Equip(*project);
    plant::Build(*project, testing::kItemsOfASaveToCatch);
    ASSERT_TRUE(testing::KillSaveInPlace(*project, file, [&] { copyOver(file, before); }))
        << "ten saves ended before the kill could reach them";
    copyOver(file, bytesOf(backup));
    expectOpensAsOnDiskWithJournalSetAside(file, "Plan", 12);
}

// Journals no save of the design left, made as the tester made them: never played.
TEST_F(JournalOwnershipTest, AJournalNoSaveOfTheDesignLeftIsNeverPlayed) {
    const std::string other = path("other.dsgn");
    const struct {
        const char* how;
        std::function<void()> leave;  // leaves `other-journal` for the design in `file`
    } cases[] = {
        {"its first page's change counter one below the design's",
         [&] {
             saveDesign(other, "Other", 1'500);
             setHeaderChangeCounter(other, headerChangeCounter(file) - 1);
             // A new table changes the first page, which the journal then holds.
             testing::KillSqliteWriteOf(
                 other, "CREATE TABLE Extra(a); UPDATE BranchItem SET ItemName = 'half saved'");
         }},
        {"no first page, at the design's page count (Locked changed)",
         [&] {
             copyOver(other, bytesOf(file));
             sqlite::Database(other, sqlite::Database::Mode::ReadWrite)
                 .Execute("UPDATE BranchItem SET Locked = NOT Locked");
             testing::KillSqliteWriteOf(other, "UPDATE BranchItem SET Locked = NOT Locked");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::int32_t items = saveDesign(file, "Design", 1'000);
        const std::int32_t locked = open(file).locked;
        c.leave();
        ASSERT_TRUE(fs::exists(other + "-journal"));
        fs::rename(other + "-journal", journal);
        expectOpensAsOnDiskWithJournalSetAside(file, "Design", items);
        EXPECT_EQ(open(file).locked, locked);
        for (const auto& left : {file, other, journal + ".set-aside"}) {
            fs::remove(left);
        }
    }
}

// shared/plan.dsgn and me/plan.dsgn are one file. My save through me/ is killed and leaves its
// journal; a colleague's save through shared/ then stops after its first commit, leaving the
// colleague's design with a change counter one above the first page in my journal. My open gives
// the colleague's design.
TEST_F(JournalOwnershipTest, MyKilledSavesJournalIsNotPlayedOverAColleaguesLaterSave) {
    const std::string mine = path("me/plan.dsgn");
    const std::string shared = path("shared/plan.dsgn");
    const std::string colleagues = path("colleague's.dsgn");
    fs::create_directories(path("me"));
    fs::create_directories(path("shared"));
    const std::int32_t items = saveDesign(colleagues, "Colleague", 3'000);
    saveDesign(mine, "Mine", 2'000);
    fs::create_hard_link(mine, shared);
    const std::string before = bytesOf(mine);
    plant::Equip(*project);
    plant::Build(*project, testing::kItemsOfASaveToCatch);
    ASSERT_TRUE(testing::KillSaveInPlace(*project, mine, [&] { copyOver(mine, before); }));
    // The journal's first record is the first page as it was: after the journal's header sector,
    // the page number, then the page, whose change counter is at 24.
    const std::string journal = bytesOf(mine + "-journal");
    std::uint32_t sector = 0;
    std::uint32_t counter = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        sector = (sector << 8) | static_cast<unsigned char>(journal[20 + i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        counter = (counter << 8) | static_cast<unsigned char>(journal[sector + 4 + 24 + i]);
    }
    setHeaderChangeCounter(colleagues, counter + 1);
    copyOver(shared, bytesOf(colleagues));
    expectOpensAsOnDiskWithJournalSetAside(mine, "Colleague", items);
}

// A design of 1,024-byte pages, as earlier builds wrote some, whose save is killed while it
// commits: its own journal is played and the design opens whole, the new design kept beside it.
TEST_F(JournalOwnershipTest, ADesignOfSmallPagesWhoseSaveIsKilledOpensWhole) {
    const std::int32_t items = saveDesign(file, "Before", 2'000);
    sqlite::Database(file, sqlite::Database::Mode::ReadWrite)
        .Execute("PRAGMA page_size = 1024; VACUUM");
    ASSERT_EQ(DesignFileFixture::cell(file, "PRAGMA page_size"), "1024");
    fs::create_hard_link(file, path("linked.dsgn"));
    const std::string before = bytesOf(file);
    plant::Equip(*project);
    plant::Build(*project, testing::kItemsOfASaveToCatch);
    project->SetName("After");
    ASSERT_TRUE(testing::KillSaveInPlace(*project, file, [&] { copyOver(file, before); }));
    const Opened opened = open(file);
    EXPECT_EQ(opened.told, "opened");
    EXPECT_EQ(opened.name, "Before");
    EXPECT_EQ(opened.items, items);
    ASSERT_EQ(opened.setAside.size(), 1u);
    EXPECT_EQ(opened.setAside[0].found, SetAsideJournal::Found::SaveUndone);
    EXPECT_EQ(opened.setAside[0].unsaved, std::vector<fs::path>{file + ".unsaved"});
    EXPECT_EQ(CheckDesignFile(file), "");
    EXPECT_FALSE(fs::exists(journal));
}

// Another user's journal in a shared folder with the sticky bit, where only its owner may move
// it: it is left where it is, never linked to a new name, and the design opens as it is on disk
// every time, saying so. Its owner's open puts it aside.
TEST_F(JournalOwnershipTest, AnotherUsersJournalInAStickyFolderIsLeftAndTheDesignOpensAsOnDisk) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the administrator can give a journal to another user";
    }
    const std::string folder = path("shared");
    const std::string design = folder + "/plan.dsgn";
    const std::string other = path("other.dsgn");
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const std::int32_t items = saveDesign(design, "Shared", 1'000);
    ASSERT_EQ(::chmod(design.c_str(), 0666), 0);
    saveDesign(other, "Other", 1'500);
    testing::KillSqliteWriteOf(other, "UPDATE BranchItem SET ItemName = 'half saved'");
    fs::rename(other + "-journal", design + "-journal");
    ASSERT_EQ(::chmod((design + "-journal").c_str(), 0644), 0);
    const std::string log = path("log.txt");
    std::ofstream{log};
    ASSERT_EQ(::chmod(log.c_str(), 0666), 0);
    const std::string onDisk = bytesOf(design);
    EXPECT_EQ(zemtra::testing::AsOtherUser([&] {
                  ::setenv("ORVANE_LOG_FILE", log.c_str(), 1);
                  std::string wrong;
                  for (int time = 1; time <= 2; ++time) {
                      const Opened opened = open(design);
                      if (opened.told != "opened" || opened.name != "Shared" ||
                          opened.items != items) {
                          wrong += "opened as " + opened.name + ": " + opened.told + "\n";
                      }
                      const std::string words = SetAsideWords(design, opened.setAside, true);
                      if (opened.setAside.size() != 1 || !opened.setAside[0].aside.empty() ||
                          words.find("cannot be put aside") == std::string::npos) {
                          wrong += "told: " + words + "\n";
                      }
                  }
                  // Saved over, the design would meet the journal at any program's next open.
                  Workspace saving;
                  const auto project = saving.ActiveProject();
                  project->SetName("Saved");
                  const std::string saved = openedOrWhy([&] { project->Save(design); });
                  if (saved.find("the journal " + design + "-journal beside it is not its own, "
                                 "and it cannot be put aside") == std::string::npos) {
                      wrong += "saved: " + saved + "\n";
                  }
                  return wrong;
              }),
              "");
    EXPECT_TRUE(bytesOf(design) == onDisk);
    EXPECT_TRUE(fs::exists(design + "-journal"));
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().string().find("set-aside"), std::string::npos) << entry.path();
    }
    expectOpensAsOnDiskWithJournalSetAside(design, "Shared", items);
}

}  // namespace
}  // namespace brannoc
