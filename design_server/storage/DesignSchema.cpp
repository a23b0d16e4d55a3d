/*
 * Describes the tables of a design file as data and turns them into SQL. Tables lists the columns
 * for a given number of frequencies, Relations the foreign keys between tables; CreateTableSql
 * joins both into one statement for a table, and Create runs these in turn. FrequencyColumn and
 * DeviceDataColumn build numbered column names for code that moves rows, so their numbering has to
 * agree with what Tables declares. The type words matter to DesignRow as well, which tells
 * fixed-point columns by the declared name Currency.
 */
#include "DesignSchema.h"

#include <cstdio>

#include "SqliteDatabase.h"

namespace brannoc::DesignSchema {
namespace {

using T = ColumnType;

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Collects one table through chained calls; columns keep the order of the calls. build moves the
// table out, so it comes last and once.
class TableBuilder {
  public:
    explicit TableBuilder(std::string name, std::string primaryKey = {}) {
        table_.name = std::move(name);
        table_.primaryKey = std::move(primaryKey);
    }
    TableBuilder& add(std::string name, ColumnType type, int size = 0) {
        table_.columns.push_back({std::move(name), type, size});
        return *this;
    }
    // A family: the name with each suffix from `first` to `last`, two digits or plain.
    TableBuilder& family(const std::string& name, ColumnType type, int first, int last,
                         bool twoDigitSuffix = true, int size = 0) {
        // Both ends are included. BranchTo from 1 to 8 gives BranchTo01 to BranchTo08, TapSelect
        // without padding gives TapSelect1 to TapSelect128; a last below first adds nothing.
        for (int i = first; i <= last; ++i) {
            add(name + (twoDigitSuffix ? twoDigits(i) : std::to_string(i)), type, size);
        }
        return *this;
    }
    Table build() { return std::move(table_); }

