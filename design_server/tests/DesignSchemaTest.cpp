/*
 * Checks the tables that DesignSchema creates: how many columns they have, how these are named and
 * ordered, which relations hold between rows, and that texts come back unchanged. Most tests
 * create a database in a temporary file of their own, run DesignSchema::Create on it and then look
 * at the columns or run SQL. The order test needs no database and works on the list from
 * DesignSchema::Tables. Column positions matter here as much as names.
 */
#include <storage/DesignSchema.h>
#include <storage/SqliteDatabase.h>

#include <automation/Error.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace brannoc {
namespace {

namespace fs = std::filesystem;

class DesignSchemaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = fs::temp_directory_path() /
                ("schema-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dsgn");
        // A file left by an aborted run would still hold the tables, so each test begins without
        // one.
        fs::remove(file_);
    }
    void TearDown() override { fs::remove(file_); }
    fs::path file_;
};

TEST_F(DesignSchemaTest, ColumnCountsFollowTheNumberOfFrequencies) {
    for (const int n : {5, 1, 8}) {
        sqlite::Database db(file_, sqlite::Database::Mode::Create);
        DesignSchema::Create(db, n);
        // Wide tables have a fixed part and a part that grows with the frequencies. For five,
        // Settings has 137 + 55 = 192 columns and Device 23 + 45 = 68, the figures asserted as
        // plain numbers below.
        const struct {
            const char* table;
            std::size_t count;
        } expected[] = {
            {"Design", 11},
            {"Settings", static_cast<std::size_t>(137 + 11 * n)},
            {"Branch", static_cast<std::size_t>(7 + 2 * n)},
            {"BranchItem", static_cast<std::size_t>(36 + 3 * n)},
            {"CadItem", 12},
            {"Device", static_cast<std::size_t>(23 + 9 * n)},
        };
        for (const auto& tc : expected) {
            EXPECT_EQ(db.Columns(tc.table).size(), tc.count) << tc.table << " with " << n;
        }
        if (n == 5) {
            EXPECT_EQ(db.Columns("Settings").size(), 192u);
            EXPECT_EQ(db.Columns("Device").size(), 68u);
        }
        // The next round creates the same tables under the same path, so the old file has to go
        // first.
        fs::remove(file_);
    }
}

TEST_F(DesignSchemaTest, FamiliesAreNamedAndOrderedAsFilesExpect) {
    const auto tables = DesignSchema::Tables(5);
    const auto columnsOf = [&](const std::string& name) {
        std::vector<std::string> names;
        for (const auto& table : tables) {
            if (table.name == name) {
                for (const auto& column : table.columns) {
                    names.push_back(column.name);
                }
            }
        }
        return names;
    };
    const auto settings = columnsOf("Settings");
    EXPECT_EQ(settings[9], "Frequency00");
    EXPECT_EQ(settings[14], "CalculateFrequency00");
    EXPECT_EQ(settings[64], "TapSelect1");
    // The numbered columns run in numeric order: TapSelect10 sits nine places after TapSelect1, at
    // 64 + 9 = 73. Sorting them by name would break this.
    EXPECT_EQ(settings[73], "TapSelect10");
    EXPECT_EQ(settings.back(), "TapSelect128");
    const auto items = columnsOf("BranchItem");
    EXPECT_EQ(items[35], "BranchTo01");
    EXPECT_EQ(items.back(), "PowerBlockLeg08");
    EXPECT_EQ(columnsOf("CadItem").back(), "UseWithType07");
    const auto device = columnsOf("Device");
    EXPECT_EQ(device[23], "DeviceData0000");
    // The second index runs fastest: indexes 3 and 4 lie at 23 + 3 * 5 + 4 = 42.
    EXPECT_EQ(device[23 + 3 * 5 + 4], "DeviceData0304");
    EXPECT_EQ(device[23 + 8 * 5], "DeviceData0800");
    EXPECT_EQ(DesignSchema::DeviceDataColumn(3, 4), "DeviceData0304");
}

TEST_F(DesignSchemaTest, RelationsRefuseOrphansAndCascadeRenames) {
    sqlite::Database db(file_, sqlite::Database::Mode::Create);
    DesignSchema::Create(db, 5);
    const auto fails = [&](const char* sql) {
        try {
            db.Execute(sql);
        } catch (const automation::Error&) {
            return true;
        }
        return false;
    };
    // No CadItem row exists yet, so the device would refer to nothing.
    EXPECT_TRUE(fails("INSERT INTO Device (DeviceName, CadItemName) VALUES ('LE-1', 'LE')"));
    db.Execute(
        "INSERT INTO CadItem (CadItemName) VALUES ('LE');"
        "INSERT INTO Device (DeviceName, CadItemName) VALUES ('LE-1', 'LE');"
        "INSERT INTO Branch (BranchKey) VALUES ('BR0000000001');"
        "INSERT INTO BranchItem (ItemKey, BranchKey, DeviceName) "
        "VALUES ('IT0000000001', 'BR0000000001', 'LE-1');");
    EXPECT_TRUE(fails("INSERT INTO BranchItem (ItemKey, BranchKey) VALUES ('IT2', 'BR9')"));
    EXPECT_TRUE(fails("INSERT INTO Branch (BranchKey) VALUES ('BR0000000001')"));
    // An item still refers to the old key, and this relation does not carry a new key down.
    EXPECT_TRUE(fails("UPDATE Branch SET BranchKey = 'BR0000000002'")) << "no cascade for branches";
    // Each rename must reach the table one level down: CadItem to Device, then Device to
    // BranchItem.
    db.Execute("UPDATE CadItem SET CadItemName = 'LE2'; UPDATE Device SET DeviceName = 'LE-2';");
    // The join needs no condition, because each of the two tables holds exactly one row.
    sqlite::Statement query =
        db.Prepare("SELECT d.CadItemName, i.DeviceName FROM Device d, BranchItem i");
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.Text(0), "LE2");
    EXPECT_EQ(query.Text(1), "LE-2");
}

TEST_F(DesignSchemaTest, MemoTextsKeepEveryCharacter) {
    sqlite::Database db(file_, sqlite::Database::Mode::Create);
    DesignSchema::Create(db, 5);
    // Both texts look like numbers. A column with numeric affinity would turn them into 12 and
    // 1000.
    db.Prepare("INSERT INTO Design (Comment, DesignName) VALUES (?1, ?2)")
        .Bind(1, std::string_view("0012"))
        .Bind(2, std::string_view("1e3"))
        .Step();
    sqlite::Statement query = db.Prepare("SELECT Comment, DesignName FROM Design");
    ASSERT_TRUE(query.Step());
    EXPECT_EQ(query.Text(0), "0012");
    EXPECT_EQ(query.Text(1), "1e3");
}

}  // namespace
}  // namespace brannoc
