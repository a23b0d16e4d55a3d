#pragma once

#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>
#include <storage/SqliteDatabase.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace brannoc::testing {

// A folder of its own for each test, a workspace with its project, and small helpers to look
// into design files and to build files by hand.
class DesignFileFixture : public ::testing::Test {
  protected:
    DesignFileFixture() { std::filesystem::create_directories(folder); }
    ~DesignFileFixture() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // The first column of the first row of a query, as text; "NULL" for Null, "" for no row.
    static std::string cell(const std::string& file, const std::string& sql) {
        sqlite::Database db(file, sqlite::Database::Mode::ReadOnly);
        auto query = db.Prepare(sql);
        if (!query.Step()) {
            return "";
        }
        return query.IsNull(0) ? "NULL" : query.Text(0);
    }

    // A file made by running SQL statements: the hand-built fixtures of older versions.
    static void build(const std::string& file, const std::string& sql) {
        sqlite::Database db(file, sqlite::Database::Mode::Create);
        db.Execute(sql);
    }

    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static void expectError(const std::function<void()>& call, std::uint32_t number,
                            const std::string& source) {
        try {
            call();
            ADD_FAILURE() << "no error, expected " << std::hex << number;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), number) << std::hex << e.Number() << " " << e.Description();
            EXPECT_EQ(e.Source(), source);
        }
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("brannoc-design-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
};

}  // namespace brannoc::testing
