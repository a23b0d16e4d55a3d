// The JavaScript macro engine: its database, running by name and shortcut, its refusals and its
// reach; and the controller's two engines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <automation/Error.h>
#include <storage/SqliteDatabase.h>
#include <zemtra/tests/AsOtherUser.h>

#include "PlantBuilder.h"
#include "ShellFixture.h"
#include "macros/JsMacroEngine.h"

namespace orvdesk {
namespace {

using doubles::ShellFixture;

// Gives each test a macro engine wired to a controller, with the macro databases in the fixture's
// own folder. A test calls engine() first, since that also starts the controller behind app when
// the test has not made one.
class MacroEngineTest : public ShellFixture {
  protected:
    void SetUp() override {
        // The controller looks for its macro databases in the per-user folder.
        setenv("ORVANE_CONFIG_DIR", folder.c_str(), 1);
    }
    // The environment belongs to the whole process, so the variable is removed before a later test
    // can look for macro databases in this test's folder.
    void TearDown() override { unsetenv("ORVANE_CONFIG_DIR"); }

    // A JScript engine over a set of its own and a controller.
    JsMacroEngine& engine(MacroSet set) {
        // Replaces an engine from an earlier call, which leaves the reference that call returned
        // dangling. The set goes through a file, so what runs is what the database gave back.
        engine_ = std::make_unique<JsMacroEngine>();
        WriteMacroSet(Path("set.mdb"), set);
        engine_->Load(Path("set.mdb"));
        engine_->SetLanguage(MacroEngine::JScript);
        engine_->AddObject("Application", app ? *app : Start(), true);
        return *engine_;
    }
    // Runs and expects a failure; returns its message and source as the engine keeps them.
    std::pair<std::string, std::string> failure(JsMacroEngine& e, std::int32_t shortcut,
                                                const std::string& name,
                                                const std::vector<std::string>& params = {}) {
        // The message and source are read after the throw because the engine keeps them from its
        // last run; another Run in between would replace them. EXPECT_THROW does not end the test,
        // so without an error the caller compares whatever the engine holds.
        EXPECT_THROW(e.Run(shortcut, name, params), automation::Error) << name;
        return {e.errMessage(), e.Source()};
    }

