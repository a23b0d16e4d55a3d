#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <brannoc/Brannoc.h>

#include "SheetCells.h"

namespace orvdesk {

// The rows of one branch sheet, numbered from 1 as the sheet shows them: one row per item,
// held by the item itself so that a row never stands for another item after rows moved, at
// most one pending row for a key-in that is not yet an item, and the key-in row last.
//
// The rows change only through the calls that follow the model's events and the sheet's own
// pending row; none of them asks the model where an item stands.
class SheetRows {
  public:
    enum class Kind : std::uint8_t { Item, Pending, KeyIn };
    struct Row {
        Kind kind = Kind::KeyIn;
        std::shared_ptr<brannoc::BranchItem> item;
        SheetRowCells cells;
    };

    SheetRows();

    // One row per item of the branch in branch order, then the key-in row; no pending row.
    void Reset(const brannoc::Branch& branch);

    // Rows including the pending and the key-in row (the grid's row count).
    std::int32_t Count() const { return static_cast<std::int32_t>(rows_.size()); }
    std::int32_t KeyInRow() const { return Count(); }
    std::int32_t PendingRow() const { return pending_; }
    // The row an item index of the model stands on while the pending row may push rows down.
    std::int32_t RowOfIndex(std::int32_t index) const;
    // The model's index of the item on `row`; 0 for the pending and the key-in row.
    std::int32_t IndexOfRow(std::int32_t row) const;
    // The item on `row`; none on the pending and the key-in row and outside the rows.
    std::shared_ptr<brannoc::BranchItem> ItemAt(std::int32_t row) const;

    Row& At(std::int32_t row) { return *rows_.at(static_cast<std::size_t>(row - 1)); }
    const Row& At(std::int32_t row) const { return *rows_.at(static_cast<std::size_t>(row - 1)); }

    // An empty row at `row` recorded as the pending row (1 <= row <= Count()).
    void InsertPending(std::int32_t row);
    // A row for an item the model added at `index`: the pending row when it stands there,
    // otherwise a new row. Returns the row.
    std::int32_t AddItem(std::int32_t index, std::shared_ptr<brannoc::BranchItem> item);
    // A new row for an item the model inserted at `index` by itself. Returns the row.
    std::int32_t InsertItem(std::int32_t index, std::shared_ptr<brannoc::BranchItem> item);
    // Deletes `row` (an item or the pending row); the key-in row stays.
    void RemoveRow(std::int32_t row);
    // The item row `fromRow` moves to `toRow`.
    void MoveRow(std::int32_t fromRow, std::int32_t toRow);
    // Forgets the pending row without deleting it (it became an item's row).
    void ClearPending() { pending_ = 0; }

  private:
    void checkRow(std::int32_t row, std::int32_t last, const char* source) const;

    // Held apart, so that a row inserted near the top of a long branch (a calculation inserts
    // many) moves pointers, not the cells of every row below it.
    std::vector<std::unique_ptr<Row>> rows_;
    std::int32_t pending_ = 0;
};

}  // namespace orvdesk
