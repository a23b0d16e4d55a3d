/*
 * Checks how Options loads the preferences from a settings store, holds them, hands changes on to
 * the running program and leaves them in the store when it is destroyed. Tests of loading and
 * storing build Options on a ScratchSettings, often in an inner scope, so that the store is read
 * after the destructor has run. Tests of side effects start a ShellFixture, set preferences and
 * compare the calls gathered in its log or the state of its controller. The first two tests share
 * the table from numberCases, in which isBoolean tells switches from numbers. Some tests change
 * process-wide state (the problem handler, LC_ALL, the decimal separator) and reset it before they
 * end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PrefsDoubles.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"

namespace orvdesk {
namespace {

using prefs_test::ScratchSettings;
using prefs_test::ShellFixture;

// The place of a value in the settings file: the number of its section and the name of the key
// inside it.
struct Key {
    std::int32_t section;
    const char* key;
};

// Every key the preferences keep, with the value an empty store gives the property behind it.
struct DefaultCase {
    // The name appears in failure messages and is also what isBoolean sorts by, so a renamed or
    // new property has to agree with the list there.
    const char* property;
    Key key;
    // Switches, enums, colours and plain numbers are all widened to 64 bits, which lets one loop
    // compare them.
    std::function<std::int64_t(const Options&)> get;
    // The value as the getter gives it. A switch that is on is 1 here although the store holds -1
    // for it.
    std::int64_t expected;
};

// The key often differs from the property name, and it is the key that existing settings files
// depend on. ColorInSpecActive and ColorInSpecTap are stored under each other's names;
// SwappedColourKeysBringStoredValuesBackToTheirProperties pins that pairing, so the two rows must
// not be straightened out.
std::vector<DefaultCase> numberCases() {
    return {
        {"AutoSave", {1, "AutoSave"}, [](auto& o) { return o.AutoSave(); }, 0},
        {"AutoSaveInterval",
         {1, "AutoSave Min."},
         [](auto& o) { return o.AutoSaveInterval(); },
         10},
        {"BranchShowComments",
         {1, "Branch Comments"},
         [](auto& o) { return o.BranchShowComments(); },
         1},
        {"BranchShowIcons", {1, "Icons"}, [](auto& o) { return o.BranchShowIcons(); }, 1},
        {"CheckUpdates", {1, "Check for updates"}, [](auto& o) { return o.CheckUpdates(); }, 1},
        {"ColorInSpec", {1, "ColorInSpec"}, [](auto& o) { return o.ColorInSpec(); }, 0xFFFFFF},
        {"ColorInSpecActive",
         {1, "ColorInSpecTap"},
         [](auto& o) { return o.ColorInSpecActive(); },
         0xFFF0E0},
        {"ColorInSpecPower",
         {1, "ColorInSpecPower"},
         [](auto& o) { return o.ColorInSpecPower(); },
         0xF0E0FF},
        {"ColorInSpecTap",
         {1, "ColorInSpecActive"},
         [](auto& o) { return o.ColorInSpecTap(); },
         0xF0FFE0},
        {"ColorMarginalUnder",
         {1, "ColorMarginalUnder"},
         [](auto& o) { return o.ColorMarginalUnder(); },
         0x00FFFF},
        {"ColorMarginalOver",
         {1, "ColorMarginalOver"},
         [](auto& o) { return o.ColorMarginalOver(); },
         0x00FFFF},
        {"ColorOutOfSignal",
         {1, "ColorOutOfSignal"},
         [](auto& o) { return o.ColorOutOfSignal(); },
         0xD0D0D0},
        {"ColorOverSpec",
         {1, "ColorOverSpec"},
         [](auto& o) { return o.ColorOverSpec(); },
         0xFFFF00},
        {"ColorUnderSpec",
         {1, "ColorUnderSpec"},
         [](auto& o) { return o.ColorUnderSpec(); },
         0x0000FF},
        {"Decimals", {1, "Decimal Display"}, [](auto& o) { return o.Decimals(); }, 2},
        {"EmailAttachmentEncoding",
         {10, "Attachment Encoding"},
         [](auto& o) { return o.EmailAttachmentEncoding(); },
         0},
        {"EmailCompressionLevel",
         {10, "Compression Level"},
         [](auto& o) { return o.EmailCompressionLevel(); },
         9},
        {"EmailDeleteFromServer",
         {10, "Delete From Server"},
         [](auto& o) { return o.EmailDeleteFromServer(); },
         0},
        {"Graph3D", {1, "Graph Type"}, [](auto& o) { return o.Graph3D(); }, 0},
        {"GraphInterval", {1, "Graph Interval"}, [](auto& o) { return o.GraphInterval(); }, 1000},
        {"GraphLegend", {1, "Graph Legend"}, [](auto& o) { return o.GraphLegend(); }, 1},
        {"HotKey", {1, "HotKey"}, [](auto& o) { return o.HotKey(); }, 67},
        {"HotKeyModifier", {1, "HotKey Modifier"}, [](auto& o) { return o.HotKeyModifier(); }, 6},
        {"InsertMode", {1, "Insert Mode"}, [](auto& o) { return o.InsertMode(); }, 1},
        {"OverviewShowIcons",
         {1, "Icons Overview"},
         [](auto& o) { return o.OverviewShowIcons(); },
         1},
        {"RetainBackup", {1, "RetainBackup"}, [](auto& o) { return o.RetainBackup(); }, 1},
        {"StartupOption", {1, "Program Startup"}, [](auto& o) { return o.StartupOption(); }, 0},
        {"Statusbar", {1, "Status Bar"}, [](auto& o) { return o.Statusbar(); }, 1},
        {"TapsShowPortLevels",
         {1, "Taps Show Port Levels"},
         [](auto& o) { return o.TapsShowPortLevels(); },
         1},
        {"TipOfTheDay", {1, "Tip of the Day"}, [](auto& o) { return o.TipOfTheDay(); }, 1},
        {"UploadErrors", {1, "Upload errors"}, [](auto& o) { return o.UploadErrors(); }, 1},
        {"WarnDeleteBranch",
         {1, "Warn Delete Branch"},
         [](auto& o) { return o.WarnDeleteBranch(); },
         1},
        {"WarnSaveProject",
         {1, "Warn Save Project"},
         [](auto& o) { return o.WarnSaveProject(); },
         1},
        {"WarnTrafficLights",
         {1, "Traffic Lights"},
         [](auto& o) { return o.WarnTrafficLights(); },
         0},
    };
}

// Text settings that have to be in the file after a run, even when their value is empty. The mail
// password is left out on purpose, since the tests require that it is absent from the file.
const Key kTextKeys[] = {{10, "Username"},      {10, "Organization"},      {10, "Address"},
                         {10, "SMTP Server"},   {10, "POP Server"},        {10, "POP Account"},
                         {1, "Path Separator"}, {1, "Default Branch Name"}};

// Tells whether an entry of numberCases is a switch, which is stored as 0 or -1, rather than a
// number stored as it is. A new numeric property has to be added to the list unless its name
// starts with "Color"; otherwise its default, say 10, would be expected in the store as -1.
bool isBoolean(const DefaultCase& c) {
    static const std::set<std::string> numbers = {
        "AutoSaveInterval", "Decimals", "EmailAttachmentEncoding", "EmailCompressionLevel",
        "GraphInterval",    "HotKey",   "HotKeyModifier",          "StartupOption"};
    // rfind with start position 0 can match at the very beginning only, so it works as a prefix
    // test: "ColorInSpec" gives 0 and is no switch, while "AutoSave" gives npos and is one.
    return !numbers.count(c.property) && std::string(c.property).rfind("Color", 0) != 0;
}

// Covers both directions of a first run: the getters give the defaults while the store is empty,
// and after Options has gone the same defaults stand in the store under the keys of the table.
TEST(OptionsTest, EmptyStoreGivesEveryDefaultAndOneRunWritesThemUnderTheirKeys) {
    ScratchSettings settings;
    {
        Options options(*settings, SecretStore::Memory());
        // Nothing has been written yet, so what the getters return here can come from the defaults
        // alone.
        for (const auto& c : numberCases())
            EXPECT_EQ(c.get(options), c.expected) << c.property;
        EXPECT_EQ(options.PathSeparator(), ":");
        EXPECT_EQ(options.EmailUserName(), "");
        EXPECT_EQ(options.EmailPOPPassword(), "");
        // The one value changed in this run, which shows below that the store receives the current
        // value and not just the default.
        options.SetBranchDefaultName("Feeder");
    }
    // Options has been destroyed by now, so values that it writes at its end are included in these
    // checks.
    for (const auto& c : numberCases()) {
        // A switch that is on is stored as -1: Statusbar with default 1 is expected as -1,
        // AutoSave with default 0 as 0, and the number HotKey stays 67.
        const std::int64_t stored = isBoolean(c) && c.expected ? -1 : c.expected;
        // The fallback 12345 is no entry's default, so a key that was not written shows up as a
        // mismatch instead of passing as its default.
        EXPECT_EQ(settings->ReadNumber(c.key.section, c.key.key, 12345), stored) << c.key.key;
    }
    // Raw gives "<absent>" for a missing key, which tells it apart from a key that is there with
    // an empty value.
    for (const auto& key : kTextKeys)
        EXPECT_NE(settings.Raw(key.section, key.key), "<absent>") << key.key;
    EXPECT_EQ(settings.Raw(1, "Default Branch Name"), "Feeder");
    EXPECT_EQ(settings.Raw(1, "Path Separator"), ":");
    EXPECT_EQ(settings.Raw(10, "POP Password"), "<absent>");
}

// A switch counts as on for any stored number but 0, and the run brings the stored form back to
// -1. Here 1, 5 and -7 all read as 1 and end as -1.
TEST(OptionsTest, AnyNonZeroBooleanReadsOnAndIsWrittenBackAsMinusOne) {
    for (std::int32_t stored : {1, 5, -7}) {
        ScratchSettings settings;
        // Each switch is stored as the opposite of its default: one that is on by default gets 0,
        // one that is off gets the non-zero number. A getter that ignored the store would
        // therefore fail.
        for (const auto& c : numberCases())
            if (isBoolean(c))
                settings->WriteNumber(c.key.section, c.key.key, c.expected ? 0 : stored);
        {
            Options options(*settings, SecretStore::Memory());
            for (const auto& c : numberCases()) {
                if (isBoolean(c)) {
                    EXPECT_EQ(c.get(options), c.expected ? 0 : 1) << c.property << " " << stored;
                }
            }
        }
        // Read after the inner scope has closed, when Options has written its values back. The
        // switches that held 5 or -7 have to show -1 now, and those that held 0 stay 0.
        for (const auto& c : numberCases()) {
            if (isBoolean(c)) {
                EXPECT_EQ(settings->ReadNumber(c.key.section, c.key.key, 12345),
                          c.expected ? 0 : -1)
                    << c.key.key;
            }
        }
    }
}

// Guards the crossed key names of the two colours on disk as well as through the getters. A check
// of the getters alone would also pass if both keys were uncrossed, but then existing files would
// come back with the two colours exchanged.
TEST(OptionsTest, SwappedColourKeysBringStoredValuesBackToTheirProperties) {
    ScratchSettings settings;
    {
        Options options(*settings, SecretStore::Memory());
        options.SetColorInSpecActive(0x111111);
        options.SetColorInSpecTap(0x222222);
        options.SetEmailSMTPServer("smtp.example.net");
        options.SetPathSeparator("/");
    }
    // The value set through ColorInSpecActive has to lie under "ColorInSpecTap" and the other way
    // round.
    EXPECT_EQ(settings->ReadNumber(1, "ColorInSpecTap", 0), 0x111111);
    EXPECT_EQ(settings->ReadNumber(1, "ColorInSpecActive", 0), 0x222222);
    // A second Options on the same store plays the next start of the program.
    Options again(*settings, SecretStore::Memory());
    EXPECT_EQ(again.ColorInSpecActive(), 0x111111);
    EXPECT_EQ(again.ColorInSpecTap(), 0x222222);
    EXPECT_EQ(again.EmailSMTPServer(), "smtp.example.net");
    EXPECT_EQ(again.PathSeparator(), "/");
}

// The setters limit their values in two different ways: the interval wraps to a signed 16-bit
// number, while the compression level is held at the nearer end of 0 to 9.
TEST(OptionsTest, NumbersKeepTheirWidthAndTheCompressionLevelItsRange) {
    struct Case {
        std::int32_t set, interval;
    };
    ScratchSettings settings;
    Options options(*settings, SecretStore::Memory());
    // The lowest 16 bits are kept and read as signed: 70000 - 65536 = 4464, 32768 turns into
    // -32768, 65536 leaves 0, and 25 fits unchanged.
    for (auto c : {Case{70000, 4464}, Case{32768, -32768}, Case{65536, 0}, Case{25, 25}}) {
        options.SetAutoSaveInterval(c.set);
        EXPECT_EQ(options.AutoSaveInterval(), c.interval) << c.set;
    }
    struct Clamp {
        std::int32_t set, held;
    };
    // Values below 0 become 0 and values above 9 become 9; the ends and a value between them pass
    // unchanged.
    for (auto c : {Clamp{-3, 0}, Clamp{12, 9}, Clamp{0, 0}, Clamp{9, 9}, Clamp{5, 5}}) {
        options.SetEmailCompressionLevel(c.set);
        EXPECT_EQ(options.EmailCompressionLevel(), c.held) << c.set;
    }
}

// For these two keys, loading is looser than setting: a stored level of 12 stays 12, although
// SetEmailCompressionLevel would hold it at 9. The interval still wraps to 16 bits, so 70000 reads
// as 4464. Other keys do have a checked range, see
// NumbersOutsideTheirRangesAreNamedAndReadAsTheDefault.
TEST(OptionsTest, StoredValuesAreTakenAsTheyAreWithoutRangeChecks) {
    ScratchSettings settings;
    settings->WriteNumber(10, "Compression Level", 12);
    settings->WriteNumber(1, "AutoSave Min.", 70000);
    Options options(*settings, SecretStore::Memory());
    EXPECT_EQ(options.EmailCompressionLevel(), 12);
    EXPECT_EQ(options.AutoSaveInterval(), 4464);
}

// Uploading errors depends on checking for updates. Turning updates off takes uploads with it and
// turning uploads on brings updates along, while the opposite changes leave the other switch
// alone.
TEST(OptionsTest, CheckUpdatesAndUploadErrorsPullEachOtherOneWay) {
    struct Case {
        bool check, upload;
        bool setCheck;  // else UploadErrors is set
        bool value;
        bool expectCheck, expectUpload;
    };
    const Case cases[] = {
        {true, true, true, false, false, false},  // updates off: no uploads
        {false, false, false, true, true, true},  // uploads on: updates on
        {true, true, false, false, true, false},  // uploads off: updates stay
        {false, false, true, true, true, false},  // updates on: uploads stay off
    };
    ScratchSettings settings;
    Options options(*settings, SecretStore::Memory());
    // The cases share one Options, so each first sets up its own starting pair instead of relying
    // on what the case before it left behind.
    for (const auto& c : cases) {
        options.SetCheckUpdates(c.check);
        options.SetUploadErrors(c.upload);
        options.SetCheckUpdates(c.check);
        // The starting pair is asserted because the setters influence each other; without the
        // intended start, the outcome checked below would prove nothing. Uploads on with updates
        // off is no possible start, since either setter would break it.
        ASSERT_EQ(options.CheckUpdates(), c.check);
        ASSERT_EQ(options.UploadErrors(), c.upload);
        if (c.setCheck)
            options.SetCheckUpdates(c.value);
        else
            options.SetUploadErrors(c.value);
        EXPECT_EQ(options.CheckUpdates(), c.expectCheck);
        EXPECT_EQ(options.UploadErrors(), c.expectUpload);
    }
}

// The format has one zero after the point for each decimal, and the point stays even with none: 3
// gives "#0.000" and 0 gives "#0.".
TEST(OptionsTest, DecimalsSetTheControllersNumberFormat) {
    ShellFixture shell;
    // Stored before Start, so that the controller's first format already comes from the loaded
    // value.
    shell.settings->WriteNumber(1, "Decimal Display", 3);
    shell.Start();
    Options& options = shell.app->Options();
    EXPECT_EQ(shell.app->NumberFormat(), "#0.000");
    struct Case {
        orvdDecimalModeEnum decimals;
        const char* format;
    };
    for (auto c :
         {Case{orvdDecimal0, "#0."}, Case{orvdDecimal4, "#0.0000"}, Case{orvdDecimal2, "#0.00"}}) {
        options.SetDecimals(c.decimals);
        EXPECT_EQ(shell.app->NumberFormat(), c.format);
    }
    // The same value again leaves everything else alone.
    shell.app->SetNumberFormat("kept");
    // The loop ended with orvdDecimal2, so this call changes nothing. If the setter rebuilt the
    // format all the same, "#0.00" would replace "kept".
    options.SetDecimals(orvdDecimal2);
    EXPECT_EQ(shell.app->NumberFormat(), "kept");
}

// A number outside its range reads as the default, and the designer is told which setting of
// which file holds what.
TEST(OptionsTest, NumbersOutsideTheirRangesAreNamedAndReadAsTheDefault) {
    struct Case {
        Key key;
        const char* stored;
        std::function<std::int64_t(const Options&)> get;
        std::int64_t read;
        // The range as the message words it, or nullptr where the stored value is valid and no
        // message may come.
        const char* range;
    };
    const auto decimals = [](const Options& o) { return o.Decimals(); };
    const auto interval = [](const Options& o) { return o.GraphInterval(); };
    const auto encoding = [](const Options& o) { return o.EmailAttachmentEncoding(); };
    // The bad values lie just outside each range, except for one too large for 32 bits and one
    // that is no number. The good values are the ends of the ranges.
    const Case cases[] = {
        {{1, "Decimal Display"}, "-5", decimals, 2, "0 to 4"},
        {{1, "Decimal Display"}, "5", decimals, 2, "0 to 4"},
        {{1, "Decimal Display"}, "99999999999", decimals, 2, "0 to 4"},
        {{1, "Decimal Display"}, "two", decimals, 2, "0 to 4"},
        {{1, "Graph Interval"}, "0", interval, 1000, "1 to 2000"},
        {{1, "Graph Interval"}, "2001", interval, 1000, "1 to 2000"},
        {{10, "Attachment Encoding"}, "4", encoding, 0, "0 to 3"},
        // The ends of each range are taken.
        {{1, "Decimal Display"}, "0", decimals, 0, nullptr},
        {{1, "Decimal Display"}, "4", decimals, 4, nullptr},
        {{1, "Graph Interval"}, "1", interval, 1, nullptr},
        {{1, "Graph Interval"}, "2000", interval, 2000, nullptr},
        {{10, "Attachment Encoding"}, "3", encoding, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.key) + "=" + c.stored);
        std::vector<std::string> told;
        // The handler belongs to the class and not to one settings object, so it is set before the
        // store is read and stays in force until it is replaced.
        zemtra::ZemtraSettings::SetProblemHandler(
            [&](const std::string& message) { told.push_back(message); });
        ScratchSettings settings;
        settings->WriteText(c.key.section, c.key.key, c.stored);
        {
            Options options(*settings, SecretStore::Memory());
            EXPECT_EQ(c.get(options), c.read);
        }
        // The handler refers to this round's told, so it has to be taken out before the vector
        // goes out of scope.
        zemtra::ZemtraSettings::SetProblemHandler({});
        if (c.range == nullptr) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        // Exactly one message: neither the getter nor the end of the run may report the same value
        // again. The assertion also guards the access to told[0].
        ASSERT_EQ(told.size(), 1u);
        // For a stored "2001" the text names "Graph Interval", section 1, the file, the range 1 to
        // 2000 and the default 1000.
        EXPECT_EQ(told[0], "The setting \"" + std::string(c.key.key) + "\" in section " +
                               std::to_string(c.key.section) + " of \"" +
                               settings->File().string() + "\" holds \"" + c.stored +
                               "\", which is not a whole number from " + c.range +
                               ". The default " + std::to_string(c.read) +
                               " is used until it is corrected.");
        // The user's text stays in the file until the user changes the setting.
        EXPECT_EQ(settings.Raw(c.key.section, c.key.key), c.stored);
    }
}

// A hand-edited file's blanks after a value are layout: the values are taken, and the lines of
// values the run did not change stay as the user wrote them.
TEST(OptionsTest, BlanksAfterHandEditedValuesAreTakenAndKeptOnDisk) {
    ScratchSettings settings;
    // Written past the settings class and in binary mode, so that the blanks and the tab reach the
    // file exactly as given.
    std::ofstream(settings->File(), std::ios::binary)
        << "[1]\nDecimal Display = 3 \nAutoSave=1 \nGraph Interval=\t500\t\n";
    {
        Options options(*settings, SecretStore::Memory());
        EXPECT_EQ(options.Decimals(), 3);
        EXPECT_TRUE(options.AutoSave());
        EXPECT_EQ(options.GraphInterval(), 500);
    }
    std::ifstream in(settings->File(), std::ios::binary);
    std::string after;
    // The file holds no NUL character, so reading up to one takes in the whole file at once.
    std::getline(in, after, '\0');
    // A result of 0 from rfind with start 0 means that the file still begins with these lines,
    // trailing blank included.
    EXPECT_EQ(after.rfind("[1]\nDecimal Display = 3 \n", 0), 0u) << after;
    EXPECT_NE(after.find("\nGraph Interval=\t500\t\n"), std::string::npos) << after;
    // AutoSave was on as 1, and this line is the one that changes, to the -1 used for switches
    // that are on.
    EXPECT_EQ(settings->ReadNumber(1, "AutoSave", 0), -1);  // a switch that is on, as always
}

// The same link from decimals to format as above, but from the stored text alone and without any
// setter. "-1" is outside 0 to 4, so the default of 2 decimals gives "#0.00".
TEST(OptionsTest, DecimalsReadFromTheStoreGiveTheNumberFormat) {
    struct Case {
        const char* stored;
        const char* format;
    };
    for (auto c : {Case{"0", "#0."}, Case{"4", "#0.0000"}, Case{"-1", "#0.00"}}) {
        ShellFixture shell;
        shell.settings->WriteText(1, "Decimal Display", c.stored);
        shell.Start();
        EXPECT_EQ(shell.app->NumberFormat(), c.format) << c.stored;
    }
}

// A store that can't be used must stop neither the start nor the end of the program: the defaults
// are read and the values are dropped without an exception.
TEST(OptionsTest, WritesThatFailAtTheEndAreSkippedQuietly) {
    ScratchSettings scratch;
    // Writing a value makes the scratch file exist, so that the path built from it below leads
    // through a regular file.
    scratch->WriteText(1, "Blocker", "x");
    // A settings file below a regular file can be neither read nor written.
    zemtra::ZemtraSettings broken(scratch->File() / "orvane.ini");
    auto options = std::make_unique<Options>(broken, SecretStore::Memory());
    EXPECT_EQ(options->HotKey(), 67);
    // Resetting runs the destructor and with it the writes. An exception that leaves a destructor
    // normally ends the process, so a failed write has to be absorbed inside Options.
    EXPECT_NO_THROW(options.reset());
}

// While the main window is hidden, the setters just hold their values; once it is shown, the same
// calls are passed on to it.
TEST(OptionsTest, MainWindowPreferencesReachItOnlyWhileItIsShown) {
    ShellFixture shell;
    shell.Start();
    Options& options = shell.app->Options();
    auto touchAll = [&] {
        options.SetAutoSave(true);
        options.SetStatusbar(false);
        options.SetInsertMode(false);
        options.SetHotKey(0x70, 1);
    };
    // First round, with the window still hidden: the values are taken but no call is logged.
    touchAll();
    EXPECT_TRUE(shell.log.empty());
    EXPECT_EQ(options.HotKey(), 0x70);
    EXPECT_EQ(options.HotKeyModifier(), 1);

    shell.ShowMain();
    // These are the values already held from the first round, and the window is told all the same.
    // Unlike the branch sheet preferences, these setters don't skip an unchanged value.
    touchAll();
    EXPECT_EQ(shell.log,
              (prefs_test::CallLog{"Main.SetAutoSaveEnabled 1", "Main.SetStatusBarVisible 0",
                                   "Main.InsertModeDisplay 0", "Main.UpdateForOptions",
                                   "Main.SetHotKey"}));
}

// These setters compare with the held value first, and their calls go to the branch sheets whether
// or not the main window is shown.
TEST(OptionsTest, BranchSheetPreferencesRefreshOnlyOnChangeEvenWithTheMainWindowHidden) {
    ShellFixture shell;
    shell.Start();
    Options& options = shell.app->Options();
    auto project = shell.app->ActiveProject();
    auto first = project->Branches()->Add();
    project->Branches()->Add();  // no window open for it
    auto third = project->Branches()->Add();
    shell.forms.branches->Open(first);
    shell.forms.branches->Open(third);
    // Start and the opening of the sheets may leave entries of their own, which must not be
    // counted below.
    shell.log.clear();

    // All four calls repeat the defaults, so none of them may cause a redraw.
    options.SetBranchShowComments(true);  // unchanged
    options.SetBranchShowIcons(true);
    options.SetTapsShowPortLevels(true);
    options.SetPathSeparator(":");
    EXPECT_TRUE(shell.log.empty());

    // In the order of the calls: comments resize the sheets, icons and port levels each refresh
    // them, and the path separator updates the references of each open sheet. The second branch
    // has no window and so gets no call.
    options.SetBranchShowComments(false);
    options.SetBranchShowIcons(false);
    options.SetTapsShowPortLevels(false);
    options.SetPathSeparator(";");
    EXPECT_EQ(shell.log,
              (prefs_test::CallLog{"Branches.ResizeAllBranches", "Branches.RefreshAllBranches",
                                   "Branches.RefreshAllBranches",
                                   "Branch " + first->Name() + ".UpdateBranchReference",
                                   "Branch " + third->Name() + ".UpdateBranchReference"}));

    // The five entries above are not cleared here, yet the list expected next holds just the calls
    // of the following setter. The test therefore relies on ShowMain leaving the log empty.
    shell.ShowMain();
    options.SetBranchShowComments(true);
    EXPECT_EQ(shell.log,
              (prefs_test::CallLog{"Branches.ResizeAllBranches", "Main.UpdateForOptions"}));
}

// Graph and overview preferences are held while the windows are hidden, and reach them once they
// are flagged visible.
TEST(OptionsTest, ToolWindowPreferencesReachOnlyShownToolWindows) {
    ShellFixture shell;
    // Both windows are stored as hidden before Start, so that showing the main window does not
    // bring them up as well.
    shell.settings->WriteNumber(1, "Graph", 0);
    shell.settings->WriteNumber(1, "Overview", 0);
    shell.Start();
    Options& options = shell.app->Options();
    shell.ShowMain();
    options.SetGraph3D(true);
    options.SetGraphLegend(false);
    options.SetOverviewShowIcons(false);
    EXPECT_TRUE(shell.log.empty());

    // From here on the setters find both windows visible.
    shell.app->AppWindows().Item(orvdAppWindowGraph).SetVisibleFlag(true);
    shell.app->AppWindows().Item(orvdAppWindowOverview).SetVisibleFlag(true);
    // Graph3D is already true from above and still reaches the graph, so this setter does not
    // compare first. True is passed as chart type 2 and false as 3.
    options.SetGraph3D(true);
    options.SetGraph3D(false);
    options.SetGraphLegend(true);
    options.SetOverviewShowIcons(true);
    EXPECT_EQ(shell.log, (prefs_test::CallLog{"Graph.SetChartType 2", "Graph.SetChartType 3",
                                              "Graph.SetShowLegend 1", "Overview.SetIcons 1"}));
}

TEST(OptionsTest, BranchDefaultNameGoesToTheProject) {
    ShellFixture shell;
    shell.Start();
    shell.app->Options().SetBranchDefaultName("Trunk");
    EXPECT_EQ(shell.app->ActiveProject()->BranchDefaultName(), "Trunk");
}

// Sets LC_ALL for the length of a scope and then restores what was there. It changes the
// environment alone; the locale in force in the process changes only through setlocale.
class ScopedLocale {
  public:
    explicit ScopedLocale(const char* name) {
        // The text is copied, because the pointer from getenv may no longer hold after the setenv
        // that follows.
        if (const char* old = std::getenv("LC_ALL"))
            old_ = old;
        ::setenv("LC_ALL", name, 1);
    }
    ~ScopedLocale() {
        if (old_)
            ::setenv("LC_ALL", old_->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }

  private:
    // Empty when LC_ALL was not set at all. The destructor then removes the variable, which is not
    // the same as setting it to an empty text.
    std::optional<std::string> old_;
};

// The separator has to come from the locale named in the environment, and is the point where that
// locale is "C" or is not installed.
TEST(OptionsTest, DecimalSeparatorIsTheUsersAndThePointWithoutAnInstalledLocale) {
    struct Case {
        const char* locale;
        const char* separator;
    };
    for (auto c : {Case{"de_DE.UTF-8", ","}, Case{"C", "."}, Case{"xx_NOWHERE.UTF-8", "."}}) {
        ScopedLocale locale(c.locale);
        // setlocale returns null for a locale that the machine lacks. Without German data the
        // comma can't be expected, so that case is passed over instead of failing.
        if (std::string(c.separator) == "," && !std::setlocale(LC_NUMERIC, c.locale)) {
            std::printf("de_DE.UTF-8 is not installed; its case is skipped\n");
            continue;
        }
        // The probe above may have switched the process to the German locale. Going back to "C"
        // makes sure that Options finds the comma through the environment and not through a locale
        // left in force.
        std::setlocale(LC_NUMERIC, "C");
        // No case expects "?", so a constructor that left the separator alone would be noticed.
        MainProgram::DecimalSeparator = "?";
        ScratchSettings settings;
        Options options(*settings, SecretStore::Memory());
        EXPECT_EQ(MainProgram::DecimalSeparator, c.separator) << c.locale;
    }
    // The separator is static and outlives the test, so the point is put back for the tests that
    // follow.
    MainProgram::DecimalSeparator = ".";
}

// Gives the whole log as one text, or an empty text if the file can't be read. ORVANE_LOG_FILE has
// to be set before the call, as its value goes straight to the stream.
std::string logText() {
    std::ifstream in(std::getenv("ORVANE_LOG_FILE"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A password found in the settings file is deleted and not taken over: the getter gives an empty
// text until a new one is set. The new one goes to the secret store and never to the file.
TEST(OptionsTest, PasswordLeftInTheSettingsFileIsRemovedAndNeverWrittenThere) {
    ScratchSettings settings;
    settings->WriteText(10, "POP Password", "enciphered-by-an-old-version");
    auto secrets = SecretStore::Memory();
    {
        Options options(*settings, secrets);
        // Checked while Options still lives, which shows that the removal belongs to loading and
        // does not wait for the end of the run.
        EXPECT_EQ(settings.Raw(10, "POP Password"), "<absent>");
        EXPECT_EQ(options.EmailPOPPassword(), "");
        options.SetEmailPOPPassword("s3cret");
    }
    EXPECT_EQ(settings.Raw(10, "POP Password"), "<absent>");
    EXPECT_NE(logText().find("The mail password was removed from the settings file"),
              std::string::npos);
    EXPECT_EQ(secrets->Lookup(Options::kPopPasswordSecret), "s3cret");

    // The new Options gets the same secret store, the one place from which the password can come
    // back.
    Options again(*settings, secrets);
    EXPECT_EQ(again.EmailPOPPassword(), "s3cret");
}

// An empty password removes the entry instead of storing an empty text, so the lookup gives
// nullopt and not "".
TEST(OptionsTest, ClearingThePasswordClearsTheKeyringEntry) {
    ScratchSettings settings;
    auto secrets = SecretStore::Memory();
    secrets->Store(Options::kPopPasswordSecret, "old");
    {
        Options options(*settings, secrets);
        EXPECT_EQ(options.EmailPOPPassword(), "old");
        options.SetEmailPOPPassword("");
    }
    EXPECT_EQ(secrets->Lookup(Options::kPopPasswordSecret), std::nullopt);
    Options again(*settings, secrets);
    EXPECT_EQ(again.EmailPOPPassword(), "");
}

}  // namespace
}  // namespace orvdesk
