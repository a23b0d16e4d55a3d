#include "RecordWriter.h"

#include <automation/Error.h>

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
            Slot{static_cast<int>(i + 1), table.columns[i].type, table.columns[i].name});
    }
    for (const Slot& s : slots_) {
        byName_.emplace(s.name, &s);
    }
}

const RecordWriter::Slot& RecordWriter::slot(std::string_view column) const {
    if (cursor_ < order_.size() && order_[cursor_]->name == column) {
        return *order_[cursor_++];
    }
    const auto found = byName_.find(column);
    if (found == byName_.end()) {
        throw automation::Error(
            3265, "Brannoc.RecordWriter",
            "Item not found in this collection: " + table_ + "." + std::string(column));
    }
    if (cursor_ == order_.size() && order_.size() < 2 * slots_.size()) {
        order_.push_back(found->second);
        ++cursor_;
    }
    return *found->second;
}

void RecordWriter::SetText(std::string_view column, std::string_view text) {
    const Slot& target = slot(column);
    if (text.empty()) {
        insert_.BindNull(target.parameter);
    } else {
        insert_.Bind(target.parameter, text);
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
    try {
        insert_.Step();
    } catch (...) {
        insert_.Reset();
        throw;
    }
    insert_.Reset();
}

}  // namespace brannoc
