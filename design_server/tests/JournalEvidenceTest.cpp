// A journal beside a design is judged by what it and the file hold, wherever the two lie, and is
// played without SQLite ever reaching another file: a file a journal names as its super-journal
// stays; a killed save's own journal is played after its disk is mounted again, in a copy of its
// folder and without its record; another program's write cut short is played where only its
// journal makes the design whole, the file as it lay kept beside it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <storage/InterruptedSave.h>
#include <storage/ReplacementFile.h>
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

std::string evidenceOutcome(const std::function<void()>& call) {
    return testing::innermostFailureOf(call, "done");
}

// SQLite's integrity check of the file as it lies, its journal left unplayed: empty when whole.
std::string integrityAsItLies(const std::string& file) {
    try {
        sqlite::Database db(file, sqlite::Database::Mode::AsOnDisk);
        sqlite::Statement check = db.Prepare("PRAGMA integrity_check(1)");
        check.Step();
        return check.Text(0) == "ok" ? "" : check.Text(0);
    } catch (const automation::Error& error) {
        return error.Description();
    }
}

// Every file in `folder` and a digest of what it holds, but those whose names `skipped` takes.
std::map<std::string, std::string> filesIn(const fs::path& folder,
                                           const std::function<bool(const std::string&)>& skipped) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!skipped(name)) {
            const std::string bytes = entry.is_regular_file() ? bytesOf(entry.path().string()) : "";
            files[name] = std::to_string(bytes.size()) + " bytes, hash " +
                          std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return files;
}

// The design's own files, under either of its names, and the program's temporaries beside it:
// all an open may touch.
bool ownOf(const std::string& name) {
    for (const std::string design : {"plan.dsgn", "designer's plan.dsgn"}) {
        if (name == design || name == design + "-journal" || name == design + ".damaged" ||
            name == design + "-journal.set-aside" || name == design + ".unsaved" ||
            name.rfind("." + design + ".orvane-", 0) == 0) {
            return true;
        }
    }
    return false;
}

class JournalEvidenceTest : public testing::DesignFileFixture {
  protected:
    void SetUp() override {
        plant::Equip(*older);
        plant::Build(*older, 2'000);
        older->SetName("Before");
        plant::Equip(*project);
        plant::Build(*project, testing::kItemsOfASaveToCatch);
        project->SetName("After");
        oldItems = older->BranchItems()->Count();
        fs::create_directories(path("notes"));
        startAgain();
    }

    // The design as it was before any case, under two names so that a save writes it in place.
    void startAgain() {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != "notes") {
                fs::remove_all(entry.path());
            }
        }
        ASSERT_EQ(evidenceOutcome([&] { older->Save(file); }), "done");
        fs::create_hard_link(file, other);
        std::ofstream(notes) << "the designer's notes";
        std::ofstream(path("plan.bak")) << "the design's own backup";
    }

    // A save of the larger design through `name`, killed with its writer half way.
    void leaveJournalOfKilledSave(const std::string& name) {
        const std::string before = bytesOf(file);
        ASSERT_TRUE(testing::KillSaveInPlace(*project, name, [&] { copyOver(file, before); }))
            << "ten saves ended before the kill could reach them";
    }

    // Another program's write of the file through SQLite, cut short: its journal stays beside it.
    void leaveJournalOfOtherProgram(const std::string& at, const std::string& change) {
        testing::KillSqliteWriteOf(at, change);
        ASSERT_TRUE(fs::exists(at + "-journal"));
    }

    struct Opened {
        std::string told;
        std::string name;
        std::int32_t items = 0;
        std::vector<SetAsideJournal> journals;
    };
    static Opened open(const std::string& design) {
        Workspace opening;
        const auto project = opening.ActiveProject();
        Opened opened;
        opened.told = evidenceOutcome([&] { project->Load(design, false); });
        opened.name = project->Name();
        opened.items = project->BranchItems()->Count();
        if (const auto storage = std::dynamic_pointer_cast<SqliteDesignDB>(project->DesignDB())) {
            opened.journals = storage->JournalsSetAside();
        }
        return opened;
    }

    Workspace olderWorkspace;
    std::shared_ptr<Project> older = olderWorkspace.ActiveProject();
    const std::string file = path("plan.dsgn");
    const std::string other = path("designer's plan.dsgn");
    const std::string journal = file + "-journal";
    const std::string notes = path("notes/notes.txt");
    std::int32_t oldItems = 0;
};

