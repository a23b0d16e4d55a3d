/*
 * Checks the settings page that offers AutoCAD, AutoCAD LT, IntelliCAD and a basic interface as
 * options 1 to 4. The Install helpers write what each program would leave in the simulated
 * registry; Presenter then connects the page with the real driver factory and the lookup of the
 * program registered for .dwg. Activate runs the detection and fills captions, paths and the
 * choice, and Ok stores the choice in the options. The detection happens once per process, so
 * ForgetDetection must come before an Activate that is meant to detect again.
 */
#include <gtest/gtest.h>

#include "DriverFixture.h"
#include "drivers/CadSettingsPresenter.h"
#include "drivers/NewDriver.h"
#include "drivers/RegisteredDWGPath.h"

namespace welmar {
namespace {

using testing_support::HKLM;

class CadSettingsPresenterTest : public testing_support::DriverFixture {
  protected:
    void SetUp() override {
        DriverFixture::SetUp();
        // The memory of an earlier detection outlives a presenter, so without this the result
        // would depend on which test ran first.
        CadSettingsPresenter::ForgetDetection();
        desktop.Registry().Write(RegistryRoot::ClassesRoot, ".dwg", "", "AutoCAD.Drawing");
        desktop.Registry().Write(RegistryRoot::ClassesRoot, "AutoCAD.Drawing\\Shell\\Open\\Command",
                                 "", "\"/opt/acad/Acad.exe\" \"%1\"");
    }
    void InstallAutoCAD() {
        auto& registry = desktop.Registry();
        registry.Write(HKLM, "Software\\Autodesk\\AutoCAD", "CurVer", "R15.0");
        // The version and product keys are followed by their CurVer values down to ACAD-1. The
        // caption joins the product name and the version, "AutoCAD 2000 (R15.0):".
        registry.Write(HKLM, "Software\\Autodesk\\AutoCAD\\R15.0", "CurVer", "ACAD-1");
        registry.Write(HKLM, "Software\\Autodesk\\AutoCAD\\R15.0\\ACAD-1", "AcadLocation",
                       "/opt/acad");
        registry.Write(HKLM, "Software\\Autodesk\\AutoCAD\\R15.0\\ACAD-1", "ProductName",
                       "AutoCAD 2000");
    }
    void InstallLT() {
        auto& registry = desktop.Registry();
        const std::string lt = "Software\\Autodesk\\AutoCAD LT";
        registry.Write(HKLM, lt, "CurVer", "R2000");
        registry.Write(HKLM, lt + "\\R2000", "CurVer", "ACLT-1");
        registry.Write(HKLM, lt + "\\R2000\\ACLT-1", "Location", "/opt/aclt");
        registry.Write(HKLM, lt + "\\R2000\\ACLT-1", "ProductName", "AutoCAD LT 2000");
    }
    void InstallIntelliCAD() {
        // There is no CurVer here: the version 1.0 is the name of the subkey itself.
        desktop.Registry().Write(HKLM, "Software\\Visio\\IntelliCAD 98\\1.0", "InstallDir",
                                 "/opt/icad");
    }
    // Both callbacks hold the fixture's this pointer, so the presenter must not outlive the test.
    std::unique_ptr<CadSettingsPresenter> Presenter() {
        return std::make_unique<CadSettingsPresenter>(
            *options, [this](std::int32_t i) { return NewDriver(i, Services()); },
            [this] { return CadBridge::RegisteredDWGPath(desktop); });
    }
};

// SetUp has registered a program for .dwg, yet AutoCAD counts as not found: the association alone
// is no installation. Option 4 is chosen although it is disabled, and Ok still stores it.
TEST_F(CadSettingsPresenterTest, NothingInstalledLeavesOnlyBasicWhichFailsLater) {
    auto presenter = Presenter();
    presenter->Activate();
    const char* captions[] = {"AutoCAD (not found)", "AutoCAD LT (not found)",
                              "IntelliCAD (not found)"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(presenter->Option(i).caption, captions[i - 1]);
        EXPECT_FALSE(presenter->Option(i).enabled);
    }
    EXPECT_EQ(presenter->Chosen(), 4);
    EXPECT_EQ(presenter->Option(4).caption, "Basic (use application's menu):");
    EXPECT_FALSE(presenter->Option(4).enabled);
    EXPECT_FALSE(presenter->Ok());
    EXPECT_EQ(options->CadInterface(), 4);
    EXPECT_EQ(NewDriver(4, Services()), nullptr);  // so the start reports it cannot find one
}

TEST_F(CadSettingsPresenterTest, TheDetectionShowsEachProgramAndMovesTheChoice) {
    struct Case {
        bool acad, lt, icad;
        std::int32_t stored;
        std::int32_t chosen;
        bool note;
    };
    // The last column is what Ok returns, true in the rows that end with LT chosen. In the first
    // row the stored 0 matches no option, LT is the one program found, and so 2 is chosen and
    // stored.
    const Case cases[] = {
        {false, true, false, 0, 2, true},    // only LT: the choice moves from AutoCAD to LT
        {true, true, true, 3, 3, false},     // a stored choice wins
        {true, true, false, 2, 2, true},     // LT stored already: the note again
        {true, false, false, 3, 3, false},   // stored but not found: disabled, still chosen
        {true, false, false, 99, 1, false},  // a value without an option changes nothing
    };
    for (const Case& c : cases) {
        CadSettingsPresenter::ForgetDetection();
        // This also removes the .dwg association written by SetUp, so a row rests on its installed
        // programs alone.
        desktop.Registry() = RegistryFile(std::filesystem::path());
        if (c.acad)
            InstallAutoCAD();
        if (c.lt)
            InstallLT();
        if (c.icad)
            InstallIntelliCAD();
        options->SetCadInterface(c.stored);
        auto presenter = Presenter();
        presenter->Activate();
        EXPECT_EQ(presenter->Chosen(), c.chosen) << c.stored;
        EXPECT_EQ(presenter->Option(1).enabled, c.acad);
        EXPECT_EQ(presenter->Option(2).enabled, c.lt);
        EXPECT_EQ(presenter->Option(3).enabled, c.icad);
        EXPECT_EQ(presenter->Ok(), c.note) << c.stored;
        EXPECT_EQ(options->CadInterface(), c.chosen);
    }
    // The captions and paths of found programs.
    CadSettingsPresenter::ForgetDetection();
    // The registry of the last row is still in place: AutoCAD without a .dwg association. The path
    // must therefore come from AcadLocation with Acad.exe appended.
    auto presenter = Presenter();
    presenter->Activate();
    EXPECT_EQ(presenter->Option(1).caption, "AutoCAD 2000 (R15.0):");
    EXPECT_EQ(presenter->Option(1).path, "/opt/acad/Acad.exe");
    EXPECT_EQ(presenter->Option(2).caption, "AutoCAD LT (not found)");
    EXPECT_EQ(presenter->Option(2).path, "");
}

TEST_F(CadSettingsPresenterTest, ThePathBoxAndTheDetectionOncePerRun) {
    InstallIntelliCAD();
    auto presenter = Presenter();
    presenter->Activate();
    EXPECT_EQ(presenter->ProgramPath(), "/opt/acad/Acad.exe");  // the registered program
    EXPECT_EQ(presenter->Option(3).caption, "IntelliCAD 98 (1.0):");
    EXPECT_EQ(presenter->Option(3).path, "/opt/icad/Icad.exe");
    // The detection only reads: nothing of any program's configuration was written.
    EXPECT_FALSE(desktop.Registry().Read(RegistryRoot::CurrentUser,
                                         "Software\\Autodesk\\AutoCAD LT", "CurVer"));

    // Shown again in the same run: the controls as loaded.
    options->SetCadInterface(99);
    options->SetCadProgramPath("/usr/bin/othercad");
    // A second presenter in the same run detects nothing: the plain caption, the enabled first
    // option and the empty path are the initial state, and even the stored path is not shown.
    auto again = Presenter();
    again->Activate();
    EXPECT_EQ(again->Option(1).caption, "AutoCAD");
    EXPECT_TRUE(again->Option(1).enabled);
    EXPECT_EQ(again->Chosen(), 1);
    EXPECT_EQ(again->ProgramPath(), "");

    CadSettingsPresenter::ForgetDetection();
    auto newRun = Presenter();
    newRun->Activate();
    // Once detection runs again, the stored path takes precedence over the program registered for
    // .dwg, which was shown at first.
    EXPECT_EQ(newRun->ProgramPath(), "/usr/bin/othercad");
    EXPECT_EQ(newRun->Chosen(), 3);  // AutoCAD and LT not found, 99 has no option
}

}  // namespace
}  // namespace welmar