  private:
    Table table_;
};

// Built for every value of every row a design file load or save moves: appended digits in place
// of formatting.
void appendTwoDigits(std::string& name, int value) {
    // Values outside two digits take the formatting path, so both helpers name a column alike.
    if (value < 0 || value > 99) {
        name += twoDigits(value);
        return;
    }
    name.push_back(static_cast<char>('0' + value / 10));
    name.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

std::string FrequencyColumn(std::string_view family, int frequency) {
    std::string name;
    name.reserve(family.size() + 2);
    name.append(family);
    appendTwoDigits(name, frequency);
    return name;
}

// Leg first, then frequency, with nothing between: leg 3 at frequency 12 is DeviceData0312. The
// halves can be told apart as long as both stay below 100.
std::string DeviceDataColumn(int leg, int frequency) {
    std::string name = "DeviceData";
    appendTwoDigits(name, leg);
    appendTwoDigits(name, frequency);
    return name;
}

std::vector<Table> Tables(int n) {
    // Frequencies count from 0, so n = 8 gives suffixes 00 to 07; n = 0 makes lastF -1 and leaves
    // the frequency families empty.
    const int lastF = n - 1;
    std::vector<Table> tables;

    // No primary key: LoadMain reads a single record with LIMIT 1. The texts and the two next keys
    // are read by these names, so a rename here has to be made in the reader too.
    tables.push_back(TableBuilder("Design")
                         .add("Comment", T::Memo)
                         .add("DesignName", T::Text)
                         .add("NextBranchKey", T::Text, 12)
                         .add("NextItemKey", T::Text, 12)
                         .add("DesignVersion", T::Text)
                         .add("Author", T::Text)
                         .add("Company", T::Text)
                         .add("Location", T::Text)
                         .add("Manager", T::Text)
                         .add("ProjectCode", T::Text)
                         .add("System", T::Text)
                         .build());

    // LoadSettings reads MeasureUnit, LevelUnit, CalculateFrequency, FrequencyLabel and TapSelect
    // only from certain versions on. A new column needs such a version test in the reader, or
    // files without it log a failed read on each load.
    tables.push_back(TableBuilder("Settings")
                         .add("DisplayPowering", T::Boolean)
                         .add("LineEQForwardFreqHigh", T::Integer)
                         .add("LineEQForwardFreqLow", T::Integer)
                         .add("LineEQKeyinCode", T::Long)
                         .add("LineEQTriggerTilt", T::Single)
                         .add("OptimizeFrequency", T::Integer)
                         .add("PowerInserterKeyinCode", T::Long)
                         .add("MeasureUnit", T::Integer)
                         .add("LevelUnit", T::Integer)
                         .family("Frequency", T::Long, 0, lastF)
                         // A Boolean kept as text: files have always stored it this way.
                         .family("CalculateFrequency", T::Text, 0, lastF)
                         .family("FrequencyLabel", T::Text, 0, lastF)
                         .family("DesignWithFrequency", T::Boolean, 0, lastF)
                         .family("DisplayFrequency", T::Boolean, 0, lastF)
                         .family("FrequencyForward", T::Boolean, 0, lastF)
                         .family("TapMaxLevel", T::Single, 0, lastF)
                         .family("TapMinLevel", T::Single, 0, lastF)
                         .family("StartLevelDefault", T::Single, 0, lastF)
                         .family("TapAllow", T::Single, 0, lastF)
                         .family("TapMargin", T::Single, 0, lastF)
                         .family("TapSelect", T::Integer, 1, 128, false)
                         .build());

    // ParentItem has no entry in Relations, so the database itself does not check it.
    tables.push_back(TableBuilder("Branch", "BranchKey")
                         .add("BranchKey", T::Text, 12)
                         .add("DisplayName", T::Text)
                         .add("Tag", T::Text)
                         .add("Comment", T::Memo)
                         .add("ParentItem", T::Text, 12)
                         .add("Reference", T::Text)
                         .add("LegNum", T::Integer)
                         .family("Input", T::Single, 0, lastF)
                         .family("Output", T::Single, 0, lastF)
                         .build());

    // Cost is Currency here but Single in Device, so FixedPoint reads the integer 125000 as 12.5
    // from this table and as 125000 from that one.
    tables.push_back(TableBuilder("BranchItem", "ItemKey")
                         .add("ItemKey", T::Text, 12)
                         .add("BranchKey", T::Text, 12)
                         .add("ItemNum", T::Long)
                         .add("Tag", T::Text)
                         .add("Comment", T::Memo)
                         .add("Cost", T::Currency)
                         .add("DeviceName", T::Text)
                         .add("KeyInCode", T::Text)
                         .add("Locked", T::Boolean)
                         .add("MapX", T::Double)
                         .add("MapY", T::Double)
                         .add("Mark", T::Integer)
                         .add("ItemName", T::Text)
                         .add("CableLength", T::Integer)
                         .add("DropCount", T::Integer)
                         .add("Resistance", T::Single)
                         .add("ThruLeg", T::Integer)
                         .add("PowerMode", T::Integer)
                         .add("Current", T::Single)
                         .add("Voltage", T::Single)
                         .family("ThruLoss", T::Single, 0, lastF)
                         .family("ThruLevel", T::Single, 0, lastF)
                         .family("Active", T::Boolean, 0, lastF)
                         .family("BranchTo", T::Text, 1, 8, true, 12)
                         .family("PowerBlockLeg", T::Boolean, 1, 8)
                         .build());

    tables.push_back(TableBuilder("CadItem", "CadItemName")
                         .add("CadItemName", T::Text)
                         .add("ToSend", T::Text)
                         .add("ToScript", T::Text)
                         .add("Native", T::Boolean)
                         .family("UseWithType", T::Boolean, 0, 7)
                         .build());

    TableBuilder device("Device", "DeviceName");
    device.add("DeviceName", T::Text)
        .add("DeviceType", T::Integer)
        .add("KeyCode", T::Long)
        .add("Tool", T::Boolean)
        .add("Cost", T::Single)
        .add("Stock", T::Text)
        .add("Comment", T::Text)
        .add("CadItemName", T::Text)
        .add("LaborAerial", T::Currency)
        .add("LaborUG", T::Currency)
        .add("OperatingCost", T::Currency)
        .add("MaxCascade", T::Integer)
        .add("MaxCurrentInput", T::Single)
        .add("MaxCurrentOutput", T::Single)
        .add("MTBF", T::Single)
        .add("NumberOfOutputs", T::Integer)
        .add("NumberOfPorts", T::Integer)
        .add("Wattage", T::Single)
        .add("FwdPadFormula", T::Text)
        .add("FwdEQFormula", T::Text)
        .add("RevPadFormula", T::Text)
        .add("RevEQFormula", T::Text)
        .add("MinVoltage", T::Single);
    // Nine legs for each frequency: n = 2 adds 18 columns, from DeviceData0000 to DeviceData0801.
    for (int leg = 0; leg <= 8; ++leg) {
        for (int f = 0; f < n; ++f) {
            device.add(DeviceDataColumn(leg, f), T::Single);
        }
    }
    tables.push_back(device.build());
    return tables;
}

const std::vector<Relation>& Relations() {
    // Each entry gives the constraint name, parent table, child table, shared column and whether a
    // changed parent key is carried over. The column is the parent's primary key and has the same
    // name in both tables, which CreateTableSql relies on.
    static const std::vector<Relation> relations{
        {"Branch_Item", "Branch", "BranchItem", "BranchKey", false},
        {"Device_Item", "Device", "BranchItem", "DeviceName", true},
        {"CadItem_Device", "CadItem", "Device", "CadItemName", true},
    };
    return relations;
}

// SQLite derives a column's affinity from these words: integer for Integer, real for Double, text
// for the text types and numeric for the rest. A changed word changes how new files store their
// values.
std::string DeclaredType(const Column& column) {
    switch (column.type) {
        case T::Boolean:
            return "Boolean";
        case T::Integer:
            return "Integer";
        case T::Long:
            return "Long";
        case T::Currency:
            return "Currency";
        case T::Single:
            return "Single";
        case T::Double:
            return "Double";
        case T::Text:
            // SQLite does not enforce the length; the 12 is only recorded in the declared type.
            return column.size > 0 ? "Text(" + std::to_string(column.size) + ")" : "Text";
        // SQLite would give a bare "Memo" numeric affinity and turn a comment such as "0012" into
        // a number; naming it a text type keeps every character.
        case T::Memo:
            return "Memo Text";
    }
    return "Text";
}

std::string CreateTableSql(const Table& table) {
    // Names are joined in unquoted, so they must be plain identifiers and no SQL keywords.
    std::string sql = "CREATE TABLE " + table.name + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + table.columns[i].name + " " + DeclaredType(table.columns[i]);
    }
    if (!table.primaryKey.empty()) {
        sql += ", CONSTRAINT PrimaryKey PRIMARY KEY (" + table.primaryKey + ")";
    }
    for (const Relation& relation : Relations()) {
        // The constraint belongs to the child table: BranchItem gets Branch_Item and Device_Item,
        // the latter with ON UPDATE CASCADE.
        if (relation.foreignTable == table.name) {
            sql += ", CONSTRAINT " + relation.name + " FOREIGN KEY (" + relation.column +
                   ") REFERENCES " + relation.primaryTable + " (" + relation.column + ")" +
                   (relation.cascadeUpdates ? " ON UPDATE CASCADE" : "");
        }
    }
    return sql + ")";
}

void Create(sqlite::Database& db, int frequencyCount) {
    for (const Table& table : Tables(frequencyCount)) {
        // BranchItem is created before the Device table it refers to; SQLite allows this, as it
        // looks up the parent only when rows change. A table that already exists makes the
        // statement fail. No transaction is opened here.
        db.Execute(CreateTableSql(table));
    }
}

}  // namespace brannoc::DesignSchema
