/*
 * Runs the CAD selection dialog against a fake registry and a scripted prompt service, so that no
 * prompt waits for a person. Answers are queued first; ShowModal() then passes the dialog to the
 * queued handler, which checks and clicks its controls. Afterwards the tests read the form's
 * result, the stored options and the list of prompts, where the dialog itself is the first entry.
 * The last test leaves the dialog out and sends a driver's failure message through the same
 * service.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "drivers/AutoCadLtDriver.h"
#include "drivers/NewDriver.h"
#include "drivers/qt/CadInterfaceSelectionDialog.h"
#include "drivers/qt/PromptTell.h"
#include "drivers/tests/DriverFixture.h"

namespace welmar {
namespace {

using Kind = kallow::ScriptedPromptService::Kind;

class CadInterfaceSelectionDialogTest : public testing_support::DriverFixture {
  protected:
    // Both the detection and the prompt service outlive a single dialog. Resetting them here makes
    // the next dialog detect afresh and lets Prompts() start empty, whichever test ran before.
    void SetUp() override {
        DriverFixture::SetUp();
        CadSettingsPresenter::ForgetDetection();
        kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
        // Only AutoCAD LT is installed.
        const std::string lt = "Software\\Autodesk\\AutoCAD LT";
        // Detection follows a chain: CurVer names the release R2000, CurVer below that names the
        // product ACLT-1, and the product key holds folder and name. The dialog then shows
        // "AutoCAD LT 2000 (R2000):" and the folder with "/Aclt.exe" added.
        auto& registry = desktop.Registry();
        registry.Write(RegistryRoot::LocalMachine, lt, "CurVer", "R2000");
        registry.Write(RegistryRoot::LocalMachine, lt + "\\R2000", "CurVer", "ACLT-1");
        registry.Write(RegistryRoot::LocalMachine, lt + "\\R2000\\ACLT-1", "Location",
                       "/opt/Autodesk/AutoCAD LT 2000");
        registry.Write(RegistryRoot::LocalMachine, lt + "\\R2000\\ACLT-1", "ProductName",
                       "AutoCAD LT 2000");
    }
    FakePlatform bare;
    // The cast holds because SetUp() installed a ScriptedPromptService and no test replaces it.
    kallow::ScriptedPromptService& Script() {
        return static_cast<kallow::ScriptedPromptService&>(kallow::PromptService::Current());
    }
    // The last argument stands in for the program registered for drawings; it is the text expected
    // in the path box.
    std::unique_ptr<CadInterfaceSelectionDialog> Form() {
        return std::make_unique<CadInterfaceSelectionDialog>(
            *options, [this](std::int32_t i) { return NewDriver(i, Services()); },
            [] { return std::string("/opt/Autodesk/AutoCAD LT 2000/Aclt.exe"); });
    }
    // The form on a desktop where none of the three programs is installed.
    std::unique_ptr<CadInterfaceSelectionDialog> FormWithNoProgram() {
        return std::make_unique<CadInterfaceSelectionDialog>(
            *options,
            [this](std::int32_t i) {
                // Only the platform is exchanged, for one whose registry was never written; the
                // other services stay those of the fixture.
                DriverServices services = Services();
                services.platform = &bare;
                return NewDriver(i, services);
            },
            [] { return std::string(); });
    }
    // ASSERT_ macros need a function returning void, so a missing control is reported by name with
    // EXPECT_NE and null goes back to the caller.
    template <typename T>
    static T* Control(QDialog& form, const char* name) {
        auto* control = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

// The first checks see the form as loaded, where option 1 is still plain "AutoCAD". The handler
// sees it after activation, with the missing programs marked "(not found)" and LT, the one found,
// already checked.
TEST_F(CadInterfaceSelectionDialogTest, ShowsTheDetectedProgramsAndOkStoresLtWithItsNote) {
    auto form = Form();
    EXPECT_EQ(form->windowTitle(), "CAD Interface Selection");
    EXPECT_EQ(Control<QRadioButton>(*form, "optCad1")->text(), "AutoCAD");
    EXPECT_EQ(Control<QPushButton>(*form, "cmdAction0")->text(), "OK");
    EXPECT_TRUE(Control<QPushButton>(*form, "cmdAction0")->isDefault());
    EXPECT_EQ(Control<QPushButton>(*form, "cmdAction1")->text(), "Cancel");
    EXPECT_FALSE(Control<QRadioButton>(*form, "optCad4")->isEnabled());

    // The note's answer is queued ahead of the dialog's although the note appears later, from
    // within the click on OK.
    Script().AnswerMessage(kallow::MessageAnswer::Ok);
    Script().AnswerDialog([](QDialog& dialog) {
        EXPECT_EQ(Control<QRadioButton>(dialog, "optCad2")->text(), "AutoCAD LT 2000 (R2000):");
        EXPECT_TRUE(Control<QRadioButton>(dialog, "optCad2")->isChecked());
        EXPECT_EQ(Control<QLabel>(dialog, "Label12")->text(),
                  "/opt/Autodesk/AutoCAD LT 2000/Aclt.exe");
        EXPECT_EQ(Control<QRadioButton>(dialog, "optCad1")->text(), "AutoCAD (not found)");
        EXPECT_FALSE(Control<QRadioButton>(dialog, "optCad1")->isEnabled());
        EXPECT_EQ(Control<QRadioButton>(dialog, "optCad3")->text(), "IntelliCAD (not found)");
        EXPECT_EQ(Control<QLineEdit>(dialog, "txtGenericPath")->text(),
                  "/opt/Autodesk/AutoCAD LT 2000/Aclt.exe");
        dialog.grab().save("/tmp/welmar_cad_settings.png");
        Control<QPushButton>(dialog, "cmdAction0")->click();
    });
    form->ShowModal();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(options->CadInterface(), 2);
    const auto& prompts = Script().Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].kind, Kind::Message);
    EXPECT_EQ(prompts[1].title, "AutoCAD LT Note (IMPORTANT)");
    EXPECT_TRUE(prompts[1].text.startsWith(QString::fromStdString(
        "Start each new drawing with BLANKMAP.dxf (in " + zemtra::ZemtraSettings::ProgramFolder() +
        "Symbols) in order")));
    EXPECT_TRUE(prompts[1].text.endsWith("to import its layers."));
}

TEST_F(CadInterfaceSelectionDialogTest, CancelStoresNothingAndAnotherChoiceShowsNoNote) {
    auto form = Form();
    Script().AnswerDialog(
        [](QDialog& dialog) { Control<QPushButton>(dialog, "cmdAction1")->click(); });
    form->ShowModal();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(options->CadInterface(), 0);

    // Detection runs at the first activation in a run, and the first form has used it up. That is
    // why IntelliCAD can be chosen here although the registry does not have it.
    auto second = Form();
    Script().AnswerDialog([](QDialog& dialog) {
        // Shown again in the same run: as loaded, nothing detected.
        EXPECT_TRUE(Control<QRadioButton>(dialog, "optCad3")->isEnabled());
        Control<QRadioButton>(dialog, "optCad3")->click();
        Control<QPushButton>(dialog, "cmdAction0")->click();
    });
    second->ShowModal();
    EXPECT_EQ(options->CadInterface(), 3);
    EXPECT_EQ(Script().Prompts().size(), 2u);  // two dialogs, no note
}

TEST_F(CadInterfaceSelectionDialogTest, BrowsePutsTheChosenFileInThePathBoxAndCancelKeepsIt) {
    auto form = Form();
    auto* path = Control<QLineEdit>(*form, "txtGenericPath");
    // Set by code, so the presenter is not told; browse() takes its starting file from the box
    // itself, as the prompt's text shows below.
    path->setText("/opt/old.exe");
    Script().AnswerCancel();
    Control<QPushButton>(*form, "cmdBrowse")->click();
    EXPECT_EQ(path->text(), "/opt/old.exe");
    EXPECT_TRUE(LoggedBy("frgCADSettings.Browse").empty());
    ASSERT_EQ(Script().Prompts().size(), 1u);
    EXPECT_EQ(Script().Prompts()[0].kind, Kind::OpenFile);
    EXPECT_EQ(Script().Prompts()[0].title, "Browse");
    EXPECT_EQ(Script().Prompts()[0].text, "/opt/old.exe");

    // The picked file replaces the text in the box, while the options keep an empty program path
    // because OK was not pressed.
    Script().AnswerFile("/opt/cad/cadhost.exe");
    Control<QPushButton>(*form, "cmdBrowse")->click();
    EXPECT_EQ(path->text(), "/opt/cad/cadhost.exe");
    EXPECT_EQ(options->CadProgramPath(), "");  // the path box is never stored
}

// A key as the user types it: through the X server to the focused window on a real display
// (scripts/with-xvfb.sh), else straight to the focused control.
void TypeKey(const char* xName, Qt::Key key) {
    // xdotool needs an X display, so other Qt platforms, or a machine without the tool, take the
    // second branch, which requires a focused control.
    if (QGuiApplication::platformName() == QStringLiteral("xcb") &&
        !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("key"), QString::fromLatin1(xName)});
        ASSERT_TRUE(xdotool.waitForFinished(30000));
        ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    } else {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
    }
}

// With no program found the options are disabled and the focus starts on Browse; F1 opens the
// bridge's help page, and Enter presses OK, which stores the "Basic" choice.
TEST_F(CadInterfaceSelectionDialogTest, WithNoProgramFoundF1OpensHelpAndEnterPressesOk) {
    // The dialog's help context 11000 comes back as the name of this page in the help prompt
    // checked at the end.
    WriteFile(Data("help/11000.html"), "<title>CAD symbol toolbar</title>");
    auto form = FormWithNoProgram();
    Script().AnswerDialog([](QDialog& dialog) {
        // Focus and typed keys need a visible, active window, so this handler shows the dialog
        // itself; the handlers that only click buttons do without.
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        for (const char* name : {"optCad1", "optCad2", "optCad3"})
            EXPECT_FALSE(Control<QRadioButton>(dialog, name)->isEnabled()) << name;
        EXPECT_TRUE(Control<QRadioButton>(dialog, "optCad4")->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(dialog, "cmdBrowse"));

        TypeKey("F1", Qt::Key_F1);
        // Runs the event loop so that a key sent from another process can arrive. The dialog must
        // still be open, as F1 may not close it.
        QTest::qWait(100);
        EXPECT_TRUE(dialog.isVisible());
        TypeKey("Return", Qt::Key_Return);
        // The key may arrive late through the X server, so closing is waited for, up to 30
        // seconds, rather than expected at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30000));
    });
    form->ShowModal();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(options->CadInterface(), 4);
    const auto& prompts = Script().Prompts();
    ASSERT_EQ(prompts.size(), 2u);  // no file dialog
    EXPECT_EQ(prompts[1].kind, Kind::Help);
    EXPECT_TRUE(prompts[1].text.endsWith(QStringLiteral("/help/11000.html")))
        << prompts[1].text.toStdString();
}

TEST_F(CadInterfaceSelectionDialogTest, AFailedExportIsToldThroughThePromptService) {
    // The drawing's name in the title's brackets, Map7.dwg, is what the failure message must
    // quote.
    const WindowHandle main = desktop.AddWindow(0, "AutoCAD LT - [Map7.dwg]", "AfxFrame");
    DriverServices services = Services();
    services.tell = TellThroughPrompts();
    AutoCadLtDriver driver(services);
    driver.Attach(host);
    ASSERT_EQ(driver.hwnd(), main);
    host.failCompile = true;
    Script().AnswerMessage(kallow::MessageAnswer::Ok);
    driver.DoCommand("#ExportData", *options, nullptr);
    // Moves the fake clock past the export's timed steps to the compilation, which failCompile
    // makes fail.
    desktop.Advance(2500);
    ASSERT_EQ(Script().Prompts().size(), 1u);
    EXPECT_EQ(Script().Prompts()[0].kind, Kind::Message);
    EXPECT_EQ(Script().Prompts()[0].title, "Orvane CAD");
    EXPECT_TRUE(Script().Prompts()[0].text.contains("\"Map7.dwg\""));
}

}  // namespace
}  // namespace welmar
