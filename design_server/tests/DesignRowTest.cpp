/*
 * Checks how a stored row is read back as typed values, and how version texts and design databases
 * give a version number. The fixture fills an in-memory database with a single row, prepares a
 * query and steps it onto that row. Each call of row() then wraps the same live statement, so a
 * test reads while the query still stands on the row. Failing reads pass through errorNumberOf,
 * which gives the number to compare.
 */
#include <storage/DesignRow.h>
#include <storage/DesignSchema.h>
#include <storage/DesignVersion.h>
#include <storage/SqliteDatabase.h>
#include <storage/SqliteDesignDB.h>

#include <automation/Error.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "ErrorNumber.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::errorNumberOf;

// One row of every kind of value, in columns declared as the design file declares them.
class DesignRowTest : public ::testing::Test {
  protected:
    DesignRowTest() {
        db.Execute(
            "CREATE TABLE T (Txt Text, Num Integer, Big Long, Flag Boolean, Cash Currency, "
            "Lvl Single, Word Text, Blank Text, Bin Text, Neg Single);"
            "INSERT INTO T VALUES ('12', 70000, 42, 'True', 123456, 12.345600128173828, "
            "'-1', NULL, x'00ff', -2.5)");
        // The statement can be prepared only once the table exists, and it must be stepped before
        // row() has any values to read.
        query.emplace(db.Prepare("SELECT * FROM T"));
        query->Step();
    }
    // Declared before query, so the statement is destroyed first and the database it belongs to
    // closes after it.
    sqlite::Database db{":memory:", sqlite::Database::Mode::Create};
    std::optional<sqlite::Statement> query;
    DesignRow row() const { return DesignRow(*query); }
};

TEST_F(DesignRowTest, ValuesConvertToTheTypeAsked) {
    EXPECT_EQ(row().Text("Txt"), "12");
    EXPECT_EQ(row().Integer("Txt"), 12);
    EXPECT_EQ(row().Text("Num"), "70000");
    EXPECT_EQ(row().Long("Num"), 70000);
    EXPECT_EQ(row().Integer("Big"), 42);
    EXPECT_TRUE(row().Boolean("Flag"));
    EXPECT_TRUE(row().Boolean("Word"));
    // A number too large for Integer still counts as True.
    EXPECT_TRUE(row().Boolean("Num"));
    // Currency columns hold the count of ten-thousandths; others the value itself.
    EXPECT_EQ(row().FixedPoint("Cash"), Currency::FromRaw(123456));
    EXPECT_EQ(row().FixedPoint("Big"), Currency::FromInteger(42));
    // The stored 12.345600128173828 is rounded to four decimals, 12.3456, which is 123456
    // ten-thousandths.
    EXPECT_EQ(row().FixedPoint("Lvl"), Currency::FromRaw(123456));
    EXPECT_EQ(row().FixedPoint("Neg"), Currency::FromRaw(-25000));
    EXPECT_DOUBLE_EQ(row().Double("Neg"), -2.5);
    // Names are found regardless of letter case.
    EXPECT_EQ(row().Long("bIg"), 42);
    EXPECT_TRUE(row().AsStored("Blank").IsEmpty());
    EXPECT_EQ(row().AsStored("Txt"), automation::Variant("12"));
}

TEST_F(DesignRowTest, UnreadableValuesFailWithTheirOwnNumbers) {
    const struct {
        const char* what;
        std::function<void()> read;
        std::uint32_t number;
    } cases[] = {
        {"missing column", [&] { row().Text("Absent"); }, 3265},
        {"Null text", [&] { row().Text("Blank"); }, 94},
        {"Null number", [&] { row().Long("Blank"); }, 94},
        {"binary data", [&] { row().Text("Bin"); }, 13},
        {"16-bit overflow", [&] { row().Integer("Num"); }, 6},
        {"text that is no number", [&] { row().Integer("Flag"); }, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorNumberOf(c.read), c.number) << c.what;
    }
}

TEST(DesignVersionTest, VersionTextsGiveTheirNumbers) {
    // The three parts weigh 1000000, 10000 and 1, so "2.05.0201" gives 2000000 + 50000 + 201 =
    // 2050201. Leading zeros and a leading blank make no difference.
    const struct {
        const char* text;
        std::int32_t number;
    } cases[] = {
        {"2.05.0201", 2050201},   {"2.5.201", 2050201},   {"2.4 beta 7", 2040007},
        {"2.4 beta 17", 2040007}, {"2.05.0207", 2050207}, {" 2.05.0100", 2050100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesignVersion::Number(c.text), c.number) << c.text;
    }
    EXPECT_EQ(errorNumberOf([] { DesignVersion::Number("2.05"); }), 9u);
    // 99999 times 1000000 does not fit into 32 bits, so the result is an overflow error and not a
    // wrapped number.
    EXPECT_EQ(errorNumberOf([] { DesignVersion::Number("99999.99.9999"); }), 6u);
}

TEST(DesignVersionTest, NoDatabaseHasVersionZeroAndAnEmptyDesignTableFails) {
    EXPECT_EQ(SqliteDesignDB::DBVersion(nullptr), 0);
    sqlite::Database db(":memory:", sqlite::Database::Mode::Create);
    db.Execute("CREATE TABLE Design (DesignName Text)");
    EXPECT_EQ(errorNumberOf([&] { SqliteDesignDB::DBVersion(&db); }), 3021u);
    db.Execute("INSERT INTO Design VALUES ('x')");
    // The table has no version column, so one row is enough to get 2050201.
    EXPECT_EQ(SqliteDesignDB::DBVersion(&db), 2050201);
}

}  // namespace
}  // namespace brannoc
