/*
 * Exercises a project's device catalogue through the calls a client makes, on a fixture that
 * supplies `project` and `devices`. The catalogue files a device twice, in one order over all
 * devices and in one order per type, so many tests check both after a change. Record() starts a
 * recorder whose texts are compared in sequence; it is usually called after the setup, so that
 * only the step under test is heard. ErrorOf runs a call and hands back the error it raised, or
 * nothing, which lets a test check number and source and then go on to see what the failed call
 * left behind.
 */
#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <storage/SqliteDatabase.h>

#include "CatalogueFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using testing::CatalogueTest;
using testing::Cy;
using testing::ErrorOf;
using Texts = std::vector<std::string>;

using testing::kActive;
using testing::kCable;
using testing::kCoupler;
using testing::kPower;
using testing::kTap;

using DevicesTest = CatalogueTest;

// Walks the collection in its own iteration order, so one comparison with a list of names checks
// both the content and the sequence. An empty collection gives an empty list.
std::vector<std::string> NamesOf(const Devices::DeviceCollection& collection) {
    std::vector<std::string> names;
    for (const auto& device : collection) {
        names.push_back(device->Name());
    }
    return names;
}

TEST_F(DevicesTest, ANewCatalogueIsEmptyWithoutDefaultsOrTapFamilies) {
    EXPECT_EQ(devices->Count(), 0);
    EXPECT_EQ(devices->Project(), project);
    // Values 1 to 7 are the catalogue's type slots. For a type without devices the default is
    // null, not an error.
    for (int type = 1; type <= 7; ++type) {
        const auto t = static_cast<orvdDeviceTypeEnum>(type);
        EXPECT_EQ(devices->TypeCount(t), 0) << type;
        EXPECT_EQ(devices->DefaultDevice(t), nullptr) << type;
    }
    // The tail is taken before the failing call, so NewEntries() holds just what that call logged.
    // Asking for a family when there are no taps raises an error but must leave the log alone.
    testing::LogTail log;
    const auto error = ErrorOf([&] { devices->TapFamily(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), 0x800403E8u);
    EXPECT_EQ(error->Source(), "Taps");
    EXPECT_EQ(error->Description(), "No Taps available");
    EXPECT_TRUE(log.NewEntries().empty());
}

TEST_F(DevicesTest, AddingAnActiveNamesItsDefaultSymbolAndFilesItUnderTheFirstFreeCode) {
    auto& recorder = Record();
    const auto le1 = devices->Add("LE-1", kActive);
    // The two property changes come before DeviceAdd, so a listener has to cope with changes of a
    // device whose addition it has not been told about yet.
    EXPECT_EQ(recorder.Texts(), (Texts{"DevicePropertyChange(4,LE-1)",
                                       "DevicePropertyChange(7,LE-1)", "DeviceAdd(LE-1)"}));
    EXPECT_EQ(le1->KeyinCode(), 1);
    EXPECT_EQ(le1->CadItem()->Name(), "LE");
    EXPECT_EQ(le1->DeviceType(), kActive);
    EXPECT_EQ(le1->Project(), project);
    EXPECT_EQ(devices->Item(1), le1);
    // Names are looked up without regard to case: "le-1" finds the device stored as "LE-1".
    EXPECT_EQ(devices->Item("le-1"), le1);
    EXPECT_EQ(devices->ItemType(kActive, 1), le1);

    EXPECT_EQ(devices->Add("LE-2", kActive)->KeyinCode(), 2);
    devices->Remove("LE-1");
    // Codes 1 and 2 were taken; removing LE-1 frees 1, so the next device gets 1 and not 3. A code
    // therefore does not tell the order of adding.
    EXPECT_EQ(devices->Add("LE-3", kActive)->KeyinCode(), 1);

    const std::vector<std::pair<orvdDeviceTypeEnum, std::string>> symbols = {
        {kCable, "Feeder-Blue"}, {kCoupler, "Split2"}, {kTap, "Tap2"}, {kPower, "Power Supply"}};
    // The type number goes into each name because names must be unique across the whole catalogue,
    // not just within a type.
    for (const auto& [type, symbol] : symbols) {
        EXPECT_EQ(devices->Add("Of type " + std::to_string(type), type)->CadItem()->Name(), symbol);
    }
}

// The third argument of Add names the device to go before, the fourth the one to go after. An
// empty string means that no neighbour is given on that side.
TEST_F(DevicesTest, AddBeforeOrAfterASameTypeDevicePlacesItInBothOrders) {
    devices->Add("T1", kTap);
    devices->Add("C1", kCoupler);
    devices->Add("T2", kTap);
    devices->Add("T3", kTap);
    devices->Add("T4", kTap, "T2");
    devices->Add("T5", kTap, "", "T3");
    // T1, C1, T2, T3 were appended. T4 went in before T2, and T5 after T3, which was last. The
    // type order shows the same sequence without the coupler C1.
    EXPECT_EQ(NamesOf(devices->NameCollection()), (Texts{"T1", "C1", "T4", "T2", "T3", "T5"}));
    EXPECT_EQ(NamesOf(devices->TypeCollection(kTap)), (Texts{"T1", "T4", "T2", "T3", "T5"}));

    // A neighbour of another type places the device in the catalogue order only.
    devices->Add("T6", kTap, "C1");
    // C1 stood second, so T6 takes position 2 and pushes it on. C1 has no place among the taps, so
    // there T6 is simply appended.
    EXPECT_EQ(devices->Item(2)->Name(), "T6");
    EXPECT_EQ(NamesOf(devices->TypeCollection(kTap)).back(), "T6");
}

// Add must check everything before it files anything, or undo what it filed. Each case fails for a
// different reason, and afterwards both orders must hold what they held before.
TEST_F(DevicesTest, AFailedAddFilesNothing) {
    const auto coupler = devices->Add("Split", kCoupler);
    devices->Add("Amp", kActive);
    struct Case {
        const char* what;
        std::function<void()> add;
        std::uint32_t number;
        std::string source;
    };
    // The error sources differ by case: a combination of arguments that Add refuses carries the
    // plain method name, while a bad value, a bad name or a missing neighbour carries "(Passed)"
    // after it.
    const std::vector<Case> cases = {
        {"both neighbours", [&] { devices->Add("X", kActive, "Amp", "Split"); },
         orvdErrorInvalidUseOfMethod, "Brannoc.Devices.Add"},
        {"copy of another type", [&] { devices->Add("X", kActive, "", "", coupler); },
         orvdErrorInvalidUseOfMethod, "Brannoc.Devices.Add"},
        {"type 9", [&] { devices->Add("X", static_cast<orvdDeviceTypeEnum>(9)); },
         orvdErrorInvalidPropertyValue, "Brannoc.Devices.Add (Passed)"},
        {"type 5 has no symbol", [&] { devices->Add("X", static_cast<orvdDeviceTypeEnum>(5)); },
         orvdErrorInvalidPropertyValue, "Brannoc.Devices.Add (Passed)"},
        {"taken name", [&] { devices->Add("SPLIT", kActive); }, orvdErrorDeviceNameDuplicate,
         "Brannoc.Devices.Add (Passed)"},
        {"numeric name", [&] { devices->Add("42", kActive); }, orvdErrorDeviceNameNumeric,
         "Brannoc.Devices.Add (Passed)"},
        {"missing neighbour", [&] { devices->Add("X", kActive, "Nobody"); }, 5,
         "Brannoc.Devices.Add (Passed)"},
    };
    auto& recorder = Record();
    for (const auto& c : cases) {
        // Texts of one case must not be judged again in the next, so the recorder is emptied each
        // time.
        recorder.Reset();
        const auto error = ErrorOf(c.add);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->Number(), c.number) << c.what;
        EXPECT_EQ(error->Source(), c.source) << c.what;
        // The two devices are Split and Amp. The count by type is checked as well, since a device
        // left in the type order alone would not show in Count().
        EXPECT_EQ(devices->Count(), 2) << c.what;
        EXPECT_EQ(devices->TypeCount(kActive), 1) << c.what;
        // Other events may come before the failure, so only DeviceAdd is ruled out. rfind(text, 0)
        // looks at position 0 alone and returns 0 exactly when the text starts with that prefix.
        for (const auto& text : recorder.Texts()) {
            EXPECT_NE(text.rfind("DeviceAdd", 0), 0u) << c.what;
        }
    }
}

