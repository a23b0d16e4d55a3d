/*
 * Checks that a design read back from disk gives the project the values, events and log entries it
 * should. A test gets its file in one of two ways: the project saves it, sometimes with SQL run
 * over it afterwards through build(), or build() makes it from kOldTables and oldSettings() to
 * look like a file of an older version. The test then loads it, whole with Load or for its
 * settings alone with LoadSettings, and compares the model. Log tails and event recorders are
 * created just before the load under test, so that what the preparation logged or raised stays out
 * of the expected lists.
 */
#include <fstream>
#include <sstream>

#include <storage/DesignSchema.h>
#include <storage/SingleColumn.h>

#include "DesignFileFixture.h"
#include "EventRecorder.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using Texts = std::vector<std::string>;

// The tables of a file of the oldest versions: only the columns those versions wrote.
const char* const kOldTables = R"(
    CREATE TABLE Design (DesignVersion Text, NextBranchKey Text, NextItemKey Text,
                         DesignName Text);
    CREATE TABLE CadItem (CadItemName Text, ToSend Text, ToScript Text, Native Boolean,
                          UseWithType01 Boolean, UseWithType02 Boolean, UseWithType03 Boolean,
                          UseWithType04 Boolean, UseWithType05 Boolean, UseWithType06 Boolean,
                          UseWithType07 Boolean);
    CREATE TABLE Device (DeviceName Text);
    CREATE TABLE Branch (BranchKey Text);
    CREATE TABLE BranchItem (ItemKey Text, BranchKey Text, ItemNum Long);
)";

// A Settings table with the columns every version wrote, plus `extra` columns.
std::string oldSettings(const std::string& extra) {
    // The INSERT below names no columns, so `columns` and `values` must stay in step: a column
    // added to one needs its value at the same place in the other. These seven columns take the
    // seven values that follow, LineEQTriggerTilt for example the 2.5.
    std::string columns =
        "DisplayPowering Boolean, LineEQForwardFreqHigh Integer, LineEQForwardFreqLow Integer, "
        "LineEQKeyinCode Long, LineEQTriggerTilt Single, OptimizeFrequency Integer, "
        "PowerInserterKeyinCode Long";
    std::string values = "1, 0, 0, 0, 2.5, 1, 0";
    // Adds nine columns and nine values for each of the five frequencies. For f = 3 that is
    // Frequency03 = 350, with FrequencyForward03 = 0, since just the first three run forward; a
    // load that mixes up two frequencies therefore shows in the checks.
    for (int f = 0; f < 5; ++f) {
        const std::string n = "0" + std::to_string(f);
        columns += ", Frequency" + n + " Long, DesignWithFrequency" + n +
                   " Boolean, DisplayFrequency" + n + " Boolean, FrequencyForward" + n +
                   " Boolean, TapMaxLevel" + n + " Single, TapMinLevel" + n +
                   " Single, StartLevelDefault" + n + " Single, TapAllow" + n +
                   " Single, TapMargin" + n + " Single";
        values += ", " + std::to_string(50 + 100 * f) + ", 1, 0, " + (f < 3 ? "1" : "0") +
                  ", 14, 8, 40.25, 1, 0.5";
    }
    // The five extra values are fixed, so a non-empty `extra` must declare exactly five columns,
    // in the order oldFile() uses: level unit 2, measure unit 3, label 'Lbl', calculate 'False',
    // tap select 9. With another number of columns SQLite refuses the INSERT.
    return "CREATE TABLE Settings (" + columns + extra + "); INSERT INTO Settings VALUES (" +
           values + std::string(extra.empty() ? "" : ", 2, 3, 'Lbl', 'False', 9") + ");";
}

