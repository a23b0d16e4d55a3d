/*
 * Checks the AutoCAD LT driver against a simulated desktop that holds the registry, ini files,
 * windows, typed input, copied data and timers. Install lays down the registry of one release,
 * AddCadWindows builds the window tree that Attach looks for, and Attached joins the two into a
 * driver ready for commands. The pure text translation is tested first, then typing with pauses,
 * the timed export, discovery, the support path and the starting of the program. Tests that loop
 * over releases replace the registry for each row and destroy the window they made, because both
 * live on the one desktop and would otherwise leak into the next row.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include "DriverFixture.h"
#include "controller/CompileExportFiles.h"
#include "drivers/AutoCadLtDriver.h"

namespace welmar {
namespace {

using testing_support::HKCU;
using testing_support::HKLM;
constexpr auto HKCR = RegistryRoot::ClassesRoot;
const char* const kLt = "Software\\Autodesk\\AutoCAD LT";

class AutoCadLtDriverTest : public testing_support::DriverFixture {
  protected:
    // The registry of an installed release: "R3" and "13" are old releases (ini file), the
    // others new ones (registry profile). The program file exists in the test's folder.
    void Install(const std::string& release) {
        auto& registry = desktop.Registry();
        if (release == "13" || release == "R3") {
            // Release 13 is recognised by the existence of its own key, R3 by the CurVer text
            // under the LT key. Neither gets a folder, product name or profile here.
            if (release == "13")
                registry.Write(HKLM, "Software\\Autodesk\\AutoCAD R13", "", "");
            else
                registry.Write(HKLM, kLt, "CurVer", release);
            program = ProgramFile(release == "13" ? "acad.exe" : "aclt.exe");
            // With no folder stored, the program is reached through the file association: .dwg
            // names a file type, and that type's open command holds the quoted path in front of
            // "%1".
            registry.Write(HKCR, ".dwg", "", "AutoCAD.Drawing");
            registry.Write(HKCR, "AutoCAD.Drawing\\Shell\\Open\\Command", "",
                           "\"" + program + "\" \"%1\"");
            // The product member stays as it was, so support() means nothing after an old release.
            return;
        }
        program = ProgramFile("Aclt.exe");
        const std::string folder = std::filesystem::path(program).parent_path().string();
        const std::string releaseKey = std::string(kLt) + "\\" + release;
        // For release "4" the CurVer values form a chain: the LT key leads to LT\4, and that leads
        // to LT\4\ACLT-7, which carries the folder and the product name.
        product = releaseKey + "\\ACLT-7";
        registry.Write(HKLM, kLt, "CurVer", release);
        registry.Write(HKLM, releaseKey, "CurVer", "ACLT-7");
        // R2000 keeps its folder under a different value name than the other new releases, so both
        // names must be covered.
        registry.Write(HKLM, product, release == "R2000" ? "Location" : "AcltLocation", folder);
        registry.Write(HKLM, product, "ProductName", "AutoCAD LT " + release);
        // The default value of Profiles names the profile in use, and the support path sits below
        // that name.
        registry.Write(HKCU, product + "\\Profiles", "", "Designer");
        registry.Write(HKCU, product + "\\Profiles\\Designer\\General", "Support", "C:\\lt");
    }
    // The main window with a drawing (view inside its frame) and the command line.
    WindowHandle AddCadWindows(const std::string& title = "AutoCAD LT - [Drawing1.dwg]") {
        main = desktop.AddWindow(0, title, "AfxFrame");
        const WindowHandle mdi = desktop.AddWindow(main, "", "MDIClient");
        const WindowHandle frame = desktop.AddWindow(mdi, "Drawing1.dwg", "AfxMDIFrame");
        view = desktop.AddWindow(frame, "", "AfxView");
        commandLine = desktop.AddWindow(main, "Headlands - Command", "AfxControlBar");
        return main;
    }
    // The windows exist before Attach, so the driver finds a running copy and starts nothing.
    // Input recorded up to then is cleared, which lets a test compare just what its own commands
    // typed.
    std::unique_ptr<AutoCadLtDriver> Attached(const std::string& release = "R2000") {
        Install(release);
        AddCadWindows();
        auto driver = std::make_unique<AutoCadLtDriver>(Services());
        driver->Attach(host);
        desktop.ClearInput();
        return driver;
    }
    // A missing or non-text value reads as "(none)", which keeps it apart from a support path that
    // is present but empty.
    std::string support() {
        const auto value =
            desktop.Registry().Read(HKCU, product + "\\Profiles\\Designer\\General", "Support");
        return value && value->Get<std::string>() ? *value->Get<std::string>() : "(none)";
    }

    std::string program;
    std::string product;
    WindowHandle main = 0, view = 0, commandLine = 0;
};

// In the expected text a backslash marks a pause for the designer and a semicolon an Enter. Take
// [INSERT,TAP4,,,] at map scale 1.0: the empty point becomes a pause, the empty scale becomes 1.0,
// and the empty rotation ends in a pause, giving _INSERT;TAP4;\1.0;;\. A point that is a number or
// @ gets no pause, while A1 keeps its text and is followed by one. For the rotation @ is not a
// number, so it is followed by a pause too.
TEST(TranslateCommandTest, BracketGroupsBecomeTheTypedCommands) {
    struct Case {
        const char* command;
        bool dashLayer, dashInsert;
        const char* typed;
    };
    const Case cases[] = {
        {"LINE;", false, false, "^^LINE;"},
        {"", false, false, "^^"},
        // The layer block first brings in the layers a new drawing lacks.
        {"[LAYER,POLES]", false, false, "^^_INSERT;ORV_Layers;^_LAYER;S;POLES;;"},
        {"[LAYER,POLES]", true, false, "^^_INSERT;ORV_Layers;^_-LAYER;S;POLES;;"},
        {"[LAYER,POLES]", true, true, "^^_-INSERT;ORV_Layers;^_-LAYER;S;POLES;;"},
        {"[LAYER,]", false, false, "^^ERROR_INVALID_FORMAT^"},
        {"[layer,POLES]", false, false, "^^ERROR_INVALID_FORMAT^"},
        {"[INSERT,TAP4,,,]", false, false, "^^_INSERT;TAP4;\\1.0;;\\"},
        {"[INSERT,TAP4,@,2,45]", false, false, "^^_INSERT;TAP4;@;2;;45;"},
        {"[INSERT,TAP4,@,2,45]", false, true, "^^_-INSERT;TAP4;@;2;;45;"},
        {"[INSERT,TAP4,@,2]", false, false, "^^ERROR_INVALID_FORMAT^"},
        {"[INSERT,,@,2,45]", false, false, "^^ERROR_INVALID_FORMAT^"},
        {"[INSERT,TAP4,10,,end]", false, false, "^^_INSERT;TAP4;10;1.0;;end;\\"},
        {"[INSERT,TAP4,A1,,@]", false, false, "^^_INSERT;TAP4;A1;\\1.0;;@;\\"},
        {"[LAYER,A][INSERT,B,@,1,0]x", false, false,
         "^^_INSERT;ORV_Layers;^_LAYER;S;A;;_INSERT;B;@;1;;0;x"},
        {"[]rest", false, false, "^^[]rest"},
        {"a]b[LAYER,X]", false, false, "^^a]b[LAYER,X]"},
    };
    // The map scale is 1.0 throughout, so a 1.0 in the typed text stands for a scale field left
    // empty, while a given scale such as 2 is passed on unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(AutoCadLtDriver::TranslateCommand(c.command, 1.0f, c.dashLayer, c.dashInsert),
                  c.typed)
            << c.command;
}

// The command file is the same in every locale: under German a fractional point or rotation is
// still a number, typed with an Enter and no pause after it, so the value the designer types
// next goes to the block's next prompt.
TEST(TranslateCommandTest, FractionsWithAPointAreNumbersUnderACommaLocale) {
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // The map scale 1.5 fills the empty scale fields and must itself be written with a point. The
    // last four rotations are not taken as numbers and so end in a pause: a conversion such as
    // strtod would accept 0x10, inf and nan, and would read 1.5.0 as far as 1.5. Blanks around 1e3
    // are allowed and kept in the typed text.
    const std::pair<const char*, const char*> cases[] = {
        {"[INSERT,TAP4,@,2,22.5]", "^^_INSERT;TAP4;@;2;;22.5;"},
        {"[INSERT,TAP4,10.25,,-0.5]", "^^_INSERT;TAP4;10.25;1.5;;-0.5;"},
        {"[INSERT,TAP4,@,, 1e3 ]", "^^_INSERT;TAP4;@;1.5;; 1e3 ;"},
        {"[INSERT,TAP4,@,,0x10]", "^^_INSERT;TAP4;@;1.5;;0x10;\\"},
        {"[INSERT,TAP4,@,,inf]", "^^_INSERT;TAP4;@;1.5;;inf;\\"},
        {"[INSERT,TAP4,@,,nan]", "^^_INSERT;TAP4;@;1.5;;nan;\\"},
        {"[INSERT,TAP4,@,,1.5.0]", "^^_INSERT;TAP4;@;1.5;;1.5.0;\\"},
    };
    for (const auto& [command, typed] : cases)
        EXPECT_EQ(AutoCadLtDriver::TranslateCommand(command, 1.5f, false, false), typed)
            << command;
}

// Two kinds of bad input are kept apart. A group with a comma but unusable fields, such as
// [LAYER,], yields the ERROR_INVALID_FORMAT text, whereas these throw. Valid text in front, as in
// LINE;[OOPS], does not prevent the exception.
TEST(TranslateCommandTest, AGroupWithoutCommaOrAnEmptyInsertFails) {
    for (const char* command : {"[LAYER]", "[INSERT,]", "LINE;[OOPS]"})
        EXPECT_THROW(AutoCadLtDriver::TranslateCommand(command, 1.0f, false, false),
                     automation::Error)
            << command;
}

TEST_F(AutoCadLtDriverTest, TheReleaseClassDecidesTheDashedForms) {
    struct Case {
        const char* release;
        const char* typed;
    };
    // A release text that begins with a letter types "_-LAYER"; 2000 and later "_-INSERT".
    const Case cases[] = {
        {"13", "^^_INSERT;ORV_Layers;^_LAYER;S;POLES;;_INSERT;T;@;1;;0;"},
        {"4", "^^_INSERT;ORV_Layers;^_LAYER;S;POLES;;_INSERT;T;@;1;;0;"},
        {"R3", "^^_INSERT;ORV_Layers;^_-LAYER;S;POLES;;_INSERT;T;@;1;;0;"},
        {"R5.0", "^^_INSERT;ORV_Layers;^_-LAYER;S;POLES;;_INSERT;T;@;1;;0;"},
        {"R2000", "^^_-INSERT;ORV_Layers;^_-LAYER;S;POLES;;_-INSERT;T;@;1;;0;"},
    };
    for (const Case& c : cases) {
        // An empty registry is needed for each row, since the key of release 13 or the CurVer of
        // the previous row would otherwise still be there to be discovered.
        desktop.Registry() = RegistryFile(std::filesystem::path());
        Install(c.release);
        AutoCadLtDriver driver(Services());
        desktop.ClearInput();
        const WindowHandle window = AddCadWindows();
        driver.Attach(host);
        // Whatever Attach itself typed is dropped, so the comparison sees the command alone.
        desktop.ClearInput();
        driver.DoCommand("[LAYER,POLES][INSERT,T,@,1,0]", *options, nullptr);
        EXPECT_TRUE(Typed(c.typed, window)) << c.release;
        // Without this the next row's driver could attach to the old window and type there.
        desktop.DestroyWindow(window);
    }
}

// With R2000 and map scale 12.5 the command is typed in pieces split at the pauses: first
// ^^_-INSERT;TAP4; then 12.5;; and then nothing, as the last pause ends the text. The driver hears
// its own keys come back through DoKeyPress, so an Enter counts as the designer's only after that
// echo is complete. Each Typed check covers the input since the one before it.
TEST_F(AutoCadLtDriverTest, APauseWaitsForAClickOrEnterAndEscapeDropsIt) {
    auto driver = Attached();
    options->SetMapScale(12.5f);
    const std::string first = "^^_-INSERT;TAP4;";

    // Enter continues, once the driver's own keys have come back.
    driver->DoCommand("[INSERT,TAP4,,,]", *options, nullptr);
    EXPECT_TRUE(Typed(first, main));
    driver->DoKeyPress(13);  // its own "^^_-INSERT;TAP4;" has an Enter in it: not the designer's
    EXPECT_TRUE(Typed("", main));
    // The first piece is 16 keys long and the Enter above was already taken as one of them, so 15
    // are left to come back. Echoing the full text would be one key too many.
    Echo(*driver, first.substr(1));
    driver->DoKeyPress(13);
    EXPECT_TRUE(Typed("12.5;;", main));
    Echo(*driver, "12.5;;");
    driver->DoKeyPress(13);  // nothing left: the rotation is the designer's
    EXPECT_TRUE(Typed("", main));

    // A click continues too; Escape drops the rest.
    driver->DoCommand("[INSERT,TAP4,,,]", *options, nullptr);
    Echo(*driver, first);
    driver->DoClick(1, 10, 10);
    EXPECT_TRUE(Typed(first + "12.5;;", main));
    driver->DoCommand("[INSERT,TAP4,,,]", *options, nullptr);
    Echo(*driver, first);
    driver->DoKeyPress(27);
    // Neither Enter nor a click brings the second piece back after Escape, so the typed text stays
    // at the first piece.
    driver->DoKeyPress(13);
    driver->DoClick(1, 10, 10);
    EXPECT_TRUE(Typed(first, main));

    // A new command abandons a paused one.
    driver->DoCommand("[INSERT,TAP4,,,]", *options, nullptr);
    Echo(*driver, first);
    driver->DoCommand("LINE;", *options, nullptr);
    Echo(*driver, "^^LINE;");
    // The click would type 12.5;; if the abandoned insert were still waiting; LINE; has no pause,
    // so nothing may follow.
    driver->DoClick(1, 10, 10);
    EXPECT_TRUE(Typed(first + "^^LINE;", main));
}

TEST_F(AutoCadLtDriverTest, KeysStillComingBackAreServedBeforeTheNextPiece) {
    auto driver = Attached();
    driver->DoCommand("A\\B", *options, nullptr);
    // The echo of "^^A" is still queued when the designer clicks.
    desktop.StartTimer(0, [&] { Echo(*driver, "^^A"); });
    driver->DoClick(1, 0, 0);
    EXPECT_TRUE(Typed("^^AB", main));
    driver->DoKeyPress('B');  // the echo of B
    driver->DoCommand("C\\D", *options, nullptr);
    Echo(*driver, "^^C");
    driver->DoKeyPress(13);
    EXPECT_TRUE(Typed("^^CD", main));
}

// The word is matched with its case, so #exportdata is not #ExportData, and no such word is typed
// as a command.
TEST_F(AutoCadLtDriverTest, HashWordsOtherThanExportDataDoNothing) {
    auto driver = Attached();
    for (const char* word : {"#exportdata", "#MapOptions", "#"})
        driver->DoCommand(word, *options, nullptr);
    // A real export is over after 2500 ms, so one started by mistake would have shown itself
    // within this time.
    desktop.Advance(5000);
    EXPECT_TRUE(desktop.CopyData().empty());
    EXPECT_TRUE(Typed("", main));
    EXPECT_TRUE(host.compiled.empty());
}

// Translation is finished before the first key goes out, so the good LINE; in front is not typed
// either. The exception from the translation ends in one log entry and does not leave DoCommand.
TEST_F(AutoCadLtDriverTest, AnUntranslatableCommandTypesNothingAndIsLogged) {
    auto driver = Attached();
    driver->DoCommand("LINE;[LAYER]", *options, nullptr);
    EXPECT_TRUE(Typed("", main));
    EXPECT_EQ(LoggedBy("Welmar.ORVAutoCADLT.DoCommand").size(), 1u);
}

// The old extract files are removed at once, before any timer runs, so a failed extraction cannot
// leave them to be compiled as new. The four lines then go out at 500, 1000, 1500 and 2000 ms, and
// the compilation follows at 2500 ms.
TEST_F(AutoCadLtDriverTest, ExportSendsFourLinesHalfASecondApartThenCompiles) {
    auto driver = Attached("R5.0");
    const std::string stem = ExtractStem();
    WriteFile(stem + "A.txt", "old");
    WriteFile(stem + "B.txt", "old");
    driver->DoCommand("#ExportData", *options, nullptr);
    EXPECT_FALSE(std::filesystem::exists(stem + "A.txt"));
    EXPECT_FALSE(std::filesystem::exists(stem + "B.txt"));

    const std::string templates = zemtra::ZemtraSettings::ProgramFolder() + "Symbols/TEMPLT";
    // FILEDIA 0 makes ATTEXT take its file names from the command line instead of a dialog, so it
    // must come before the first extraction, and the last line switches the dialogs on again. The
    // first line carries both the setting and an extraction.
    const std::vector<std::string> lines = {
        "_SETVAR\rFILEDIA\r0\r_ATTEXT\rS\r" + templates + "A.TXT\r" + stem + "A\r",
        "_ATTEXT\rC\r" + templates + "B.TXT\r" + stem + "B\r",
        "_ATTEXT\rC\r" + templates + "D.TXT\r" + stem + "D\r",
        "_SETVAR\rFILEDIA\r1\r",
    };
    desktop.Advance(499);
    EXPECT_TRUE(desktop.CopyData().empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The clock already stands at 499, so a single millisecond reaches the first line; the
        // later ones need the full interval.
        desktop.Advance(i == 0 ? 1 : 500);
        ASSERT_EQ(desktop.CopyData().size(), i + 1);
        const auto& sent = desktop.CopyData()[i];
        EXPECT_EQ(sent.window, main);
        EXPECT_EQ(sent.dwData, 1u);
        // The copied data ends in two bytes that are not part of the command line, so they are cut
        // off before the comparison.
        EXPECT_EQ(std::string(sent.data.begin(), sent.data.end() - 2), lines[i]);
    }
    desktop.Advance(499);
    EXPECT_TRUE(host.compiled.empty());
    desktop.Advance(1);
    // The drawing name comes from between the brackets of the main window's title.
    EXPECT_EQ(host.compiled, std::vector<std::string>{"Drawing1.dwg"});
    EXPECT_EQ(desktop.PendingTimerCount(), 0);
}

TEST_F(AutoCadLtDriverTest, AWindowWithoutBracketsExportsUntitledAndAFailedExportIsTold) {
    auto driver = Attached();
    desktop.SetWindowText(main, "AutoCAD LT");
    host.failCompile = true;
    driver->DoCommand("#ExportData", *options, nullptr);
    // Four lines and the compilation at 500 ms each make 2500 ms, the whole export in one step.
    desktop.Advance(2500);
    EXPECT_EQ(host.compiled, std::vector<std::string>{"Untitled"});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Orvane CAD");
    EXPECT_NE(told[0].second.find("malformed record 2"), std::string::npos);
    EXPECT_NE(told[0].second.find("previous files were kept"), std::string::npos);
    EXPECT_EQ(LoggedBy("Welmar.ORVAutoCADLT.Timer").size(), 1u);

    // After the controller quit, the compilation is only logged.
    told.clear();
    driver->DoCommand("#ExportData", *options, nullptr);
    driver->Quit();
    desktop.Advance(2500);
    // Quit does not stop the timers, and the export runs to its end. The host is not asked to
    // compile again, so the count stays at the 1 of the first export; the second log entry is the
    // only trace.
    EXPECT_EQ(host.compiled.size(), 1u);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(LoggedBy("Welmar.ORVAutoCADLT.Timer").size(), 2u);
}

// Names of new releases come from ProductName, as in "AutoCAD LT 4"; 13 and R3 have no such value
// and get a fixed name. The window handle stays 0 until Attach, and an empty registry gives empty
// texts instead of an error.
TEST_F(AutoCadLtDriverTest, DiscoveryByReleaseClass) {
    struct Case {
        const char* release;
        const char* name;
        const char* programFile;
    };
    const Case cases[] = {
        {"13", "AutoCAD R13", "acad.exe"},
        {"R3", "AutoCAD LT", "aclt.exe"},
        {"4", "AutoCAD LT 4", "Aclt.exe"},
        {"R2000", "AutoCAD LT R2000", "Aclt.exe"},
    };
    for (const Case& c : cases) {
        desktop.Registry() = RegistryFile(std::filesystem::path());
        Install(c.release);
        AutoCadLtDriver driver(Services());
        EXPECT_EQ(driver.Version(), c.release);
        EXPECT_EQ(driver.Name(), c.name) << c.release;
        EXPECT_EQ(std::filesystem::path(driver.Path()).filename(), c.programFile) << c.release;
        EXPECT_EQ(driver.hwnd(), 0);
    }
    desktop.Registry() = RegistryFile(std::filesystem::path());
    AutoCadLtDriver none(Services());
    EXPECT_EQ(none.Version(), "");
    EXPECT_EQ(none.Path(), "");
}

// The driver appends its program folder and the Symbols folder below it, each only if not yet
// listed. Whole entries are compared: in the last row the program folder is the beginning of the
// Symbols entry and is still added. The folder without its final separator counts as a different
// entry, and a semicolon already at the end is not doubled.
TEST_F(AutoCadLtDriverTest, TheSupportPathIsEditedAtAttachOnly) {
    const std::string df = zemtra::ZemtraSettings::ProgramFolder();
    const std::string both = "C:\\lt;" + df + ";" + df + "Symbols";
    struct Row {
        std::string before, after;
    };
    const Row rows[] = {
        {"", ";" + df + ";" + df + "Symbols"},
        {"C:\\lt;", "C:\\lt;" + df + ";" + df + "Symbols"},
        {"C:\\lt;" + df.substr(0, df.size() - 1),
         "C:\\lt;" + df.substr(0, df.size() - 1) + ";" + df + ";" + df + "Symbols"},
        {both, both},
        {df + "Symbols", df + "Symbols;" + df},
    };
    for (const Row& row : rows) {
        desktop.Registry() = RegistryFile(std::filesystem::path());
        Install("R2000");
        desktop.Registry().Write(HKCU, product + "\\Profiles\\Designer\\General", "Support",
                                 row.before);
        // The constructor performs the discovery and Attach the changes, so the checks between the
        // two prove that constructing a driver writes none of these values.
        AutoCadLtDriver driver(Services());
        // Discovery only reads: the program the designer does not use is left alone.
        EXPECT_EQ(support(), row.before);
        EXPECT_FALSE(desktop.Registry().Read(HKCU, product + "\\Profiles\\Designer\\General",
                                             "NoStartupDialog"));
        EXPECT_FALSE(desktop.Registry().Read(HKCU, product + "\\Content Explorer", "Window Open"));
        const WindowHandle window = AddCadWindows();
        driver.Attach(host);
        EXPECT_EQ(support(), row.after);
        EXPECT_EQ(desktop.Registry().Read(HKCU, product + "\\Profiles\\Designer\\General",
                                          "NoStartupDialog"),
                  automation::Variant(1.0));
        EXPECT_EQ(desktop.Registry().Read(HKCU, product + "\\Content Explorer", "Window Open"),
                  automation::Variant(0.0));
        desktop.DestroyWindow(window);
    }
}

TEST_F(AutoCadLtDriverTest, OldReleasesKeepTheSupportPathInTheirIniFile) {
    for (const char* release : {"R3", "13"}) {
        desktop.Registry() = RegistryFile(std::filesystem::path());
        Install(release);
        const bool r13 = std::string(release) == "13";
        // The ini file lies beside the program. Both file name and key depend on the release: ACAD
        // in acad.ini for 13, Support in aclt.ini for R3.
        const std::string ini =
            (std::filesystem::path(program).parent_path() / (r13 ? "acad.ini" : "aclt.ini"))
                .string();
        const char* key = r13 ? "ACAD" : "Support";
        desktop.SetIni(ini, "General", key, "C:\\old");
        AutoCadLtDriver driver(Services());
        EXPECT_EQ(desktop.ReadIni(ini, "General", key), "C:\\old");
        const WindowHandle window =
            AddCadWindows(r13 ? "AutoCAD LT - [R13 stand-in]" : "AutoCAD LT - [Drawing1.dwg]");
        driver.Attach(host);
        const std::string df = zemtra::ZemtraSettings::ProgramFolder();
        EXPECT_EQ(desktop.ReadIni(ini, "General", key), "C:\\old;" + df + ";" + df + "Symbols")
            << release;
        desktop.DestroyWindow(window);
    }
}

TEST_F(AutoCadLtDriverTest, AttachStartsTheProgramAndWaitsByRelease) {
    struct Case {
        const char* release;
        const char* title;  // of the started program's window
        bool enter;         // release 4 dismisses its start-up prompt
    };
    const Case cases[] = {
        {"4", "AutoCAD LT", true},
        {"13", "AutoCAD - [Drawing1.dwg]", false},
        {"R3", "AutoCAD LT - [Drawing1.dwg]", false},
        {"R2000", "AutoCAD LT - [Drawing1.dwg]", false},
    };
    for (const Case& c : cases) {
        desktop.Registry() = RegistryFile(std::filesystem::path());
        Install(c.release);
        // The window appears only 3000 ms of simulated time after the start, so Attach must wait
        // for it. Release 4 is accepted with a title that shows no drawing yet.
        desktop.AddProgram(program, 3000, {c.title, "AfxFrame"});
        // The list of started programs grows over the rows, hence the comparison with its size
        // before this one.
        const std::size_t startedBefore = desktop.Started().size();
        AutoCadLtDriver driver(Services());
        driver.Attach(host);
        ASSERT_EQ(desktop.Started().size(), startedBefore + 1) << c.release;
        EXPECT_EQ(desktop.Started().back(), program);
        ASSERT_NE(driver.hwnd(), 0) << c.release;
        EXPECT_EQ(desktop.WindowText(driver.hwnd()), c.title);
        EXPECT_TRUE(Typed(c.enter ? ";" : "", driver.hwnd())) << c.release;
        desktop.DestroyWindow(driver.hwnd());
    }
}

TEST_F(AutoCadLtDriverTest, ARunningCopyIsFoundWithItsViewAndCommandLine) {
    Install("4");
    AddCadWindows();
    AutoCadLtDriver driver(Services());
    driver.Attach(host);
    EXPECT_TRUE(desktop.Started().empty());
    EXPECT_EQ(driver.hwnd(), main);
    EXPECT_EQ(driver.ActionHWnds(), (std::vector<WindowHandle>{view, commandLine}));
    EXPECT_TRUE(Typed("", main));  // found running: no Enter

    // Before 2000 the windows found at attach stay; 2000 and later search again.
    desktop.DestroyWindow(commandLine);
    const WindowHandle newLine = desktop.AddWindow(main, "Headlands", "AfxControlBar");
    EXPECT_EQ(driver.ActionHWnds(), (std::vector<WindowHandle>{view, commandLine}));
    // Only the CurVer text changes and no keys are written for R2000. That is enough here, because
    // the release text selects the behaviour and the running window makes a program path
    // unnecessary.
    desktop.Registry().Write(HKLM, kLt, "CurVer", "R2000");
    AutoCadLtDriver later(Services());
    later.Attach(host);
    desktop.DestroyWindow(newLine);
    const WindowHandle third = desktop.AddWindow(main, "Headlands", "AfxControlBar");
    // The line found at attach is gone, so getting the third one proves a search at the time of
    // the call.
    EXPECT_EQ(later.ActionHWnds(), (std::vector<WindowHandle>{view, third}));
}

// Path() reports the registered line unchanged, but Attach starts just the part that names an
// existing file, here the line up to " /nologo".
TEST_F(AutoCadLtDriverTest, OnlyAnExistingProgramFileIsStartedWithoutItsArguments) {
    Install("R3");
    // A registered command line without quotes: the whole line is the path, arguments included.
    desktop.Registry().Write(HKCR, "AutoCAD.Drawing\\Shell\\Open\\Command", "",
                             program + " /nologo %1");
    desktop.AddProgram(program, 100, {"AutoCAD LT - [Drawing1.dwg]", "AfxFrame"});
    AutoCadLtDriver driver(Services());
    EXPECT_EQ(driver.Path(), program + " /nologo %1");
    driver.Attach(host);
    EXPECT_EQ(desktop.Started(), std::vector<std::string>{program});
    EXPECT_NE(driver.hwnd(), 0);

    // A line that names no existing file, such as a command for a shell, starts nothing.
    desktop.DestroyWindow(driver.hwnd());
    desktop.Registry().Write(HKCR, "AutoCAD.Drawing\\Shell\\Open\\Command", "",
                             "rm -rf ~; " + program);
    AutoCadLtDriver unsafe(Services());
    unsafe.Attach(host);
    // The count is still the 1 from the first driver. The failure is logged by Attach and not
    // thrown, and the handle remains 0.
    EXPECT_EQ(desktop.Started().size(), 1u);
    EXPECT_EQ(unsafe.hwnd(), 0);
    const auto attach = LoggedBy("Welmar.ORVAutoCADLT.Attach");
    ASSERT_EQ(attach.size(), 1u);
    EXPECT_NE(attach[0].description.find("was not found"), std::string::npos);
}

}  // namespace
}  // namespace welmar
