/*
 * Checks the catalogue of drawing symbols: the 74 built-in ones with their order, texts and device
 * types, and how adding, removing, renaming and resetting change it. Symbols are found by a
 * position from 1 or by a key that ignores letter case. Most tests build a fresh catalogue, change
 * it and look at both the symbol and its place, because several operations move symbols. Failures
 * are compared by number: 9 for a bad position or device type, 5 for an unknown or empty name, 457
 * for a taken one.
 */
#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ErrorNumber.h"

namespace brannoc {
namespace {

using testing::errorNumberOf;

// Goes through the iterators rather than Item(), so that the tests can compare the order of
// iteration with the positions.
std::vector<std::string> names(const CadItems& items) {
    std::vector<std::string> result;
    for (const auto& item : items) {
        result.push_back(item->Name());
    }
    return result;
}

// Packs the answers for types 0 to 7 into one byte, bit t for type t: a symbol that suits only
// type 3 gives 1 << 3 = 8.
std::uint8_t typeFlags(const CadItem& item) {
    std::uint8_t flags = 0;
    for (int t = 0; t < 8; ++t) {
        if (item.UseWithType(static_cast<orvdDeviceTypeEnum>(t))) {
            flags |= static_cast<std::uint8_t>(1u << t);
        }
    }
    return flags;
}

TEST(CadItemsTest, ANewCatalogueHoldsTheBuiltinSymbolsInOrder) {
    CadItems items;
    ASSERT_EQ(items.Count(), 74);
    EXPECT_EQ(items.Item(1)->Name(), "Amp");
    EXPECT_EQ(items.Item(11)->Name(), "Trunk-Blue");
    EXPECT_EQ(items.Item(74)->Name(), "User9");
    EXPECT_EQ(items.Item("le"), items.Item("LE"));
    EXPECT_EQ(items.Item("le")->Name(), "LE");

    const auto order = names(items);
    ASSERT_EQ(order.size(), 74u);
    // Positions start at 1 and the vector at 0, hence i - 1.
    for (long i = 1; i <= 74; ++i) {
        const auto item = items.Item(i);
        EXPECT_EQ(order[i - 1], item->Name());
        EXPECT_TRUE(item->Native()) << item->Name();
        EXPECT_EQ(item->Project(), nullptr) << item->Name();
    }
}

TEST(CadItemsTest, BuiltinRowsKeepTheirTextsCharacterForCharacter) {
    // Bits 1 to 7 set and bit 0 clear: every type except 0.
    constexpr std::uint8_t kAll = 0xFE;
    // The texts are raw strings, so each backslash and each run of spaces is part of the expected
    // value. Reformatting them would change what is tested.
    const struct {
        long position;
        const char* name;
        int symbol;
        std::uint8_t types;
        const char* toSend;
        const char* toScript;
    } rows[] = {
        {1, "Amp", 114, 1 << 1, "TA",
         R"(^C^C_LAYER S T-ACTIVE  _INSERT AMP NEA \{SCALE}  NEA \_LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)"},
        {5, "Optnode", 118, 1 << 1, "FR", R"(^C^C_LAYER S L-ACTIVE  _INSERT OPTNODE \{SCALE} ;)"},
        {7, "LE", 120, 1 << 1, "D1",
         R"(^C^C_LAYER S D-ACTIVE  _INSERT LE NEA \{SCALE}  NEA \LAYER S P-GROUND  _INSERT GROUND INS \{SCALE}  \_MIRROR L  @ \Y;)"},
        {11, "Trunk-Blue", 160, 1 << 2, "A{CABLE}",
         R"(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)"},
        {19, "Feeder-Blue", 150, 1 << 2, "A{CABLE}",
         R"(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)"},
        {42, "Drop-Grey", 187, 1 << 2, "A{CABLE}",
         R"(^C^C_LAYER S M-{CABLE}  _INSERT FMEAS;\{SCALE} ;)"},
        {43, "DC", 103, 1 << 3, "{LAYER}D",
         R"(^C^C_LAYER S D-PASSIVE  _INSERT DC NEA \{SCALE}  \_INSERT DCV \{SCALE}  0;)"},
        {51, "Power Ins.", 106, 1 << 3, "PI",
         R"(^C^C_LAYER S P-SUPPLY  _INSERT PINS NEA \{SCALE}  NEA \)"},
        {53, "Riser w/meas", 107, 1 << 3, "UE",
         R"(^C^C_LAYER S S-PED  _INSERT $M=$(if,$(=,$(getvar,USERI2),-1),RISERM,RISERF) \$M=$(getvar,USERI1)  0;)"},
        {54, "Fusion Splce", 136, 1 << 3, "FS",
         R"(^C^C_LAYER S L-PASSIVE  _INSERT FUSSPL \$M=$(getvar,USERI1) ;)"},
        {56, "Tap2", 111, 1 << 4, "I2",
         R"(^C^C_LAYER S D-PASSIVE  _INSERT TAP2 \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)"},
        {61, "Tap8 Baseline", 113, 1 << 4, "IB8",
         R"(^C^C_LAYER S D-PASSIVE  _INSERT TAP8B NEA \{SCALE}  NEA \\_ATTEDIT     L A 0 ;)"},
        {64, "Non-standby PS", 109, 1 << 7, "PN",
         R"(^C^C_LAYER S P-SUPPLY  _INSERT PSN \{SCALE} ;)"},
        {65, "User0", 125, kAll, "O0",
         R"(^C^C_LAYER S USER  _INSERT USER0 \$M=$(getvar,USERI1) ;)"},
        {74, "User9", 134, kAll, "O9",
         R"(^C^C_LAYER S USER  _INSERT USER9 \$M=$(getvar,USERI1) ;)"},
    };
    CadItems items;
    for (const auto& row : rows) {
        const auto item = items.Item(row.position);
        EXPECT_EQ(item->Name(), row.name);
        EXPECT_EQ(item->Symbol(), row.symbol) << row.name;
        EXPECT_EQ(typeFlags(*item), row.types) << row.name;
        EXPECT_EQ(item->ToSend(), row.toSend) << row.name;
        EXPECT_EQ(item->ToScript(), row.toScript) << row.name;
    }
}

TEST(CadItemsTest, CableNamesPickTheirFamilyAndColourIds) {
    const struct {
        const char* family;
        int base;
    } families[] = {{"Trunk-", 160}, {"Feeder-", 150}, {"Fiber-", 170}, {"Drop-", 180}};
    const char* colours[] = {"Blue", "Cyan", "Green", "Yellow", "Magenta", "Red", "Black", "Grey"};
    CadItems items;
    // Four families of eight colours fill positions 11 to 42 without a gap. The families are not
    // in the order of their ids: the one at 160 comes before the one at 150.
    long position = 11;
    for (const auto& family : families) {
        for (int c = 0; c < 8; ++c) {
            const auto item = items.Item(position++);
            EXPECT_EQ(item->Name(), std::string(family.family) + colours[c]);
            EXPECT_EQ(item->Symbol(), family.base + c) << item->Name();
        }
    }
}

TEST(CadItemsTest, OnlyUserSymbolsSuitTheOldTapTypesAndNoneSuitsTypeZero) {
    CadItems items;
    for (const auto& item : items) {
        // rfind with start 0 can match only at the beginning, so this tests for the prefix "User".
        const bool user = item->Name().rfind("User", 0) == 0;
        EXPECT_FALSE(item->UseWithType(static_cast<orvdDeviceTypeEnum>(0))) << item->Name();
        EXPECT_EQ(item->UseWithType(static_cast<orvdDeviceTypeEnum>(5)), user) << item->Name();
        EXPECT_EQ(item->UseWithType(static_cast<orvdDeviceTypeEnum>(6)), user) << item->Name();
    }
    const auto amp = items.Item("Amp");
    // Type 0 is a valid question answered with false, whereas values outside 0 to 7 raise an
    // error, for reading and for setting alike.
    for (const int bad : {-1, 8, 1000}) {
        const auto type = static_cast<orvdDeviceTypeEnum>(bad);
        EXPECT_EQ(errorNumberOf([&] { amp->UseWithType(type); }), 9u) << bad;
        EXPECT_EQ(errorNumberOf([&] { amp->SetUseWithType(type, true); }), 9u) << bad;
    }
    amp->SetUseWithType(orvdDeviceTypeTap, true);
    EXPECT_TRUE(amp->UseWithType(orvdDeviceTypeTap));
}

// The new symbol goes to the end, position 75, with id 0, empty texts and no device types. A name
// counts as taken in any letter case, and a refused Add leaves the count and the last symbol as
// they were.
TEST(CadItemsTest, AddAppendsAPlainSymbolAndRefusesATakenName) {
    CadItems items;
    const auto mine = items.Add("My Symbol");
    EXPECT_EQ(items.Count(), 75);
    EXPECT_EQ(items.Item(75), mine);
    EXPECT_EQ(items.Item("MY SYMBOL"), mine);
    EXPECT_EQ(mine->Name(), "My Symbol");
    EXPECT_FALSE(mine->Native());
    EXPECT_EQ(mine->Symbol(), 0);
    EXPECT_EQ(mine->ToSend(), "");
    EXPECT_EQ(mine->ToScript(), "");
    EXPECT_EQ(typeFlags(*mine), 0);

    for (const char* taken : {"amp", "My Symbol", "my symbol"}) {
        EXPECT_EQ(errorNumberOf([&] { items.Add(taken); }), 457u) << taken;
    }
    // A symbol without a name could never be found or stored again.
    EXPECT_EQ(errorNumberOf([&] { items.Add(""); }), 5u);
    EXPECT_EQ(items.Count(), 75);
    EXPECT_EQ(items.Item(75), mine);
}

// Reset does not restore the symbol in place: the changed one goes and a fresh one is appended. So
// Amp moves from 1 to 74, the others move up by one, and the count stays the same.
TEST(CadItemsTest, ResetRestoresABuiltinSymbolAtTheEnd) {
    CadItems items;
    const auto original = items.Item("Amp")->ToScript();
    items.Item("Amp")->SetToScript("changed");
    items.Item("Amp")->SetUseWithType(orvdDeviceTypeTap, true);
    items.Reset("Amp");
    EXPECT_EQ(items.Count(), 74);
    EXPECT_EQ(items.Item(1)->Name(), "Amp1");
    const auto amp = items.Item(74);
    EXPECT_EQ(amp->Name(), "Amp");
    EXPECT_EQ(amp->ToScript(), original);
    EXPECT_EQ(typeFlags(*amp), 1 << 1);
    EXPECT_TRUE(amp->Native());
}

TEST(CadItemsTest, ResetLeavesClientSymbolsAndFailsOnUnknownNames) {
    CadItems items;
    const auto mine = items.Add("Mine");
    mine->SetToSend("X");
    // A second symbol behind Mine makes a move visible: if Reset appended Mine again, it would no
    // longer be at 75.
    items.Add("Last");
    items.Reset("Mine");
    EXPECT_EQ(items.Item(75), mine);
    EXPECT_EQ(mine->ToSend(), "X");

    const auto before = names(items);
    EXPECT_EQ(errorNumberOf([&] { items.Reset("Nothing"); }), 5u);
    // The failed Reset must not have removed or moved anything.
    EXPECT_EQ(names(items), before);
}

// The name is looked up without regard to case, but the built-in contents come back only for the
// exact spelling. "le" therefore removes LE and leaves a symbol named "le" with id 0 and no texts
// or types, which still counts as native.
TEST(CadItemsTest, ResetWithOtherLetterCaseReplacesTheBuiltinWithABareOne) {
    CadItems items;
    items.Reset("le");
    EXPECT_EQ(items.Count(), 74);
    const auto le = items.Item("LE");
    EXPECT_EQ(items.Item(74), le);
    EXPECT_EQ(le->Name(), "le");
    EXPECT_EQ(le->Symbol(), 0);
    EXPECT_EQ(le->ToScript(), "");
    EXPECT_EQ(le->ToSend(), "");
    EXPECT_EQ(typeFlags(*le), 0);
    EXPECT_TRUE(le->Native());
}

// Covers an added, a removed and an edited symbol at once; all three changes must be gone, and the
// order is the original one again.
TEST(CadItemsTest, ResetAllDropsClientSymbolsAndChanges) {
    CadItems items;
    const auto before = names(items);
    items.Add("Mine");
    items.Remove("Tap2");
    items.Item("DC")->SetToSend("changed");
    items.ResetAll();
    EXPECT_EQ(names(items), before);
    EXPECT_EQ(items.Item("DC")->ToSend(), "{LAYER}D");
    EXPECT_EQ(errorNumberOf([&] { items.Item("Mine"); }), 5u);
}

// SetName changes only the name the symbol reports. Lookup still uses the key from when it was
// filed, so the new name finds nothing and the default for taps, looked up as Tap2, is still
// found.
TEST(CadItemsTest, RenamingKeepsTheKeyTheSymbolWasFiledUnder) {
    CadItems items;
    const auto tap = items.Item("Tap2");
    tap->SetName("Two Port");
    EXPECT_EQ(items.Item("Tap2"), tap);
    EXPECT_EQ(tap->Name(), "Two Port");
    EXPECT_EQ(errorNumberOf([&] { items.Item("Two Port"); }), 5u);
    EXPECT_EQ(items.DefaultItem(orvdDeviceTypeTap), tap);
}

// A type without a default gives null, even one outside the range, where UseWithType would raise
// 9. A type whose default symbol has been removed raises 5 instead.
TEST(CadItemsTest, DefaultItemsByDeviceType) {
    const struct {
        int type;
        const char* name;  // none when null
    } cases[] = {{1, "LE"},    {2, "Feeder-Blue"}, {3, "Split2"}, {4, "Tap2"},  {7, "Power Supply"},
                 {0, nullptr}, {5, nullptr},       {6, nullptr},  {8, nullptr}, {-1, nullptr}};
    CadItems items;
    for (const auto& tc : cases) {
        const auto item = items.DefaultItem(static_cast<orvdDeviceTypeEnum>(tc.type));
        if (tc.name == nullptr) {
            EXPECT_EQ(item, nullptr) << tc.type;
        } else {
            ASSERT_NE(item, nullptr) << tc.type;
            EXPECT_EQ(item, items.Item(tc.name));
        }
    }
    items.Remove("LE");
    EXPECT_EQ(errorNumberOf([&] { items.DefaultItem(orvdDeviceTypeActive); }), 5u);
}

// Later symbols close up after a removal, so Amp1 takes position 1. Two removals leave 72, which
// makes 73 the first position out of range.
TEST(CadItemsTest, RemoveByNameOrPosition) {
    CadItems items;
    items.Remove(1);
    EXPECT_EQ(items.Item(1)->Name(), "Amp1");
    items.Remove("user9");
    EXPECT_EQ(items.Count(), 72);
    EXPECT_EQ(items.Item(72)->Name(), "User8");
    EXPECT_EQ(errorNumberOf([&] { items.Remove(0); }), 9u);
    EXPECT_EQ(errorNumberOf([&] { items.Remove(73); }), 9u);
    EXPECT_EQ(errorNumberOf([&] { items.Remove("User9"); }), 5u);
    EXPECT_EQ(errorNumberOf([&] { items.Item(73); }), 9u);
    EXPECT_EQ(items.Count(), 72);
}

// Apart from letter case, a caller has to use the stored spelling, since it is the key.
TEST(CadItemsTest, NamesMatchOnlyAsStored) {
    CadItems items;
    EXPECT_EQ(items.Item("Fusion Splce")->Symbol(), orvdCadItemSymbolFusionSplice);
    EXPECT_EQ(errorNumberOf([&] { items.Item("Fusion Splice"); }), 5u);
}

// SetProject does not touch the symbols already present; only those created afterwards get the
// project. Reset creates one symbol anew, so Amp gets it while LE stays without, and ResetAll
// creates them all anew.
TEST(CadItemsTest, SymbolsAddedAfterTheOwnerIsSetBelongToTheProject) {
    Workspace workspace;
    const auto project = workspace.ActiveProject();
    CadItems items;
    items.SetProject(project);
    EXPECT_EQ(items.Project(), project);
    EXPECT_EQ(items.Item("Amp")->Project(), nullptr);
    EXPECT_EQ(items.Add("Mine")->Project(), project);
    items.Reset("Amp");
    EXPECT_EQ(items.Item("Amp")->Project(), project);
    EXPECT_EQ(items.Item("LE")->Project(), nullptr);
    items.ResetAll();
    for (const auto& item : items) {
        EXPECT_EQ(item->Project(), project) << item->Name();
    }
}

}  // namespace
}  // namespace brannoc
