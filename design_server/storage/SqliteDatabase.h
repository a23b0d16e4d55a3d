#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brannoc::sqlite {

// Errors of the database engine reach callers as automation errors numbered 3000 plus the
// engine's primary result code, with the engine's own message as the description.
inline constexpr std::uint32_t kErrorBase = 3000;

class Statement;

// One open database file. Foreign keys are enforced on every connection.
class Database {
  public:
    // AsOnDisk: read-only, and SQLite told that nothing changes the file, so that it neither
    // takes a lock nor plays a journal beside it back.
    enum class Mode { ReadOnly, ReadWrite, Create, AsOnDisk };

    Database(const std::filesystem::path& file, Mode mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements that return no rows.
    void Execute(std::string_view sql);
    Statement Prepare(std::string_view sql);

    bool TableExists(std::string_view table);
    // The table's column names in order; empty for a table that does not exist.
    std::vector<std::string> Columns(std::string_view table);

    // SQLite's quick check of the whole file: every page of every table and index read and its
    // structure checked. Empty when the file is whole, else SQLite's first finding ("On tree
    // page 7 cell 0: Rowid 1323 out of order"), or why the file could not be checked at all.
    std::string QuickCheck();

    // Writes a compacted copy of the whole database to `target`, which must not exist yet.
    void VacuumInto(const std::filesystem::path& target);

    sqlite3* Handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

// A prepared statement, bound and stepped many times: reset between uses, never re-prepared.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in the SQL text.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view text);
    // Binds the text without a copy: it must stay unchanged until the statement has stepped.
    Statement& BindUncopied(int index, std::string_view text);
    Statement& BindNull(int index);

    // Advances to the next row; false when there are no more (or the statement returns none).
    bool Step();
    // Makes the statement ready to run again with new values.
    void Reset();
    // Ready to run again with the values bound so far, for a caller that rebinds what changes.
    void ResetKeepingValues();
    // How many rows the statement has stood on so far: tells a reader of the current row that
    // the statement has moved on.
    std::uint64_t RowsStepped() const { return rowsStepped_; }

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    // The column's position in the result, or -1 when the result has no such column.
    int ColumnIndex(std::string_view name) const;
    // The storage class of the column's value in the current row.
    enum class ValueType { Integer, Real, Text, Blob, Null };
    ValueType Type(int column) const;
    // The type the table declares for a result column taken straight from a table; empty
    // otherwise.
    std::string DeclaredType(int column) const;
    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    double Double(int column) const;
    std::string Text(int column) const;
    // The text in place, valid until the statement steps, resets or reads the column as another
    // type.
    std::string_view TextView(int column) const;

  private:
    [[noreturn]] void fail(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::uint64_t rowsStepped_ = 0;
};

// Begins in its constructor and rolls back in its destructor unless Commit ran.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace brannoc::sqlite