    // Owns the engine that engine() hands out by reference.
    std::unique_ptr<JsMacroEngine> engine_;
};

// The set shared by most of the tests here. Join has to stay first: the store tests copy the front
// entry to get a doubled name and expect "Join" in the message.
MacroSet joinSet() {
    MacroSet set;
    set.functions = {
        {"Join", "function Join(a, b) { return a + '|' + (b === undefined ? '-' : b); }"},
        {"Broken", "function Broken() { return notDefined + 1; }"},
        // A misspelt member, called, read through, caught by the macro and set.
        {"Misspelt", "function Misspelt() {\n  Application.Recalcc();\n}"},
        {"Through", "function Through() { return Application.Workspace.ActivProject.Dirty; }"},
        {"Caught", "function Caught() { try { Application.Recalcc(); } catch (e) {"
                   " return e.message; } }"},
        {"SetMissing", "function SetMissing() { Application.Statuss = 'x'; }"},
        {"Branches",
         "function Branches() { Application.CreateNewBranch();"
         " return Application.Workspace.ActiveProject.Branches.Count; }"}};
    // The array counts from 0 and the shortcuts from 1, so entry 2 is run as shortcut 3 and entry
    // 4 as shortcut 5.
    set.shortcuts[2] = "join";  // letter case does not matter
    set.shortcuts[4] = "Branches";
    return set;
}

TEST_F(MacroEngineTest, RunsByNameAndByShortcutWithTextParameters) {
    auto& e = engine(joinSet());
    // Shortcut 0 means that the function is chosen by name. The blank in front of "b" must come
    // through unchanged.
    EXPECT_EQ(e.Run(0, "Join", {"a", " b"}), "a| b");
    // With one parameter given, b is undefined inside the script rather than an empty text, so
    // Join puts "-" in its place.
    EXPECT_EQ(e.Run(3, "", {"x"}), "x|-");
    EXPECT_EQ(e.Run(5), "1");  // reaches the controller under the name Application
    EXPECT_EQ(app->ActiveProject()->Branches()->Count(), 1);
    EXPECT_EQ(e.errMessage(), "");
}

TEST_F(MacroEngineTest, FailuresKeepTheirMessageAndSource) {
    auto& e = engine(joinSet());
    struct Case {
        std::int32_t shortcut;
        const char* name;
        const char* message;
        const char* source;
    };
    const Case cases[] = {
        {0, "Missing", "The macro function \"Missing\" does not exist in this set.",
         "ORVMacro.Macros"},
        {1, "", "No macro function is assigned to shortcut 1.", "ORVMacro.Macros"},
        {10, "", "There is no macro shortcut 10: the shortcuts are 1 to 9.", "ORVMacro.Macros"},
        {0, "Broken", "ReferenceError: notDefined is not defined (line 1)",
         "ORVMacro.Macros.Broken"},
        {0, "Misspelt",
         "Error: \"Recalcc\" does not exist: Application has no property or method of that "
         "name. (line 2)",
         "ORVMacro.Macros.Misspelt"},
        {0, "Through",
         "Error: \"ActivProject\" does not exist: Workspace has no property or method of that "
         "name. (line 1)",
         "ORVMacro.Macros.Through"},
        {0, "SetMissing",
         "\"Statuss\" does not exist: Application has no property or method of that name.",
         "Orvdesk.Application.Statuss"},
    };
    for (const Case& c : cases) {
        const auto [message, source] = failure(e, c.shortcut, c.name);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(source, c.source);
    }
    // The script can catch the failure itself. What it sees as e.message is the bare text, without
    // the "Error:" and line number added when the error leaves the macro.
    EXPECT_EQ(e.Run(0, "Caught"),
              "\"Recalcc\" does not exist: Application has no property or method of that name.");
}

TEST_F(MacroEngineTest, AFailureOfTheProgramsObjectsKeepsItsNumberAndSource) {
    MacroSet set;
    set.functions = {{"Bad",
                      "function Bad() { Application.EditComment("
                      "Application.Workspace.ActiveProject); }"}};
    // EditComment is handed a project, an object of a kind it does not take. The call itself
    // exists, so this failure comes from the program's object and not from the script.
    auto& e = engine(set);
    try {
        e.Run(0, "Bad");
        // FAIL records the failure and returns; it does not throw, so the handler below sees
        // errors from Run alone.
        FAIL() << "no error";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Number(), 13u);
        EXPECT_EQ(e.Source(), "Orvdesk.Application.EditComment");
        EXPECT_EQ(e.errMessage(), "Type mismatch");
    }
}

// Run does not return while the script loops, so both timers are started before it and fire from
// inside it. One counts that events are still handled, the other plays the user.
TEST_F(MacroEngineTest, ARunawayMacroIsStoppedByTheUserWhileTheWindowsAnswer) {
    MacroSet set = joinSet();
    set.functions.push_back(
        {"Spin", "function Spin() { Application.Status = 'spinning'; while (true) {} }"});
    auto& e = engine(set);
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(20);
    // The user presses Stop once the window that offers it shows.
    QTimer user;
    // Looks every 50 ms for the modal window, because the moment it appears is not known. A modal
    // window of another name is left alone.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || window->objectName() != "frmMacroRunning")
            return;
        // Stopped before the click so that Stop is pressed once, and so that an inactive timer
        // later proves the window was found.
        user.stop();
        window->grab().save(QString(ORVDESK_PICTURE_DIR) + "/frmMacroRunning.png");
        window->findChild<QPushButton*>("cmdStop")->click();
    });
    user.start(50);

    // Blocks until the user timer has pressed Stop; the stop then reaches the caller as an error
    // like any other.
    const auto [message, source] = failure(e, 0, "Spin");
    EXPECT_EQ(message,
              "The macro \"Spin\" was stopped before it ended. What it changed until then stays "
              "in the design.");
    EXPECT_EQ(source, "ORVMacro.Macros.Spin");
    EXPECT_FALSE(user.isActive());
    // At 20 ms a tick, more than five ticks means the event loop ran for about 100 ms or longer
    // while the script was spinning.
    EXPECT_GT(ticks, 5);  // the program's own work went on while the macro ran
    // The status set before the loop remains, as the message says: stopping undoes nothing.
    EXPECT_EQ(app->Status(), "spinning");
    // The same engine runs the next macro as before.
    EXPECT_EQ(e.Run(0, "Join", {"a", "b"}), "a|b");
}

