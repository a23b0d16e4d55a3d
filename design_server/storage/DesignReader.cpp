/*
 * Fills the project from three tables of an open design database: Design, CadItem and Settings.
 * Each loader prepares a SELECT, lays a DesignRow over the statement and reads by column name, so
 * the order of columns in the file does not matter. Most values are read in small lambdas handed
 * to ReadLogged or ReadSilent, so that one bad value does not take its neighbours with it. The
 * version passed in decides which columns are asked for. LoadSettings fills the frequencies the
 * project already holds and adds none, so they must exist before it runs.
 */
#include "DesignReader.h"

#include <array>
#include <optional>
#include <string>

#include "../catalogue/CadItem.h"
#include "../catalogue/CadItems.h"
#include "../model/BranchItems.h"
#include "../model/Branches.h"
#include "../model/ErrorHandler.h"
#include "../model/Frequencies.h"
#include "../model/Project.h"
#include "../model/Settings.h"
#include "../model/orvdErrorEnum.h"
#include "DesignRow.h"
#include "DesignSchema.h"
#include "DesignVersion.h"
#include "SqliteDatabase.h"

namespace brannoc {
namespace {

using DesignSchema::FrequencyColumn;

// Versions from which the readers take a value from its own column.
constexpr std::int32_t kFrequencyLabels = 2040007;
constexpr std::int32_t kUnits = 2050001;
constexpr std::int32_t kCalculateFlags = 2050100;
// Equal to kTapTypesMerged but a separate rule: this one guards the TapSelect columns, the other
// the symbol flags, so they can change apart.
constexpr std::int32_t kTapSelect = 2050200;
// Older files let a symbol of the old tap types 5 and 6 draw what is now a tap (4).
constexpr std::int32_t kTapTypesMerged = 2050200;

// Rows that older versions stored for the cable kinds; they are no symbols.
constexpr std::array<const char*, 6> kCableKindRows{"Aerial",    "Guy",         "Strand",
                                                    "Reference", "Underground", "Conduit"};

// In LoadMain the catch block turns this into a reading-database error; from LoadSettings it goes
// to the caller as it is, since nothing there catches it.
[[noreturn]] void noRecord(const char* table) {
    throw automation::Error(3021, "Brannoc.DesignDB",
                            std::string("No current record in table ") + table);
}

// The one record of a one-record table; fails when the table is empty.
sqlite::Statement firstRecord(sqlite::Database& db, const char* table) {
    sqlite::Statement query = db.Prepare(std::string("SELECT * FROM ") + table + " LIMIT 1");
    if (!query.Step()) {
        noRecord(table);
    }
    // The statement already stands on its record, so a caller reads at once; another Step would
    // move past it.
    return query;
}

// A value that indexes one of the model's fixed tables is range-checked before it is used.
[[noreturn]] void outOfRange(const char* source) {
    ErrorHandler::Raise(orvdErrorInvalidPropertyValue, source, false);
}

// Every empty text is stored as Null, so a Null reads back as the empty text; a missing column
// still fails.
std::string storedText(const DesignRecord& row, const std::string& column) {
    if (row.HasValue(column)) {
        return row.Text(column);
    }
    // HasValue is false for a Null and for a missing column alike. AsStored tells them apart: it
    // throws 3265 for the missing column and returns quietly for a Null.
    row.AsStored(column);
    return {};
}

}  // namespace

DesignReader::DesignReader(sqlite::Database& db, Project& project) : db_(db), project_(project) {}

void DesignReader::LoadMain() {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadMain";
    // Held in an optional because the statement is made inside the try but read again after it.
    std::optional<sqlite::Statement> query;
    try {
        query.emplace(firstRecord(db_, "Design"));
        const DesignRow row(*query);
        // A file without the column is unversioned; a column that is there but Null makes Text
        // throw and ends the load.
        project_.SetFileVersion(row.Has("DesignVersion") ? row.Text("DesignVersion")
                                                         : DesignVersion::kUnversioned);
        // The next keys are read without a wrapper: a missing or Null one ends the load here
        // instead of being skipped like the texts below.
        project_.Branches()->SetNextBranchNumber(row.Text("NextBranchKey"));
        project_.BranchItems()->SetNextItemNumber(row.Text("NextItemKey"));
    } catch (...) {
        ErrorHandler::LogError(kSource);
        ErrorHandler::Raise(orvdErrorReadingDatabase, kSource, true);
    }
    const DesignRow row(*query);
    // Text throws on a Null before the setter is reached, so a text stored as Null leaves the
    // project's present value in place.
    ReadSilent([&] { project_.SetName(row.Text("DesignName")); });
    ReadSilent([&] { project_.SetComment(row.Text("Comment")); });
    ReadSilent([&] { project_.SetAuthor(row.Text("Author")); });
    ReadSilent([&] { project_.SetCompany(row.Text("Company")); });
    ReadSilent([&] { project_.SetLocation(row.Text("Location")); });
    ReadSilent([&] { project_.SetManager(row.Text("Manager")); });
    ReadSilent([&] { project_.SetProjectCode(row.Text("ProjectCode")); });
    ReadSilent([&] { project_.SetSystem(row.Text("System")); });
}

void DesignReader::LoadCadItems(std::int32_t version) {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadCadItems";
    sqlite::Statement query = db_.Prepare("SELECT * FROM CadItem");
    try {
        project_.CadItems()->ResetAll();
    } catch (...) {
        ErrorHandler::LogError(kSource);
        ErrorHandler::Raise(orvdErrorReadingDatabase, kSource, true);
    }
    const DesignRow row(query);
    while (query.Step()) {
        // Catches what loadCadItem does not wrap itself, such as a Null name: that row is dropped,
        // and the progress step still follows.
        ReadLogged(kSource, [&] { loadCadItem(row, version); });
        project_.StatusProgressIncrement();
    }
}

void DesignReader::loadCadItem(const DesignRecord& row, std::int32_t version) {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadCadItems";
    const std::string name = row.Text("CadItemName");
    for (const char* skipped : kCableKindRows) {
        if (name == skipped) {
            return;
        }
    }
    // A row changes a symbol of the rebuilt catalogue; a name it does not hold is the designer's
    // own symbol, which the devices read next may draw with.
    std::shared_ptr<CadItem> symbol;
    try {
        symbol = project_.CadItems()->Item(name);
    } catch (const automation::Error&) {
        symbol = project_.CadItems()->Add(name);
    }
    // Unlike the texts in LoadMain, a Null here is written as the empty text and so replaces what
    // the catalogue had set.
    ReadLogged(kSource, [&] { symbol->SetToSend(storedText(row, "ToSend")); });
    ReadLogged(kSource, [&] { symbol->SetToScript(storedText(row, "ToScript")); });
    ReadLogged(kSource, [&] { symbol->SetNative(row.Boolean("Native")); });
    for (int type = 1; type <= 7; ++type) {
        const auto deviceType = static_cast<orvdDeviceTypeEnum>(type);
        ReadLogged(kSource, [&] {
            symbol->SetUseWithType(deviceType, row.Boolean(FrequencyColumn("UseWithType", type)));
        });
        // Types are taken in rising order, so flag 4 has been read before 5 or 6 can turn it on.
        // With version 2050100, UseWithType04 false and UseWithType05 true, the symbol ends up
        // with both 4 and 5 set. The test asks the symbol, not the row, so a flag from the
        // catalogue counts when the column cannot be read.
        if (version < kTapTypesMerged && (type == 5 || type == 6) &&
            symbol->UseWithType(deviceType)) {
            symbol->SetUseWithType(static_cast<orvdDeviceTypeEnum>(4), true);
        }
    }
}

void DesignReader::LoadSettings(std::int32_t version) {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadSettingsDB";
    sqlite::Statement query = firstRecord(db_, "Settings");
    const DesignRow row(query);
    Settings& settings = *project_.Settings();

    ReadLogged(kSource, [&] { settings.SetDisplayPowering(row.Boolean("DisplayPowering")); });
    ReadLogged(kSource,
               [&] { settings.SetLineEQForwardFreqHigh(row.Integer("LineEQForwardFreqHigh")); });
    ReadLogged(kSource,
               [&] { settings.SetLineEQForwardFreqLow(row.Integer("LineEQForwardFreqLow")); });
    ReadLogged(kSource, [&] { settings.SetLineEQKeyinCode(row.Integer("LineEQKeyinCode")); });
    ReadLogged(kSource,
               [&] { settings.SetLineEQTriggerTilt(row.FixedPoint("LineEQTriggerTilt")); });
    ReadLogged(kSource, [&] { settings.SetOptimizeFrequency(row.Integer("OptimizeFrequency")); });
    ReadLogged(kSource,
               [&] { settings.SetPowerInserterKeyinCode(row.Integer("PowerInserterKeyinCode")); });
    if (version >= kUnits) {
        ReadLogged(kSource, [&] {
            const std::int32_t unit = row.Long("LevelUnit");
            // Zero leaves the level unit as it is and is no error; the return leaves only the
            // lambda.
            if (unit == 0) {
                return;
            }
            if (unit != orvdLevelUnitsdBmV && unit != orvdLevelUnitsdBuV) {
                // Raised inside ReadLogged, so a bad unit is logged and the setting keeps its
                // value.
                outOfRange(kSource);
            }
            settings.SetLevelUnits(static_cast<orvdLevelUnitsEnum>(unit));
        });
        ReadLogged(kSource, [&] {
            const std::int32_t unit = row.Long("MeasureUnit");
            if (unit < orvdMeasureUnitsFeet || unit > orvdMeasureUnitsCentimeters) {
                outOfRange(kSource);
            }
            settings.SetMeasureUnits(static_cast<orvdMeasureUnitsEnum>(unit));
        });
    }
    // The project's own frequencies count, not the columns the file happens to hold.
    const std::int32_t count = project_.Frequencies()->Count();
    for (std::int32_t f = 0; f < count; ++f) {
        loadFrequency(row, f, version);
    }
    if (version >= kTapSelect) {
        for (std::int16_t drops = 1; drops <= Settings::kTapSelectEntries; ++drops) {
            ReadLogged(kSource, [&] {
                // The suffix is plain here, TapSelect1 and not TapSelect01, as
                // DesignSchema::Tables declares it; FrequencyColumn would give another name.
                settings.SetTapSelect(drops, row.Integer("TapSelect" + std::to_string(drops)));
            });
        }
    }
}

void DesignReader::loadFrequency(const DesignRecord& row, std::int32_t f, std::int32_t version) {
    constexpr const char* kSource = "Brannoc.DesignDB.LoadSettingsDB";
    Settings& settings = *project_.Settings();
    const std::shared_ptr<Frequency> frequency = project_.Frequencies()->Item(f);
    const auto index = static_cast<std::int16_t>(f);

    // Must come before the label: in files older than kFrequencyLabels the label is made from
    // MHz(), so 750 gives "750".
    ReadLogged(kSource, [&] { frequency->SetMHz(row.Long(FrequencyColumn("Frequency", f))); });
    ReadLogged(kSource, [&] {
        frequency->SetLabel(version >= kFrequencyLabels
                                ? storedText(row, FrequencyColumn("FrequencyLabel", f))
                                : std::to_string(frequency->MHz()));
    });
    ReadLogged(kSource, [&] {
        // The schema keeps this flag as text; Boolean takes "True" or "1" there as readily as a
        // number.
        frequency->SetCalculate(version >= kCalculateFlags
                                    ? row.Boolean(FrequencyColumn("CalculateFrequency", f))
                                    : true);
    });
    ReadLogged(kSource, [&] {
        frequency->SetDesign(row.Boolean(FrequencyColumn("DesignWithFrequency", f)));
    });
    ReadLogged(kSource,
               [&] { frequency->SetDisplay(row.Boolean(FrequencyColumn("DisplayFrequency", f))); });
    ReadLogged(kSource,
               [&] { frequency->SetForward(row.Boolean(FrequencyColumn("FrequencyForward", f))); });
    ReadLogged(kSource, [&] {
        settings.SetTapMaxLevel(index, row.FixedPoint(FrequencyColumn("TapMaxLevel", f)));
    });
    ReadLogged(kSource, [&] {
        settings.SetTapMinLevel(index, row.FixedPoint(FrequencyColumn("TapMinLevel", f)));
    });
    ReadLogged(kSource, [&] {
        settings.SetStartLevelDefault(index,
                                      row.FixedPoint(FrequencyColumn("StartLevelDefault", f)));
    });
    ReadLogged(kSource, [&] {
        settings.SetTapAllowance(index, row.FixedPoint(FrequencyColumn("TapAllow", f)));
    });
    ReadLogged(kSource, [&] {
        settings.SetTapMargin(index, row.FixedPoint(FrequencyColumn("TapMargin", f)));
    });
}

}  // namespace brannoc
