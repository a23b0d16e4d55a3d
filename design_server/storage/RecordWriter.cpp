#include "RecordWriter.h"

#include <automation/Error.h>

#include "ColumnName.h"

namespace brannoc {
namespace {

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
        slots_.push_back(
            Slot{static_cast<int>(i + 1), table.columns[i].type, table.columns[i].name, 0, {}});
    }
    for (Slot& s : slots_) {
        byName_.emplace(s.name, &s);
    }
}

RecordWriter::Slot& RecordWriter::slot(std::string_view column) {
    Slot* found = nullptr;
    if (cursor_ < order_.size() && SameColumnName(order_[cursor_]->name, column)) {
        found = order_[cursor_++];
    } else {
        const auto named = byName_.find(column);
        if (named == byName_.end()) {
            throw automation::Error(
                3265, "Brannoc.RecordWriter",
                "Item not found in this collection: " + table_ + "." + std::string(column));
        }
        found = named->second;
        if (cursor_ == order_.size() && order_.size() < 2 * slots_.size()) {
            order_.push_back(found);
            ++cursor_;
        }
    }
    if (found->setIn != record_) {
        found->setIn = record_;
        setNow_.push_back(found);
    }
    return *found;
}

void RecordWriter::SetText(std::string_view column, std::string_view text) {
    Slot& target = slot(column);
    if (text.empty()) {
        insert_.BindNull(target.parameter);
    } else {
        target.text.assign(text);
        insert_.BindUncopied(target.parameter, target.text);
    }
}

void RecordWriter::SetBoolean(std::string_view column, bool value) {
    insert_.Bind(slot(column).parameter, std::int64_t{value ? 1 : 0});
}

void RecordWriter::SetNumber(std::string_view column, std::int64_t value) {
    insert_.Bind(slot(column).parameter, value);
}

void RecordWriter::SetDouble(std::string_view column, double value) {
    insert_.Bind(slot(column).parameter, value);
}

void RecordWriter::SetFixedPoint(std::string_view column, automation::Currency value) {
    const Slot& target = slot(column);
    if (target.type == DesignSchema::ColumnType::Currency) {
        insert_.Bind(target.parameter, value.Raw());
    } else {
        insert_.Bind(target.parameter, static_cast<double>(static_cast<float>(value.ToDouble())));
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
    for (const Slot* before : setBefore_) {
        if (before->setIn != record_) {
            insert_.BindNull(before->parameter);
        }
    }
    try {
        insert_.Step();
    } catch (...) {
        insert_.ResetKeepingValues();
        throw;
    }
    insert_.ResetKeepingValues();
}

}  // namespace brannoc
