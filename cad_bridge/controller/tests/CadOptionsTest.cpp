/*
 * Tests how the CAD options load from section 3 of the settings, refuse unusable values and write
 * themselves back, and how the map dialog's values pass to and from them. A CadOptions object
 * reads the settings when created and writes them when released, so tests fill the settings first,
 * use the options in an inner scope and read the stored text after it. The dialog tests pass box
 * texts as plain strings to LoadMapOptions and StoreMapOptions, so no window is needed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include "BridgeFolders.h"
#include "controller/CadOptions.h"
#include "controller/MapOptionsPresenter.h"

namespace welmar {
namespace {

class CadOptionsTest : public testing_support::BridgeFolders {};

TEST_F(CadOptionsTest, AnEmptySectionGivesTheDefaultsAndLogsTheMissingMenuFile) {
    CadOptions options;
    EXPECT_EQ(options.CadInterface(), 0);
    EXPECT_EQ(options.CadMenuPath(), Data("CADMenu.txt"));
    EXPECT_EQ(options.CadProgramPath(), "");
    EXPECT_EQ(options.ConduitWidth(), 4.0f);
    EXPECT_EQ(options.DistributionWidth(), 4.0f);
    EXPECT_EQ(options.FiberWidth(), 0.0f);
    EXPECT_EQ(options.MapScale(), 200.0f);
    EXPECT_EQ(options.MeasureUnits(), 0);
    EXPECT_EQ(options.PowerWidth(), 2.0f);
    EXPECT_EQ(options.RoadWidth(), 50.0f);
    EXPECT_EQ(options.StrandOffset(), 12.0f);
    EXPECT_EQ(options.MainWidth(), 8.0f);
    // A missing menu file is only logged: creation succeeds and the default path is kept.
    const auto logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].source, "Menu file \"" + Data("CADMenu.txt") + "\" does not exist.");
}

TEST_F(CadOptionsTest, StoredValuesAreReadAndEveryValueIsWrittenBackOnRelease) {
    zemtra::ZemtraSettings settings;
    // The file has to exist, or its absence would be logged and the empty-log check below would
    // fail.
    WriteFile(Data("Mine.txt"), "");
    settings.WriteNumber(3, "CAD Interface", 2);
    settings.WriteText(3, "Menu", Data("Mine.txt"));
    settings.WriteText(3, "Map Scale", "12.5");
    settings.WriteText(3, "Road Width", "40,5");  // written under a comma locale
    {
        // The scope matters: the write-back happens when this object is destroyed, and the checks
        // after the brace read its result.
        CadOptions options;
        EXPECT_EQ(options.CadInterface(), 2);
        EXPECT_EQ(options.CadMenuPath(), Data("Mine.txt"));
        EXPECT_EQ(options.MapScale(), 12.5f);
        EXPECT_EQ(options.RoadWidth(), 40.5f);
        options.SetFiberWidth(1.25f);
        options.SetMeasureUnits(3);
        options.SetPowerWidth(3.5f);
        EXPECT_TRUE(Logged().empty());
        // Nothing reaches the store before the options are released.
        EXPECT_EQ(settings.ReadText(3, "Fiber Width", "unset"), "unset");
    }
    EXPECT_EQ(settings.ReadText(3, "Fiber Width", ""), "1.25");
    // The fallback -9 lies outside the unit's range, so getting it would mean the key was not
    // written.
    EXPECT_EQ(settings.ReadNumber(3, "Measure Units", -9), 3);
    // The 3.5 set above is held, and so stored, as the even 4.
    EXPECT_EQ(settings.ReadNumber(3, "Power Limit Width", -9), 4);
    // Not set in this test: defaults are written back too.
    EXPECT_EQ(settings.ReadText(3, "Main Width", ""), "8");
    EXPECT_EQ(settings.ReadText(3, "CAD Program Path", "unset"), "");
}

// A hand-edited file's blanks after a value are layout, and the lines the user wrote stay as
// written when the options are written back unchanged.
TEST_F(CadOptionsTest, BlanksAfterHandEditedValuesAreLayoutAndTheLinesStay) {
    const zemtra::ZemtraSettings settings;
    const std::string lines = "Measure Units=1 \nMap Scale = 12.5\t\nCAD Interface= 2 \n";
    // Written as raw text rather than through the settings object, to control the blanks around
    // each value.
    WriteFile(settings.File().string(), "[3]\n" + lines);
    {
        CadOptions options;
        EXPECT_EQ(options.MeasureUnits(), 1);
        EXPECT_EQ(options.MapScale(), 12.5f);
        EXPECT_EQ(options.CadInterface(), 2);
    }
    // Binary mode leaves line ends untranslated, so the comparison is byte for byte. Only the
    // start has to match, because the release writes the other options to the file as well.
    std::ifstream in(settings.File(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text.rfind("[3]\n" + lines, 0), 0u) << text;
}

TEST_F(CadOptionsTest, PowerWidthIsAWholeNumberRoundedHalfToEven) {
    CadOptions options;
    // Ties go to the even neighbour: 2.5 to 2, 3.5 to 4, and -0.5, between -1 and 0, to 0. 2.6 is
    // no tie and goes to 3.
    const std::pair<float, float> cases[] = {{2.5f, 2}, {3.5f, 4}, {2.6f, 3}, {-0.5f, 0}};
    for (const auto& [given, held] : cases) {
        options.SetPowerWidth(given);
        EXPECT_EQ(options.PowerWidth(), held) << given;
    }
}

TEST_F(CadOptionsTest, AStoredValueThatCannotBeUsedFailsTheCreationNamingKeyAndFile) {
    // Error 13 is for text of the wrong form, 6 for a number too large and 380 for one that reads
    // well but is out of range. 1E39 is past the largest float, about 3.4E38. 99999999999 is past
    // a 32-bit integer and overflows for Power Limit Width too, although a float could hold its
    // magnitude.
    const struct {
        const char* key;
        const char* text;
        std::uint32_t number;
        const char* what;
        const char* why;
    } cases[] = {
        {"Strand Offset", "twelve", 13, "Type mismatch", "which is no number"},
        {"Map Scale", "1E39", 6, "Overflow", "a number too large"},
        {"Road Width", "-50", 380, "Invalid property value", "but it cannot be negative"},
        {"Power Limit Width", "-2", 380, "Invalid property value", "but it cannot be negative"},
        {"Power Limit Width", "99999999999", 6, "Overflow", "a number too large"},
        {"CAD Interface", "99999999999", 6, "Overflow", "a number too large"},
        {"CAD Interface", "-1", 380, "Invalid property value", "but it must be 0 to 4 or 99"},
        {"CAD Interface", "5", 380, "Invalid property value", "but it must be 0 to 4 or 99"},
        {"CAD Interface", "2.5", 13, "Type mismatch", "which is no whole number"},
        {"Measure Units", "99999999999", 6, "Overflow", "a number too large"},
        {"Measure Units", "-2", 380, "Invalid property value", "but it must be -1 to 4"},
        {"Measure Units", "5", 380, "Invalid property value", "but it must be -1 to 4"},
        {"Measure Units", "feet", 13, "Type mismatch", "which is no whole number"},
    };
    for (const auto& c : cases) {
        zemtra::ZemtraSettings settings;
        settings.WriteText(3, c.key, c.text);
        try {
            CadOptions options;
            // Unlike FAIL, this does not leave the test, so the key is still deleted below and the
            // remaining rows run.
            ADD_FAILURE() << c.key << " must fail";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), c.number) << c.key;
            EXPECT_EQ(e.Description(), std::string(c.what) + ": the setting \"" +
                                           std::string(c.key) + "\" in section 3 of \"" +
                                           settings.File().string() + "\" holds \"" + c.text +
                                           "\", " + c.why + ". Correct or delete it.");
        }
        // The rows share one settings file, so a bad value left behind could fail the next row's
        // creation under this row's key.
        settings.DeleteKey(3, c.key);
    }
}

// The ends of each whole-number range read as stored: -1 is the map dialog's "no unit chosen".
TEST_F(CadOptionsTest, WholeNumbersAtTheEndsOfTheirRangesAreTaken) {
    zemtra::ZemtraSettings settings;
    // 99 stands apart from the 0 to 4 range of interfaces, so it gets a pair of its own.
    for (const auto& [interface, unit] : {std::pair{99, -1}, std::pair{4, 4}, std::pair{0, 0}}) {
        // Replaces what the previous round's options wrote back on their release.
        settings.WriteNumber(3, "CAD Interface", interface);
        settings.WriteNumber(3, "Measure Units", unit);
        CadOptions options;
        EXPECT_EQ(options.CadInterface(), interface);
        EXPECT_EQ(options.MeasureUnits(), unit);
    }
}

TEST_F(CadOptionsTest, MapOptionsShowTheValuesAndOkStoresEveryBoxOrNone) {
    CadOptions options;
    options.SetMapScale(12.5f);
    options.SetMeasureUnits(2);
    MapOptionsValues values = LoadMapOptions(options);
    // The boxes run Map Scale, Distribution, Main, Fiber, Conduit, Road, Strand Offset, Power
    // Limit; the indexes used in these tests depend on that order.
    EXPECT_EQ(values.texts,
              (std::array<std::string, 8>{"12.5", "4", "8", "0", "4", "50", "12", "2"}));
    EXPECT_EQ(values.unit, 2);

    // Box 0 is valid and precedes the bad box 2, so storing box by box would already have changed
    // the map scale when the refusal came.
    values.texts[0] = "100";
    values.texts[2] = "not a number";
    values.texts[7] = "3";
    values.unit = 3;
    const auto refused = StoreMapOptions(values, options);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->box, 2u);
    EXPECT_EQ(refused->message,
              "\"Main Width\" must be one number of 0 or more, written with \".\" as its decimal "
              "mark. Nothing was stored: it keeps 8.");
    EXPECT_EQ(options.MapScale(), 12.5f);  // no box is stored when one is refused
    EXPECT_EQ(options.MeasureUnits(), 2);

    // Only the bad box is corrected; the other edits are still in values and are stored now.
    values.texts[2] = "9";
    EXPECT_FALSE(StoreMapOptions(values, options).has_value());
    EXPECT_EQ(options.MapScale(), 100.0f);
    EXPECT_EQ(options.MainWidth(), 9.0f);
    EXPECT_EQ(options.PowerWidth(), 3.0f);
    EXPECT_EQ(options.MeasureUnits(), 3);
}

// The designer reads and types the numbers in the locale's form, "7,25" under German; what is
// stored keeps the point, whatever an older release left in the settings. A box in another form
// is refused with the value its option keeps, in the locale's form.
TEST_F(CadOptionsTest, MapOptionsShowAndTakeTheLocalesFormAndStoreAPoint) {
    // Lives until the test ends, so the write-back also runs under the German locale and the
    // stored points are shown not to depend on it.
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    zemtra::ZemtraSettings settings;
    settings.WriteText(3, "Road Width", "7,25");
    settings.WriteText(3, "Strand Offset", "12.5");
    {
        CadOptions options;
        MapOptionsValues values = LoadMapOptions(options, ',');
        EXPECT_EQ(values.texts,
                  (std::array<std::string, 8>{"200", "4", "8", "0", "4", "7,25", "12,5", "2"}));
        // 8.5 has the wrong decimal mark, 1.000 looks like grouping and gets the extra hint, and
        // 2,5 is a proper decimal in a box that takes whole numbers.
        const struct {
            std::size_t box;
            const char* typed;
            const char* message;
        } refusals[] = {
            {6, "8.5",
             "\"Strand Offset\" must be one number of 0 or more, written with \",\" as its "
             "decimal mark. Nothing was stored: it keeps 12,5."},
            {3, "1.000",
             "\"Fiber Width\" must be one number of 0 or more, written with \",\" as its "
             "decimal mark. Grouping marks are not read: type the number without them. Nothing "
             "was stored: it keeps 0."},
            {7, "2,5",
             "\"Power Limit Width\" must be a whole number of 0 or more. Nothing was stored: it "
             "keeps 2."},
        };
        for (const auto& r : refusals) {
            // A fresh copy per row, so one row's bad text does not reach the next. The valid 4,5
            // in box 1 must stay unstored, hence the check for 4 below.
            MapOptionsValues edited = values;
            edited.texts[1] = "4,5";
            edited.texts[r.box] = r.typed;
            const auto refused = StoreMapOptions(edited, options, ',');
            ASSERT_TRUE(refused.has_value()) << r.typed;
            EXPECT_EQ(refused->box, r.box);
            EXPECT_EQ(refused->message, r.message);
            EXPECT_EQ(options.DistributionWidth(), 4.0f);
        }
        values.texts[1] = "4,5";
        values.texts[5] = "7,75";
        EXPECT_FALSE(StoreMapOptions(values, options, ',').has_value());
        EXPECT_EQ(options.DistributionWidth(), 4.5f);
        // An untouched box survives the round trip: 12.5 was shown as 12,5 and reads back as the
        // same value.
        EXPECT_EQ(options.StrandOffset(), 12.5f);
        EXPECT_EQ(options.RoadWidth(), 7.75f);
    }
    // Read after the release: the value typed as 7,75 has replaced the old "7,25" and is stored
    // with a point.
    EXPECT_EQ(settings.ReadText(3, "Road Width", ""), "7.75");
    EXPECT_EQ(settings.ReadText(3, "Distribution Width", ""), "4.5");
}

TEST_F(CadOptionsTest, AUnitOutsideTheListShowsNoneAndOkThenStoresMinusOne) {
    CadOptions options;
    // 4 is within the option's range of -1 to 4 but has no row in the dialog's list, so loading
    // shows -1 and logs an entry.
    options.SetMeasureUnits(4);
    MapOptionsValues values = LoadMapOptions(options);
    EXPECT_EQ(values.unit, -1);
    EXPECT_EQ(Logged().back().source, "Welmar.frmMapOptions.Load");
    // Stores the -1 that was shown, so the earlier 4 is not kept.
    StoreMapOptions(values, options);
    EXPECT_EQ(options.MeasureUnits(), -1);
}

}  // namespace
}  // namespace welmar
