// Saving and loading a large plant must stay within a small factor of what SQLite itself needs to
// write and read the same number of item rows: the floor measured beside it.
#include <benchmark/benchmark.h>
#include <brannoc/Brannoc.h>
#include <catalogue/Device.h>
#include <catalogue/Devices.h>
#include <model/Branch.h>
#include <model/Branches.h>
#include <storage/DesignSchema.h>
#include <storage/SqliteDatabase.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PlantBuilder.h"

namespace {

using namespace brannoc;
namespace fs = std::filesystem;

constexpr long kItems = 100'000;

fs::path benchFile(const std::string& name) {
    return fs::temp_directory_path() / ("orvane-bench-" + std::to_string(::getpid()) + "-" + name);
}

// One workspace and the level calculation's plant for every benchmark of the run: building it is
// not measured.
struct Plant {
    Plant() {
        project = workspace.ActiveProject();
        plant::Equip(*project);
        plant::Build(*project, kItems);
        file = benchFile("plant.dsgn").string();
        project->Save(file);
    }
    ~Plant() { fs::remove(file); }

    Workspace workspace;
    std::shared_ptr<Project> project;
    std::string file;
};

Plant& plant() {
    static Plant instance;
    return instance;
}

// The floor stores as many rows as the plant has items.
int itemCount() {
    return static_cast<int>(plant().project->BranchItems()->Count());
}

void BM_SavePlant(benchmark::State& state) {
    auto& p = plant();
    const std::string file = benchFile("save.dsgn").string();
    for (auto _ : state) {
        p.project->Save(file);
    }
    fs::remove(file);
    state.SetItemsProcessed(state.iterations() * itemCount());
}
BENCHMARK(BM_SavePlant)->Unit(benchmark::kMillisecond);

void BM_LoadPlant(benchmark::State& state) {
    auto& p = plant();
    for (auto _ : state) {
        p.project->Load(p.file);
    }
    state.SetItemsProcessed(state.iterations() * itemCount());
}
BENCHMARK(BM_LoadPlant)->Unit(benchmark::kMillisecond);

// The floor: the same number of rows of the BranchItem table, written with one prepared insert
// in one transaction and read back column by column, without any model.
const DesignSchema::Table& itemTable() {
    static const auto tables = DesignSchema::Tables(5);
    return tables[3];
}

void writeRawItems(const fs::path& file) {
    sqlite::Database db(file, sqlite::Database::Mode::Create);
    db.Execute("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF");
    db.Execute("CREATE TABLE BranchItem (" + [] {
        std::string columns;
        for (const auto& column : itemTable().columns) {
            columns += (columns.empty() ? "" : ", ") + column.name + " " +
                       DesignSchema::DeclaredType(column);
        }
        return columns;
    }() + ", PRIMARY KEY (ItemKey))");
    const auto count = static_cast<int>(itemTable().columns.size());
    std::string sql = "INSERT INTO BranchItem VALUES (?1";
    for (int i = 2; i <= count; ++i) {
        sql += ", ?" + std::to_string(i);
    }
    sqlite::Transaction transaction(db);
    auto insert = db.Prepare(sql + ")");
    char key[16];
    for (int row = 1; row <= itemCount(); ++row) {
        std::snprintf(key, sizeof key, "IT%010d", row);
        insert.Bind(1, std::string_view(key));
        insert.Bind(2, std::string_view("BR0000000001"));
        insert.Bind(3, std::int64_t{row});
        for (int i = 4; i <= count; ++i) {
            insert.Bind(i, 1.5);
        }
        insert.Step();
        insert.Reset();
    }
    transaction.Commit();
}

void BM_RawInsertFloor(benchmark::State& state) {
    const auto file = benchFile("raw.dsgn");
    for (auto _ : state) {
        fs::remove(file);
        writeRawItems(file);
    }
    fs::remove(file);
    state.SetItemsProcessed(state.iterations() * itemCount());
}
BENCHMARK(BM_RawInsertFloor)->Unit(benchmark::kMillisecond);

void BM_RawReadFloor(benchmark::State& state) {
    const auto file = benchFile("raw-read.dsgn");
    fs::remove(file);
    writeRawItems(file);
    for (auto _ : state) {
        sqlite::Database db(file, sqlite::Database::Mode::ReadOnly);
        auto query = db.Prepare("SELECT * FROM BranchItem ORDER BY BranchKey, ItemNum");
        double sum = 0;
        while (query.Step()) {
            for (int i = 0; i < query.ColumnCount(); ++i) {
                sum += query.Double(i);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    fs::remove(file);
    state.SetItemsProcessed(state.iterations() * itemCount());
}
BENCHMARK(BM_RawReadFloor)->Unit(benchmark::kMillisecond);

}  // namespace
