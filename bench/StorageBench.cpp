// Saving and loading a large plant must stay within a small factor of what SQLite itself needs to
// write and read the same item rows: the floors measured beside them, in the same run.
//   save  beside BM_RawInsertFloor: the same BranchItem rows, values of the same column types,
//         into the same table, one prepared insert in one transaction, no model;
//   load  beside BM_RawScanFloor: every column of every BranchItem row of the saved plant, read
//         in stored order, no model; BM_RawSortedReadFloor is the sorted join a loader would
//         need for a file whose rows are not in order.
#include <benchmark/benchmark.h>
#include <brannoc/Brannoc.h>
#include <storage/DesignSchema.h>
#include <storage/SqliteDatabase.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "BenchSizes.h"
#include "PlantBuilder.h"

namespace {

using namespace brannoc;
namespace fs = std::filesystem;
using ValueType = sqlite::Statement::ValueType;

// A folder of the run's own: a save looks through its target's folder for the leftovers of
// earlier saves, and a design's folder is not a shared temporary folder of thousands of files.
fs::path benchFile(const std::string& name) {
    static const struct Folder {
        Folder() { fs::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        fs::path path = fs::temp_directory_path() / ("orvane-bench-" + std::to_string(::getpid()));
    } folder;
    return folder.path / name;
}

// One workspace and the level calculation's plant per size for every benchmark of the run:
// building it is not measured.
struct Plant {
    explicit Plant(long items) {
        project = workspace.ActiveProject();
        plant::Equip(*project);
        plant::Build(*project, items);
        file = benchFile("plant-" + std::to_string(items) + ".dsgn").string();
        project->Save(file);
    }
    ~Plant() { fs::remove(file); }

    Workspace workspace;
    std::shared_ptr<Project> project;
    std::string file;
};

Plant& plantOf(long items) {
    static std::map<long, std::unique_ptr<Plant>> plants;
    auto& plant = plants[items];
    if (!plant) {
        plant = std::make_unique<Plant>(items);
    }
    return *plant;
}

long itemCount(const Plant& p) {
    return p.project->BranchItems()->Count();
}

void BM_SavePlant(benchmark::State& state) {
    auto& p = plantOf(state.range(0));
    const std::string file = benchFile("save.dsgn").string();
    for (auto _ : state) {
        p.project->Save(file);
    }
    fs::remove(file);
    state.SetItemsProcessed(state.iterations() * itemCount(p));
    state.counters["items"] = static_cast<double>(itemCount(p));
}
BENCHMARK(BM_SavePlant)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMillisecond);

// A design with a second name is saved into the file itself, after a record of what it starts
// from and what it writes (read and hashed whole) is put beside it.
void BM_SaveLinkedPlant(benchmark::State& state) {
    auto& p = plantOf(state.range(0));
    const std::string file = benchFile("linked.dsgn").string();
    const std::string other = benchFile("linked other.dsgn").string();
    p.project->Save(file);
    fs::remove(other);
    fs::create_hard_link(file, other);
    for (auto _ : state) {
        p.project->Save(file);
    }
    fs::remove(file);
    fs::remove(other);
    state.SetItemsProcessed(state.iterations() * itemCount(p));
    state.counters["items"] = static_cast<double>(itemCount(p));
}
BENCHMARK(BM_SaveLinkedPlant)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMillisecond);

void BM_LoadPlant(benchmark::State& state) {
    auto& p = plantOf(state.range(0));
    for (auto _ : state) {
        p.project->Load(p.file);
    }
    state.SetItemsProcessed(state.iterations() * itemCount(p));
    state.counters["items"] = static_cast<double>(itemCount(p));
}
BENCHMARK(BM_LoadPlant)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMillisecond);

// The values of a row as the save stored them, by column position.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
using Row = std::vector<Value>;

