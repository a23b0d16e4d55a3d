/*
 * Builds rows one at a time through a single prepared insert. A setter finds its column's slot,
 * marks it with the current record number and binds the value at once. Store then nulls what the
 * previous record set and this one did not, checks references and runs the insert. KeepKeys and
 * RequireKnown tie writers together: a primary row must be stored before the rows that refer to
 * it.
 */
#include "RecordWriter.h"

#include <automation/Error.h>

#include "ColumnName.h"
#include "SingleColumn.h"

namespace brannoc {
namespace {

// Columns A and B of table T give INSERT INTO T (A, B) VALUES (?1, ?2).
std::string insertSql(const DesignSchema::Table& table) {
    std::string columns;
    std::string values;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        columns += (i == 0 ? "" : ", ") + table.columns[i].name;
        values += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + table.name + " (" + columns + ") VALUES (" + values + ")";
}

}  // namespace

RecordWriter::RecordWriter(sqlite::Database& db, const DesignSchema::Table& table)
    : table_(table.name), insert_(db.Prepare(insertSql(table))) {
    slots_.reserve(table.columns.size());
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        slots_.push_back(Slot{
            static_cast<int>(i + 1), table.columns[i].type, table.columns[i].name, 0, {}, false});
    }
    // Addresses are taken once slots_ is full, since a reallocation would leave them dangling.
    for (Slot& s : slots_) {
        byName_.emplace(s.name, &s);
    }
}

const RecordWriter::Slot* RecordWriter::named(std::string_view column) const {
    const auto found = byName_.find(column);
    if (found == byName_.end()) {
        throw automation::Error(
            3265, "Brannoc.RecordWriter",
            "Item not found in this collection: " + table_ + "." + std::string(column));
    }
    return found->second;
}

RecordWriter::Column RecordWriter::ColumnOf(std::string_view name) const {
    // The index is one less than the SQL parameter: the third column gives 2 and binds as ?3.
    return Column{static_cast<std::uint32_t>(named(name) - slots_.data())};
}

RecordWriter::Slot& RecordWriter::slot(std::string_view column) {
    if (cursor_ < order_.size() && SameColumnName(order_[cursor_]->name, column)) {
        return mark(*order_[cursor_++]);
    }
    // A name out of turn leaves the cursor alone: with A, B, C learned, a record setting A then C
    // finds C by name and still expects B.
    Slot& found = slots_[ColumnOf(column).slot];
    // The limit keeps the list from growing without end when one record sets the same columns
    // repeatedly.
    if (cursor_ == order_.size() && order_.size() < 2 * slots_.size()) {
        order_.push_back(&found);
        ++cursor_;
    }
    return mark(found);
}

void RecordWriter::SetText(std::string_view column, std::string_view text) {
    setText(slot(column), text);
}

void RecordWriter::SetBoolean(std::string_view column, bool value) {
    setBoolean(slot(column), value);
}

void RecordWriter::SetNumber(std::string_view column, std::int64_t value) {
    setNumber(slot(column), value);
}

void RecordWriter::SetDouble(std::string_view column, double value) {
    setDouble(slot(column), value);
}

void RecordWriter::SetFixedPoint(std::string_view column, automation::Currency value) {
    setFixedPoint(slot(column), value);
}

void RecordWriter::setText(const Slot& target, std::string_view text) {
    target.boundText = !text.empty();
    // Cleared on each new text, so an exemption does not pass to the next record;
    // SetUnresolvedText sets it again afterwards.
    target.unresolved = false;
    if (text.empty()) {
        insert_.BindNull(target.parameter);
    } else {
        target.text.assign(text);
        insert_.BindUncopied(target.parameter, target.text);
    }
}

void RecordWriter::setBoolean(const Slot& target, bool value) {
    target.boundText = false;
    insert_.Bind(target.parameter, std::int64_t{value ? 1 : 0});
}

void RecordWriter::setNumber(const Slot& target, std::int64_t value) {
    target.boundText = false;
    insert_.Bind(target.parameter, value);
}

void RecordWriter::setDouble(const Slot& target, double value) {
    target.boundText = false;
    insert_.Bind(target.parameter, value);
}

void RecordWriter::setFixedPoint(const Slot& target, automation::Currency value) {
    target.boundText = false;
    // The one setter that looks at the declared type: 2.5 is bound as 25000 in a Currency column.
    if (target.type == DesignSchema::ColumnType::Currency) {
        insert_.Bind(target.parameter, value.Raw());
    } else {
        insert_.Bind(target.parameter, SingleColumnNumber(value));
    }
}

void RecordWriter::Store() {
    cursor_ = 0;
    // Whatever happens to this record, the next one starts from the values it bound.
    struct NextRecord {
        RecordWriter& writer;
        ~NextRecord() {
            writer.setBefore_.swap(writer.setNow_);
            writer.setNow_.clear();
            ++writer.record_;
        }
    } next{*this};
    // If record 1 sets A and B and record 2 only A, B still has setIn 1 and is nulled here. This
    // must precede the reference check, which would otherwise test B's old text.
    for (const Slot* before : setBefore_) {
        if (before->setIn != record_) {
            insert_.BindNull(before->parameter);
            before->boundText = false;
        }
    }
    for (const Reference& reference : references_) {
        const Slot& column = *reference.column;
        if (column.boundText && !column.unresolved &&
            !reference.primary->keys_.contains(column.text)) {
            // As the engine words it, so that a save fails the same way with or without the
            // engine's checks.
            throw automation::Error(sqlite::kErrorBase + 19, "SQLite",
                                    "FOREIGN KEY constraint failed");
        }
    }
    try {
        insert_.Step();
    } catch (...) {
        // A statement that has been stepped must be reset before SQLite accepts new bindings,
        // after a failure too.
        insert_.ResetKeepingValues();
        throw;
    }
    insert_.ResetKeepingValues();
    // Remembered only after the insert succeeded, so a failed row cannot satisfy a later
    // reference.
    if (keyColumn_ != nullptr && keyColumn_->boundText) {
        keys_.insert(keyColumn_->text);
    }
}

void RecordWriter::KeepKeys(std::string_view column) {
    keyColumn_ = named(column);
}

void RecordWriter::RequireKnown(std::string_view column, const RecordWriter& primary) {
    // Keeps a pointer, so `primary` must outlive every Store of this writer.
    references_.push_back(Reference{named(column), &primary});
}

}  // namespace brannoc
