#include "SqliteDesignDB.h"

#include <array>
#include <filesystem>
#include <vector>

#include "../catalogue/CadItems.h"
#include "../catalogue/Devices.h"
#include "../model/Branch.h"
#include "../model/BranchItems.h"
#include "../model/Branches.h"
#include "../model/ErrorHandler.h"
#include "../model/Frequencies.h"
#include "../model/Globals.h"
#include "../model/KeyCounter.h"
#include "../model/Project.h"
#include "../model/orvdErrorEnum.h"
#include "BranchLoader.h"
#include "DesignReader.h"
#include "DesignRow.h"
#include "DesignSchema.h"
#include "DesignVersion.h"
#include "DesignWriter.h"
#include "EquipmentLoader.h"
#include "InterruptedSave.h"
#include "OldProjectReader.h"
#include "OutsideDatabase.h"
#include "ReplacementFile.h"
#include "SqliteDatabase.h"

namespace brannoc {
namespace {

bool endsWithDollar(const std::string& file) {
    return !file.empty() && file.back() == '$';
}

// The row count of a table the load needs, or none when the file lacks the table (logged).
std::optional<std::int64_t> recordCount(sqlite::Database& db, const char* table,
                                        const char* source) {
    if (!db.TableExists(table)) {
        try {
            throw automation::Error(sqlite::kErrorBase + 1, "SQLite",
                                    std::string("no such table: ") + table);
        } catch (...) {
            ErrorHandler::LogError(source);
        }
        return std::nullopt;
    }
    sqlite::Statement count = db.Prepare(std::string("SELECT COUNT(*) FROM ") + table);
    count.Step();
    return count.Int(0);
}

}  // namespace

std::string CheckDesignFile(const std::filesystem::path& file) {
    // A journal beside the file is for the read that meets it to deal with and tell of: the check
    // neither moves it nor reads the file past it. The file is checked once the journal is dealt
    // with, at the next read or save.
    if (JournalBeside(file)) {
        return {};
    }
    try {
        return OpenOutsideDatabase(file)->QuickCheck();
    } catch (const automation::Error& error) {
        return error.Description();
    }
}

SqliteDesignDB::SqliteDesignDB(std::weak_ptr<brannoc::Project> project)
    : project_(std::move(project)) {}

SqliteDesignDB::~SqliteDesignDB() = default;

std::shared_ptr<Project> SqliteDesignDB::requireProject(const char* source) const {
    auto project = project_.lock();
    if (!project) {
        ErrorHandler::Raise(orvdErrorInvalidProject, source, false);
    }
    return project;
}

void SqliteDesignDB::CloseDB() {
    try {
        db_.reset();
    } catch (...) {
        ErrorHandler::LogError("Brannoc.DesignDB.CloseDB");
    }
}

// --- Version ---------------------------------------------------------------------------------

std::int32_t SqliteDesignDB::DBVersion(sqlite::Database* db) {
    if (db == nullptr) {
        return 0;
    }
    try {
        sqlite::Statement query = db->Prepare("SELECT * FROM Design LIMIT 1");
        if (!query.Step()) {
            throw automation::Error(3021, "Brannoc.DesignDB.DBVersion",
                                    "No current record in table Design");
        }
        const DesignRow row(query);
        return DesignVersion::Number(row.Has("DesignVersion") ? row.Text("DesignVersion")
                                                              : DesignVersion::kUnversioned);
    } catch (...) {
        ErrorHandler::PassUpError("Brannoc.DesignDB.DBVersion");
    }
}

// --- Save ------------------------------------------------------------------------------------

void SqliteDesignDB::SaveNewDB(const std::string& file, const std::shared_ptr<Branch>& branch) {
    constexpr const char* kSource = "Brannoc.DesignDB.SaveNewDB";
    const auto project = requireProject(kSource);
    project->SetStatus(endsWithDollar(file) ? orvdStatusAutoSaving : orvdStatusSaving);
    // The save takes the next keys for the file; a save that fails gives them back, so the
    // project goes on as if it had never been tried.
    const std::int32_t nextBranch = project->Branches()->NextBranchNumber();
    const std::int32_t nextItem = project->BranchItems()->NextItemNumber();
    try {
        CloseDB();
        // The previous design stays in place until the new one is complete and closed.
        ReplacementFile replacement(file, ReplacementFile::Builds::Design);
        try {
            db_ = std::make_unique<sqlite::Database>(replacement.Path(),
                                                     sqlite::Database::Mode::Create);
            // The temporary file is flushed to disk as a whole before it takes the design's
            // place, so no write of it waits for the disk before then.
            db_->Execute("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF");
            // Marked from its first page until it is whole: a copy that a kill leaves half built
            // is never taken for the design this save was writing.
            db_->Execute("PRAGMA application_id = " + std::to_string(ReplacementFile::kBeingBuilt));
            DesignSchema::Create(*db_, project->Frequencies()->Count());
        } catch (...) {
            ErrorHandler::LogError("Brannoc.DesignDB.CreateNewDB");
            ErrorHandler::Raise(orvdErrorCreateDatabase, "Brannoc.DesignDB.CreateNewDB", true);
        }
        writeDesign(*project, branch);
        // A write of the first page alone, once every other page is in the file: a kill leaves
        // the mark, or the whole design without it.
        db_->Execute("PRAGMA application_id = 0");
        CloseDB();
        replacement.Replace();
        project->StatusProgressIncrement();
        // Only a complete file on disk makes the project clean and names its file.
        if (!branch) {
            project->SetDirty(false);
            if (!endsWithDollar(file)) {
                project->SetFile(file);
                onDisk_ = DesignOnDisk{file, zemtra::FileStamp::Of(file), std::string()};
            }
        }
    } catch (...) {
        ErrorHandler::LogError(kSource);
        CloseDB();
        project->Branches()->SetNextBranchNumber(KeyCounter::MakeKey("BR", nextBranch));
        project->BranchItems()->SetNextItemNumber(KeyCounter::MakeKey("IT", nextItem));
        try {
            project->SetProgressTotal(0);
            project->SetStatus(orvdStatusIdle);
        } catch (...) {
        }
        ErrorHandler::Raise(orvdErrorWritingDatabase, kSource, true);
    }
    project->SetProgressTotal(0);
    project->SetStatus(orvdStatusIdle);
    project->RaiseProjectSave(file);
}

void SqliteDesignDB::writeDesign(brannoc::Project& project, const std::shared_ptr<Branch>& branch) {
    // The file is new and written by this save alone, whose writers check every reference as
    // they write it (DesignWriter); the engine's own checks would repeat that lookup for every
    // row. Enforcement can change only outside a transaction, and is back on for anything done
    // on this connection after the save's records.
    db_->Execute("PRAGMA foreign_keys = OFF");
    sqlite::Transaction transaction(*db_);
    DesignWriter writer(*db_, project);
    // One branch goes with every branch below it, those first and itself last.
    std::vector<std::shared_ptr<Branch>> branches;
    if (branch) {
        for (const auto& below : branch->DownstreamBranches()) {
            branches.push_back(below);
        }
        branches.push_back(branch);
    } else {
        for (const auto& each : project.Branches()->BranchCollection()) {
            branches.push_back(each);
        }
    }
    project.SetProgressTotal(static_cast<float>(branches.size() + 5));
    project.StatusProgressIncrement();

    // Each record after those it refers to: symbols, devices, the project, then each branch
    // before its items.
    for (const auto& symbol : *project.CadItems()) {
        writer.WriteCadItemRecord(*symbol);
    }
    project.StatusProgressIncrement();
    for (const auto& device : *project.Devices()) {
        writer.WriteDeviceRecord(*device);
    }
    project.StatusProgressIncrement();
    // The keys the project will hand out next, read without taking them: a save adds no branch
    // or item, so saving an unchanged design again stores the same keys.
    writer.WriteProjectRecord(Globals::MakeBranchKey(project.Branches()->NextBranchNumber()),
                              KeyCounter::MakeKey("IT", project.BranchItems()->NextItemNumber()));
    project.StatusProgressIncrement();
    for (const auto& each : branches) {
        writer.WriteBranchRecord(*each);
        std::int32_t itemNum = 0;
        for (const auto& item : *each) {
            writer.WriteBranchItemRecord(*item, ++itemNum);
        }
        project.StatusProgressIncrement();
    }
    transaction.Commit();
    db_->Execute("PRAGMA foreign_keys = ON");
}

// --- Load ------------------------------------------------------------------------------------

void SqliteDesignDB::LoadDB(const std::string& file, bool append) {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadDB";
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        ErrorHandler::Raise(orvdErrorFileDoesNotExist, kSource, false);
    }
    const auto project = requireProject(kSource);
    CloseDB();
    journalsSetAside_.clear();
    bool cleared = false;
    try {
        // A save to the file that was cut short is undone first: that write is the file's own
        // past, not another program's change since the load.
        journalsSetAside_ = RestoreInterruptedSave(file);
        ReplacementFile::RemoveLeftovers(file);
        // Taken before a byte is read: a write by another program while this load reads the file
        // leaves the file other than this stamp, never the other way round.
        const auto stamp = zemtra::FileStamp::Of(file);
        db_ = OpenOutsideDatabase(file);
        if (!append) {
            onDisk_ = DesignOnDisk{file, stamp, std::nullopt};
        }
        // A whole load reads the catalogues too; an append only the branches and items.
        constexpr std::array<const char*, 4> kTables{"CadItem", "Device", "Branch", "BranchItem"};
        float total = append ? 0.0f : 1.0f;
        bool missing = false;
        for (std::size_t i = append ? 2 : 0; i < kTables.size(); ++i) {
            const auto count = recordCount(*db_, kTables[i], kSource);
            missing = missing || !count;
            total += static_cast<float>(count.value_or(0));
        }
        if (missing) {
            throw automation::Error(orvdErrorReadingDatabase, kSource,
                                    "The file lacks a table of the design file");
        }
        project->SetProgressTotal(total);
        if (!append) {
            project->Clear();
            cleared = true;
            const std::int32_t version = DBVersion(db_.get());
            DesignReader reader(*db_, *project);
            reader.LoadMain();
            project->StatusProgressIncrement();
            reader.LoadCadItems(version);
            // The catalogue and the settings read the file on connections of their own.
            EquipmentLoader::Load(*project, file, 0);
            LoadSettingsDB(file);
        }
        project->SetStatus(orvdStatusLoading);
        BranchLoader(*db_, *project).LoadBranches();
    } catch (...) {
        ErrorHandler::LogError(kSource);
        if (cleared) {
            // A failed whole load leaves an empty project, never a half-read one.
            try {
                project->Clear();
            } catch (...) {
                ErrorHandler::LogError(kSource);
            }
        }
        ErrorHandler::Raise(orvdErrorReadingDatabase, kSource, true);
    }
}