// Adds to the shared fixture a builder for files of older versions and a short form of the log.
// Comparing sourcesOf() with a whole list checks the number and order of the entries too, and
// comparing it with an empty list says that nothing was logged.
class DesignDBLoadTest : public testing::DesignFileFixture {
  protected:
    // A design file of an older version: its version text and its Settings record.
    std::string oldFile(const std::string& version, bool withNewerColumns) {
        // The name is the same on each call, and build() adds to a file that is already there, so
        // a test that calls this in a loop has to remove the file between passes or CREATE TABLE
        // fails.
        const std::string file = path("old.dsgn");
        build(file, std::string(kOldTables) + "INSERT INTO Design VALUES ('" + version +
                        "', 'BR0000000007', 'IT0000000009', 'Old plan');" +
                        oldSettings(withNewerColumns
                                        ? ", LevelUnit Integer, MeasureUnit Integer, "
                                          "FrequencyLabel00 Text, CalculateFrequency00 Text, "
                                          "TapSelect1 Integer"
                                        : ""));
        return file;
    }

    // Keeps the entries in the order they were logged, one source per entry, with repeats left in.
    static Texts sourcesOf(const testing::LogTail& log) {
        Texts sources;
        for (const auto& entry : log.NewEntries()) {
            sources.push_back(entry.source);
        }
        return sources;
    }
};

// Sets values of many kinds at differing indexes, then expects each back at its own place. Raw
// currency values count ten-thousandths, so -25000 is -2.5.
TEST_F(DesignDBLoadTest, AWholeLoadBringsBackWhatWasSaved) {
    project->SetName("Riverside");
    project->SetProjectCode("P-7");
    auto settings = project->Settings();
    settings->SetTapMaxLevel(2, Currency::FromRaw(123456));
    settings->SetStartLevelDefault(4, Currency::FromRaw(-25000));
    settings->SetTapSelect(9, 16);
    settings->SetLevelUnits(orvdLevelUnitsdBuV);
    settings->SetMeasureUnits(orvdMeasureUnitsMeters);
    settings->SetOptimizeFrequency(3);
    project->Frequencies()->Item(1)->SetLabel("Low");
    project->Frequencies()->Item(1)->SetMHz(55);
    project->Frequencies()->Item(4)->SetCalculate(false);
    project->Frequencies()->Item(3)->SetForward(false);
    auto symbol = project->CadItems()->Item("LE");
    symbol->SetToSend("send me");
    symbol->SetUseWithType(static_cast<orvdDeviceTypeEnum>(3), true);
    const std::string file = path("plan.dsgn");
    project->Save(file);

    // Name and code are overwritten before the clear, so the checks below pass only if the load
    // supplies them, whatever Clear itself resets.
    project->SetName("Other");
    project->SetProjectCode("");
    project->Clear();
    project->Load(file);

    EXPECT_EQ(project->Name(), "Riverside");
    EXPECT_EQ(project->ProjectCode(), "P-7");
    EXPECT_EQ(project->File(), file);
    EXPECT_FALSE(project->Dirty());
    EXPECT_EQ(project->FileVersion(), "2.05.0207");
    // Fetched again, so that the checks read the settings the project holds after the load,
    // whether or not that is the object from before.
    settings = project->Settings();
    // 12.3456 goes through single precision and comes back to four decimals.
    EXPECT_EQ(settings->TapMaxLevel(2), Currency::FromRaw(123456));
    EXPECT_EQ(settings->StartLevelDefault(4), Currency::FromRaw(-25000));
    EXPECT_EQ(settings->TapSelect(9), 16);
    EXPECT_EQ(settings->LevelUnits(), orvdLevelUnitsdBuV);
    EXPECT_EQ(settings->MeasureUnits(), orvdMeasureUnitsMeters);
    EXPECT_EQ(settings->OptimizeFrequency(), 3);
    EXPECT_EQ(project->Frequencies()->Item(1)->Label(), "Low");
    EXPECT_EQ(project->Frequencies()->Item(1)->MHz(), 55);
    EXPECT_FALSE(project->Frequencies()->Item(4)->Calculate());
    // Item 3 lost its forward flag and item 4 its calculate flag. Checking both flags of item 3
    // shows that the two are stored apart and that neither slips to a neighbouring frequency.
    EXPECT_TRUE(project->Frequencies()->Item(3)->Calculate());
    EXPECT_FALSE(project->Frequencies()->Item(3)->Forward());
    symbol = project->CadItems()->Item("LE");
    EXPECT_EQ(symbol->ToSend(), "send me");
    EXPECT_TRUE(symbol->UseWithType(static_cast<orvdDeviceTypeEnum>(3)));
}

