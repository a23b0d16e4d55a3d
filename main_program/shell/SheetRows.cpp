/*
 * Translates between sheet rows and the model's item indexes, which differ by one from the pending
 * row down. Reset fills the rows from a branch, and inserting or removing rows afterwards shifts
 * pending_ along, since RowOfIndex and IndexOfRow rest on it. The calls that insert, remove or
 * move rows check the numbers first, so a bad one throws with nothing changed.
 */
#include "SheetRows.h"

#include <string>

#include <automation/Error.h>

namespace orvdesk {

SheetRows::SheetRows() {
    rows_.push_back(std::make_unique<Row>());
}

void SheetRows::Reset(const brannoc::Branch& branch) {
    rows_.clear();
    // Room for the key-in row and one pending row besides the items.
    rows_.reserve(static_cast<std::size_t>(branch.ItemCount()) + 2);
    for (const auto& item : branch)
        rows_.push_back(std::make_unique<Row>(Row{Kind::Item, item, {}}));
    rows_.push_back(std::make_unique<Row>());
    pending_ = 0;
}

std::int32_t SheetRows::RowOfIndex(std::int32_t index) const {
    // With the pending row at 3, index 2 stays on row 2 and index 3 stands on row 4; IndexOfRow
    // turns 4 back into 3.
    return pending_ != 0 && index >= pending_ ? index + 1 : index;
}

std::int32_t SheetRows::IndexOfRow(std::int32_t row) const {
    if (row < 1 || row >= Count() || row == pending_)
        return 0;
    return pending_ != 0 && row > pending_ ? row - 1 : row;
}

std::shared_ptr<brannoc::BranchItem> SheetRows::ItemAt(std::int32_t row) const {
    if (row < 1 || row > Count())
        return nullptr;
    return At(row).item;
}

void SheetRows::checkRow(std::int32_t row, std::int32_t last, const char* source) const {
    if (row < 1 || row > last)
        throw automation::Error(9, source, "Subscript out of range");
}

void SheetRows::InsertPending(std::int32_t row) {
    checkRow(row, Count(), "Orvdesk.SheetRows.InsertPending");
    rows_.insert(rows_.begin() + (row - 1), std::make_unique<Row>(Row{Kind::Pending, nullptr, {}}));
    pending_ = row;
}

std::int32_t SheetRows::AddItem(std::int32_t index, std::shared_ptr<brannoc::BranchItem> item) {
    // Items above the pending row are not shifted, so here index and row are the same number.
    if (pending_ != 0 && index == pending_) {
        Row& row = At(pending_);
        row.kind = Kind::Item;
        row.item = std::move(item);
        pending_ = 0;
        return index;
    }
    // An item that arrives without the sheet's pending row (an automation client's) gets a row
    // of its own instead of taking over the row of another item.
    return InsertItem(index, std::move(item));
}

std::int32_t SheetRows::InsertItem(std::int32_t index, std::shared_ptr<brannoc::BranchItem> item) {
    const std::int32_t row = RowOfIndex(index);
    checkRow(row, Count(), "Orvdesk.SheetRows.InsertItem");
    rows_.insert(rows_.begin() + (row - 1),
                 std::make_unique<Row>(Row{Kind::Item, std::move(item), {}}));
    // With the pending row at 3, an item at index 2 pushes it to 4; one at index 3 lands on row 4,
    // below it.
    if (pending_ != 0 && row <= pending_)
        ++pending_;
    return row;
}

void SheetRows::RemoveRow(std::int32_t row) {
    checkRow(row, Count() - 1, "Orvdesk.SheetRows.RemoveRow");
    rows_.erase(rows_.begin() + (row - 1));
    if (row == pending_)
        pending_ = 0;
    else if (pending_ != 0 && row < pending_)
        --pending_;
}

void SheetRows::MoveRow(std::int32_t fromRow, std::int32_t toRow) {
    checkRow(fromRow, Count() - 1, "Orvdesk.SheetRows.MoveRow");
    checkRow(toRow, Count() - 1, "Orvdesk.SheetRows.MoveRow");
    std::unique_ptr<Row> moved = std::move(rows_.at(static_cast<std::size_t>(fromRow - 1)));
    rows_.erase(rows_.begin() + (fromRow - 1));
    // toRow counts after the erase: moving row 1 to 3 turns A, B, C into B, C, A.
    rows_.insert(rows_.begin() + (toRow - 1), std::move(moved));
}

}  // namespace orvdesk