// A design with equipment and one branch of one cable, as a macro finds it.
void oneBranch(brannoc::Project& project) {
    project.SetAutoCalc(false);
    plant::Equip(project);
    project.Branches()->Add()->AddItem("150.7");
}

// Each case becomes a macro of its own, Let0, Let1 and so on, that gives a member or a method a
// number outside its range. The run must fail with an overflow under that member's name and leave
// the model's value as it was.
TEST_F(MacroEngineTest, ANumberAMemberCannotHoldIsRefusedAndNothingIsStored) {
    // Looked up at each call and not kept, because the cases are built before engine() has started
    // the controller and there may be no project yet.
    const auto project = [&] { return app->ActiveProject(); };
    const auto item = [&] { return project()->Branches()->Item(1)->Item(1); };
    struct Case {
        const char* statement;
        const char* source;
        // The model's value, which must not change; the controller here has no main window
        // whose position could be read.
        std::function<double()> kept;
    };
    // The limits are 32767 for 16 bits, which 70000 passes, and -2147483648 for 32 bits, which
    // -2147483649 misses by one. NaN has no whole-number value at all. For the label its length is
    // compared, as kept returns a number. A null kept marks the cases with no value to compare.
    const Case cases[] = {
        // 16-bit: a value past 32 bits, one past 16 bits, and NaN.
        {"p.TapCutoff = 1e300", "Orvdesk.Project.TapCutoff",
         [&] { return project()->TapCutoff(); }},
        {"p.TapCutoff = 70000", "Orvdesk.Project.TapCutoff",
         [&] { return project()->TapCutoff(); }},
        {"p.TapCutoff = NaN", "Orvdesk.Project.TapCutoff", [&] { return project()->TapCutoff(); }},
        // 32-bit.
        {"p.Frequencies.Item(1).MHz = 1e300", "Orvdesk.Frequency.MHz",
         [&] { return project()->Frequencies()->Item(1)->MHz(); }},
        {"p.Frequencies.Item(1).MHz = -2147483649", "Orvdesk.Frequency.MHz",
         [&] { return project()->Frequencies()->Item(1)->MHz(); }},
        {"p.Branches.Item(1).Item(1).ThruLeg = NaN", "Orvdesk.BranchItem.ThruLeg",
         [&] { return item()->ThruLeg(); }},
        // Arguments of methods: a whole-number index and a currency value.
        {"p.Settings.SetFrequencyLabel(1e300, 'x')", "Orvdesk.Settings.FrequencyLabel",
         [&] { return project()->Settings()->FrequencyLabel(0).size(); }},
        {"p.Settings.SetTapMinLevel(2, 1e300)", "Orvdesk.Settings.TapMinLevel",
         [&] { return project()->Settings()->TapMinLevel(2).ToDouble(); }},
        // Currency and single precision.
        {"p.Devices.Item(1).Cost = 1e300", "Orvdesk.Device.Cost",
         [&] { return project()->Devices()->Item(1)->Cost().ToDouble(); }},
        {"Application.Left = 1e300", "Orvdesk.Application.Left", nullptr},
        {"Application.Left = NaN", "Orvdesk.Application.Left", nullptr},
    };
    MacroSet set;
    for (const Case& c : cases) {
        // The count of functions so far is also the index of the case, which lets the loop below
        // find the macro for cases[i] as "Let" plus i.
        const std::string name = "Let" + std::to_string(set.functions.size());
        set.functions.emplace_back(name, "function " + name +
                                             "() { var p = Application.Workspace.ActiveProject; " +
                                             c.statement + "; }");
    }
    // Added after the numbered macros so that their names keep matching the case indexes. It shows
    // that the refusals do not reach numbers that can be held.
    set.functions.emplace_back("Fits", R"JS(
function Fits() {
    var p = Application.Workspace.ActiveProject;
    p.TapCutoff = 2.5;
    p.Frequencies.Item(1).MHz = 2147483647;
    return p.TapCutoff + "|" + p.Frequencies.Item(1).MHz;
}
)JS");
    auto& e = engine(set);
    // Has to follow engine(), which starts the controller that holds the project, and to come
    // before the runs, whose statements reach for the first branch, item and device.
    oneBranch(*project());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        // Read just before the run, so the comparison afterwards is with this case's own starting
        // value. Exact equality is meant: the value must be untouched, not merely close.
        const double before = c.kept ? c.kept() : 0;
        try {
            e.Run(0, "Let" + std::to_string(i));
            ADD_FAILURE() << "no error";
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Number(), 6u);
            // The source names the property even where a method was called: SetTapMinLevel reports
            // Settings.TapMinLevel.
            EXPECT_EQ(e.Source(), c.source);
            EXPECT_EQ(e.errMessage(), "Overflow");
        }
        if (c.kept) {
            EXPECT_EQ(c.kept(), before);
        }
    }
    // Halves round to even, as the platform's conversions do; the largest 32-bit number fits.
    EXPECT_EQ(e.Run(0, "Fits"), "2|2147483647");
}