void SqliteDesignDB::LoadSettingsDB(const std::string& file) {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadSettingsDB";
    const auto project = requireProject(kSource);
    std::unique_ptr<sqlite::Database> db;
    try {
        db = OpenOutsideDatabase(file);
        // A file that is no design file ends here rather than in a log full of failed reads.
        if (!db->TableExists("Settings")) {
            throw automation::Error(sqlite::kErrorBase + 1, "SQLite", "no such table: Settings");
        }
    } catch (...) {
        ErrorHandler::LogError(kSource);
        ErrorHandler::Raise(orvdErrorReadingDatabase, kSource, true);
    }
    try {
        project->SetStatus(orvdStatusLoadingSettings);
        std::int32_t version = 0;
        try {
            version = DBVersion(db.get());
        } catch (...) {
            // Every version gate then takes its older branch.
        }
        DesignReader(*db, *project).LoadSettings(version);
    } catch (...) {
        ErrorHandler::LogError(kSource);
    }
}

void SqliteDesignDB::LoadOldFormat(const std::string& file, bool append) {
    const auto project = requireProject("Brannoc.DesignDB.LoadOldFormat");
    if (!append) {
        onDisk_.reset();
    }
    OldProjectReader(project, [&project](const std::string& equipment) {
        EquipmentLoader::Load(*project, equipment, 0);
    }).LoadOldFormat(file, append);
}

}  // namespace brannoc
