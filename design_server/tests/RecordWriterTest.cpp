#include <storage/ColumnName.h>
#include <storage/DesignSchema.h>
#include <storage/RecordWriter.h>
#include <storage/SqliteDatabase.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace brannoc {
namespace {

namespace fs = std::filesystem;
using DesignSchema::ColumnType;

// Values stay bound from one record to the next: a column the next record leaves unset must
// still come out Null, and a shorter text must not keep the longer one's tail.
TEST(RecordWriterTest, EachRecordHoldsOnlyTheValuesSetForIt) {
    const fs::path file =
        fs::temp_directory_path() / ("record-writer-" + std::to_string(::getpid()) + ".dsgn");
    fs::remove(file);
    {
        sqlite::Database db(file, sqlite::Database::Mode::Create);
        const DesignSchema::Table table{"T",
                                        {{"Name", ColumnType::Text},
                                         {"Comment", ColumnType::Memo},
                                         {"Count", ColumnType::Long},
                                         {"Cost", ColumnType::Currency}},
                                        {}};
        db.Execute(DesignSchema::CreateTableSql(table));
        RecordWriter writer(db, table);
        writer.SetText("Name", "a long first name");
        writer.SetText("Comment", "note");
        writer.SetNumber("Count", 7);
        writer.Store();
        writer.SetText("Name", "b");  // Comment and Count left unset
        writer.SetFixedPoint("Cost", automation::Currency::FromDouble(1.5));
        writer.Store();
        writer.SetNumber("Count", 9);  // another order, Name left unset
        writer.SetText("Comment", "");
        writer.Store();
        writer.Store();  // nothing set
    }
    sqlite::Database db(file, sqlite::Database::Mode::ReadOnly);
    auto rows = db.Prepare(
        "SELECT coalesce(Name, 'Null') || '|' || coalesce(Comment, 'Null') || '|' || "
        "coalesce(Count, 'Null') || '|' || coalesce(Cost, 'Null') FROM T ORDER BY rowid");
    std::string all;
    while (rows.Step()) {
        all += rows.Text(0) + "\n";
    }
    EXPECT_EQ(all,
              "a long first name|note|7|Null\n"
              "b|Null|Null|15000\n"
              "Null|Null|9|Null\n"
              "Null|Null|Null|Null\n");
    fs::remove(file);
}

// Names of every length up to 20, equal and differing in any one byte.
TEST(RecordWriterTest, ColumnNamesMatchOnlyWhenEveryByteIsAlike) {
    for (std::size_t size = 0; size <= 20; ++size) {
        const std::string name = std::string("ThruLevelFrequency04").substr(0, size);
        EXPECT_TRUE(SameColumnName(name, std::string(name))) << name;
        EXPECT_FALSE(SameColumnName(name, name + "x")) << name;
        for (std::size_t at = 0; at < size; ++at) {
            std::string other = name;
            other[at] = '#';
            EXPECT_FALSE(SameColumnName(name, other)) << other;
        }
    }
}

}  // namespace
}  // namespace brannoc
