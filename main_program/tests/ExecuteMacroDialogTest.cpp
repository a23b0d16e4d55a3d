// The macro dialog: its parameter list, the set it runs, what it shows when a macro fails.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "ShellFixture.h"
#include "macros/JsMacroEngine.h"
#include "presenters/SpecifyMacro.h"
#include "windows/frame/ExecuteMacroDialog.h"

namespace orvdesk {
namespace {

using doubles::ShellFixture;

// One empty piece at the end is dropped, so "a," gives one parameter, yet an empty text still
// gives one empty parameter. Empty pieces at the front or in the middle keep their place, so later
// parameters do not shift.
TEST(SpecifyMacroTest, ParametersSplitAtCommasKeepingSpacesAndEmptyPieces) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a, b", {"a", " b"}},
        {"a,", {"a"}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"", {""}},
        {" ", {" "}},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(SplitMacroParameters(text), pieces) << '"' << text << '"';
}

class ExecuteMacroDialogTest : public ShellFixture {
  protected:
    // The variable belongs to the whole process, so TearDown removes it before another test can
    // read this test's folder.
    void SetUp() override { setenv("ORVANE_CONFIG_DIR", folder.c_str(), 1); }
    void TearDown() override { unsetenv("ORVANE_CONFIG_DIR"); }

    // A controller whose first `engines` macro sets are JScript with an Echo function.
    AppClass& start(int engines) {
        MacroSet set;
        // Echo puts its arguments and their count into the status text, which makes kept spaces
        // and missing parameters visible.
        set.functions = {{"Echo",
                          "function Echo(a, b) { Application.Status = a + '|' + b + '|' "
                          "+ arguments.length; }"}};
        WriteMacroSet(Path("Macros1.mdb"), set);
        WriteMacroSet(Path("Macros2.mdb"), set);
        settings->WriteNumber(1, "MacroLanguage1", 1);
        settings->WriteNumber(1, "MacroLanguage2", 1);
        app = std::make_unique<AppClass>(
            AppClass::Services{&forms, &ui, settings.get(), nullptr, nullptr,
                               [made = 0, engines]() mutable -> std::unique_ptr<MacroEngine> {
                                   // The counter lives inside the lambda and grows with each
                                   // engine asked for. With engines = 1 the first call gets an
                                   // engine (0 < 1) and the second gets null (1 < 1 is false).
                                   return made++ < engines ? NewJsMacroEngine() : nullptr;
                               }});
        dialog = std::make_unique<ExecuteMacroDialog>();
        dialog->SetAppObject(app.get());
        dialog->show();
        return *app;
    }
    // Sets are numbered from 1 but combo rows from 0, so set 2 selects row 1. The click runs the
    // macro through the dialog's own button.
    void execute(int set, const QString& macro, const QString& params) {
        dialog->findChild<QComboBox*>("Combo1")->setCurrentIndex(set - 1);
        dialog->findChild<QLineEdit*>("txtMacro")->setText(macro);
        dialog->findChild<QLineEdit*>("txtParam")->setText(params);
        dialog->findChild<QPushButton*>("cmdAction1")->click();
    }

    // Being a member of the derived class, the dialog is destroyed before the fixture's app, whose
    // raw pointer it was given.
    std::unique_ptr<ExecuteMacroDialog> dialog;
};

TEST_F(ExecuteMacroDialogTest, ExecuteRunsTheNamedFunctionOfTheChosenSetAndCloses) {
    auto& a = start(2);
    const auto* combo = dialog->findChild<QComboBox*>("Combo1");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "Set #2");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(dialog->windowTitle(), "Execute a macro function");
    EXPECT_EQ(dialog->findChild<QPushButton*>("cmdAction1")->text(), "Execute");
    EXPECT_EQ(dialog->size(), QSize(294, 120));
    dialog->grab().save(QString::fromStdString(
        (std::filesystem::path(ORVDESK_PICTURE_DIR) / "frmSpecifyMacro.png").string()));

    execute(2, "Echo", "x, y");
    // "x, y" splits into "x" and " y", so Echo writes "x| y|2" with the space kept.
    EXPECT_EQ(a.Status(), "x| y|2");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(ui.prompts.empty());
}

TEST_F(ExecuteMacroDialogTest, AFailedMacroShowsTheEnginesMessageTitledWithItsSource) {
    start(1);
    // The set has an engine but no such function, so this reaches the engine's own error.
    execute(1, "Nothing", "");
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_EQ(ui.prompts[0].title, "ORVMacro.Macros");
    EXPECT_EQ(ui.prompts[0].text, "The macro function \"Nothing\" does not exist in this set.");
    EXPECT_EQ(ui.prompts[0].icon, ShellUi::Icon::Critical);
    EXPECT_EQ(ui.prompts[0].buttons, ShellUi::Buttons::Ok);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ExecuteMacroDialogTest, ASetWithoutAnEngineClosesSilently) {
    auto& a = start(1);
    // start(1) leaves set 2 without an engine although its macro file holds Echo, so neither a
    // status nor a prompt may appear.
    execute(2, "Echo", "a");
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_EQ(a.Status(), "");
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
}  // namespace orvdesk
