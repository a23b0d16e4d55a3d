#include "MacroStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <storage/ReplacementFile.h>
#include <storage/SqliteDatabase.h>
#include <zemtra/ReplaceTarget.h>

namespace orvdesk {

namespace {

constexpr const char* kReadSource = "ORVMacro.Macros.Load";
constexpr const char* kWriteSource = "ORVMacro.Macros.Save";

[[noreturn]] void refuseMacroFile(const char* source, const std::string& text) {
    throw automation::Error(kMacroStoreError, source, text);
}

// The database engine's own words, without the number the wrapper puts in front.
std::string engineReason(const automation::Error& error) {
    std::string text = error.Description();
    if (text.rfind("[SQLite] ", 0) == 0)
        text.erase(0, 9);
    return text;
}

// SQLite says of a file it cannot open only "unable to open database file"; the system says why
// (permission denied, a folder in the way, a missing folder).
std::string reasonFor(const std::string& file, const automation::Error& error, bool writing) {
    const std::string reason = engineReason(error);
    if (reason != "unable to open database file")
        return reason;
    const int fd = ::open(file.c_str(), (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    int problem = errno;
    if (fd >= 0 || (writing && problem == ENOENT)) {
        if (fd >= 0)
            ::close(fd);
        // The file opens, or is still to be made: a write needs the folder for its journal.
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        if (!writing || ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0)
            return reason;
        problem = errno;
    }
    std::string text = zemtra::SystemReason(problem);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// The first name that occurs twice exactly as written; nothing when every name is unique.
std::optional<std::string> twiceNamed(const MacroSet& set) {
    std::set<std::string> seen;
    for (const auto& function : set.functions)
        if (!seen.insert(function.first).second)
            return function.first;
    return std::nullopt;
}

// A macro without a name (a Null or empty one, written by hand or by another program) could
// neither be called nor saved again, and several of them made every save fail. Each gets a name
// of its own that the user sees in the list and can change.
void nameTheNameless(MacroSet& set) {
    std::set<std::string> taken;
    for (const auto& function : set.functions)
        taken.insert(function.first);
    int number = 0;
    for (auto& function : set.functions) {
        if (!function.first.empty())
            continue;
        do
            function.first = "Unnamed" + std::to_string(++number);
        while (!taken.insert(function.first).second);
    }
}

}  // namespace

const std::pair<std::string, std::string>* MacroSet::Find(const std::string& name) const {
    for (const auto& function : functions)
        if (function.first == name)
            return &function;
    for (const auto& function : functions)
        if (automation::EqualsNoCase(function.first, name))
            return &function;
    return nullptr;
}

MacroSet ReadMacroSet(const std::string& file) {
    std::error_code ignored;
    const auto status = std::filesystem::status(file, ignored);
    if (std::filesystem::is_directory(status))
        refuseMacroFile(kReadSource, "The macro file " + file + " is a folder, not a macro file.");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        refuseMacroFile(kReadSource, "The macro file " + file + " is no regular file.");
    if (!std::filesystem::exists(status))
        refuseMacroFile(kReadSource, "The macro file " + file + " was not found.");
    MacroSet set;
    try {
        brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::ReadOnly);
        if (!db.TableExists("functions") || !db.TableExists("shortcuts"))
            refuseMacroFile(kReadSource, "The file " + file + " holds no macros.");
        auto functions = db.Prepare("SELECT name, code FROM functions ORDER BY rowid");
        while (functions.Step())
            set.functions.emplace_back(functions.Text(0), functions.Text(1));
        nameTheNameless(set);
        auto shortcuts = db.Prepare("SELECT number, function FROM shortcuts");
        while (shortcuts.Step()) {
            const auto number = shortcuts.Int(0);
            if (number >= 1 && number <= 9)
                set.shortcuts[static_cast<std::size_t>(number - 1)] = shortcuts.Text(1);
        }
    } catch (const automation::Error& error) {
        if (error.Number() == kMacroStoreError)
            throw;
        refuseMacroFile(kReadSource, "The macros in " + file + " could not be read: " +
                                         reasonFor(file, error, false) + ".");
    }
    // A set that names one macro twice could never be saved again; it is refused before the
    // program works on it.
    if (const auto name = twiceNamed(set))
        refuseMacroFile(kReadSource, "The macro file " + file + " holds two macros named \"" +
                                         *name + "\". Rename or delete one of them.");
    return set;
}

namespace {

// Writes the whole set into the database at `file` as one transaction; `current` names the
// macro being written, for the message of a failure.
void writeSetInto(const std::string& file, const MacroSet& set, std::string& current) {
    brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::Create);
    brannoc::sqlite::Transaction transaction(db);
    db.Execute(
        "DROP TABLE IF EXISTS info; DROP TABLE IF EXISTS functions;"
        " DROP TABLE IF EXISTS shortcuts;"
        "CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT);"
        "CREATE TABLE functions(name TEXT PRIMARY KEY, code TEXT NOT NULL);"
        "CREATE TABLE shortcuts(number INTEGER PRIMARY KEY CHECK (number BETWEEN 1 AND 9),"
        " function TEXT NOT NULL);"
        "INSERT INTO info VALUES ('layout', '1');");
    auto function = db.Prepare("INSERT INTO functions(name, code) VALUES (?, ?)");
    for (const auto& [name, code] : set.functions) {
        current = name;
        function.Bind(1, name).Bind(2, code);
        function.Step();
        function.Reset();
    }
    current.clear();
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

// A damaged page of the database (SQLITE_CORRUPT): the engine refuses to change the tables that
// hold it, however well the rest still reads.
bool isDamage(const automation::Error& error) {
    constexpr std::uint32_t kCorrupt = 11;
    return error.Number() == brannoc::sqlite::kErrorBase + kCorrupt;
}

// Keeps the damaged file under a name of its own beside it ("Macros1.mdb.damaged", then
// "….damaged-2" and on, so an older one is never lost); the name.
std::string keepDamaged(const std::filesystem::path& file) {
    for (int number = 1; number < 100; ++number) {
        std::string name = file.string() + ".damaged";
        if (number > 1)
            name += "-" + std::to_string(number);
        // A copy, not a second name: the new file takes the place of this one, and a file
        // with two names would get the new macros under both.
        std::error_code error;
        if (std::filesystem::copy_file(file, name, std::filesystem::copy_options::none, error))
            return name;
        if (error != std::errc::file_exists)
            throw automation::Error(kMacroStoreError, kWriteSource,
                                    "no copy of it can be kept beside it (" +
                                        zemtra::SystemReason(error.value()) + ")");
    }
    throw automation::Error(kMacroStoreError, kWriteSource,
                            "no name is free beside it for a copy of it");
}

}  // namespace

std::string WriteMacroSet(const std::string& file, const MacroSet& set) {
    for (std::size_t i = 0; i < set.functions.size(); ++i)
        if (set.functions[i].first.empty())
            refuseMacroFile(kWriteSource, "The macros were not saved to " + file + ": macro " +
                                              std::to_string(i + 1) + " has no name. Give it one.");
    if (const auto name = twiceNamed(set))
        refuseMacroFile(kWriteSource, "The macros were not saved to " + file +
                                          ": two macros are named \"" + *name +
                                          "\". Rename one of them.");
    std::string current;  // the macro being written, for the message
    std::string damage;
    try {
        writeSetInto(file, set, current);
        return {};
    } catch (const automation::Error& error) {
        if (!isDamage(error))
            refuseMacroFile(
                kWriteSource,
                "The macros were not saved to " + file +
                    (current.empty() ? std::string() : " (at the macro \"" + current + "\")") +
                    ": " + reasonFor(file, error, true) + ". The file keeps its earlier macros.");
        damage = engineReason(error);
    }
    // A damaged file could never be written again: the set goes into a new file that takes its
    // place whole, and the damaged one stays beside it, for whatever else it still holds.
    try {
        brannoc::ReplacementFile fresh(file);
        writeSetInto(fresh.Path().string(), set, current);
        const std::string kept = keepDamaged(zemtra::ReplaceTarget::Of(file).path);
        try {
            fresh.Replace();
        } catch (...) {
            std::filesystem::remove(kept);
            throw;
        }
        return "The macro file " + file + " was damaged (" + damage +
               "). The macros were saved to it anew; the damaged file is kept as " + kept + ".";
    } catch (const automation::Error& error) {
        refuseMacroFile(kWriteSource,
                        "The macros were not saved to " + file + ": it is damaged (" + damage +
                            "), and it could not be written anew: " + error.Description() +
                            ". The file keeps its earlier macros.");
    }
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