TEST_F(DevicesTest, TheDefaultDeviceIsTheFirstOfItsTypeUntilAClientChoosesOne) {
    const auto t1 = devices->Add("T1", kTap);
    const auto t2 = devices->Add("T2", kTap);
    const auto coupler = devices->Add("Split", kCoupler);
    // Nothing has been chosen yet, so the first tap in type order answers.
    EXPECT_EQ(devices->DefaultDevice(kTap), t1);
    auto& recorder = Record();
    // Choosing the same device again is not filtered out: each of the two calls raises its own
    // event.
    devices->SetDefaultDevice(kTap, t2);
    devices->SetDefaultDevice(kTap, t2);
    EXPECT_EQ(devices->DefaultDevice(kTap), t2);
    EXPECT_EQ(recorder.Texts(), (Texts{"DeviceDefaultChange(4)", "DeviceDefaultChange(4)"}));

    testing::LogTail log;
    // A device can be the default of its own type only. This refusal is logged once, unlike the
    // unavailable tap family of an empty catalogue, which logs nothing.
    const auto wrongType = ErrorOf([&] { devices->SetDefaultDevice(kTap, coupler); });
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->Number(), orvdErrorInvalidUseOfProperty);
    EXPECT_EQ(wrongType->Source(), "Brannoc.Devices.DefaultDevice");
    EXPECT_EQ(log.NewEntries().size(), 1u);
    // Null is refused and does not mean "no choice": the earlier choice of T2 has to survive both
    // failed calls.
    const auto none = ErrorOf([&] { devices->SetDefaultDevice(kTap, nullptr); });
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Number(), orvdErrorInvalidPropertyValue);
    EXPECT_EQ(devices->DefaultDevice(kTap), t2);

    // The catalogue has seven type slots; other types fail as a collection would.
    for (const int type : {0, 8}) {
        // 0 and 8 lie directly outside the slots 1 to 7, so they catch an index check that is off
        // by one at either end.
        const auto t = static_cast<orvdDeviceTypeEnum>(type);
        EXPECT_EQ(ErrorOf([&] { devices->DefaultDevice(t); })->Number(), 9u);
        EXPECT_EQ(ErrorOf([&] { devices->TypeCount(t); })->Number(), 9u);
    }
}