// The script compares with !==, so reading Tag must give the very same script object that was set,
// not a new wrapper around the same item. The second half of the result goes from the project's
// tag to the branch and from there to the item's name.
TEST_F(MacroEngineTest, ATagKeepsTheObjectAScriptSetsAndGivesItBackUsable) {
    MacroSet set;
    set.functions = {{"TagIt", R"JS(
function TagIt() {
    var b = Application.Workspace.ActiveProject.Branches.Item(1);
    var item = b.Item(1);
    item.Name = 'pole 7';
    b.Tag = item;
    if (b.Tag !== item) return 'another object: ' + b.Tag;
    Application.Workspace.ActiveProject.Tag = b;
    return b.Tag.Name + '|' + Application.Workspace.ActiveProject.Tag.Tag.Name;
}
)JS"}};
    auto& e = engine(set);
    oneBranch(*app->ActiveProject());
    EXPECT_EQ(e.Run(0, "TagIt"), "pole 7|pole 7");
    // The model still holds an object in Tag after the macro has ended.
    EXPECT_TRUE(app->ActiveProject()->Branches()->Item(1)->Tag().IsObject());
}

// The loaded set stays the same and only the language changes, so Join, which runs under JScript,
// is refused for its language. No script was started, hence a source without a function name.
TEST_F(MacroEngineTest, VBScriptAndPerlScriptSetsAreRefused) {
    auto& e = engine(joinSet());
    e.SetLanguage(MacroEngine::VBScript);
    EXPECT_EQ(failure(e, 0, "Join").first,
              "VBScript macros cannot run on this system: choose JScript for this set under "
              "Preferences, Macros.");
    EXPECT_EQ(e.Source(), "ORVMacro.Macros");
    e.SetLanguage(MacroEngine::PerlScript);
    EXPECT_EQ(failure(e, 0, "Join").first,
              "PerlScript macros cannot run on this system: choose JScript for this set under "
              "Preferences, Macros.");
}

// Reach asks for names that a script host might offer and Import tries to load a module from disk.
TEST_F(MacroEngineTest, AScriptReachesNoFileProcessOrNetwork) {
    {
        // The file really exists, so a refused import cannot be put down to a missing file. The
        // inner block closes it before the script runs.
        std::ofstream secret(Path("secret.mjs"));
        secret << "export const text = 'secret';\n";
    }
    MacroSet set;
    // typeof on an undeclared name gives "undefined" where using the name would throw, so each
    // name can be asked for without ending the macro. Import sits in the same set although its
    // text does not parse, and Reach must run all the same.
    set.functions = {{"Reach",
                      "function Reach(what) {\n"
                      "  switch (what) {\n"
                      "    case 'xhr': return typeof XMLHttpRequest;\n"
                      "    case 'require': return typeof require;\n"
                      "    case 'Qt': return typeof Qt;\n"
                      "    case 'console': return typeof console;\n"
                      "    case 'print': return typeof print;\n"
                      "  }\n"
                      "}\n"},
                     {"Import",
                      "function Import(path) { var got = 'none'; import(path).then(function (m)"
                      " { got = m.text; }, function (e) { got = 'refused'; }); return got; }"}};
    auto& e = engine(set);
    for (const char* what : {"xhr", "require", "Qt", "console", "print"})
        EXPECT_EQ(e.Run(0, "Reach", {what}), "undefined") << what;
    // Modules cannot be loaded from a script at all.
    EXPECT_THROW(e.Run(0, "Import", {"file://" + Path("secret.mjs")}), automation::Error);
    // A SyntaxError shows that import() was rejected as language, before a path was looked at.
    EXPECT_NE(e.errMessage().find("SyntaxError"), std::string::npos) << e.errMessage();
}

TEST_F(MacroEngineTest, TheDatabaseKeepsFunctionsInOrderAndTheNineShortcuts) {
    const MacroSet set = joinSet();
    WriteMacroSet(Path("round.mdb"), set);
    const MacroSet read = ReadMacroSet(Path("round.mdb"));
    // The functions are a vector of name and code pairs, so this comparison covers their order as
    // well as their text.
    EXPECT_EQ(read.functions, set.functions);
    EXPECT_EQ(read.shortcuts, set.shortcuts);
    EXPECT_THROW(ReadMacroSet(Path("missing.mdb")), automation::Error);
    {
        // Closed at the end of the block, so the text is on disk when the file is read as a
        // database.
        std::ofstream other(Path("other.mdb"));
        other << "not a database";
    }
    EXPECT_THROW(ReadMacroSet(Path("other.mdb")), automation::Error);
}

// A database made elsewhere, with the tables as the program reads them but no unique names.
void writeLooseMacroFile(const std::string& file,
                         const std::vector<std::pair<std::string, std::string>>& functions) {
    brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::Create);
    // Without a key or unique constraint the table takes doubled and empty names. The shortcut is
    // stored under its number from 1, so Run(1) leads to 'total'.
    db.Execute(
        "CREATE TABLE functions(name TEXT, code TEXT);"
        "CREATE TABLE shortcuts(number INTEGER, function TEXT);"
        "INSERT INTO shortcuts VALUES (1, 'total');");
    auto insert = db.Prepare("INSERT INTO functions VALUES (?, ?)");
    for (const auto& [name, code] : functions) {
        insert.Bind(1, name).Bind(2, code);
        // Step carries out the insert and Reset makes the statement ready for the next pair; it is
        // prepared once for all of them.
        insert.Step();
        insert.Reset();
    }
}