// The designer's own symbols travel with the file, and so does the choice of the devices drawn
// with them; a file this library wrote, empty labels included, loads without a log entry.

// The single-precision columns of levels give back what SingleColumnValue says, which is where the
// dialogs learn what a design can keep: every value below 1024, and above it only some.
TEST_F(DesignDBLoadTest, LevelsComeBackFromTheirSingleColumnsAsSingleColumnValueSays) {
    // `raw` is the level set and `back` the level expected after a round trip, both in
    // ten-thousandths. A float has 24 significant bits. Just below 1024 its steps are about
    // 0.00006, so rounding to four decimals finds the value again; from 1024 on they are about
    // 0.00012, and neighbours start to merge. Near 10000 a step is about 0.001, so 9999.9999 lands
    // on 10000, while 9999.999 lies close enough to a step to survive.
    const struct {
        std::int64_t raw;
        std::int64_t back;
    } cases[] = {
        {99999999, 100000000},   // 9999.9999 comes back as 10000
        {99999990, 99999990},    // 9999.999 is kept
        {100000000, 100000000},  // 10000 is kept
        {12345678, 12345677},    // 1234.5678 loses a ten-thousandth
        {-12345678, -12345677},
        {12345677, 12345677},
        {10239999, 10239999},    // below 1024 every value is kept
        {-1234567, -1234567},
    };
    // Added once for all cases: each pass saves the branch with the design and loads it back, so
    // item 1 is there for the next pass.
    project->Branches()->Add();
    for (const auto& c : cases) {
        const Currency level = Currency::FromRaw(c.raw);
        SCOPED_TRACE(level.ToString());
        EXPECT_EQ(SingleColumnValue(level), Currency::FromRaw(c.back));
        // The table needs no third column: a value is held exactly when it comes back unchanged.
        EXPECT_EQ(SingleColumnHolds(level), c.raw == c.back);
        // The same level goes into the settings and into a branch record, so both ways through the
        // file are held to the rounding SingleColumnValue promises.
        project->Settings()->SetStartLevelDefault(1, level);
        project->Branches()->Item(1)->SetBranchInput(2, level);
        const std::string file = path("levels.dsgn");
        project->Save(file);
        project->Clear();
        project->Load(file);
        EXPECT_EQ(project->Settings()->StartLevelDefault(1), Currency::FromRaw(c.back));
        EXPECT_EQ(project->Branches()->Item(1)->BranchInput(2), Currency::FromRaw(c.back));
    }
}
// The symbol is saved along with a device that refers to it, so the load has to restore the
// reference as well as the two records.
TEST_F(DesignDBLoadTest, UserSymbolsComeBackWithTheirDevicesAndWithoutLogEntries) {
    const auto symbol = project->CadItems()->Add("Pole Mount");
    symbol->SetToSend("pole");
    symbol->SetUseWithType(orvdDeviceTypeActive, true);
    const auto amp = project->Devices()->Add("Amp", orvdDeviceTypeActive);
    amp->SetCadItem(symbol);
    // A blank label is put in the file on purpose: it must come back as an empty text and add
    // nothing to the log.
    project->Frequencies()->Item(2)->SetLabel("");
    const std::string file = path("symbols.dsgn");
    project->Save(file);

    project->Clear();
    const testing::LogTail log;
    project->Load(file);
    const auto loaded = project->CadItems()->Item("Pole Mount");
    EXPECT_EQ(loaded->ToSend(), "pole");
    EXPECT_TRUE(loaded->UseWithType(orvdDeviceTypeActive));
    // Stops the test if the device came back without a symbol. The comparison after it is between
    // the two references: the device must point to the symbol in the project's collection, not to
    // a second one of the same name.
    ASSERT_TRUE(project->Devices()->Item("Amp")->CadItem());
    EXPECT_EQ(project->Devices()->Item("Amp")->CadItem(), loaded);
    EXPECT_EQ(project->Frequencies()->Item(2)->Label(), "");
    EXPECT_EQ(sourcesOf(log), Texts{});
}

