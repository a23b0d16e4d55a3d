/*
 * Exercises the SQLite wrapper on real database files: prepared statements, transactions, foreign
 * keys, vacuum copies and the numbering of engine errors. A Database opens a file in Create or
 * ReadOnly mode and hands out Statements through Prepare, while a Transaction holds a group of
 * writes until Commit. The fixture gives each test a folder of its own, which is removed
 * afterwards.
 */
#include <storage/SqliteDatabase.h>

#include <automation/Error.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace brannoc::sqlite {
namespace {

namespace fs = std::filesystem;

class SqliteDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep parallel runs and other tests apart.
        // Removing the folder first clears what an earlier process with the same id may have left.
        folder_ = fs::temp_directory_path() /
                  ("sqlite-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// Gives 0 when the call succeeds, so a missing error shows up as a failed comparison.
std::uint32_t errorNumberOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& e) {
        return e.Number();
    }
    return 0;
}

TEST_F(SqliteDatabaseTest, PreparedStatementsRunManyTimesInsideOneTransaction) {
    Database db(folder_ / "a.dsgn", Database::Mode::Create);
    db.Execute("CREATE TABLE Branch (BranchKey Text(12) PRIMARY KEY, Cost Currency, Name Text)");
    {
        Transaction transaction(db);
        Statement insert = db.Prepare("INSERT INTO Branch VALUES (?1, ?2, ?3)");
        for (int i = 1; i <= 3; ++i) {
            // Parameters count from 1, while the result columns read below count from 0. The
            // second row gets the cost 24690.
            insert.Bind(1, "BR000000000" + std::to_string(i)).Bind(2, std::int64_t{i * 12345});
            // SQLite's own reset keeps bound values, so the null is bound explicitly rather than
            // left to an unset parameter.
            if (i == 2) {
                insert.BindNull(3);
            } else {
                insert.Bind(3, std::string_view("Main Street"));
            }
            insert.Step();
            // SQLite refuses new bindings on a statement that has been stepped and not yet reset.
            insert.Reset();
        }
        transaction.Commit();
    }
    EXPECT_EQ(db.Columns("Branch"), (std::vector<std::string>{"BranchKey", "Cost", "Name"}));
    EXPECT_TRUE(db.TableExists("Branch"));
    EXPECT_FALSE(db.TableExists("Device"));

    Statement query = db.Prepare("SELECT * FROM Branch ORDER BY BranchKey");
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.Text(query.ColumnIndex("BranchKey")), "BR0000000001");
    EXPECT_EQ(query.Int(1), 12345);
    ASSERT_TRUE(query.Step());
    EXPECT_TRUE(query.IsNull(2));
    EXPECT_EQ(query.ColumnIndex("Missing"), -1);
    ASSERT_TRUE(query.Step());
    EXPECT_FALSE(query.Step());
}

TEST_F(SqliteDatabaseTest, AnUncommittedTransactionLeavesNothingBehind) {
    Database db(folder_ / "b.dsgn", Database::Mode::Create);
    db.Execute("CREATE TABLE Design (DesignName Text)");
    try {
        Transaction transaction(db);
        db.Execute("INSERT INTO Design VALUES ('half written')");
        // Unwinding destroys the transaction before the handler runs, and without a Commit the
        // inserted row is dropped. The table was created earlier, so the query below still
        // prepares and finds no row.
        throw std::runtime_error("save failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(db.Prepare("SELECT * FROM Design").Step());
}

TEST_F(SqliteDatabaseTest, ForeignKeysAreEnforcedAndCascade) {
    Database db(folder_ / "c.dsgn", Database::Mode::Create);
    db.Execute(
        "CREATE TABLE Branch (BranchKey Text(12) PRIMARY KEY);"
        "CREATE TABLE BranchItem (ItemKey Text(12) PRIMARY KEY, BranchKey Text(12) "
        "REFERENCES Branch (BranchKey) ON UPDATE CASCADE);"
        "INSERT INTO Branch VALUES ('BR0000000001');"
        "INSERT INTO BranchItem VALUES ('IT0000000001', 'BR0000000001');");
    // Engine errors are numbered kErrorBase plus the SQLite result code. SQLite by default leaves
    // foreign keys unenforced, so this also shows that Database turns them on.
    EXPECT_EQ(errorNumberOf([&] {
                  db.Execute("INSERT INTO BranchItem VALUES ('IT0000000002', 'BR0000000009')");
              }),
              kErrorBase + 19);  // constraint
    // The cascade must carry the new key into the item that refers to the branch.
    db.Execute("UPDATE Branch SET BranchKey = 'BR0000000002'");
    Statement query = db.Prepare("SELECT BranchKey FROM BranchItem");
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.Text(0), "BR0000000002");
}

TEST_F(SqliteDatabaseTest, VacuumIntoWritesAReadableCopy) {
    const fs::path target = folder_ / "copy.dsgn";
    {
        Database db(folder_ / "d.dsgn", Database::Mode::Create);
        db.Execute("CREATE TABLE Design (DesignName Text); INSERT INTO Design VALUES ('Main St');");
        db.VacuumInto(target);
    }
    // The source database is closed by now, so the copy has to be readable by itself.
    Database copy(target, Database::Mode::ReadOnly);
    Statement query = copy.Prepare("SELECT DesignName FROM Design");
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.Text(0), "Main St");
}

TEST_F(SqliteDatabaseTest, EngineErrorsCarryTheEngineMessage) {
    EXPECT_EQ(errorNumberOf([&] { Database(folder_ / "missing.dsgn", Database::Mode::ReadOnly); }),
              kErrorBase + 14);  // cannot open
    Database db(folder_ / "e.dsgn", Database::Mode::Create);
    try {
        // The SQL is compiled in Prepare, so the unknown table is reported before any Step.
        db.Prepare("SELECT * FROM Nowhere");
        FAIL();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), kErrorBase + 1);
        EXPECT_EQ(e.Description(), "no such table: Nowhere");
    }
    // Asking for the columns of a missing table gives an empty list instead of an error.
    EXPECT_TRUE(db.Columns("Nowhere").empty());
}

}  // namespace
}  // namespace brannoc::sqlite