// The tester's journals naming the designer's notes in another folder and the design's own backup
// beside it: neither an open nor a save over the design touches them, and the design's own journal
// is played all the same.
TEST_F(JournalEvidenceTest, AFileAJournalNamesIsNeverTouchedAndTheDesignsOwnJournalIsPlayed) {
    const struct {
        const char* how;
        bool own;  // the design's own killed save's journal, else another design's
        std::string named;
        bool saved;  // saved over, else opened
    } cases[] = {
        {"its own journal naming a file in another folder, opened", true, notes, false},
        {"its own journal naming its backup, saved over", true, path("plan.bak"), true},
        {"another design's journal naming a file in another folder, opened", false, notes, false},
        {"another design's journal naming its backup, saved over", false, path("plan.bak"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        startAgain();
        if (c.own) {
            leaveJournalOfKilledSave(file);
        } else {
            const std::string another = path("another.dsgn");
            copyOver(another, bytesOf(file));
            leaveJournalOfOtherProgram(another, "UPDATE BranchItem SET ItemName = 'half saved'");
            fs::rename(another + "-journal", journal);
        }
        if (HasFatalFailure()) {
            return;
        }
        testing::NameSuperJournal(journal, c.named);
        const std::string named = bytesOf(c.named);
        if (c.saved) {
            EXPECT_EQ(evidenceOutcome([&] { project->Save(file); }), "done");
        }
        const Opened opened = open(file);
        EXPECT_EQ(opened.told, "done");
        EXPECT_EQ(opened.name, c.saved ? "After" : "Before");
        EXPECT_EQ(opened.items, c.saved ? project->BranchItems()->Count() : oldItems);
        EXPECT_EQ(CheckDesignFile(file), "");
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_TRUE(fs::exists(c.named) && bytesOf(c.named) == named) << c.named << " is gone";
    }
}

// A save killed half way, found again after the disk came back under another device number, in
// a copy of its folder on another disk, or without its record: its own journal is played, the
// design opens whole as it was before the save, and nothing beside it but its own files changes.
// The new design the save was writing, whole in its temporary file, is the only copy of it: it is
// kept beside the design, and the designer is told where.
TEST_F(JournalEvidenceTest, AKilledSavesOwnJournalIsPlayedWhereverTheFolderLies) {
    const fs::path copies =
        fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path copy = copies / ("brannoc-copy-" + std::to_string(::getpid()));
    const struct {
        const char* how;
        bool lost;                       // the record is gone
        std::function<fs::path()> move;  // the folder the design is opened in
    } cases[] = {
        {"its disk mounted again under another number", false,
         [&] {
             for (const auto& name : folderEntries()) {
                 if (name.rfind(".plan.dsgn.orvane-record-", 0) != 0) {
                     continue;
                 }
                 std::string record = bytesOf(path(name));
                 const std::size_t at = record.find("\nfile ") + 6;
                 const std::size_t end = record.find(' ', at);
                 const auto device = std::stoull(record.substr(at, end - at));
                 record.replace(at, end - at, std::to_string(device + 1));
                 copyOver(path(name), record);
             }
             return folder;
         }},
        {"its folder copied with cp -a to another disk", false,
         [&] {
             fs::remove_all(copy);
             const std::string command = "cp -a '" + folder.string() + "' '" + copy.string() + "'";
             EXPECT_EQ(std::system(command.c_str()), 0);
             return copy;
         }},
        {"its record lost", true,
         [&] {
             for (const auto& name : folderEntries()) {
                 if (name.rfind(".plan.dsgn.orvane-record-", 0) == 0) {
                     fs::remove(path(name));
                 }
             }
             return folder;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        startAgain();
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        leaveJournalOfKilledSave(file);
        if (HasFatalFailure()) {
            return;
        }
        for (const auto& name : folderEntries()) {
            if (name.rfind(".plan.dsgn.orvane-record-", 0) == 0) {
                struct stat record {};
                ASSERT_EQ(::stat(path(name).c_str(), &record), 0);
                EXPECT_EQ(record.st_mode & 0777, 0600u)
                    << "the record is not as private as the design";
            }
        }
        const fs::path at = c.move();
        const std::string design = (at / "plan.dsgn").string();
        const std::string asItLay = bytesOf(design);
        const bool damaged = !integrityAsItLies(design).empty();
        const auto besideBefore = filesIn(at, ownOf);
        const auto originalBefore = filesIn(folder, [](const std::string&) { return false; });
        const Opened opened = open(design);
        EXPECT_EQ(opened.told, "done");
        EXPECT_EQ(CheckDesignFile(design), "");
        EXPECT_FALSE(fs::exists(design + "-journal"));
        EXPECT_EQ(filesIn(at, ownOf), besideBefore);
        if (at != folder) {
            EXPECT_EQ(filesIn(folder, [](const std::string&) { return false; }), originalBefore);
        }
        if (!c.lost) {
            EXPECT_EQ(opened.name, "Before");
            EXPECT_EQ(opened.items, oldItems);
            ASSERT_EQ(opened.journals.size(), 1u);
            EXPECT_EQ(opened.journals[0].found, SetAsideJournal::Found::SaveUndone);
            EXPECT_EQ(SetAsideWords(design, opened.journals, true),
                      "The design file " + design +
                          " was being saved when the save was cut short: the save did not finish. "
                          "Its journal " +
                          design +
                          "-journal, which held the design as it was before that save, was played "
                          "back over the file, and the file is open as it was before that save. "
                          "The new design that the unfinished save was writing is kept, whole, "
                          "as " +
                          design + ".unsaved.");
        } else if (damaged) {
            // Without its record the journal proves nothing of itself: it is played as SQLite
            // plays it, for only it makes the damaged file whole, and the file as it lay is kept.
            EXPECT_EQ(opened.name, "Before");
            EXPECT_EQ(opened.items, oldItems);
            ASSERT_EQ(opened.journals.size(), 1u);
            EXPECT_EQ(opened.journals[0].found, SetAsideJournal::Found::Played);
            EXPECT_EQ(opened.journals[0].kept, design + ".damaged");
            EXPECT_TRUE(bytesOf(design + ".damaged") == asItLay);
        } else {
            // The kill came after the new design was all in the file: whole as it lies, the file
            // is left so, and the journal put aside.
            ASSERT_EQ(opened.journals.size(), 1u);
            EXPECT_EQ(opened.journals[0].aside, design + "-journal.set-aside");
            EXPECT_TRUE(bytesOf(design) == asItLay);
        }
        // Whichever way the journal went, the save did not finish, and the new design it was
        // writing is kept.
        ASSERT_EQ(opened.journals.size(), 1u);
        EXPECT_EQ(opened.journals[0].unsaved, std::vector<fs::path>{design + ".unsaved"});
        EXPECT_EQ(cell(design + ".unsaved", "SELECT DesignName FROM Design"), "After");
        fs::remove_all(copy);
    }
}

// The tester's cases of another program's write cut short, which leaves SQLite's journal and no
// record, and the file damaged as it lies: the sqlite3 shell's change of every item, and a
// script's deletion of items with a new table, whose schema SQLite cannot read as the file lies.
// The journal is played as SQLite plays it, and the file as it lay is kept beside the design.
TEST_F(JournalEvidenceTest, AnotherProgramsWriteCutShortIsPlayedWhereOnlyItsJournalMakesItWhole) {
    const struct {
        const char* how;
        const char* change;
    } cases[] = {
        {"the sqlite3 shell's change of every item",
         "UPDATE BranchItem SET ItemName = 'half saved'"},
        {"a script's deletion of items and a new table",
         "DELETE FROM BranchItem WHERE rowid % 3 = 0; CREATE TABLE Extra(Filler); "
         "INSERT INTO Extra SELECT randomblob(3000) FROM BranchItem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        startAgain();
        leaveJournalOfOtherProgram(file, c.change);
        if (HasFatalFailure()) {
            return;
        }
        const std::string asItLay = bytesOf(file);
        ASSERT_NE(integrityAsItLies(file), "") << "the write left the file whole";
        const auto beside = filesIn(folder, ownOf);
        const Opened opened = open(file);
        EXPECT_EQ(opened.told, "done");
        EXPECT_EQ(opened.name, "Before");
        EXPECT_EQ(opened.items, oldItems);
        EXPECT_EQ(CheckDesignFile(file), "");
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(filesIn(folder, ownOf), beside);
        ASSERT_EQ(opened.journals.size(), 1u);
        EXPECT_EQ(opened.journals[0].journal, journal);
        EXPECT_EQ(opened.journals[0].kept, file + ".damaged");
        EXPECT_TRUE(bytesOf(file + ".damaged") == asItLay) << "the file as it lay is not kept";
        EXPECT_EQ(SetAsideWords(file, opened.journals, true),
                  "The design file " + file + " was damaged, and beside it lay the journal " +
                      journal +
                      " of a write to it that was cut short, which no save of this program "
                      "proves its own (another program's write, or a save whose record is lost). "
                      "The journal was played back over the file as SQLite plays it, so the file "
                      "may now hold another design, or an earlier one, than was last saved there: "
                      "check it. The file as it lay is kept as " +
                      file + ".damaged.");
    }
}

// A save cut short leaves its hidden copy of the new design beside the design and, a save in place,
// its record: killed in its first moments, before SQLite had its journal on the disk whole and so
// before it changed a page of the file, it leaves a journal SQLite never plays (its header still
// cleared); killed half way through the design's other name, its own journal under that name,
// which the open plays; killed after its record, before SQLite made a journal, none; and a save by
// rename killed once its copy was whole, before the rename, leaves that copy alone. The design
// opens as it was; the copy, whole, is the only one of the new design, and is kept beside the
// design under a name the designer is told; all else the save left goes, and so does a copy the
// save had not finished (cut off, or still marked as being built though SQLite reads it whole),
// which holds no design, and one the file already holds, which a save killed after its commit left.
// A script's read that meets the copy first is told the same, and reads nothing.
TEST_F(JournalEvidenceTest, AKilledSaveLeavesOnlyItsWholeNewDesignOnceTheDesignOpens) {
    enum class Left { ClearedJournal, OtherNamesJournal, NoJournal, OnlyTheCopy };
    enum class Copy { Whole, CutOff, StillBeingBuilt, InTheFile };
    const struct {
        const char* how;
        Left left;
        Copy copy;
        bool byScript = false;  // met by a script's read rather than the designer's open
    } cases[] = {
        {"a journal that never counted, the new design whole", Left::ClearedJournal, Copy::Whole},
        {"a journal that never counted, the new design cut off", Left::ClearedJournal,
         Copy::CutOff},
        {"through its other name, the new design whole", Left::OtherNamesJournal, Copy::Whole},
        {"through its other name, the new design cut off", Left::OtherNamesJournal, Copy::CutOff},
        {"no journal yet, the new design whole", Left::NoJournal, Copy::Whole},
        {"no journal yet, the new design cut off", Left::NoJournal, Copy::CutOff},
        {"no journal yet, the new design still being built", Left::NoJournal,
         Copy::StillBeingBuilt},
        {"no journal any more, the new design in the file", Left::NoJournal, Copy::InTheFile},
        {"by rename, the new design whole", Left::OnlyTheCopy, Copy::Whole},
        {"by rename, the new design whole, met by a script", Left::OnlyTheCopy, Copy::Whole, true},
        {"by rename, the new design cut off", Left::OnlyTheCopy, Copy::CutOff},
        {"by rename, the new design still being built", Left::OnlyTheCopy, Copy::StillBeingBuilt},
    };
    const auto nameOf = [](const std::string& design) {
        return fs::path(design).filename().string();
    };
    const auto hiddenOf = [&](const std::string& design) {
        return "." + nameOf(design) + ".orvane-";
    };
    const auto leftovers = [&](const std::string& through) {
        std::vector<std::string> found;
        for (const auto& name : folderEntries()) {
            if (name == nameOf(through) + "-journal" || name.rfind(hiddenOf(through), 0) == 0) {
                found.push_back(name);
            }
        }
        return found;
    };
    // One kill through each name: what it left is taken away, and put back for each case as far
    // as that case's save had come (a save by rename builds its copy as a save in place does, and
    // writes no record and no journal).
    const std::string before = bytesOf(file);
    std::map<std::string, std::map<std::string, std::string>> leftBy;
    std::map<std::string, std::string> fileLeftBy;
    for (const std::string& through : {file, other}) {
        leaveJournalOfKilledSave(through);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_GE(leftovers(through).size(), 3u) << "no record, hidden copy and journal";
        for (const auto& name : leftovers(through)) {
            leftBy[through][name] = bytesOf(path(name));
            fs::remove(path(name));
        }
        fileLeftBy[through] = bytesOf(file);
        copyOver(file, before);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string through = c.left == Left::OtherNamesJournal ? other : file;
        const std::string unsaved = through + ".unsaved";
        for (const std::string& design : {file, other}) {
            for (const auto& name : leftovers(design)) {
                fs::remove(path(name));
            }
            fs::remove(design + ".unsaved");
        }
        if (!fs::exists(other)) {
            fs::create_hard_link(file, other);
        }
        copyOver(file, c.left == Left::OtherNamesJournal ? fileLeftBy[through] : before);
        std::string newDesign;
        for (auto [name, bytes] : leftBy[through]) {
            const bool isJournal = name == nameOf(through) + "-journal";
            const bool isCopy = name.rfind(hiddenOf(through) + "save-", 0) == 0;
            if (isJournal && (c.left == Left::NoJournal || c.left == Left::OnlyTheCopy)) {
                continue;
            }
            if (!isJournal && !isCopy && c.left == Left::OnlyTheCopy) {
                continue;  // the record
            }
            if (isJournal && c.left == Left::ClearedJournal) {
                bytes.replace(0, 12, std::string(12, '\0'));
            }
            if (isCopy) {
                newDesign = bytes;
                if (c.copy == Copy::CutOff) {
                    bytes.resize(bytes.size() / 2);
                } else if (c.copy == Copy::StillBeingBuilt) {
                    bytes.replace(68, 4, testing::bigEndian(ReplacementFile::kBeingBuilt));
                }
            }
            std::ofstream(path(name), std::ios::binary) << bytes;
        }
        ASSERT_FALSE(newDesign.empty()) << "the save left no hidden copy of the new design";
        if (c.left == Left::OnlyTheCopy) {
            fs::remove(other);
        }
        if (c.copy == Copy::InTheFile) {
            copyOver(file, newDesign);
        }
        const std::string cutShort =
            "The design file " + file + " was being saved when the save was cut short";
        const std::string keptAs =
            " The new design that the unfinished save was writing is kept, whole, as " + unsaved +
            ".";
        if (c.byScript) {
            EXPECT_EQ(evidenceOutcome([&] {
                          RaiseForJournalsBeside(file, 1, "Script", "Nothing was read from it.");
                      }),
                      cutShort +
                          ", before it changed the file: the save did not finish, and the file "
                          "holds the design as it was before that save." +
                          keptAs + " Nothing was read from it.");
            EXPECT_TRUE(bytesOf(unsaved) == newDesign);
            EXPECT_EQ(evidenceOutcome([&] {
                          RaiseForJournalsBeside(file, 1, "Script", "Nothing was read from it.");
                      }),
                      "done");
            continue;
        }

        const Opened opened = open(file);
        EXPECT_EQ(opened.told, "done");
        if (c.copy == Copy::InTheFile) {
            EXPECT_EQ(opened.name, "After");
            EXPECT_TRUE(bytesOf(file) == newDesign);
        } else {
            EXPECT_EQ(opened.name, "Before");
            EXPECT_EQ(opened.items, oldItems);
            EXPECT_TRUE(bytesOf(file) == before);
        }
        EXPECT_EQ(leftovers(through), std::vector<std::string>{});
        if (c.copy != Copy::Whole) {
            EXPECT_TRUE(opened.journals.empty());
            EXPECT_FALSE(fs::exists(unsaved));
            continue;
        }
        if (!fs::exists(unsaved) || opened.journals.size() != 1) {
            ADD_FAILURE() << "the only copy of the new design was deleted, or not told";
            continue;
        }
        EXPECT_TRUE(bytesOf(unsaved) == newDesign);
        EXPECT_EQ(opened.journals[0].unsaved, std::vector<fs::path>{unsaved});
        const std::string ended = ", and the file is open as it was before that save." + keptAs;
        switch (c.left) {
            case Left::OtherNamesJournal:
                EXPECT_EQ(opened.journals[0].found, SetAsideJournal::Found::SaveUndone);
                EXPECT_EQ(SetAsideWords(file, opened.journals, true),
                          cutShort + ": the save did not finish. Its journal " + through +
                              "-journal, which held the design as it was before that save, was "
                              "played back over the file" +
                              ended);
                break;
            case Left::ClearedJournal:
                EXPECT_EQ(opened.journals[0].found, SetAsideJournal::Found::SaveNotBegun);
                EXPECT_EQ(SetAsideWords(file, opened.journals, true),
                          cutShort +
                              ", before it changed the file: the save did not finish. Its "
                              "journal " +
                              through + "-journal puts nothing back and is removed" + ended);
                break;
            case Left::NoJournal:
            case Left::OnlyTheCopy:
                EXPECT_EQ(opened.journals[0].found, SetAsideJournal::Found::SaveLeftNoJournal);
                EXPECT_EQ(
                    SetAsideWords(file, opened.journals, true),
                    cutShort + ", before it changed the file: the save did not finish" + ended);
                break;
        }
        // Told once: a later open finds nothing more to tell, and leaves the copy.
        EXPECT_TRUE(open(file).journals.empty());
        EXPECT_TRUE(bytesOf(unsaved) == newDesign);
    }
}

}  // namespace
}  // namespace brannoc