TEST_F(MacroEngineTest, NamesThatDifferOnlyInCaseReadSaveAndRunEach) {
    writeLooseMacroFile(Path("case.mdb"), {{"Total", "function Total() { return 'upper'; }"},
                                           {"total", "function total() { return 'lower'; }"}});
    MacroSet set = ReadMacroSet(Path("case.mdb"));
    ASSERT_EQ(set.functions.size(), 2u);
    // The first save goes over the loose tables themselves and the next one over what that save
    // left, so both kinds of file must accept names that differ in case.
    WriteMacroSet(Path("case.mdb"), set);  // the same file, saved again
    set.functions.emplace_back("TOTAL", "function TOTAL() { return 'loud'; }");
    WriteMacroSet(Path("case.mdb"), set);
    const MacroSet read = ReadMacroSet(Path("case.mdb"));
    EXPECT_EQ(read.functions, set.functions);

    auto& e = engine(read);
    EXPECT_EQ(e.Run(0, "Total"), "upper");
    EXPECT_EQ(e.Run(0, "total"), "lower");
    // The stored 'total' has an exact match, which wins over "Total" although that comes first in
    // the set.
    EXPECT_EQ(e.Run(1), "lower");
    EXPECT_EQ(e.Run(0, "tOtAl"), "upper");  // no exact name: the first in any case
}