// Fixes the first two and last four events of a whole load, and only the relative order of those
// in between, since the number of progress steps depends on how many records the file holds.
TEST_F(DesignDBLoadTest, AWholeLoadReportsItsProgressToTheEnd) {
    const std::string file = path("plan.dsgn");
    project->Save(file);
    testing::EventRecorder recorder(project);
    project->Load(file);
    const Texts events = recorder.Texts();
    // Guards the fixed indexes and the `end() - 4` below, which would run outside a shorter list.
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events[0], "StatusBar(True)");
    EXPECT_EQ(events[1], "ProjectPreLoad(" + file + ")");
    EXPECT_NE(std::find(events.begin(), events.end(), "ProjectClear"), events.end());
    // Gives the index of the first match, or the list's size if there is none. A missing event
    // therefore still fails a check: without StatusUpdate(13) the first comparison passes, but the
    // second finds its left side at the size and fails.
    const auto position = [&](const std::string& text) {
        return std::find(events.begin(), events.end(), text) - events.begin();
    };
    EXPECT_LT(position("StatusProgressUpdate(100)"), position("StatusUpdate(13)"));
    EXPECT_LT(position("StatusUpdate(13)"), position("StatusUpdate(10)"));
    // The order differs from a save's: here ProjectLoad is raised before the status bar closes and
    // StatusUpdate(0) comes last, whereas a save ends with ProjectSave.
    EXPECT_EQ(Texts(events.end() - 4, events.end()),
              (Texts{"StatusUpdate(10)", "ProjectLoad(" + file + ")", "StatusBar(False)",
                     "StatusUpdate(0)"}));
}

// Covers both ways of reading, Load and LoadSettings, with one comparison of the file's bytes
// before and after.
TEST_F(DesignDBLoadTest, TheLoadNeverChangesTheFile) {
    const std::string file = path("plan.dsgn");
    project->Save(file);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream before;
    before << in.rdbuf();
    project->Load(file);
    project->LoadSettings(file);
    std::ifstream again(file, std::ios::binary);
    std::ostringstream after;
    after << again.rdbuf();
    EXPECT_EQ(before.str(), after.str());
    // The bytes alone would not show a journal or temporary file left beside the design; the
    // folder listing does.
    EXPECT_EQ(folderEntries(), Texts{"plan.dsgn"});
}

TEST_F(DesignDBLoadTest, TheOldestFilesTakeLabelsFromTheFrequenciesAndCalculateEverything) {
    // `false` leaves the newer columns out altogether, so labels, calculate flags and tap selects
    // must come from fallbacks. Each label becomes the frequency's number as text: "50", "150" and
    // so on up to "450".
    const std::string file = oldFile("2.4 beta 6", false);
    testing::LogTail log;
    project->Load(file);
    EXPECT_EQ(project->Name(), "Old plan");
    EXPECT_EQ(project->FileVersion(), "2.4 beta 6");
    for (int f = 0; f < 5; ++f) {
        const auto frequency = project->Frequencies()->Item(f);
        EXPECT_EQ(frequency->MHz(), 50 + 100 * f);
        EXPECT_EQ(frequency->Label(), std::to_string(50 + 100 * f));
        EXPECT_TRUE(frequency->Calculate());
        EXPECT_EQ(frequency->Forward(), f < 3);
    }
    // The stored 40.25 and 2.5 in ten-thousandths. Tap select 1 has no column here and keeps its
    // default, which equals its own index.
    EXPECT_EQ(project->Settings()->StartLevelDefault(0), Currency::FromRaw(402500));
    EXPECT_EQ(project->Settings()->LineEQTriggerTilt(), Currency::FromRaw(25000));
    EXPECT_EQ(project->Settings()->TapSelect(1), 1);
    // The columns these versions lack are not missed: nothing reaches the log.
    EXPECT_EQ(sourcesOf(log), Texts{});
}