// Rows of the saved plant as patterns for the insert floor: each floor row repeats one of them
// with a key and position of its own, so every column gets a value of the type the save gives it.
std::vector<Row> sampleRows(const std::string& file) {
    sqlite::Database db(file, sqlite::Database::Mode::ReadOnly);
    auto query = db.Prepare("SELECT * FROM BranchItem LIMIT 256");
    std::vector<Row> rows;
    while (query.Step()) {
        Row row;
        for (int i = 0; i < query.ColumnCount(); ++i) {
            switch (query.Type(i)) {
                case ValueType::Integer:
                    row.emplace_back(query.Int(i));
                    break;
                case ValueType::Real:
                    row.emplace_back(query.Double(i));
                    break;
                case ValueType::Text:
                    row.emplace_back(query.Text(i));
                    break;
                default:
                    row.emplace_back();
                    break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

const DesignSchema::Table& itemTable() {
    static const auto tables = DesignSchema::Tables(5);
    return tables[3];
}

void writeRawItems(const fs::path& file, const std::vector<Row>& samples,
                   const std::vector<std::string>& keys) {
    sqlite::Database db(file, sqlite::Database::Mode::Create);
    // The save's own settings for its new file. Like the save, the floor writes without the
    // engine's foreign-key lookups (the save checks its references as it writes them; the
    // floor's rows name branches and devices of the saved plant, which this file lacks).
    db.Execute("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA foreign_keys = OFF");
    // The table exactly as the save makes it: columns, declared types, key and relations.
    db.Execute(DesignSchema::CreateTableSql(itemTable()));
    const auto count = static_cast<int>(itemTable().columns.size());
    std::string sql = "INSERT INTO BranchItem VALUES (?1";
    for (int i = 2; i <= count; ++i) {
        sql += ", ?" + std::to_string(i);
    }
    sqlite::Transaction transaction(db);
    auto insert = db.Prepare(sql + ")");
    for (std::size_t r = 0; r < keys.size(); ++r) {
        const Row& sample = samples[r % samples.size()];
        // The keys and samples outlive the insert: SQLite need not copy them.
        insert.BindUncopied(1, keys[r]);
        for (int i = 2; i <= count; ++i) {
            const Value& value = sample[static_cast<std::size_t>(i - 1)];
            if (i == 3) {
                insert.Bind(i, static_cast<std::int64_t>(r + 1));  // ItemNum
            } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
                insert.Bind(i, *n);
            } else if (const auto* d = std::get_if<double>(&value)) {
                insert.Bind(i, *d);
            } else if (const auto* t = std::get_if<std::string>(&value)) {
                insert.BindUncopied(i, *t);
            } else {
                insert.BindNull(i);
            }
        }
        insert.Step();
        // Every column is bound again for the next row.
        insert.ResetKeepingValues();
    }
    transaction.Commit();
}

void BM_RawInsertFloor(benchmark::State& state) {
    auto& p = plantOf(state.range(0));
    const auto samples = sampleRows(p.file);
    std::vector<std::string> keys;
    char key[32];
    for (long row = 1; row <= itemCount(p); ++row) {
        std::snprintf(key, sizeof key, "IT%010ld", row);
        keys.emplace_back(key);
    }
    const auto file = benchFile("raw.dsgn");
    for (auto _ : state) {
        fs::remove(file);
        writeRawItems(file, samples, keys);
    }
    fs::remove(file);
    state.SetItemsProcessed(state.iterations() * itemCount(p));
}
BENCHMARK(BM_RawInsertFloor)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMillisecond);

// Every value of every row, each read as what it is.
void scan(sqlite::Statement& query) {
    std::int64_t sum = 0;
    std::size_t bytes = 0;
    while (query.Step()) {
        for (int i = 0; i < query.ColumnCount(); ++i) {
            switch (query.Type(i)) {
                case ValueType::Integer:
                    sum += query.Int(i);
                    break;
                case ValueType::Real:
                    sum += static_cast<std::int64_t>(query.Double(i));
                    break;
                case ValueType::Text:
                    bytes += query.Text(i).size();
                    break;
                default:
                    break;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
}

void BM_RawScanFloor(benchmark::State& state) {
    auto& p = plantOf(state.range(0));
    for (auto _ : state) {
        sqlite::Database db(p.file, sqlite::Database::Mode::ReadOnly);
        auto query = db.Prepare("SELECT * FROM BranchItem");
        scan(query);
    }
    state.SetItemsProcessed(state.iterations() * itemCount(p));
}
BENCHMARK(BM_RawScanFloor)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMillisecond);

// SQLite's quick check of the saved plant. It reads every page of the file, a good part of what
// the load costs: run within the load it would take the load past its goal, so the program runs
// it beside the load, on a connection of its own.
void BM_QuickCheck(benchmark::State& state) {
    auto& p = plantOf(state.range(0));
    for (auto _ : state) {
        sqlite::Database db(p.file, sqlite::Database::Mode::ReadOnly);
        benchmark::DoNotOptimize(db.QuickCheck());
    }
    state.SetItemsProcessed(state.iterations() * itemCount(p));
}
BENCHMARK(BM_QuickCheck)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMillisecond);

void BM_RawSortedReadFloor(benchmark::State& state) {
    auto& p = plantOf(state.range(0));
    for (auto _ : state) {
        sqlite::Database db(p.file, sqlite::Database::Mode::ReadOnly);
        auto query = db.Prepare(
            "SELECT b.rowid AS BranchRow, i.* FROM Branch AS b JOIN BranchItem AS i ON "
            "i.BranchKey = b.BranchKey ORDER BY b.rowid, i.ItemNum, i.rowid");
        scan(query);
    }
    state.SetItemsProcessed(state.iterations() * itemCount(p));
}
BENCHMARK(BM_RawSortedReadFloor)->Apply(orvane_bench::PlantSizes)->Unit(benchmark::kMillisecond);

}  // namespace