// Macros with a Null or empty name (from hand edits or another program) once read as several
// macros named "" and made every save fail.
TEST_F(MacroEngineTest, MacrosWithoutANameReadUnderNamesOfTheirOwnAndSave) {
    // One macro already bears a name of the kind given to nameless ones, and it stands after the
    // first nameless macro.
    writeLooseMacroFile(
        Path("nameless.mdb"),
        {{"", "function a() {}"}, {"Unnamed1", "function Unnamed1() {}"}, {"", "function b() {}"}});
    {
        // The helper binds strings and cannot write a Null, so that row is added by hand. Opening
        // in Create mode keeps the rows already in the file.
        brannoc::sqlite::Database db(Path("nameless.mdb"), brannoc::sqlite::Database::Mode::Create);
        db.Execute("INSERT INTO functions VALUES (NULL, 'function c() {}');");
    }
    MacroSet set = ReadMacroSet(Path("nameless.mdb"));
    // Names already in the file are passed over even when they come later: the first nameless
    // macro becomes Unnamed2 because Unnamed1 is taken by the second, and the others go on with 3
    // and 4.
    const std::vector<std::pair<std::string, std::string>> named = {
        {"Unnamed2", "function a() {}"},
        {"Unnamed1", "function Unnamed1() {}"},
        {"Unnamed3", "function b() {}"},
        {"Unnamed4", "function c() {}"}};
    EXPECT_EQ(set.functions, named);
    WriteMacroSet(Path("nameless.mdb"), set);
    // Saving must also work once a given name has been replaced, and the new name must be read
    // back as it is.
    set.functions[0].first = "First";  // renamed by the user
    WriteMacroSet(Path("nameless.mdb"), set);
    EXPECT_EQ(ReadMacroSet(Path("nameless.mdb")).functions, set.functions);
}

TEST_F(MacroEngineTest, StoreFailuresNameTheFileAndTheMacroAndKeepTheFile) {
    writeLooseMacroFile(Path("twice.mdb"), {{"Fill", "function Fill() {}"},
                                            {"Fill", "function Fill() { return 2; }"}});
    MacroSet doubled = joinSet();
    // A second Join at the end makes the set one that cannot be saved.
    doubled.functions.push_back(doubled.functions.front());
    MacroSet nameless = joinSet();
    // Inserted at index 1, which the message counts from 1 as macro 2.
    nameless.functions.insert(nameless.functions.begin() + 1, {"", "function x() {}"});
    // A sound file has to be there first, so that the refused saves below have earlier macros to
    // keep.
    WriteMacroSet(Path("kept.mdb"), joinSet());
    // A folder under a macro file's name makes both reading and writing fail for a reason other
    // than the contents.
    std::filesystem::create_directory(Path("folder.mdb"));

    struct Case {
        std::function<void()> act;
        std::string message;
    };
    const Case cases[] = {
        {[&] { ReadMacroSet(Path("twice.mdb")); },
         "The macro file " + Path("twice.mdb") +
             " holds two macros named \"Fill\". Rename or delete one of them."},
        {[&] { WriteMacroSet(Path("kept.mdb"), doubled); },
         "The macros were not saved to " + Path("kept.mdb") +
             ": two macros are named \"Join\". Rename one of them."},
        {[&] { WriteMacroSet(Path("folder.mdb"), joinSet()); },
         "The macros were not saved to " + Path("folder.mdb") +
             ": is a directory. The file keeps its earlier macros."},
        {[&] { ReadMacroSet(Path("missing.mdb")); },
         "The macro file " + Path("missing.mdb") + " was not found."},
        {[&] { ReadMacroSet(Path("folder.mdb")); },
         "The macro file " + Path("folder.mdb") + " is a folder, not a macro file."},
        {[&] { WriteMacroSet(Path("kept.mdb"), nameless); },
         "The macros were not saved to " + Path("kept.mdb") +
             ": macro 2 has no name. Give it one."},
    };
    for (const Case& c : cases) {
        try {
            c.act();
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Description(), c.message);
        }
    }
    // Two of the cases tried to save a faulty set to this file. Its macros are still the earlier
    // ones, so a refused set leaves the stored one in place.
    EXPECT_EQ(ReadMacroSet(Path("kept.mdb")).functions, joinSet().functions);

    // A file the user may not read is named with the system's reason.
    const std::string unreadable = Path("private.mdb");
    WriteMacroSet(unreadable, joinSet());
    ::chmod(unreadable.c_str(), 0);
    // File permissions do not hold back root, so the read is made through AsOtherUser. The result
    // comes back as text: empty when the expected message was given, otherwise what happened
    // instead.
    const std::string failure = zemtra::testing::AsOtherUser([&]() -> std::string {
        try {
            ReadMacroSet(unreadable);
            return "the file was read";
        } catch (const automation::Error& error) {
            const std::string expected =
                "The macros in " + unreadable + " could not be read: permission denied.";
            return error.Description() == expected ? "" : error.Description();
        }
    });
    EXPECT_EQ(failure, "");
}

