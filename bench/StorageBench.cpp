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

namespace {

using namespace brannoc;
namespace fs = std::filesystem;

constexpr int kBranches = 1000;
constexpr int kItemsPerBranch = 100;  // 100,000 items in all

fs::path benchFile(const std::string& name) {
    return fs::temp_directory_path() / ("orvane-bench-" + std::to_string(::getpid()) + "-" + name);
}

// One workspace and its plant for every benchmark of the run: building it is not measured.
// Each branch: an amplifier, then cables and taps, and a coupler whose second leg feeds the next
// branch, so that the plant is one deep tree.
struct Plant {
    Plant() {
        project = workspace.ActiveProject();
        auto& devices = *project->Devices();
        devices.Add("Amp", orvdDeviceTypeActive)->SetKeyinCode(12);
        auto coupler = devices.Add("DC2", orvdDeviceTypeCoupler);
        coupler->SetKeyinCode(7);
        coupler->SetNumberOfOutputs(2);
        devices.Add("Cable 500", orvdDeviceTypeCable)->SetKeyinCode(3);
        auto tap = devices.Add("Tap4", orvdDeviceTypeTap);
        tap->SetKeyinCode(21);
        tap->SetNumberOfPorts(4);
        tap->SetAutoPick(true);
        devices.SortTaps();
        std::shared_ptr<Branch> previous;
        for (int b = 0; b < kBranches; ++b) {
            auto branch = project->Branches()->Add();
            branch->AddItem("*12");
            for (int i = 1; i < kItemsPerBranch - 1; ++i) {
                branch->AddItem(i % 2 == 0 ? "150" : "-4.21");
            }
            branch->AddItem("/7.1");
            if (previous) {
                previous->Item(previous->ItemCount())->SetBranchTo(2, branch);
            }
            previous = branch;
        }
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

void BM_SavePlant(benchmark::State& state) {
    auto& p = plant();
    const std::string file = benchFile("save.dsgn").string();
    for (auto _ : state) {
        p.project->Save(file);
    }
    fs::remove(file);
    state.SetItemsProcessed(state.iterations() * kBranches * kItemsPerBranch);
}
BENCHMARK(BM_SavePlant)->Unit(benchmark::kMillisecond);

void BM_LoadPlant(benchmark::State& state) {
    auto& p = plant();
    for (auto _ : state) {
        p.project->Load(p.file);
    }
    state.SetItemsProcessed(state.iterations() * kBranches * kItemsPerBranch);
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
    for (int row = 1; row <= kBranches * kItemsPerBranch; ++row) {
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
    state.SetItemsProcessed(state.iterations() * kBranches * kItemsPerBranch);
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
    state.SetItemsProcessed(state.iterations() * kBranches * kItemsPerBranch);
}
BENCHMARK(BM_RawReadFloor)->Unit(benchmark::kMillisecond);

}  // namespace
