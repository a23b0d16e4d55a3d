/*
 * Turns the values of a statement's current record into typed values, looked up by column name
 * without regard to letter case. A typed getter goes through requireValue and require to find,
 * which gives the column's position; it then converts by the type SQLite holds for that value. The
 * declared type of the column matters only to FixedPoint. The lookup state (order_, cursor_, row_)
 * is changed by const methods, so one row object must not be read from two threads at once.
 */
#include "DesignRow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/ZemtraUtil.h>

#include "ColumnName.h"
#include "SqliteDatabase.h"

namespace brannoc {
namespace {

using automation::Currency;
using ValueType = sqlite::Statement::ValueType;
using zemtra::ZemtraUtil;

constexpr const char* kDesignRowSource = "Brannoc.DesignRow";
constexpr std::uint32_t kItemNotFound = 3265;

// Folds ASCII letters only and ignores the locale. Hash and comparison both use it; if they folded
// differently, equal names could land in different buckets.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Fails instead of wrapping: 40000 read as a 16-bit value raises Overflow rather than coming back
// as -25536.
template <typename Int>
Int checkedInt(std::int64_t value) {
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
        automation::platform_error::Raise(automation::platform_error::Overflow, kDesignRowSource);
    }
    return static_cast<Int>(value);
}

// Older files and other writers stored Booleans as text in some columns: accept the words the
// engines wrote as well as numbers.
bool booleanFromText(const std::string& text) {
    for (const char* word : {"True", "Yes", "On"}) {
        if (automation::EqualsNoCase(text, word)) {
            return true;
        }
    }
    for (const char* word : {"False", "No", "Off"}) {
        if (automation::EqualsNoCase(text, word)) {
            return false;
        }
    }
    // Text that is none of these words is taken as a number, so "-1" and "1" are true and "0" is
    // false.
    return ZemtraUtil::ToDouble(text) != 0;
}

}  // namespace

std::size_t DesignRow::NoCaseHash::operator()(std::string_view text) const {
    // FNV-1a over the folded letters; the cast to unsigned char keeps bytes above 127 from being
    // sign-extended.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(lower(c))) * 1099511628211ull;
    }
    return hash;
}

bool DesignRow::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) {
        return false;
    }
    // Readers nearly always spell a column as the file does.
    if (SameColumnName(a, b)) {
        return true;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

DesignRow::DesignRow(const sqlite::Statement& statement) : statement_(statement) {
    const int count = statement.ColumnCount();
    fixedPointCount_.resize(static_cast<std::size_t>(count));
    names_.reserve(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
        names_.push_back(statement.ColumnName(column));
        // The first of two equal names wins, as a lookup by name would find it.
        columns_.emplace(names_.back(), column);
        // Marks the columns whose integers FixedPoint takes as raw counts; it depends on the word
        // that DesignSchema::DeclaredType writes.
        fixedPointCount_[static_cast<std::size_t>(column)] =
            automation::EqualsNoCase(statement.DeclaredType(column), "Currency");
    }
}

int DesignRow::find(std::string_view column) const {
    // Far enough to pass over the columns a reader reads only when they hold a value.
    constexpr std::size_t kLookAhead = 4;
    // The step count changed, so the statement stands on another record: start again at the head
    // of the learned order.
    if (statement_.RowsStepped() != row_) {
        row_ = statement_.RowsStepped();
        cursor_ = 0;
    }
    const std::size_t last = std::min(order_.size(), cursor_ + kLookAhead);
    // The name the reader spelled as the file does, met where it was on the previous row, is
    // nearly every lookup: tried before any other spelling.
    if (cursor_ < last &&
        SameColumnName(names_[static_cast<std::size_t>(order_[cursor_])], column)) {
        return order_[cursor_++];
    }
    // Starts at cursor_ again because the test above tried only the file's own spelling. If the
    // order is CadItemName, ToSend, ToScript and a row goes from the first straight to the third,
    // k passes over 1, matches at 2 and leaves the cursor at 3.
    for (std::size_t k = cursor_; k < last; ++k) {
        const int expected = order_[k];
        if (NoCaseEqual{}(names_[static_cast<std::size_t>(expected)], column)) {
            cursor_ = k + 1;
            return expected;
        }
    }
    const auto found = columns_.find(column);
    if (found == columns_.end()) {
        // A missing column moves no cursor and is not remembered, so each such lookup goes through
        // the map.
        return -1;
    }
    // Bounded, so that a reader whose order keeps changing cannot grow it row by row.
    if (cursor_ == order_.size() && order_.size() < 2 * names_.size()) {
        // Learns only at the end of the list; a lookup out of turn in the middle leaves order and
        // cursor alone. A column asked for twice on a row, as by HasValue and then Text, takes two
        // entries, and the bound leaves room for that.
        order_.push_back(found->second);
        ++cursor_;
    }
    return found->second;
}

int DesignRow::require(std::string_view column) const {
    const int index = find(column);
    if (index < 0) {
        throw automation::Error(kItemNotFound, kDesignRowSource,
                                "Item not found in this collection: " + std::string(column));
    }
    return index;
}

int DesignRow::requireValue(std::string_view column, ValueType& type) const {
    const int index = require(column);
    type = statement_.Type(index);
    switch (type) {
        case ValueType::Null:
            throw automation::Error(automation::platform_error::InvalidUseOfNull, kDesignRowSource,
                                    "Invalid use of Null: " + std::string(column));
        case ValueType::Blob:
            automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                              kDesignRowSource);
        // Integer, Real and Text go back to the getter, whose own default branch can therefore
        // only mean Text.
        default:
            return index;
    }
}