// A damaged page that reading never meets (here the index of the names) still keeps the
// engine from changing the tables. The set is saved to the file anew, the damaged file is kept
// beside it with all it held, and the designer is told.
TEST_F(MacroEngineTest, ADamagedMacroFileThatStillReadsIsWrittenAnewAndKeptAside) {
    const std::string file = Path("Macros1.mdb");
    WriteMacroSet(file, joinSet());
    std::int64_t page = 0;
    std::int64_t pageSize = 0;
    {
        brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::ReadOnly);
        // SQLite names the index it makes for a unique or primary key column this way. Its root
        // page is where the damage goes; the functions' own rows are stored elsewhere.
        auto root = db.Prepare(
            "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_functions_1'");
        ASSERT_TRUE(root.Step());
        page = root.Int(0);
        auto size = db.Prepare("PRAGMA page_size");
        ASSERT_TRUE(size.Step());
        pageSize = size.Int(0);
    }
    {
        // Opened for reading and writing together, which keeps the contents; writing alone would
        // empty the file. The database was closed at the end of the block above.
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite counts pages from 1, so with pages of 4096 bytes page 3 starts at byte 8192. The
        // bytes written there overwrite the start of the index page, where its header stands.
        bytes.seekp((page - 1) * pageSize);
        const std::string garbage(16, '\xEE');
        bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    ASSERT_EQ(ReadMacroSet(file).functions, joinSet().functions) << "the damage must not be read";

    MacroSet mine;
    mine.functions = {{"Mine", "function Mine() { return 1; }"}};
    // The save succeeds in spite of the damage, so the news comes as the returned text and not as
    // an error. An empty text means there was nothing to tell.
    const std::string told = WriteMacroSet(file, mine);

    const std::string kept = file + ".damaged";
    EXPECT_EQ(told, "The macro file " + file +
                        " was damaged (database disk image is malformed). The macros were saved "
                        "to it anew; the damaged file is kept as " +
                        kept + ".");
    // The new file holds the saved set alone, while the one kept aside still gives the earlier
    // macros.
    EXPECT_EQ(ReadMacroSet(file).functions, mine.functions);
    EXPECT_EQ(ReadMacroSet(kept).functions, joinSet().functions);
    // Written again as any sound file is, without a word.
    EXPECT_EQ(WriteMacroSet(file, joinSet()), "");
    EXPECT_EQ(ReadMacroSet(file).functions, joinSet().functions);
}

