#include "MacroStore.h"

#include <filesystem>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <storage/SqliteDatabase.h>

namespace orvdesk {

namespace {
constexpr const char* kSource = "ORVMacro.Macros.Load";
}  // namespace

const std::pair<std::string, std::string>* MacroSet::Find(const std::string& name) const {
    for (const auto& function : functions) {
        if (automation::EqualsNoCase(function.first, name))
            return &function;
    }
    return nullptr;
}

MacroSet ReadMacroSet(const std::string& file) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored))
        throw automation::Error(53, kSource, "File not found: " + file);
    brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::ReadOnly);
    if (!db.TableExists("functions") || !db.TableExists("shortcuts"))
        throw automation::Error(3000 + 26, kSource, file + " is not a macro database.");
    MacroSet set;
    auto functions = db.Prepare("SELECT name, code FROM functions ORDER BY rowid");
    while (functions.Step())
        set.functions.emplace_back(functions.Text(0), functions.Text(1));
    auto shortcuts = db.Prepare("SELECT number, function FROM shortcuts");
    while (shortcuts.Step()) {
        const auto number = shortcuts.Int(0);
        if (number >= 1 && number <= 9)
            set.shortcuts[static_cast<std::size_t>(number - 1)] = shortcuts.Text(1);
    }
    return set;
}

void WriteMacroSet(const std::string& file, const MacroSet& set) {
    brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::Create);
    brannoc::sqlite::Transaction transaction(db);
    db.Execute(
        "DROP TABLE IF EXISTS info; DROP TABLE IF EXISTS functions; DROP TABLE IF EXISTS shortcuts;"
        "CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT);"
        "CREATE TABLE functions(name TEXT PRIMARY KEY COLLATE NOCASE, code TEXT NOT NULL);"
        "CREATE TABLE shortcuts(number INTEGER PRIMARY KEY CHECK (number BETWEEN 1 AND 9),"
        " function TEXT NOT NULL);"
        "INSERT INTO info VALUES ('layout', '1');");
    auto function = db.Prepare("INSERT INTO functions(name, code) VALUES (?, ?)");
    for (const auto& [name, code] : set.functions) {
        function.Bind(1, name).Bind(2, code);
        function.Step();
        function.Reset();
    }
    auto shortcut = db.Prepare("INSERT INTO shortcuts(number, function) VALUES (?, ?)");
    for (std::size_t i = 0; i < set.shortcuts.size(); ++i) {
        if (set.shortcuts[i].empty())
            continue;
        shortcut.Bind(1, static_cast<std::int64_t>(i + 1)).Bind(2, set.shortcuts[i]);
        shortcut.Step();
        shortcut.Reset();
    }
    transaction.Commit();
}

MacroSet DefaultMacroSet() {
    MacroSet set;
    set.functions = {
        {"CountBranches",
         "function CountBranches() {\n"
         "    return Application.Workspace.ActiveProject.Branches.Count;\n"
         "}\n"},
        {"ShowStatus",
         "function ShowStatus(text) {\n"
         "    Application.Status = text;\n"
         "    return text;\n"
         "}\n"},
        {"NewBranch",
         "function NewBranch() {\n"
         "    Application.CreateNewBranch();\n"
         "    return Application.Workspace.ActiveProject.Branches.Count;\n"
         "}\n"},
    };
    set.shortcuts[0] = "CountBranches";
    set.shortcuts[1] = "NewBranch";
    return set;
}

}  // namespace orvdesk