TEST_F(DevicesTest, RemovingTheExplicitDefaultFallsBackToTheFirstRemainingDevice) {
    const auto a1 = devices->Add("A1", kActive);
    const auto a2 = devices->Add("A2", kActive);
    // The second device is chosen on purpose. Were the first one removed, the fallback could not
    // be told from the ordinary rule that the first device is the default.
    devices->SetDefaultDevice(kActive, a2);
    auto& recorder = Record();
    devices->Remove("a2");
    // The status events enclose the removal, and the event gives the stored spelling "A2" although
    // the caller wrote "a2".
    EXPECT_EQ(recorder.Texts(), (Texts{"StatusUpdate(15)", "DeviceRemove(A2)", "StatusUpdate(0)"}));
    EXPECT_EQ(devices->DefaultDevice(kActive), a1);
    EXPECT_EQ(devices->Count(), 1);
    EXPECT_EQ(devices->TypeCount(kActive), 1);
    // The removed device stays usable for whoever holds it.
    EXPECT_EQ(a2->Name(), "A2");

    const auto missing = ErrorOf([&] { devices->Remove("A2"); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Number(), 5u);
    EXPECT_EQ(missing->Source(), "Brannoc.Devices.Remove (Passed)");
    // The failed call leaves the project in the removing status, whereas the completed removal
    // above ended with StatusUpdate(0).
    EXPECT_EQ(project->Status(), orvdStatusRemovingDevice);
}

TEST_F(DevicesTest, ARemovedDeviceNoLongerReachesIntoTheCatalogue) {
    const auto old = devices->Add("Amp", kActive);
    devices->Remove("Amp");
    const auto successor = devices->Add("Amp", kActive);
    // The successor has the same name and the same code 1 as the removed device had, so any entry
    // the old one still touched would be the successor's.
    ASSERT_EQ(successor->KeyinCode(), 1);
    // For a filed device a new code or name changes the key it is found under. A removed device
    // must keep such changes to itself, or the lookups below would miss the successor.
    old->SetKeyinCode(5);
    old->SetName("Old Amp");
    EXPECT_EQ(devices->Item("Amp"), successor);
    EXPECT_EQ(devices->ItemType(kActive, 1), successor);
    EXPECT_EQ(devices->Count(), 1);
    EXPECT_EQ(devices->TypeCount(kActive), 1);
}

TEST_F(DevicesTest, RepositionMovesADeviceInTheCatalogueOrderOnly) {
    const auto a1 = devices->Add("A1", kActive);
    devices->Add("C1", kCoupler);
    devices->Add("A2", kActive);
    auto& recorder = Record();
    // Nothing happens without exactly one neighbour or without a name.
    devices->Reposition("A2");
    // Two neighbours, an empty name and a device as its own neighbour are ignored without an error
    // and without an event, unlike Add, which raises an error for two neighbours.
    devices->Reposition("A2", "A1", "C1");
    devices->Reposition("", "A1");
    devices->Reposition("A2", "A2");
    EXPECT_TRUE(recorder.Texts().empty());

    // A1, C1, A2 becomes A2, A1, C1. The next call puts A1 behind C1, which gives A2, C1, A1.
    devices->Reposition("A2", "A1");
    EXPECT_EQ(NamesOf(devices->NameCollection()), (Texts{"A2", "A1", "C1"}));
    devices->Reposition("a1", "", "C1");
    EXPECT_EQ(NamesOf(devices->NameCollection()), (Texts{"A2", "C1", "A1"}));
    EXPECT_EQ(recorder.Texts(), (Texts{"DevicesReposition(1)", "DevicesReposition(1)"}));
    // A2 now stands before A1 in the catalogue, yet A1 is still the default, because the default
    // follows the type order and that has not moved.
    EXPECT_EQ(devices->DefaultDevice(kActive), a1);

    // A missing neighbour loses nothing.
    const auto error = ErrorOf([&] { devices->Reposition("A2", "Nobody"); });
    // The neighbour has to be found before the device is taken out of its place; otherwise A2
    // would be gone from the order after this error.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Source(), "Brannoc.Devices.Reposition (Passed)");
    EXPECT_EQ(NamesOf(devices->NameCollection()), (Texts{"A2", "C1", "A1"}));
}

TEST_F(DevicesTest, ATapFamilyListsItsTapsBySmallestThruLossAtTheOptimizeFrequency) {
    // Losses of 0.8, 1.0, 1.0, 1.5 and 99 give the expected order. The two equal taps keep the
    // order in which they were added, so the sort must be stable. Terminating gets no special
    // treatment, its 99 just sorts last.
    AddTap("High", 4, 1.5);
    AddTap("Low", 4, 0.8);
    AddTap("Equal A", 4, 1.0);
    AddTap("Terminating", 4, 99);
    AddTap("Equal B", 4, 1.0);
    // The last argument keeps this tap out of the families; with its 0.1 it would otherwise come
    // first.
    AddTap("Manual", 4, 0.1, false);
    AddTap("Two port", 2, 0.5);
    EXPECT_EQ(NamesOf(*devices->TapFamily(4)),
              (Texts{"Low", "Equal A", "Equal B", "High", "Terminating"}));
    EXPECT_EQ(NamesOf(*devices->TapFamily(2)), (Texts{"Two port"}));
}

TEST_F(DevicesTest, ANewOptimizeFrequencyReordersTheTapFamilies) {
    const auto a = AddTap("A", 8, 1.0);
    const auto b = AddTap("B", 8, 2.0);
    // At frequency 3 the ranking is turned round: A loses 5 and B loses 4, against 1.0 and 2.0 as
    // the taps were added.
    a->SetThruLoss(3, Cy(5));
    b->SetThruLoss(3, Cy(4));
    const auto before = devices->TapFamily(8);
    // Setting the optimize frequency is enough to rebuild the families; no further call is needed.
    // The rebuild has to make new collections and not sort the old ones in place, since `before`
    // is still held.
    project->Frequencies()->SetOptimize(3);
    EXPECT_EQ(NamesOf(*devices->TapFamily(8)), (Texts{"B", "A"}));
    // A family handed out before the rebuild stays as it was for its holder.
    EXPECT_EQ(NamesOf(*before), (Texts{"A", "B"}));
}

// The drop count picks an entry of the settings' table, and the value found there is the port
// count where the search starts. It goes up to the next family that has taps, and only if there is
// none does it go down.
TEST_F(DevicesTest, TapFamilySearchesUpwardThenDownwardFromTheTablesPortCount) {
    struct Case {
        std::vector<std::int16_t> families;
        std::int32_t dropCount;
        std::int16_t tableValue;
        std::int16_t expectedPorts;
    };
    // With families 2 and 8 and a table value of 4, the search passes 4 and stops at 8, although 2
    // is just as valid a family. With family 2 alone and a start at 8, nothing lies above, so it
    // comes down to 2.
    const std::vector<Case> cases = {
        {{4}, 2, 2, 4},      {{2, 8}, 3, 4, 8},          {{2}, 5, 8, 2},
        {{1, 128}, 0, 1, 1}, {{64, 128}, 500, 128, 128}, {{3}, -7, 1, 3},
    };
    for (const auto& c : cases) {
        // A family left from the previous case could be found first and hide a wrong search.
        devices->Clear();
        for (const auto ports : c.families) {
            AddTap("Tap " + std::to_string(ports), ports, 1.0);
        }
        // The table entry is set for the clamped count, but TapFamily gets the raw one. So -7 must
        // read the entry for 1 and 500 the entry for 128.
        const std::int32_t clamped = std::clamp(c.dropCount, 1, 128);
        project->Settings()->SetTapSelect(static_cast<std::int16_t>(clamped), c.tableValue);
        const auto family = devices->TapFamily(c.dropCount);
        ASSERT_EQ(family->Count(), 1);
        EXPECT_EQ(family->Item(1)->NumberOfPorts(), c.expectedPorts) << c.dropCount;
    }
}

TEST_F(DevicesTest, RemovingATapRebuildsTheFamiliesWhileAddingDoesNot) {
    AddTap("A", 2, 1.0);
    AddTap("B", 2, 2.0);
    devices->Add("C", kTap)->SetAutoPick(true);  // one port, not sorted in yet
    EXPECT_EQ(NamesOf(*devices->TapFamily(2)), (Texts{"A", "B"}));
    // The one-port family is still empty, so the search goes up to the two-port family and finds A
    // there. After the removal C has been sorted in and is found directly.
    EXPECT_EQ(devices->TapFamily(1)->Item(1)->Name(), "A");
    devices->Remove("A");
    EXPECT_EQ(NamesOf(*devices->TapFamily(1)), (Texts{"C"}));
    EXPECT_EQ(NamesOf(*devices->TapFamily(2)), (Texts{"B"}));
}

TEST_F(DevicesTest, MakeNameUniqueCountsOnFromABracketedNumber) {
    devices->Add("Amp", kActive);
    devices->Add("Amp [1]", kActive);
    devices->Add("Tap [4]", kTap);
    struct Case {
        std::string name;
        std::string expected;
    };
    // "Amp" is taken and so is "Amp [1]", which gives [2]. A name that already ends in a bracketed
    // number is counted on even when it is free: "Amp [3]" becomes [4]. "Tap [3]" skips the taken
    // 4. "[12b]" counts as 12, while 0, a letter or a missing space before the bracket leaves the
    // name unchanged.
    const std::vector<Case> cases = {
        {"Amp", "Amp [2]"},     {"AMP", "AMP [2]"},        {"Line", "Line"},
        {"Amp [3]", "Amp [4]"}, {"Tap [3]", "Tap [5]"},    {"Amp [0]", "Amp [0]"},
        {"Amp [x]", "Amp [x]"}, {"Amp [12b]", "Amp [13]"}, {"Amp[3]", "Amp[3]"},
    };
    for (const auto& c : cases) {
        // Asking for a name reserves nothing: "Amp" and "AMP" both get [2], each in the caller's
        // spelling.
        EXPECT_EQ(devices->MakeNameUnique(c.name), c.expected) << c.name;
    }
}

TEST_F(DevicesTest, FreeKeyInFindsTheSmallestUnusedCodeOfTheType) {
    devices->Add("A", kTap);
    devices->Add("B", kTap);
    // C was given 3 when added, so moving it to 4 opens the gap that is expected below. The active
    // device with code 3 does not close it, because codes are counted per type.
    devices->Add("C", kTap)->SetKeyinCode(4);
    devices->Add("D", kActive)->SetKeyinCode(3);
    EXPECT_EQ(devices->FreeKeyIn(kTap), 3);
    EXPECT_EQ(devices->FreeKeyIn(kCable), 1);
}

TEST_F(DevicesTest, AnImportedDeviceIsFiledQuietlyUnderAUniqueNameAndCode) {
    devices->Add("Amp", kActive);
    auto& recorder = Record();
    // Name and code are both taken here. Instead of failing as Add does for a taken name, the
    // import changes them to "Amp [1]" and 2.
    const auto imported = devices->AddFromImport("Amp", kActive, 1, "Amp2");
    EXPECT_EQ(imported->Name(), "Amp [1]");
    EXPECT_EQ(imported->KeyinCode(), 2);
    EXPECT_EQ(imported->CadItem()->Name(), "Amp2");
    // The device stays in its loading state after the call, and that is why the comment set below
    // raises no event either.
    EXPECT_TRUE(imported->Loading());
    EXPECT_EQ(devices->Item(2), imported);
    EXPECT_EQ(devices->ItemType(kActive, 2), imported);
    imported->SetComment("still quiet");
    // Code 12 is free among the cables, so it is kept and not lowered to the smallest free one.
    const auto kept = devices->AddFromImport("Feeder", kCable, 12, "Trunk-Red");
    EXPECT_EQ(kept->KeyinCode(), 12);
    EXPECT_TRUE(recorder.Texts().empty());

    // The second symbol exists but belongs to taps, so it is refused for an active device just
    // like an unknown one.
    for (const auto& symbol : {std::string("No such symbol"), std::string("Tap2")}) {
        const auto error = ErrorOf([&] { devices->AddFromImport("X", kActive, 9, symbol); });
        ASSERT_TRUE(error) << symbol;
        EXPECT_EQ(error->Source(), "Brannoc.Devices.AddFromImport (Passed)");
        EXPECT_EQ(devices->Count(), 3);
    }
}

TEST_F(DevicesTest, AddDeviceToCollectionsFilesInBothOrdersOrInNeither) {
    // As a reader leaves it: its code read before the catalogue held another device with it.
    const auto same = Device::Create(project);
    same->SetDeviceType(kActive);
    same->StoreName("Other");
    same->SetKeyinCode(1);
    devices->Add("Amp", kActive);
    // The name "Other" is free and only code 1 clashes with Amp. A filing by name that was not
    // taken back would show as a count of 2.
    const auto error = ErrorOf([&] { devices->AddDeviceToCollections(same); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), 457u);
    EXPECT_EQ(error->Source(), "Brannoc.Devices.AddDeviceToCollections (Passed)");
    EXPECT_EQ(devices->Count(), 1);
    // The same object can be filed once its code is free, which also shows that the failed attempt
    // left no entry under its name.
    same->SetKeyinCode(2);
    devices->AddDeviceToCollections(same);
    EXPECT_EQ(devices->Item(2), same);
    EXPECT_EQ(devices->ItemType(kActive, 2), same);
}

TEST_F(DevicesTest, ClearEmptiesEverythingWithoutAWord) {
    const auto tap = AddTap("T", 2, 1);
    // An explicit choice is made first, so that Clear has more to drop than the list: a default
    // that outlived it would show below.
    devices->SetDefaultDevice(kTap, tap);
    auto& recorder = Record();
    devices->Clear();
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_EQ(devices->Count(), 0);
    EXPECT_EQ(devices->TypeCount(kTap), 0);
    EXPECT_EQ(devices->DefaultDevice(kTap), nullptr);
    EXPECT_EQ(ErrorOf([&] { devices->TapFamily(2); })->Number(), 0x800403E8u);
}

TEST_F(DevicesTest, ClearingTheProjectStartsAFreshCatalogue) {
    const auto old = devices->Add("Amp", kActive);
    project->Clear();
    // Clearing the project puts a new catalogue object in place of the old one. The fixture's
    // `devices` still points to the old one, so it has to be fetched again.
    const auto fresh = project->Devices();
    ASSERT_NE(fresh, devices);
    EXPECT_EQ(fresh->Count(), 0);
    EXPECT_EQ(fresh->Project(), project);
    EXPECT_EQ(project->CadItems()->Count(), 74);
    // The old device now answers to the new catalogue: its name is free there.
    EXPECT_EQ(fresh->Add("Amp", kActive)->KeyinCode(), 1);
    EXPECT_EQ(old->Project(), project);
}

TEST_F(DevicesTest, TheLineEqualizerSettingFindsItsCouplerInTheCatalogue) {
    const auto eq = devices->Add("LEQ", kCoupler);
    eq->SetKeyinCode(30);
    project->Settings()->SetLineEQKeyinCode(30);
    EXPECT_EQ(project->Settings()->LineEQDevice(), eq);
    project->SetAutoEqualize(true);
    EXPECT_TRUE(project->AutoEqualize());
    // A second output makes the coupler unfit for automatic equalizing, and setting the code again
    // must not leave the switch on.
    eq->SetNumberOfOutputs(2);
    project->Settings()->SetLineEQKeyinCode(30);
    EXPECT_FALSE(project->AutoEqualize());
    // No coupler has code 31. The setting accepts it all the same, and the lookup then gives null
    // and no error.
    project->Settings()->SetLineEQKeyinCode(31);
    EXPECT_EQ(project->Settings()->LineEQDevice(), nullptr);
}

// A line equalizer with more than one output would take the branches it feeds with it when the
// walk removes it, so the switch stays off whichever comes first.
TEST_F(DevicesTest, AutoEqualizeStaysOffForAnEqualizerWithSeveralOutputsInEitherOrder) {
    const auto eq = devices->Add("LEQ", kCoupler);
    eq->SetKeyinCode(30);
    eq->SetNumberOfOutputs(2);
    project->Settings()->SetLineEQKeyinCode(30);
    // The request is turned down without an error, so a caller has to read AutoEqualize() back to
    // know the result.
    project->SetAutoEqualize(true);
    EXPECT_FALSE(project->AutoEqualize());

    eq->SetNumberOfOutputs(1);
    project->SetAutoEqualize(true);
    ASSERT_TRUE(project->AutoEqualize());
    // This time the switch is already on, and the change on the device itself must turn it off,
    // with no call to the settings or the project.
    eq->SetNumberOfOutputs(2);
    EXPECT_FALSE(project->AutoEqualize());

    // The walk keeps such an item and the branch on its other leg.
    project->SetAutoEqualize(true);
    const auto main = project->Branches()->Add();
    const auto east = project->Branches()->Add();
    // Output 2 of the equalizer on main feeds east, and east holds an equalizer too. If the
    // recalculation removed the item on main, east would lose its parent and the project a branch.
    main->AddItem({}, eq)->SetBranchTo(2, east);
    east->AddItem({}, eq);
    main->Recalc();
    EXPECT_EQ(main->ItemCount(), 1);
    EXPECT_EQ(east->ParentItem(), main->Item(1));
    EXPECT_EQ(project->Branches()->Count(), 2);
}

TEST_F(DevicesTest, ListDevicesReadsNamesAndSymbolsOfAnotherDesignFile) {
    // The process id keeps test runs side by side from sharing the file. A file left by an earlier
    // run is deleted, because CREATE TABLE would fail on it.
    const auto file = std::filesystem::temp_directory_path() /
                      ("orvane-list-devices-" + std::to_string(::getpid()) + ".odb");
    std::filesystem::remove(file);
    {
        // The inner block closes the database before ListDevices opens the same file.
        sqlite::Database db(file, sqlite::Database::Mode::Create);
        db.Execute(
            "CREATE TABLE Device (DeviceName TEXT PRIMARY KEY, CadItemName TEXT);"
            "INSERT INTO Device VALUES ('Zeta', 'LE');"
            "INSERT INTO Device VALUES ('Alpha', NULL);"
            "INSERT INTO Device VALUES ('Mid', 'Tap2');");
    }
    // A device of the catalogue's own shows that the listing comes from the file alone and that
    // reading it files nothing.
    devices->Add("Mine", kActive);
    const auto listing = devices->ListDevices(file.string());
    ASSERT_EQ(listing.Count(), 3);
    EXPECT_EQ(listing.Item(1), (Devices::DeviceListing{"Zeta", "LE"}));
    // A NULL symbol is listed as an empty string. The rows come in the order they were inserted,
    // not sorted by name.
    EXPECT_EQ(listing.Item(2), (Devices::DeviceListing{"Alpha", ""}));
    EXPECT_EQ(listing.Item(3), (Devices::DeviceListing{"Mid", "Tap2"}));
    EXPECT_EQ(devices->Count(), 1);
    std::filesystem::remove(file);

    testing::LogTail log;
    // The file was deleted just above, so the same path now stands for a missing file. The error
    // goes to the caller and not to the log.
    const auto missing = ErrorOf([&] { devices->ListDevices(file.string()); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Number(), orvdErrorFileDoesNotExist);
    EXPECT_EQ(missing->Source(), "Brannoc.Devices.ListDevices");
    EXPECT_EQ(missing->Description(), "File does not exist");
    EXPECT_TRUE(log.NewEntries().empty());
}

// Removing the only splitter reaches an item fed by another splitter after that one has taken
// the branch holding it away; the removal still ends whole, whether or not a client holds the
// branch that went.
TEST_F(DevicesTest, RemovingTheLastSplitterOfCascadedSplittersEndsConsistent) {
    for (const bool holdBranch : {false, true}) {
        SCOPED_TRACE(holdBranch ? "branch held" : "branch released");
        // Each round gets its own workspace, so nothing of the first removal can affect the
        // second.
        Workspace ws;
        const auto p = ws.ActiveProject();
        const auto splitter = p->Devices()->Add("SPL", orvdDeviceTypeCoupler);
        splitter->SetNumberOfOutputs(2);
        const auto cable = p->Devices()->Add("C", orvdDeviceTypeCable);
        const auto main = p->Branches()->Add();
        auto east = p->Branches()->Add();
        const auto west = p->Branches()->Add();
        // Main holds a cable and a splitter feeding east, east a cable and a splitter feeding
        // west, west a cable. Taking the splitter off main removes east, and with it the second
        // splitter that the removal has yet to reach.
        main->AddItem({}, cable);
        main->AddItem({}, splitter)->SetBranchTo(2, east);
        east->AddItem({}, cable);
        east->AddItem({}, splitter)->SetBranchTo(2, west);
        west->AddItem({}, cable);
        if (!holdBranch) {
            // Without this reference the test no longer keeps east alive, so the branch may vanish
            // in the middle of the removal.
            east.reset();
        }
        testing::EventRecorder recorder(p);
        EXPECT_FALSE(ErrorOf([&] { p->Devices()->Remove("SPL"); }));
        const auto texts = recorder.Texts();
        ASSERT_GE(texts.size(), 2u);
        // The number of events before the end is left open; only the last two are fixed. The size
        // check above keeps the index size() - 2 from wrapping round.
        EXPECT_EQ(texts[texts.size() - 2].rfind("DeviceRemove(", 0), 0u) << texts[texts.size() - 2];
        EXPECT_EQ(texts.back(), "StatusUpdate(0)");
        EXPECT_EQ(p->Status(), orvdStatusIdle);
        EXPECT_EQ(p->Branches()->Count(), 1);
        ASSERT_EQ(main->ItemCount(), 1);
        EXPECT_EQ(p->BranchItems()->Count(), 1);
        // The project's index of items must agree with the branch: the one item left is main's
        // cable, and its key leads to the same object.
        EXPECT_EQ(p->BranchItems()->Item(main->Item(1)->Key()), main->Item(1));
    }
}

}  // namespace
}  // namespace brannoc
