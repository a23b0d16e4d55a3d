#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brannoc {

namespace sqlite {
class Database;
}

// The design file's tables as data: what the save writes, the load reads and the schema creates.
namespace DesignSchema {

enum class ColumnType { Boolean, Integer, Long, Currency, Single, Double, Text, Memo };

struct Column {
    std::string name;
    ColumnType type;
    int size = 0;  // only the twelve-character keys carry one
};

// One column of a foreign table that must name a record of a primary table.
struct Relation {
    std::string name;
    std::string primaryTable;
    std::string foreignTable;
    std::string column;
    bool cascadeUpdates;
};

struct Table {
    std::string name;
    std::vector<Column> columns;
    std::string primaryKey;  // empty for the one-record tables
};

// The six tables in the order they are created, for a project of `frequencyCount` frequencies.
std::vector<Table> Tables(int frequencyCount);
const std::vector<Relation>& Relations();

// Frequency family column name: "Frequency" and 3 give "Frequency03".
std::string FrequencyColumn(std::string_view family, int frequency);
// Device data column of a leg and a frequency: leg 3, frequency 4 give "DeviceData0304".
std::string DeviceDataColumn(int leg, int frequency);

// The declared SQL type of a column: the type's own name, so that the file documents itself.
std::string DeclaredType(const Column& column);
std::string CreateTableSql(const Table& table);

// Creates all six tables with their keys and relations in an empty database.
void Create(sqlite::Database& db, int frequencyCount);

}  // namespace DesignSchema
}  // namespace brannoc