// Each version gate of the settings and symbols, on the columns a newer file would hold.
TEST_F(DesignDBLoadTest, VersionGatesChooseWhichColumnsAreRead) {
    // One row gives a version and what the load must do with it. The rows stand in order of age,
    // not of text: "2.4 beta 7" comes before "2.05.0000", although a plain string comparison puts
    // it after. Neighbouring rows bracket each gate: labels are read from beta 7, units from
    // 2.05.0001, tap selects from 2.05.0200. For the calculate column the rows show only that
    // reading starts after 2.05.0001 and no later than 2.05.0100.
    struct Case {
        const char* version;
        bool unitsRead;
        bool labelRead;
        bool calculateRead;
        bool tapSelectRead;
        bool tapTypesMerged;
    };
    const Case cases[] = {
        {"2.4 beta 6", false, false, false, false, true},
        {"2.4 beta 7", false, true, false, false, true},
        {"2.05.0000", false, true, false, false, true},
        {"2.05.0001", true, true, false, false, true},
        {"2.05.0100", true, true, true, false, true},
        {"2.05.0199", true, true, true, false, true},
        {"2.05.0200", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // `true` puts all newer columns into the file whatever its version, so a default found
        // after the load is the work of the gate and not of a missing column.
        const std::string file = oldFile(c.version, true);
        // Type 4 is left out and so is NULL. If it is set after the load, that comes from the
        // merging done for versions before 2.05.0200 and not from the file.
        build(file,
              "INSERT INTO CadItem (CadItemName, UseWithType01, UseWithType05) "
              "VALUES ('LE', 1, 1)");
        project->Load(file);
        const auto settings = project->Settings();
        // The file holds values that differ from the defaults, here 2 and 3 for the units, so each
        // check can tell a column that was read from one that was passed over.
        EXPECT_EQ(settings->LevelUnits(), c.unitsRead ? orvdLevelUnitsdBuV : orvdLevelUnitsdBmV);
        EXPECT_EQ(settings->MeasureUnits(),
                  c.unitsRead ? orvdMeasureUnitsDecimeters : orvdMeasureUnitsFeet);
        const auto first = project->Frequencies()->Item(0);
        EXPECT_EQ(first->Label(), c.labelRead ? "Lbl" : "50");
        // The column says 'False' and the default is true, hence the negation: calculation is off
        // only where the column is read.
        EXPECT_EQ(first->Calculate(), !c.calculateRead);
        EXPECT_EQ(settings->TapSelect(1), c.tapSelectRead ? 9 : 1);
        const auto symbol = project->CadItems()->Item("LE");
        EXPECT_TRUE(symbol->UseWithType(static_cast<orvdDeviceTypeEnum>(5)));
        EXPECT_EQ(symbol->UseWithType(static_cast<orvdDeviceTypeEnum>(4)), c.tapTypesMerged);
        // The next pass builds its tables under the same name.
        std::filesystem::remove(file);
    }
}

// Adds six rows with SQL, since they are no symbols of the model, and checks that the load passes
// over them while still counting them as progress.
TEST_F(DesignDBLoadTest, TheCableKindRowsChangeNoSymbolButCountTheirSteps) {
    const std::string file = path("plan.dsgn");
    // Gives each label column a text, so that the log check at the end depends on the added rows
    // alone.
    for (int f = 0; f < 5; ++f) {
        project->Frequencies()->Item(f)->SetLabel("F" + std::to_string(f));
    }
    project->Save(file);
    build(file,
          "INSERT INTO CadItem (CadItemName, ToSend) VALUES ('Aerial', 'x'), ('Guy', 'x'), "
          "('Strand', 'x'), ('Reference', 'x'), ('Underground', 'x'), ('Conduit', 'x')");
    // Counted before the load; the same count afterwards shows that none of the six rows became a
    // symbol.
    const long symbols = project->CadItems()->Count();
    testing::EventRecorder recorder(project);
    testing::LogTail log;
    project->Load(file);
    Texts progress;
    for (const auto& text : recorder.Texts()) {
        // Matches only at position 0, so this is a test for the beginning of the text.
        if (text.rfind("StatusProgressUpdate", 0) == 0) {
            progress.push_back(text);
        }
    }
    // The project record, each symbol and the six rows.
    EXPECT_EQ(progress.size(), static_cast<std::size_t>(1 + symbols + 6));
    // Reaching 100 at the last step means that the total was worked out with the six rows
    // included.
    EXPECT_EQ(progress.back(), "StatusProgressUpdate(100)");
    EXPECT_EQ(project->CadItems()->Count(), symbols);
    EXPECT_EQ(sourcesOf(log), Texts{});
}

// Values that would index the model's fixed tables are refused one by one; the rest loads.
TEST_F(DesignDBLoadTest, OutOfRangeSettingsAreLoggedAndSkipped) {
    const std::string file = path("plan.dsgn");
    // The project still holds this unit when the load starts, yet dBmV is expected afterwards: a
    // refused value leaves the default, not what the project had before.
    project->Settings()->SetLevelUnits(orvdLevelUnitsdBuV);
    for (int f = 0; f < 5; ++f) {
        // Empty labels are stored as Null, which the reader logs; these tests look past them.
        project->Frequencies()->Item(f)->SetLabel("F" + std::to_string(f));
    }
    project->Save(file);
    // Six of these values must not reach the model: some lie outside their range, 70000 does not
    // fit a 16-bit integer, and 'many' is no number. Frequency00 = 860 is the good one and shows
    // that the rest of the record is still read.
    build(file,
          "UPDATE Settings SET LevelUnit = 0, MeasureUnit = 77, OptimizeFrequency = 9, "
          "TapSelect5 = 500, TapSelect6 = 'many', LineEQForwardFreqHigh = 70000, "
          "Frequency00 = 860");
    testing::LogTail log;
    project->Load(file);
    const auto settings = project->Settings();
    EXPECT_EQ(settings->LevelUnits(), orvdLevelUnitsdBmV);
    EXPECT_EQ(settings->MeasureUnits(), orvdMeasureUnitsFeet);
    EXPECT_EQ(settings->OptimizeFrequency(), 0);
    // A tap select that is refused falls back to its own index, 5 for number 5 and 6 for number 6.
    EXPECT_EQ(settings->TapSelect(5), 5);
    EXPECT_EQ(settings->TapSelect(6), 6);
    EXPECT_EQ(settings->LineEQForwardFreqHigh(), 0);
    EXPECT_EQ(project->Frequencies()->Item(0)->MHz(), 860);
    std::vector<std::uint32_t> numbers;
    for (const auto& entry : log.NewEntries()) {
        if (entry.source == "Brannoc.DesignDB.LoadSettingsDB") {
            numbers.push_back(entry.number);
            if (entry.number == 0x80041C0D) {
                EXPECT_EQ(entry.description, "Invalid property value (2 times)");
            }
        }
    }
    // The six values give four entries because one entry carries a repeat count in its text. The
    // comparison covers the order as well.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{6, 380, 0x80041C0D, 13}));
}

// Three kinds of unusable file: plain text, a database that lacks some of the design's tables, and
// a valid database with none of them. All must be recognised before the project is cleared, which
// the name and the 550 MHz set below make visible.
TEST_F(DesignDBLoadTest, AFileThatIsNoDesignFileFailsWithoutTouchingTheProject) {
    const std::string text = path("notes.dsgn");
    std::ofstream(text) << std::string(4096, 'x');
    const std::string partial = path("partial.dsgn");
    build(partial, std::string(kOldTables) + "DROP TABLE Device;");
    const std::string blob = path("blob.dsgn");
    build(blob, "CREATE TABLE x (y)");

    project->SetName("Kept");
    project->Frequencies()->Item(0)->SetMHz(550);
    for (const std::string& file : {text, partial, blob}) {
        SCOPED_TRACE(file);
        testing::LogTail log;
        expectError([&] { project->Load(file); }, 0x80041C16, "Brannoc.Project.Load");
        EXPECT_EQ(project->Name(), "Kept");
        EXPECT_EQ(project->Frequencies()->Item(0)->MHz(), 550);
        const Texts sources = sourcesOf(log);
        // The list may be longer for one kind of file than for another, so just its last source is
        // compared; the assertion keeps back() from being called on an empty list.
        ASSERT_FALSE(sources.empty());
        EXPECT_EQ(sources.back(), "Brannoc.DesignDB.LoadDB");
        // LoadSettings fails with the same number as Load but reports itself as the source.
        expectError([&] { project->LoadSettings(file); }, 0x80041C16,
                    "Brannoc.Project.LoadSettings");
    }
}

// A failure after the project was cleared clears it again: never a half-read design.
TEST_F(DesignDBLoadTest, AFailedProjectRecordLeavesAnEmptyProject) {
    // All the tables are there, so the load gets past the check that the previous test relies on.
    // The record leaves NextItemKey and DesignName NULL, and the load fails once the project has
    // already been cleared.
    const std::string file = path("broken.dsgn");
    build(file, std::string(kOldTables) + oldSettings("") +
                    "INSERT INTO Design (DesignVersion, NextBranchKey) "
                    "VALUES ('2.05.0207', 'BR0000000001')");
    project->Frequencies()->Item(0)->SetMHz(550);
    testing::LogTail log;
    expectError([&] { project->Load(file); }, 0x80041C16, "Brannoc.Project.Load");
    // Neither the 550 set above nor the 50 that the file's settings hold: both the old design and
    // whatever was read of the new one are gone.
    EXPECT_EQ(project->Frequencies()->Item(0)->MHz(), 0);
    EXPECT_EQ(sourcesOf(log), (Texts{"Brannoc.DesignDB.LoadMain", "Brannoc.DesignDB.LoadMain",
                                     "Brannoc.DesignDB.LoadDB", "Brannoc.DesignDB.LoadDB"}));
}

// The version column is dropped before the INSERT, so its three values fit the three columns that
// remain. The assumed version lies past every gate tested above while the file has none of the
// newer columns, and the load must succeed all the same.
TEST_F(DesignDBLoadTest, AFileWithoutAVersionColumnCountsAsTheOldestVersionedOne) {
    const std::string file = path("plain.dsgn");
    build(file, std::string(kOldTables) + oldSettings("") +
                    "ALTER TABLE Design DROP COLUMN DesignVersion;"
                    "INSERT INTO Design VALUES ('BR0000000001', 'IT0000000001', 'Plain');");
    project->Load(file);
    EXPECT_EQ(project->FileVersion(), "2.05.0201");
    EXPECT_EQ(project->Name(), "Plain");
}

// The project is cleared and renamed after the save, so the tap level can only come from the file,
// while the name must not.
TEST_F(DesignDBLoadTest, SettingsComeFromAnotherDesignFileAlone) {
    const std::string other = path("other.dsgn");
    project->Settings()->SetTapMinLevel(1, Currency::FromRaw(70000));
    project->SetName("Other");
    project->Save(other);
    project->Clear();
    project->SetName("Mine");
    testing::EventRecorder recorder(project);
    project->LoadSettings(other);
    EXPECT_EQ(project->Settings()->TapMinLevel(1), Currency::FromRaw(70000));
    EXPECT_EQ(project->Name(), "Mine");
    const Texts events = recorder.Texts();
    // No StatusBar(True) or ProjectPreLoad comes first here, as it does in a whole load; the
    // closing two events are the same.
    EXPECT_EQ(events.front(), "StatusUpdate(13)");
    EXPECT_EQ(Texts(events.end() - 2, events.end()),
              (Texts{"StatusBar(False)", "StatusUpdate(0)"}));
}

}  // namespace
}  // namespace brannoc