TEST_F(MacroEngineTest, TheControllerStartsTwoEnginesWithTheirLanguageAndDatabase) {
    // The setting and the first database are put in place before the controller is made, because
    // it loads its engines while it is being constructed.
    settings->WriteNumber(1, "MacroLanguage1", 1);
    MacroSet mine;
    mine.functions = {{"Mine", "function Mine() { return Application.Status = 'mine'; }"}};
    WriteMacroSet(Path("Macros1.mdb"), mine);

    int made = 0;
    // The last service is the function that makes an engine; counting its calls shows that the
    // controller asks for one per macro set.
    app = std::make_unique<AppClass>(
        AppClass::Services{&forms, &ui, settings.get(), nullptr, nullptr, [&] {
                               ++made;
                               return NewJsMacroEngine();
                           }});
    EXPECT_EQ(made, 2);
    MacroEngine* first = app->Macros(1);
    MacroEngine* second = app->Macros(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(app->Macros(3), nullptr);
    EXPECT_EQ(first->Language(), MacroEngine::JScript);
    EXPECT_EQ(first->Filename(), Path("Macros1.mdb"));
    // An assignment in JavaScript has the assigned value as its result, so the macro returns
    // "mine" and sets the controller's status in the same statement.
    EXPECT_EQ(first->Run(0, "Mine"), "mine");
    EXPECT_EQ(app->Status(), "mine");
    // The second set has no database and no language yet: the sample set, to be saved under its
    // own name, in the one language that runs here.
    EXPECT_EQ(second->Language(), MacroEngine::JScript);
    EXPECT_EQ(second->Filename(), Path("Macros2.mdb"));
    EXPECT_EQ(second->errMessage(), "") << "a set with no file yet is not at fault";
    EXPECT_EQ(second->Source(), "");
    // The sample set has a function on shortcut 1 that can run at once.
    EXPECT_EQ(second->Run(1), "0");
}

// A macro file that cannot be read is named at start-up and left as it was; a missing one (a
// first start) says nothing.
TEST_F(MacroEngineTest, AnUnreadableMacroFileIsNamedAtStartAndKept) {
    // Starts with the words an SQLite file starts with, but what follows is filler, so it cannot
    // be opened as a database.
    const std::string damaged = "SQLite format 3" + std::string(200, '\x5A');
    {
        std::ofstream out(Path("Macros1.mdb"), std::ios::binary);
        out << damaged;
    }
    app = std::make_unique<AppClass>(AppClass::Services{&forms, &ui, settings.get(), nullptr,
                                                        nullptr, [] { return NewJsMacroEngine(); }});
    // Two sets are loaded but one prompt is expected: the second file is merely missing.
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_NE(ui.prompts[0].text.find(Path("Macros1.mdb")), std::string::npos)
        << ui.prompts[0].text;
    EXPECT_NE(ui.prompts[0].text.find("The file is kept as it is"), std::string::npos);
    EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Exclamation);
    std::ifstream in(Path("Macros1.mdb"), std::ios::binary);
    // Compared byte for byte, so neither the failed load nor the start-up may have written to the
    // file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    ASSERT_NE(app->Macros(1), nullptr);
    // The engine exists and keeps the file's name in spite of the failed load, with the reason in
    // its message.
    EXPECT_EQ(app->Macros(1)->Filename(), Path("Macros1.mdb"));
    EXPECT_NE(app->Macros(1)->errMessage().find(Path("Macros1.mdb")), std::string::npos);
    ASSERT_NE(app->Macros(2), nullptr);
    EXPECT_EQ(app->Macros(2)->errMessage(), "") << "the missing second file";
}

// A factory that returns null must leave the controller able to start, and asking it for a macro
// set then gives null.
TEST_F(MacroEngineTest, WithoutAnEngineTheControllerHasNoMacroSets) {
    app = std::make_unique<AppClass>(
        AppClass::Services{&forms, &ui, settings.get(), nullptr, nullptr, [] { return nullptr; }});
    EXPECT_EQ(app->Macros(1), nullptr);
    EXPECT_EQ(app->Macros(2), nullptr);
}

}  // namespace
}  // namespace orvdesk
