#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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
    void SetUp() override {
        DriverFixture::SetUp();
        CadSettingsPresenter::ForgetDetection();
        kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
        // Only AutoCAD LT is installed.
        const std::string lt = "Software\\Autodesk\\AutoCAD LT";
        auto& registry = desktop.Registry();
        registry.Write(RegistryRoot::LocalMachine, lt, "CurVer", "R2000");
        registry.Write(RegistryRoot::LocalMachine, lt + "\\R2000", "CurVer", "ACLT-1");
        registry.Write(RegistryRoot::LocalMachine, lt + "\\R2000\\ACLT-1", "Location",
                       "/opt/Autodesk/AutoCAD LT 2000");
        registry.Write(RegistryRoot::LocalMachine, lt + "\\R2000\\ACLT-1", "ProductName",
                       "AutoCAD LT 2000");
    }
    kallow::ScriptedPromptService& Script() {
        return static_cast<kallow::ScriptedPromptService&>(kallow::PromptService::Current());
    }
    std::unique_ptr<CadInterfaceSelectionDialog> Form() {
        return std::make_unique<CadInterfaceSelectionDialog>(
            *options, [this](std::int32_t i) { return NewDriver(i, Services()); },
            [] { return std::string("/opt/Autodesk/AutoCAD LT 2000/Aclt.exe"); });
    }
    template <typename T>
    static T* Control(QDialog& form, const char* name) {
        auto* control = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

TEST_F(CadInterfaceSelectionDialogTest, ShowsTheDetectedProgramsAndOkStoresLtWithItsNote) {
    auto form = Form();
    EXPECT_EQ(form->windowTitle(), "CAD Interface Selection");
    EXPECT_EQ(Control<QRadioButton>(*form, "optCad1")->text(), "AutoCAD");
    EXPECT_EQ(Control<QPushButton>(*form, "cmdAction0")->text(), "OK");
    EXPECT_TRUE(Control<QPushButton>(*form, "cmdAction0")->isDefault());
    EXPECT_EQ(Control<QPushButton>(*form, "cmdAction1")->text(), "Cancel");
    EXPECT_FALSE(Control<QRadioButton>(*form, "optCad4")->isEnabled());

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
    path->setText("/opt/old.exe");
    Script().AnswerCancel();
    Control<QPushButton>(*form, "cmdBrowse")->click();
    EXPECT_EQ(path->text(), "/opt/old.exe");
    EXPECT_TRUE(LoggedBy("frgCADSettings.Browse").empty());
    ASSERT_EQ(Script().Prompts().size(), 1u);
    EXPECT_EQ(Script().Prompts()[0].kind, Kind::OpenFile);
    EXPECT_EQ(Script().Prompts()[0].title, "Browse");
    EXPECT_EQ(Script().Prompts()[0].text, "/opt/old.exe");

    Script().AnswerFile("/opt/cad/cadhost.exe");
    Control<QPushButton>(*form, "cmdBrowse")->click();
    EXPECT_EQ(path->text(), "/opt/cad/cadhost.exe");
    EXPECT_EQ(options->CadProgramPath(), "");  // the path box is never stored
}

TEST_F(CadInterfaceSelectionDialogTest, AFailedExportIsToldThroughThePromptService) {
    const WindowHandle main = desktop.AddWindow(0, "AutoCAD LT - [Map7.dwg]", "AfxFrame");
    DriverServices services = Services();
    services.tell = TellThroughPrompts();
    AutoCadLtDriver driver(services);
    driver.Attach(host);
    ASSERT_EQ(driver.hwnd(), main);
    host.failCompile = true;
    Script().AnswerMessage(kallow::MessageAnswer::Ok);
    driver.DoCommand("#ExportData", *options, nullptr);
    desktop.Advance(2500);
    ASSERT_EQ(Script().Prompts().size(), 1u);
    EXPECT_EQ(Script().Prompts()[0].kind, Kind::Message);
    EXPECT_EQ(Script().Prompts()[0].title, "Orvane CAD");
    EXPECT_TRUE(Script().Prompts()[0].text.contains("\"Map7.dwg\""));
}

}  // namespace
}  // namespace welmar
