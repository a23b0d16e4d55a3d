#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <automation/Currency.h>

#include "DesignSchema.h"
#include "SqliteDatabase.h"

namespace brannoc {

// Adds records to one table of a design file through one prepared insert, reused for every
// record. Values are set by column name and encoded by the column's declared type; a column left
// unset stays Null. Every value is a bound parameter: nothing from the model reaches the SQL text.
class RecordWriter {
  public:
    // A column of the table found once, for a writer that stores many records.
    struct Column {
        std::uint32_t slot;
    };

    RecordWriter(sqlite::Database& db, const DesignSchema::Table& table);

    bool Has(std::string_view name) const { return byName_.find(name) != byName_.end(); }
    // Error 3265 when the table has no such column.
    Column ColumnOf(std::string_view name) const;

    // An empty text leaves the column Null: the design file never holds a zero-length text.
    void SetText(std::string_view column, std::string_view text);
    void SetBoolean(std::string_view column, bool value);
    void SetNumber(std::string_view column, std::int64_t value);
    void SetDouble(std::string_view column, double value);
    // A Currency column keeps the count of ten-thousandths exactly; a Single column the value
    // rounded to single precision.
    void SetFixedPoint(std::string_view column, automation::Currency value);

    void SetText(Column column, std::string_view text) { setText(at(column), text); }
    // A reference written back as a file held it, though no record answers it (an item naming a
    // device its catalogue lacks): exempt from RequireKnown.
    void SetUnresolvedText(Column column, std::string_view text) {
        setText(at(column), text);
        at(column).unresolved = true;
    }
    void SetBoolean(Column column, bool value) { setBoolean(at(column), value); }
    void SetNumber(Column column, std::int64_t value) { setNumber(at(column), value); }
    void SetDouble(Column column, double value) { setDouble(at(column), value); }
    void SetFixedPoint(Column column, automation::Currency value) {
        setFixedPoint(at(column), value);
    }

    // Adds the record with the values set since the last one, then clears them.
    void Store();

    // A save writes into a new file of its own with the engine's foreign-key checks off, which
    // would otherwise search the primary table's index for every reference of every row; the
    // writers make the same check from what they wrote. `KeepKeys` makes this writer remember
    // every text it stores in `column`; `RequireKnown` then fails a record of this writer whose
    // `column` holds a text that `primary` has not stored, with the engine's own error, before
    // it is added. A Null reference is always accepted, as the engine accepts it.
    void KeepKeys(std::string_view column);
    void RequireKnown(std::string_view column, const RecordWriter& primary);
    const std::string& TableName() const { return table_; }

  private:
    struct Slot {
        int parameter;
        DesignSchema::ColumnType type;
        std::string name;
        // The record that last set the column.
        std::uint64_t setIn = 0;
        // A text value, kept here until the insert has run so that SQLite need not copy it;
        // its room is reused record after record.
        mutable std::string text;
        // Whether the value bound last is that text (rather than Null or a number).
        mutable bool boundText = false;
        // Whether that text is a reference to be written though nothing answers it.
        mutable bool unresolved = false;
    };
    struct Reference {
        const Slot* column;
        const RecordWriter* primary;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    const Slot* named(std::string_view column) const;
    Slot& slot(std::string_view column);
    Slot& at(Column column) { return mark(slots_[column.slot]); }
    // Notes that the record sets the column.
    Slot& mark(Slot& target) {
        if (target.setIn != record_) {
            target.setIn = record_;
            setNow_.push_back(&target);
        }
        return target;
    }
    void setText(const Slot& target, std::string_view text);
    void setBoolean(const Slot& target, bool value);
    void setNumber(const Slot& target, std::int64_t value);
    void setDouble(const Slot& target, double value);
    void setFixedPoint(const Slot& target, automation::Currency value);

    std::string table_;
    std::unordered_map<std::string, Slot*, NameHash, std::equal_to<>> byName_;
    std::vector<Slot> slots_;
    // The writers set the columns of every record in the same order. That order, learned on the
    // first record, turns the lookup by name into one comparison with the name expected next.
    std::vector<Slot*> order_;
    std::size_t cursor_ = 0;
    // Values stay bound from record to record; only the columns the previous record set and
    // this one does not are cleared, instead of every parameter of a wide table.
    std::uint64_t record_ = 1;
    std::vector<Slot*> setBefore_;
    std::vector<Slot*> setNow_;
    const Slot* keyColumn_ = nullptr;
    std::unordered_set<std::string> keys_;
    std::vector<Reference> references_;
    sqlite::Statement insert_;
};

}  // namespace brannoc
