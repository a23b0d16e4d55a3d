/*
 * Checks how ExpandMacros fills in the braces of a CAD command text. Plain names such as {Scale}
 * come from CadOptions, names with "#" come from the ItemValues of a design item. The tests go
 * through Expand, which passes the fixture's options and an optional item; most items are
 * ItemDouble values set by hand, and the last test reads a real project item through
 * BrannocItemValues. In the texts ";" stands for Enter and "\" for a pause in which the designer
 * answers.
 */
#include <gtest/gtest.h>

#include <brannoc/Brannoc.h>
#include <zemtra/testing/ProgramLocale.h>

#include "BridgeFolders.h"
#include "ItemDouble.h"
#include "TapStreet.h"
#include "controller/BrannocItemValues.h"
#include "controller/CadOptions.h"
#include "controller/ExpandMacros.h"

namespace welmar {
namespace {

using testing_support::ItemDouble;

// The options are made after the base fixture's set-up and dropped before its tear-down, so they
// never outlive the folders of the test.
class ExpandMacrosTest : public testing_support::BridgeFolders {
  protected:
    void SetUp() override {
        BridgeFolders::SetUp();
        options = std::make_unique<CadOptions>();
    }
    void TearDown() override {
        options.reset();
        BridgeFolders::TearDown();
    }
    // A null item is the case of a command sent without a design item: option macros still expand,
    // item macros turn into pauses.
    std::string Expand(const std::string& text, const ItemValues* item = nullptr) {
        return ExpandMacros(text, *options, item);
    }
    std::unique_ptr<CadOptions> options;
};

TEST_F(ExpandMacrosTest, OptionMacrosGiveNumbersWithAPointInEveryLocale) {
    // A comma-decimal locale must not put commas into coordinates.
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    options->SetRoadWidth(45);
    // At least one decimal is written, so 100 gives "100.0", and 12.34567 is rounded to four
    // decimals.
    const std::pair<float, const char*> scales[] = {
        {100, "100.0"}, {12.34567f, "12.3457"}, {0.5f, "0.5"}};
    for (const auto& [scale, text] : scales) {
        options->SetMapScale(scale);
        EXPECT_EQ(Expand("_INSERT;B;\\;{Scale};;"), std::string("_INSERT;B;\\;") + text + ";;");
    }
    // The road offset is half the road width, 45 / 2 = 22.5, and its lower-case spelling shows
    // that macro names match in any case. The other three widths are the defaults of CadOptions.
    EXPECT_EQ(Expand("{RoadWidth} {roadoffset} {PowerWidth} {FiberWidth} {DistWidth}"),
              "45.0 22.5 2.0 0.0 4.0");
    EXPECT_EQ(Expand("{Nonsense};"), "ERROR_MACRO_UNKNOWN;");
}

TEST_F(ExpandMacrosTest, UnitMacrosFollowTheMeasureUnit) {
    // Units 0 and 1 select the foot words and 2 to 4 the metre words. A unit outside that range
    // leaves the macro's own name without its braces.
    const std::pair<int, const char*> cases[] = {
        {0, "FMEAS RISERF DSFTG TRFTG"}, {1, "FMEAS RISERF DSFTG TRFTG"},
        {2, "MMEAS RISERM DSLEN TRLEN"}, {3, "MMEAS RISERM DSLEN TRLEN"},
        {4, "MMEAS RISERM DSLEN TRLEN"}, {-1, "Measure Riser DistMeasure MainMeasure"},
    };
    for (const auto& [unit, text] : cases) {
        options->SetMeasureUnits(unit);
        EXPECT_EQ(Expand("{Measure} {Riser} {DistMeasure} {MainMeasure}"), text) << unit;
    }
}

// The fibre count block asks for ITEM, then the length in feet, then in metres: the length goes
// into the field of the map's units and Enter keeps the other field's default.
TEST_F(ExpandMacrosTest, AFibreCountTypesItsLengthIntoTheFieldOfTheMeasureUnits) {
    ItemDouble item;
    item.cableLength = 350;
    // With 350 and unit 0, "350;" answers the feet and the last ";" skips the metres; with unit 2
    // the skipping ";" comes first. Without an item a pause takes the place of "350;", and the
    // Enter that ends it is the designer's.
    const struct {
        int unit;
        const char* withItem;
        const char* withoutItem;
    } cases[] = {
        {0, "I;350;;", "I;\\;"},
        {1, "I;350;;", "I;\\;"},
        {2, "I;;350;", "I;;\\"},
        {4, "I;;350;", "I;;\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        options->SetMeasureUnits(c.unit);
        EXPECT_EQ(Expand("I;{FiberLength}", &item), c.withItem);
        EXPECT_EQ(Expand("I;{FiberLength}"), c.withoutItem);
    }
}

TEST_F(ExpandMacrosTest, BraceRulesDecideWhereExpansionStops) {
    // Expansion ends at a "}" that comes before the next "{", at an empty pair or at a "{" that is
    // not closed, and the rest of the text stays as it is. In the last row the name runs from the
    // first "{" to the first "}", which gives the unknown name "{Scale", and the second "}" is
    // left over.
    const std::pair<const char*, const char*> cases[] = {
        {"no macros;", "no macros;"},
        {"a}{Scale}", "a}{Scale}"},
        {"{Scale", "{Scale"},
        {"{}{Scale}", "{}{Scale}"},
        {"{Scale}{}{Scale}", "200.0{}{Scale}"},
        {"{Scale}{RoadWidth", "200.0{RoadWidth"},
        {"{{Scale}}", "ERROR_MACRO_UNKNOWN}"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(Expand(text), expanded) << text;
}

TEST_F(ExpandMacrosTest, ItemMacrosGiveTheValueAndEnterOrAPauseWithoutAnItem) {
    ItemDouble supply;
    supply.device = "PS 60V";
    supply.comment = "Pole 7";
    supply.tag = 12.5;
    ItemDouble item;
    item.name = "A1";
    item.branch = "North";
    item.cableLength = -120;
    item.dropCount = 4;
    item.cost = automation::Currency::FromDouble(12.5);
    item.current = automation::Currency::FromDouble(0.1234);
    item.voltage = automation::Currency::FromDouble(-60);
    item.device = "TAP 4-23";
    item.powerMode = 1;
    item.tag = true;
    item.supply = &supply;

    // Numbers are written without padding zeros, and a value is followed by ";" so that it is
    // entered at once.
    const std::pair<const char*, const char*> cases[] = {
        {"{#Name}", "A1;"},
        {"{#Branch}", "North;"},
        {"{#CableLength}", "-120;"},
        {"{#DropCount}", "4;"},
        {"{#Cost}", "12.5;"},
        {"{#Current}", "0.1234;"},
        {"{#Voltage}", "-60;"},
        {"{#Device}", "TAP 4-23;"},
        {"{#Val}", "4;"},
        {"{#PowerMode}", "I;"},
        {"{#Tag}", "True;"},
        {"{#PSName}", "PS 60V;"},
        {"{#PSComment}", "Pole 7;"},
        {"{#PSTag}", "12.5;"},
        {"{#name}", "A1;"},
        {"{#Nonsense}", "ERROR_MACRO_UNKNOWN;"},
    };
    for (const auto& [text, expanded] : cases) {
        EXPECT_EQ(Expand(text, &item), expanded) << text;
        // Without an item even {#Nonsense} gives a pause, so the missing item counts before the
        // name is looked up. The pause has no ";" behind it.
        EXPECT_EQ(Expand(text), "\\") << text;
    }
    item.supply = nullptr;
    // An item without a power supply gives a pause and an Enter for each supply macro, unlike a
    // missing item, which gives the bare pause.
    EXPECT_EQ(Expand("{#PSName}{#PSComment}{#PSTag}", &item), "\\;\\;\\;");
    item.device.clear();
    // ItemDouble throws for an empty device, and ExpandMacros passes that error on to its caller.
    EXPECT_THROW(Expand("{#Device}", &item), automation::Error);
}

TEST_F(ExpandMacrosTest, ValReadsTheFirstPositiveNumberInTheDeviceName) {
    // A minus sign is not part of the number, so "-17 DC" gives 17. Blanks inside a number are
    // skipped ("1 2.5" reads as 12.5), a comma ends it, and D works as an exponent letter like E.
    // Without a number above zero, as in "ABC" or "AMP-0", the whole name is given.
    const std::pair<const char*, const char*> cases[] = {
        {"TAP 4-23", "4;"}, {"ABC", "ABC;"},    {"-17 DC", "17;"},   {"DC 1 2.5", "12.5;"},
        {"X 1E2", "100;"},  {"Q0.25", "0.25;"}, {"AMP-0", "AMP-0;"},
        // An exponent is read with the digits, never written: fifteen significant digits at most.
        {"X 1.5D-1", "0.15;"}, {"X 1E20", "100000000000000000000;"},
        {"X 1.5E-7", "0.00000015;"}, {"X 0.1E-4", "0.00001;"},
        {"X 3.00000000000000001E-5", "0.00003;"}, {"X 1,5", "1;"},
    };
    ItemDouble item;
    for (const auto& [device, expanded] : cases) {
        item.device = device;
        EXPECT_EQ(Expand("{#Val}", &item), expanded) << device;
    }
}

TEST_F(ExpandMacrosTest, AnInsertedValueIsNeverScannedAgainNorTypesCommands) {
    ItemDouble item;
    item.comment = "{#Comment}";
    item.name = "A;_ERASE;ALL;^[LAYER,X]\\\t{Scale}";
    EXPECT_EQ(Expand("{#Comment}", &item), "{#Comment};");
    // Each ";", "^", "[", "]", "\" and tab of the value becomes one space, so three in a row leave
    // three spaces. The {Scale} inside the value stays as text, while the one in the command
    // becomes 200.0.
    EXPECT_EQ(Expand("_TEXT;{#Name}{Scale}", &item),
              "_TEXT;A _ERASE ALL   LAYER,X   {Scale};200.0");
    // What follows an inserted value is still expanded.
    EXPECT_EQ(Expand("{#Comment}{#Comment}", &item), "{#Comment};{#Comment};");
}

TEST_F(ExpandMacrosTest, ValuesOfADesignItemComeFromTheProject) {
    const testing_support::TapStreet street({"A1"});
    const auto& item = street.items[0];
    item->SetComment("corner");
    const BrannocItemValues values(item);
    // The street is built without powering, so the item has no supply and {#PSName} ends as a
    // pause with an Enter.
    EXPECT_EQ(Expand("{#Name}{#Branch}{#Device}{#Val}{#Comment}{#PSName}", &values),
              "A1;Main;TAP 4-23;4;corner;\\;");
}

}  // namespace
}  // namespace welmar
