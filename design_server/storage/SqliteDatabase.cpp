/*
 * Wraps the SQLite C interface so that a failed open, prepare, bind or step becomes an automation
 * error instead of a result code to test. A Database owns the connection and lends it to each
 * Statement it prepares. A Statement is bound, stepped row by row, read by column and then reset
 * for its next run; its column values mean something only after Step has returned true. A
 * Transaction brackets work on one Database by sending BEGIN, COMMIT and ROLLBACK through Execute.
 */
#include "SqliteDatabase.h"

#include <cstdio>

#include <sqlite3.h>

#include <automation/Error.h>

namespace brannoc::sqlite {
namespace {

constexpr const char* kSqliteSource = "SQLite";

// The low byte of a result code is its primary code, so an extended 787 (3 * 256 + 19) is still
// raised as 3019.
[[noreturn]] void raiseSqliteError(int rc, const char* message) {
    throw automation::Error(kErrorBase + static_cast<std::uint32_t>(rc & 0xFF), kSqliteSource,
                            message != nullptr ? message : sqlite3_errstr(rc));
}

[[noreturn]] void raiseSqliteError(sqlite3* db, int rc) {
    raiseSqliteError(rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

}  // namespace

Database::Database(const std::filesystem::path& file, Mode mode) {
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Mode::Create:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case Mode::AsOnDisk:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            break;
    }
    std::string name = file.string();
    if (mode == Mode::AsOnDisk) {
        // A URI, in which only these characters of a path mean something else.
        std::string uri = "file:";
        // A name such as "a#1%.db" becomes "file:a%231%25.db"; unescaped, the # would end the path
        // there.
        for (const char c : name) {
            if (c == '%' || c == '?' || c == '#') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                uri += escaped;
            } else {
                uri += c;
            }
        }
        // Added after the escaping, so that this question mark still starts the URI's parameters.
        name = uri + "?immutable=1";
    }
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // the text is copied first because closing frees it.
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        raiseSqliteError(rc, message.c_str());
    }
    sqlite3_extended_result_codes(db_, 0);
    // SQLite keeps this setting per connection, not in the file, so it is made at each open.
    Execute("PRAGMA foreign_keys = ON");
}

Database::~Database() {
    // If statements are still unfinalized, this form of close waits for the last of them instead
    // of failing.
    sqlite3_close_v2(db_);
}

void Database::Execute(std::string_view sql) {
    char* message = nullptr;
    // sqlite3_exec reads up to a terminating zero, which a string_view need not have.
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // Copied before the free, since the raise below does not return.
        const std::string copy = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        raiseSqliteError(rc, copy.c_str());
    }
}

Statement Database::Prepare(std::string_view sql) {
    return Statement(db_, sql);
}

// The name is compared case-sensitively, unlike table names in SQL, and a view does not count.
bool Database::TableExists(std::string_view table) {
    Statement query = Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    query.Bind(1, table);
    return query.Step();
}

std::string Database::QuickCheck() {
    try {
        Statement check = Prepare("PRAGMA quick_check(1)");
        if (!check.Step()) {
            return "the check gave no answer";
        }
        std::string finding = check.Text(0);
        if (finding == "ok") {
            return {};
        }
        // The first finding comes after a line that names the database ("*** in database main
        // ***"), which says nothing of a file with one.
        if (finding.rfind("*** ", 0) == 0 && finding.find('\n') != std::string::npos) {
            finding.erase(0, finding.find('\n') + 1);
        }
        return finding;
    } catch (const automation::Error& error) {
        // An engine error while checking becomes the finding itself, so the caller has one string
        // to look at.
        return error.Description();
    }
}

std::vector<std::string> Database::Columns(std::string_view table) {
    // pragma_table_info takes the table name as a bound value, so no name reaches the SQL text.
    Statement query = Prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    query.Bind(1, table);
    std::vector<std::string> columns;
    while (query.Step()) {
        columns.push_back(query.Text(0));
    }
    return columns;
}

void Database::VacuumInto(const std::filesystem::path& target) {
    Statement vacuum = Prepare("VACUUM INTO ?1");
    vacuum.Bind(1, std::string_view(target.native()));
    // The statement returns no rows, so one step does the whole copy; SQLite refuses it inside an
    // open transaction.
    vacuum.Step();
}

// The length is passed along, so the text needs no terminating zero. Only the first statement in
// it is compiled.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        raiseSqliteError(db_, rc);
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), rowsStepped_(other.rowsStepped_) {
    // Finalizing a null statement does nothing, so the moved-from object's destructor leaves the
    // statement to its new owner.
    other.stmt_ = nullptr;
}

void Statement::fail(int rc) const {
    raiseSqliteError(db_, rc);
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (const int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    if (const int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

// SQLite takes its own copy, so the caller's text may go at once. A view with a null data pointer
// binds NULL, not an empty text.
Statement& Statement::Bind(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

// The pointer stays bound through ResetKeepingValues, so the text must also last for later runs
// until it is rebound or Reset clears it.
Statement& Statement::BindUncopied(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (const int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        // Neither reset sets this back, so a count noted in an earlier run cannot match a row of a
        // later one.
        ++rowsStepped_;
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(rc);
}

// A parameter not bound again afterwards is NULL in the next run. The result of sqlite3_reset only
// repeats the last step's failure, which Step has already raised.
void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::ResetKeepingValues() {
    sqlite3_reset(stmt_);
}

int Statement::ColumnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::ColumnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name != nullptr ? name : "";
}

// The comparison is exact in case, and the first of several equal names wins.
int Statement::ColumnIndex(std::string_view name) const {
    for (int column = 0; column < ColumnCount(); ++column) {
        if (ColumnName(column) == name) {
            return column;
        }
    }
    return -1;
}

// Ask before reading the value as another type: a conversion by SQLite leaves the reported type
// undefined.
Statement::ValueType Statement::Type(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return ValueType::Integer;
        case SQLITE_FLOAT:
            return ValueType::Real;
        case SQLITE_TEXT:
            return ValueType::Text;
        case SQLITE_BLOB:
            return ValueType::Blob;
        default:
            return ValueType::Null;
    }
}

std::string Statement::DeclaredType(int column) const {
    const char* type = sqlite3_column_decltype(stmt_, column);
    return type != nullptr ? type : "";
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// NULL reads as 0 here and in Double; IsNull tells the two apart.
std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::Double(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::Text(int column) const {
    // The text is fetched before its length, because the fetch may convert the value and the byte
    // count must be that of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
               : std::string();
}

std::string_view Statement::TextView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text != nullptr
               ? std::string_view(text,
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
               : std::string_view();
}

Transaction::Transaction(Database& db) : db_(db) {
    // BEGIN does not nest: with a transaction already open it raises, and no destructor then runs
    // to roll back the outer one.
    db_.Execute("BEGIN");
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.Execute("ROLLBACK");
        } catch (const automation::Error&) {
            // The engine rolls back by itself after some failures; nothing is left to undo.
        }
    }
}

void Transaction::Commit() {
    db_.Execute("COMMIT");
    // Set only once COMMIT has succeeded, so a commit that raises still leads to a rollback in the
    // destructor.
    done_ = true;
}

}  // namespace brannoc::sqlite