bool DesignRow::HasValue(std::string_view column) const {
    // A missing column counts as Null here, where the typed getters throw for it.
    const int index = find(column);
    return index >= 0 && statement_.Type(index) != ValueType::Null;
}

std::string DesignRow::Text(std::string_view column) const {
    ValueType type;
    const int index = requireValue(column, type);
    switch (type) {
        case ValueType::Integer:
            return std::to_string(statement_.Int(index));
        case ValueType::Real:
            return ZemtraUtil::ToText(statement_.Double(index));
        default:
            return statement_.Text(index);
    }
}

bool DesignRow::Boolean(std::string_view column) const {
    ValueType type;
    const int index = requireValue(column, type);
    switch (type) {
        case ValueType::Integer:
            return statement_.Int(index) != 0;
        case ValueType::Real:
            return statement_.Double(index) != 0;
        default:
            return booleanFromText(statement_.Text(index));
    }
}

std::int16_t DesignRow::Integer(std::string_view column) const {
    ValueType type;
    const int index = requireValue(column, type);
    switch (type) {
        case ValueType::Integer:
            return checkedInt<std::int16_t>(statement_.Int(index));
        case ValueType::Real:
            return ZemtraUtil::ToInteger(statement_.Double(index));
        default:
            return ZemtraUtil::ToInteger(statement_.Text(index));
    }
}

std::int32_t DesignRow::Long(std::string_view column) const {
    ValueType type;
    const int index = requireValue(column, type);
    switch (type) {
        case ValueType::Integer:
            return checkedInt<std::int32_t>(statement_.Int(index));
        case ValueType::Real:
            return ZemtraUtil::ToLong(statement_.Double(index));
        default:
            return ZemtraUtil::ToLong(statement_.Text(index));
    }
}

double DesignRow::Double(std::string_view column) const {
    ValueType type;
    const int index = requireValue(column, type);
    switch (type) {
        case ValueType::Integer:
            return static_cast<double>(statement_.Int(index));
        case ValueType::Real:
            return statement_.Double(index);
        default:
            return ZemtraUtil::ToDouble(statement_.Text(index));
    }
}

Currency DesignRow::FixedPoint(std::string_view column) const {
    ValueType type;
    const int index = requireValue(column, type);
    switch (type) {
        case ValueType::Integer:
            // In a Currency column the integer 125000 means 12.5; in a Single column SQLite stores
            // 47.0 as the integer 47, and that is the value itself. Reals and texts are values in
            // either kind of column.
            return fixedPointCount_[static_cast<std::size_t>(index)]
                       ? Currency::FromRaw(statement_.Int(index))
                       : Currency::FromInteger(statement_.Int(index));
        case ValueType::Real:
            return ZemtraUtil::ToCurrency(statement_.Double(index));
        default:
            return ZemtraUtil::ToCurrency(statement_.Text(index));
    }
}

automation::Variant DesignRow::AsStored(std::string_view column) const {
    const int index = require(column);
    switch (statement_.Type(index)) {
        case ValueType::Null:
            // An empty Variant stands for Null, on which the typed getters throw.
            return {};
        case ValueType::Integer:
            // Integers widen to double, exact up to 2^53 in size, and a Currency count stays
            // unscaled.
            return static_cast<double>(statement_.Int(index));
        case ValueType::Real:
            return statement_.Double(index);
        case ValueType::Text:
            return statement_.Text(index);
        case ValueType::Blob:
            break;
    }
    automation::platform_error::Raise(automation::platform_error::TypeMismatch, kDesignRowSource);
}

}  // namespace brannoc
