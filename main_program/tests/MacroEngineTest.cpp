// The JavaScript macro engine: its database, running by name and shortcut, its refusals and its
// reach; and the controller's two engines.
#include <gtest/gtest.h>

#include <fstream>

#include <automation/Error.h>

#include "ShellFixture.h"
#include "macros/JsMacroEngine.h"

namespace orvdesk {
namespace {

using doubles::ShellFixture;

class MacroEngineTest : public ShellFixture {
  protected:
    void SetUp() override {
        // The controller looks for its macro databases in the per-user folder.
        setenv("ORVANE_CONFIG_DIR", folder.c_str(), 1);
    }
    void TearDown() override { unsetenv("ORVANE_CONFIG_DIR"); }

    // A JScript engine over a set of its own and a controller.
    JsMacroEngine& engine(MacroSet set) {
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
        EXPECT_THROW(e.Run(shortcut, name, params), automation::Error) << name;
        return {e.errMessage(), e.Source()};
    }

    std::unique_ptr<JsMacroEngine> engine_;
};

MacroSet joinSet() {
    MacroSet set;
    set.functions = {
        {"Join", "function Join(a, b) { return a + '|' + (b === undefined ? '-' : b); }"},
        {"Broken", "function Broken() { return notDefined + 1; }"},
        {"Branches",
         "function Branches() { Application.CreateNewBranch();"
         " return Application.Workspace.ActiveProject.Branches.Count; }"}};
    set.shortcuts[2] = "join";  // letter case does not matter
    set.shortcuts[4] = "Branches";
    return set;
}

TEST_F(MacroEngineTest, RunsByNameAndByShortcutWithTextParameters) {
    auto& e = engine(joinSet());
    EXPECT_EQ(e.Run(0, "Join", {"a", " b"}), "a| b");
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
    };
    for (const Case& c : cases) {
        const auto [message, source] = failure(e, c.shortcut, c.name);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(source, c.source);
    }
}

TEST_F(MacroEngineTest, AFailureOfTheProgramsObjectsKeepsItsNumberAndSource) {
    MacroSet set;
    set.functions = {{"Bad",
                      "function Bad() { Application.EditComment("
                      "Application.Workspace.ActiveProject); }"}};
    auto& e = engine(set);
    try {
        e.Run(0, "Bad");
        FAIL() << "no error";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Number(), 13u);
        EXPECT_EQ(e.Source(), "Orvdesk.Application.EditComment");
        EXPECT_EQ(e.errMessage(), "Type mismatch");
    }
}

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

TEST_F(MacroEngineTest, AScriptReachesNoFileProcessOrNetwork) {
    {
        std::ofstream secret(Path("secret.mjs"));
        secret << "export const text = 'secret';\n";
    }
    MacroSet set;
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
    EXPECT_NE(e.errMessage().find("SyntaxError"), std::string::npos) << e.errMessage();
}

TEST_F(MacroEngineTest, TheDatabaseKeepsFunctionsInOrderAndTheNineShortcuts) {
    const MacroSet set = joinSet();
    WriteMacroSet(Path("round.mdb"), set);
    const MacroSet read = ReadMacroSet(Path("round.mdb"));
    EXPECT_EQ(read.functions, set.functions);
    EXPECT_EQ(read.shortcuts, set.shortcuts);
    EXPECT_THROW(ReadMacroSet(Path("missing.mdb")), automation::Error);
    {
        std::ofstream other(Path("other.mdb"));
        other << "not a database";
    }
    EXPECT_THROW(ReadMacroSet(Path("other.mdb")), automation::Error);
}

TEST_F(MacroEngineTest, TheControllerStartsTwoEnginesWithTheirLanguageAndDatabase) {
    settings->WriteNumber(1, "MacroLanguage1", 1);
    settings->WriteNumber(1, "MacroLanguage2", 0);
    MacroSet mine;
    mine.functions = {{"Mine", "function Mine() { return Application.Status = 'mine'; }"}};
    WriteMacroSet(Path("Macros1.mdb"), mine);

    int made = 0;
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
    EXPECT_EQ(first->Run(0, "Mine"), "mine");
    EXPECT_EQ(app->Status(), "mine");
    // The second set has no database yet: the sample set, to be saved under its own name.
    EXPECT_EQ(second->Language(), MacroEngine::VBScript);
    EXPECT_EQ(second->Filename(), Path("Macros2.mdb"));
    second->SetLanguage(MacroEngine::JScript);
    EXPECT_EQ(second->Run(1), "0");
}

TEST_F(MacroEngineTest, WithoutAnEngineTheControllerHasNoMacroSets) {
    app = std::make_unique<AppClass>(
        AppClass::Services{&forms, &ui, settings.get(), nullptr, nullptr, [] { return nullptr; }});
    EXPECT_EQ(app->Macros(1), nullptr);
    EXPECT_EQ(app->Macros(2), nullptr);
}

}  // namespace
}  // namespace orvdesk
