#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../model/DesignRecord.h"
#include "SqliteDatabase.h"

namespace brannoc {

// The current row of a query over a design file table, read by column name. Column names are
// found regardless of letter case, as the older engine found them. The row reads whatever row
// the statement stands on; the caller steps the statement.
class DesignRow : public DesignRecord {
  public:
    // The statement must outlive the row and keep its result columns.
    explicit DesignRow(const sqlite::Statement& statement);

    bool Has(std::string_view column) const { return find(column) >= 0; }
    bool HasValue(std::string_view column) const override;

    std::string Text(std::string_view column) const override;
    bool Boolean(std::string_view column) const override;
    std::int16_t Integer(std::string_view column) const override;
    std::int32_t Long(std::string_view column) const override;
    double Double(std::string_view column) const override;
    automation::Currency FixedPoint(std::string_view column) const override;
    automation::Variant AsStored(std::string_view column) const override;

  private:
    struct NoCaseHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const;
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    int find(std::string_view column) const;
    // The column's position; error 3265 when the row has none of that name.
    int require(std::string_view column) const;
    // The column's position with a value; error 94 for Null and 13 for binary data.
    // Its type is handed back, read once.
    int requireValue(std::string_view column, sqlite::Statement::ValueType& type) const;

    const sqlite::Statement& statement_;
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> columns_;
    std::vector<std::string> names_;
    // The readers ask for the columns of every row in the same order. That order, learned on the
    // first row, turns a lookup by name into one comparison with the name expected next; a
    // column the reader skips on a row is passed over, one it reads out of turn is looked up.
    mutable std::vector<int> order_;
    mutable std::size_t cursor_ = 0;
    mutable std::uint64_t row_ = 0;
    // Fixed-point columns hold the ten-thousandths count itself rather than the value.
    std::vector<bool> fixedPointCount_;
};

}  // namespace brannoc
