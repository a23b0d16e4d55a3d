#include <algorithm>
#include <fstream>
#include <sstream>

#include <catalogue/CadItems.h>
#include <catalogue/Device.h>
#include <catalogue/Devices.h>
#include <model/Bookmarks.h>
#include <model/Branch.h>
#include <model/BranchItem.h>
#include <model/BranchItems.h>
#include <model/Branches.h>
#include <model/Globals.h>

#include "CatalogueFixture.h"
#include "DesignFileFixture.h"
#include "EventRecorder.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using BranchPtr = std::shared_ptr<Branch>;
using Texts = std::vector<std::string>;

// A small plant: Main with an amplifier, a three-way coupler whose leg 2 feeds Sub, and a
// cable; Sub with a cable and a tap.
class DesignDBBranchesTest : public testing::DesignFileFixture {
  protected:
    DesignDBBranchesTest() {
        device("Amp", orvdDeviceTypeActive, 12);
        device("DC3", orvdDeviceTypeCoupler, 7)->SetNumberOfOutputs(3);
        device("Cable 500", orvdDeviceTypeCable, 3)->SetCost(Currency::FromRaw(5000));
        auto tap = device("Tap4", orvdDeviceTypeTap, 21);
        tap->SetNumberOfPorts(4);
        tap->SetAutoPick(true);
        tap->SetCost(Currency::FromRaw(120000));
        project->Devices()->SortTaps();
        for (int f = 0; f < 5; ++f) {
            project->Frequencies()->Item(f)->SetLabel("F" + std::to_string(f));
        }

        main = project->Branches()->Add();
        main->SetNameI("Main");
        for (const char* code : {"*12", "/7.1", "150"}) {
            main->AddItem(code);
        }
        sub = project->Branches()->Add();
        sub->SetNameI("Sub");
        for (const char* code : {"200", "-4.21"}) {
            sub->AddItem(code);
        }
        main->Item(2)->SetBranchTo(2, sub);
    }

    std::shared_ptr<Device> device(const std::string& name, orvdDeviceTypeEnum type,
                                   std::int16_t code) {
        auto made = project->Devices()->Add(name, type);
        made->SetKeyinCode(code);
        return made;
    }

    BranchPtr branchNamed(const std::string& name) const {
        for (const auto& branch : *project->Branches()) {
            if (branch->Name() == name) {
                return branch;
            }
        }
        return nullptr;
    }

    static Texts codesOf(const Branch& branch) {
        Texts codes;
        for (const auto& item : branch) {
            codes.push_back(item->KeyinCode());
        }
        return codes;
    }

    BranchPtr main;
    BranchPtr sub;
};

TEST_F(DesignDBBranchesTest, TheTreeIsStoredWithItsKeysAndLegs) {
    const std::string file = path("plant.dsgn");
    project->Save(file);
    const std::string coupler = main->Item(2)->Key();
    EXPECT_EQ(cell(file, "SELECT group_concat(DisplayName) FROM Branch"), "Main,Sub");
    EXPECT_EQ(cell(file, "SELECT ParentItem FROM Branch WHERE DisplayName = 'Main'"),
              "000000000000");
    EXPECT_EQ(cell(file,
                   "SELECT ParentItem || '/' || LegNum FROM Branch WHERE DisplayName = "
                   "'Sub'"),
              coupler + "/2");
    const std::string legs =
        "SELECT quote(BranchTo01) || quote(BranchTo02) || quote(BranchTo03)"
        " || quote(BranchTo04) || quote(PowerBlockLeg02) FROM BranchItem "
        "WHERE ItemKey = '";
    EXPECT_EQ(cell(file, legs + coupler + "'"), "NULL'" + sub->Key() + "''0'NULL0");
    EXPECT_EQ(cell(file, legs + main->Item(1)->Key() + "'"), "NULLNULLNULLNULLNULL");
    EXPECT_EQ(cell(file, "SELECT group_concat(ItemNum) FROM BranchItem WHERE BranchKey = '" +
                             main->Key() + "'"),
              "1,2,3");
}

// A file this library wrote is read in the order its rows lie; a file whose rows lie in any
// other order must load the same, each branch's items by ItemNum.
TEST_F(DesignDBBranchesTest, ItemsStoredInAnyOrderLoadInItemNumOrder) {
    const Texts mainCodes = codesOf(*main);
    const Texts subCodes = codesOf(*sub);
    const Currency mainCost = main->Cost();
    const std::string mainKey = main->Key();
    const std::string subKey = sub->Key();
    const std::string file = path("plant.dsgn");
    project->Save(file);
    const auto reorder = [](const std::string& table, const std::string& order) {
        // Only the order of the rows changes; every key still refers where it did.
        return "PRAGMA foreign_keys = OFF; CREATE TEMP TABLE Copy AS SELECT * FROM " + table +
               " ORDER BY " + order + "; DELETE FROM " + table + "; INSERT INTO " + table +
               " SELECT * FROM Copy; DROP TABLE Copy;";
    };
    const std::vector<std::string> rewrites = {
        "",  // as written
        reorder("BranchItem", "rowid DESC"),
        reorder("BranchItem", "ItemNum, BranchKey"),
        reorder("Branch", "rowid DESC"),
        "UPDATE BranchItem SET ItemNum = 7.5 WHERE ItemNum = 3;",
    };
    for (const auto& rewrite : rewrites) {
        SCOPED_TRACE(rewrite);
        const std::string copy = path("copy.dsgn");
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        sqlite::Database(copy, sqlite::Database::Mode::ReadWrite).Execute(rewrite);
        project->Clear();
        project->Load(copy);
        ASSERT_EQ(project->Branches()->Count(), 2);
        EXPECT_EQ(codesOf(*project->Branches()->Item(mainKey)), mainCodes);
        EXPECT_EQ(codesOf(*project->Branches()->Item(subKey)), subCodes);
        EXPECT_EQ(project->Branches()->Item(mainKey)->Cost(), mainCost);
    }
}

TEST_F(DesignDBBranchesTest, AWholeLoadRebuildsTheTree) {
    auto item = sub->Item(2);
    item->SetComment("corner");
    item->SetMark(orvdMarkUser);
    item->SetMapX(12.5);
    item->SetTag(automation::Variant("pole 7"));
    main->SetComment("trunk");
    const Texts mainCodes = codesOf(*main);
    const Texts subCodes = codesOf(*sub);
    const std::string mainKey = main->Key();
    const std::string subKey = sub->Key();
    const Currency subCost = sub->Cost();
    const std::string file = path("plant.dsgn");
    project->Save(file);
    const std::int32_t nextBranch = project->Branches()->NextBranchNumber();
    project->Clear();

    testing::EventRecorder recorder(project);
    project->Load(file);

    ASSERT_EQ(project->Branches()->Count(), 2);
    const auto loadedMain = project->Branches()->Item(mainKey);
    const auto loadedSub = project->Branches()->Item(subKey);
    EXPECT_EQ(loadedMain->Name(), "Main");
    EXPECT_EQ(loadedMain->Comment(), "trunk");
    EXPECT_EQ(codesOf(*loadedMain), mainCodes);
    EXPECT_EQ(codesOf(*loadedSub), subCodes);
    EXPECT_EQ(loadedSub->ParentItem(), loadedMain->Item(2));
    EXPECT_EQ(loadedSub->LegNumberOfParent(), 2);
    EXPECT_EQ(loadedMain->Item(2)->BranchTo(2), loadedSub);
    EXPECT_EQ(loadedSub->Cost(), subCost);
    const auto loadedItem = loadedSub->Item(2);
    EXPECT_EQ(loadedItem->Comment(), "corner");
    EXPECT_EQ(loadedItem->Mark(), orvdMarkUser);
    EXPECT_EQ(loadedItem->MapX(), 12.5);
    EXPECT_EQ(loadedItem->Tag(), automation::Variant("pole 7"));
    EXPECT_EQ(project->Bookmarks()->Count(), 1);
    EXPECT_EQ(project->BranchItems()->Count(), 5);
    // The file keeps the key the project would have handed out next.
    EXPECT_EQ(project->Branches()->NextBranchNumber(), nextBranch);
    const Texts events = recorder.Texts();
    for (const char* never : {"BranchAdd", "ItemAdd", "ItemChange", "BranchRecalc"}) {
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [&](const auto& e) { return e.rfind(never, 0) == 0; }),
                  0)
            << never;
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "ItemMarkChange(branch,2)"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "BranchParentChange(branch)"), 1);
    EXPECT_NE(std::find(events.begin(), events.end(), "StatusProgressUpdate(100)"), events.end());
}

TEST_F(DesignDBBranchesTest, APlantThisLibrarySavedLoadsWithoutLogEntries) {
    const std::string file = path("plant.dsgn");
    main->Item(1)->SetComment("");
    project->Frequencies()->Item(0)->SetLabel("");
    project->Save(file);
    const testing::LogTail log;
    project->Load(file);
    for (const auto& entry : log.NewEntries()) {
        ADD_FAILURE() << entry.source << ": " << entry.description;
    }
    EXPECT_EQ(project->BranchItems()->Count(), 5);
}

// The save writes with the engine's foreign-key checks off and checks the references itself:
// what it writes must still satisfy every relation of the file, a device symbol included.
TEST_F(DesignDBBranchesTest, EverySavedReferenceNamesARecordOfTheFile) {
    project->Devices()->Item("Amp")->SetCadItem(project->CadItems()->Item(1));
    for (const auto& saved : std::vector<std::pair<std::string, BranchPtr>>{
             {"whole.dsgn", nullptr}, {"main.dsgn", main}, {"sub.dsgn", sub}}) {
        SCOPED_TRACE(saved.first);
        const std::string file = path(saved.first);
        project->Save(file, saved.second);
        EXPECT_EQ(cell(file, "SELECT COUNT(*) FROM pragma_foreign_key_check"), "0");
        EXPECT_EQ(cell(file,
                       "SELECT COUNT(*) FROM BranchItem WHERE BranchKey IS NULL OR "
                       "DeviceName IS NULL"),
                  "0");
    }
    EXPECT_EQ(cell(path("whole.dsgn"), "SELECT CadItemName FROM Device WHERE DeviceName = 'Amp'"),
              project->CadItems()->Item(1)->Name());
}

// A device a client took from another project is no record of this file: the save fails on
// the item that holds it, after the rows before it were written, and nothing is lost.
TEST_F(DesignDBBranchesTest, AnItemWhoseDeviceIsNotInTheCatalogueFailsTheSaveAndKeepsAll) {
    const std::string file = path("plant.dsgn");
    project->Save(file);
    const auto contents = [&file] {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string before = contents();
    Workspace other;
    const auto stray = other.ActiveProject()->Devices()->Add("Stray", orvdDeviceTypeCable);
    const auto held = sub->Item(1);
    held->SetDevice(stray);
    ASSERT_TRUE(project->Dirty());
    const Texts mainCodes = codesOf(*main);
    const Texts subCodes = codesOf(*sub);
    testing::EventRecorder recorder(project);
    const testing::LogTail log;

    expectError([&] { project->Save(file); }, 0x80041C18, "Brannoc.Project.Save");

    EXPECT_EQ(contents(), before);
    EXPECT_EQ(folderEntries(), Texts{"plant.dsgn"});
    EXPECT_TRUE(project->Dirty());
    EXPECT_EQ(project->File(), file);
    EXPECT_EQ(held->Device(), stray);
    EXPECT_EQ(codesOf(*main), mainCodes);
    EXPECT_EQ(codesOf(*sub), subCodes);
    EXPECT_EQ(project->BranchItems()->Count(), 5);
    EXPECT_EQ(recorder.Texts().back(), "ProjectSaveAbort");
    const auto entries = log.NewEntries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].source, "Brannoc.DesignDB.WriteBranchItemRecord");
    EXPECT_EQ(entries[0].description, "FOREIGN KEY constraint failed");
    EXPECT_EQ(entries[1].source, "Brannoc.DesignDB.WriteBranchItemRecord");
    EXPECT_EQ(entries[1].number, 0x80041C15u);
}

// A save adds nothing: saving an unchanged design again, whole or a branch of it, stores the
// same next keys, and the project hands out the keys it would have handed out without saving.
TEST_F(DesignDBBranchesTest, SavesStoreTheNextKeysWithoutTakingThem) {
    const std::int32_t branches = project->Branches()->NextBranchNumber();
    const std::int32_t items = project->BranchItems()->NextItemNumber();
    const std::string keys = "SELECT NextBranchKey || ' ' || NextItemKey FROM Design";
    project->Save(path("a.dsgn"));
    const std::string first = cell(path("a.dsgn"), keys);
    EXPECT_EQ(first.substr(0, first.find(' ')), Globals::MakeBranchKey(branches));
    project->Save(path("a.dsgn"));
    EXPECT_EQ(cell(path("a.dsgn"), keys), first);
    project->Save(path("b.dsgn"), sub);
    EXPECT_EQ(cell(path("b.dsgn"), keys), first);
    EXPECT_EQ(project->Branches()->NextBranchNumber(), branches);
    EXPECT_EQ(project->BranchItems()->NextItemNumber(), items);
    EXPECT_EQ(project->Branches()->Add()->Key(), Globals::MakeBranchKey(branches));
}

TEST_F(DesignDBBranchesTest, ABranchIsSavedWithTheBranchesBelowItFirst) {
    project->SetName("Riverside");
    const std::string file = path("part.dsgn");
    testing::EventRecorder recorder(project);
    project->Save(file, main);
    EXPECT_EQ(cell(file, "SELECT group_concat(DisplayName) FROM Branch"), "Sub,Main");
    EXPECT_EQ(cell(file, "SELECT COUNT(*) FROM BranchItem"), "5");
    EXPECT_TRUE(project->Dirty());
    EXPECT_EQ(project->File(), "");
    // Seven steps: five of every save and one per branch.
    const Texts events = recorder.Texts();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const auto& e) { return e.rfind("StatusProgressUpdate", 0) == 0; }),
              7);

    project->Save(file, sub);
    EXPECT_EQ(cell(file, "SELECT group_concat(DisplayName) FROM Branch"), "Sub");
    // Its parent item is not in the file; the load leaves such a branch a root.
    project->Load(file);
    ASSERT_EQ(project->Branches()->Count(), 1);
    EXPECT_EQ(project->Branches()->Item(1)->ParentItem(), nullptr);
}

TEST_F(DesignDBBranchesTest, AnAppendGivesTakenKeysNewOnesAndFollowsThem) {
    const std::string file = path("plant.dsgn");
    project->Save(file);
    project->SetName("Kept");
    const std::int32_t nextBranch = project->Branches()->NextBranchNumber();

    project->Load(file, true);

    ASSERT_EQ(project->Branches()->Count(), 4);
    EXPECT_EQ(project->BranchItems()->Count(), 10);
    const auto newMain = project->Branches()->Item(3);
    const auto newSub = project->Branches()->Item(4);
    EXPECT_EQ(newMain->Name(), "Main");
    EXPECT_NE(newMain->Key(), main->Key());
    EXPECT_EQ(newMain->Key(), Globals::MakeBranchKey(nextBranch));
    EXPECT_EQ(codesOf(*newMain), codesOf(*main));
    EXPECT_NE(newMain->Item(2)->Key(), main->Item(2)->Key());
    // The appended coupler feeds the appended Sub; the project's own tree is untouched.
    EXPECT_EQ(newMain->Item(2)->BranchTo(2), newSub);
    EXPECT_EQ(newSub->ParentItem(), newMain->Item(2));
    EXPECT_EQ(main->Item(2)->BranchTo(2), sub);
    EXPECT_EQ(sub->ParentItem(), main->Item(2));
    EXPECT_EQ(project->Name(), "Kept");
    EXPECT_TRUE(project->Dirty());
    EXPECT_EQ(project->Branches()->NextBranchNumber(), nextBranch + 2);
}

TEST_F(DesignDBBranchesTest, AnAppendNeedsOnlyTheBranchTables) {
    const std::string file = path("plant.dsgn");
    project->Save(file);
    build(file,
          "PRAGMA foreign_keys = OFF; DROP TABLE Device; DROP TABLE CadItem; "
          "UPDATE BranchItem SET DeviceName = 'Gone' WHERE KeyInCode = '*12'");
    project->Load(file, true);
    EXPECT_EQ(project->Branches()->Count(), 4);
    // Found again through its key-in code when its name is not in the catalogue.
    EXPECT_EQ(project->Branches()->Item(3)->Item(1)->Device()->Name(), "Amp");
    expectError([&] { project->Load(file); }, 0x80041C16, "Brannoc.Project.Load");
}

// A crafted file may link branches into a loop; the load refuses the link that would close it.
TEST_F(DesignDBBranchesTest, LinksThatWouldFormALoopAreRefused) {
    const std::string file = path("loop.dsgn");
    project->Save(file);
    build(file, "UPDATE Branch SET ParentItem = '" + sub->Item(1)->Key() + "' WHERE BranchKey = '" +
                    main->Key() +
                    "'; UPDATE BranchItem SET BranchTo03 "
                    "= '" +
                    main->Key() + "' WHERE ItemKey = '" + main->Item(2)->Key() + "'");
    testing::LogTail log;
    project->Load(file);
    const auto loadedMain = branchNamed("Main");
    const auto loadedSub = branchNamed("Sub");
    ASSERT_TRUE(loadedMain && loadedSub);
    EXPECT_EQ(loadedMain->ParentItem(), nullptr);
    EXPECT_EQ(loadedMain->Item(2)->BranchTo(3), nullptr);
    EXPECT_EQ(loadedSub->Depth(), 2);
    EXPECT_EQ(project->RootBranches().Count(), 1);
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].source, "Brannoc.BranchItem.LoadFromDB");
    EXPECT_EQ(entries[3].source, "Brannoc.DesignDB.LoadBranches");
    EXPECT_EQ(entries[3].number, 0x80041C24u);
}

// An item whose device is found neither by name nor by key-in code stays, without a device, and
// the project can still be saved with what the file named for it.
TEST_F(DesignDBBranchesTest, AnItemWithoutADeviceLoadsAndSavesAgain) {
    const std::string file = path("plant.dsgn");
    project->Save(file);
    build(file,
          "PRAGMA foreign_keys = OFF; UPDATE BranchItem SET DeviceName = 'Gone', "
          "KeyInCode = '?' WHERE ItemKey = '" +
              main->Item(1)->Key() + "'");
    project->Load(file);
    const auto item = branchNamed("Main")->Item(1);
    EXPECT_EQ(item->Device(), nullptr);
    project->Save(file);
    EXPECT_EQ(cell(file,
                   "SELECT quote(DeviceName) || quote(KeyInCode) FROM BranchItem WHERE "
                   "ItemKey = '" +
                       item->Key() + "'"),
              "'Gone''?'");
    EXPECT_FALSE(project->Dirty());
}

// A stored device name is the device the item means: one the catalogue lacks keeps the item as
// stored, never another device its code finds. A row without a name resolves by its code as the
// older files do: a code the catalogue lacks keeps the item, no code takes the type's default.
TEST_F(DesignDBBranchesTest, AnItemFindsItsDeviceByTheNameStoredElseByItsCodeElseIsKept) {
    const std::string plant = path("plant.dsgn");
    project->Save(plant);
    const std::string file = path("edited.dsgn");
    const struct {
        std::int32_t item;
        const char* name;  // SQL for the stored DeviceName
        const char* code;
        const char* device;  // "": kept without a device
    } cases[] = {
        {1, "'Gone'", "*12.1", ""},  // its code names Amp, yet the file meant another device
        {1, "'Gone'", "*99.1", ""},      {3, "'Gone'", "250.99", ""},
        {3, "'Gone'", "250", ""},        {3, "'Gone'", "-4.99", ""},
        {1, "NULL", "*12.1", "Amp"},     {1, "NULL", "*99.1", ""},  // no active of code 99
        {3, "NULL", "250", "Cable 500"},  // a length without a code: the default cable
        {3, "NULL", "250.99", ""},       {3, "NULL", "-4.99", ""},
        {3, "NULL", "-4", "Tap4"},  // the family for four drops
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.code);
        const std::string key = main->Item(c.item)->Key();
        std::filesystem::copy_file(plant, file, std::filesystem::copy_options::overwrite_existing);
        build(file, "PRAGMA foreign_keys = OFF; UPDATE BranchItem SET DeviceName = " +
                        std::string(c.name) + ", KeyInCode = '" + c.code + "', Cost = 775000, " +
                        "Locked = 1 WHERE ItemKey = '" + key + "'");
        project->Load(file);
        main = branchNamed("Main");
        const auto item = main->Item(c.item);
        EXPECT_EQ(item->Locked(), true);
        EXPECT_EQ(project->ItemsWithoutDevice(), *c.device ? 0 : 1);
        if (*c.device) {
            ASSERT_NE(item->Device(), nullptr);
            EXPECT_EQ(item->Device()->Name(), c.device);
            continue;
        }
        EXPECT_EQ(item->Device(), nullptr);
        EXPECT_TRUE(item->KeepsMissingDevice());
        EXPECT_EQ(item->KeyinCode(), c.code);
        EXPECT_EQ(item->Cost(), Currency::FromDouble(77.5));
        // Saved and opened again, the item is the same and the file holds what it held.
        const std::string row =
            "SELECT quote(DeviceName) || KeyInCode || Cost || Locked FROM "
            "BranchItem WHERE ItemKey = '" +
            key + "'";
        const std::string stored = cell(file, row);
        const Currency branchCost = main->Cost();
        project->Save(path("again.dsgn"));
        project->Load(path("again.dsgn"));
        main = branchNamed("Main");
        EXPECT_EQ(cell(path("again.dsgn"), row), stored);
        EXPECT_EQ(main->Item(c.item)->Device(), nullptr);
        EXPECT_EQ(main->Cost(), branchCost);
        EXPECT_EQ(project->ItemsWithoutDevice(), 1);
    }
}

// A coupler whose device the catalogue lacks keeps the branch its leg feeds, its thru leg, cost
// and lock: a save then an open gives back the same tree and the same row.
TEST_F(DesignDBBranchesTest, AKeptCouplerKeepsItsLegsThroughEverySave) {
    main->Item(2)->SetPowerBlockLeg(3, true);
    main->Item(2)->SetLocked(true);
    const std::string coupler = main->Item(2)->Key();
    const std::string file = path("plant.dsgn");
    project->Save(file);
    build(file, "PRAGMA foreign_keys = OFF; DELETE FROM Device WHERE DeviceName = 'DC3'");
    const std::string row =
        "SELECT quote(DeviceName) || KeyInCode || Cost || Locked || ThruLeg || "
        "quote(BranchTo01) || quote(BranchTo02) || quote(BranchTo03) || quote(BranchTo04) || "
        "quote(PowerBlockLeg02) || quote(PowerBlockLeg03) FROM BranchItem WHERE ItemKey = '" +
        coupler + "'";
    const std::string stored = cell(file, row);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        project->Load(file);
        const auto kept = branchNamed("Main")->Item(2);
        ASSERT_TRUE(kept->KeepsMissingDevice());
        EXPECT_EQ(kept->BranchTo(2), branchNamed("Sub"));
        EXPECT_EQ(branchNamed("Sub")->ParentItem(), kept);
        EXPECT_TRUE(kept->PowerBlockLeg(3));
        EXPECT_EQ(branchNamed("Main")->DownstreamBranches().Count(), 1);
        project->Save(file);
        EXPECT_EQ(cell(file, row), stored);
    }
}

TEST_F(DesignDBBranchesTest, StoredValuesOutsideTheModelsStoresAreSkipped) {
    const std::string file = path("bad.dsgn");
    project->Save(file);
    build(file,
          "UPDATE BranchItem SET ThruLeg = 99, PowerMode = 4294967296, Mark = -2147483649 "
          "WHERE ItemKey = '" +
              main->Item(1)->Key() + "'; UPDATE Branch SET LegNum = 40 WHERE BranchKey = '" +
              sub->Key() + "'");
    testing::LogTail log;
    project->Load(file);
    const auto item = branchNamed("Main")->Item(1);
    EXPECT_EQ(item->ThruLeg(), 1);
    EXPECT_EQ(item->PowerMode(), orvdPowerModeThrough);
    EXPECT_EQ(item->Mark(), orvdMarkNone);
    EXPECT_EQ(branchNamed("Sub")->LegNumberOfParent(), 2);
    // Each kind of problem once per reader, with its count.
    Texts entries;
    for (const auto& entry : log.NewEntries()) {
        entries.push_back(entry.source + ": " + entry.description);
    }
    EXPECT_EQ(entries, (Texts{"Brannoc.Branch.LoadFromDB: Invalid property value",
                              "Brannoc.BranchItem.LoadFromDB: Overflow (2 times)",
                              "Brannoc.BranchItem.LoadFromDB: Invalid property value"}));
}

// Marks and power modes are whole 32-bit values, those a client set beyond the named ones too;
// the bookmarks after a load are the items stored with a mark.
TEST_F(DesignDBBranchesTest, EveryMarkAndPowerModeOfTheirTypeIsKeptThroughSaveAndLoad) {
    const std::int32_t values[] = {256, 300, -1, INT32_MIN, INT32_MAX, orvdMarkNone};
    const std::string file = path("marks.dsgn");
    for (std::size_t i = 0; i < std::size(values); ++i) {
        main->Item(static_cast<std::int32_t>(i % 3 + 1))
            ->SetMark(static_cast<orvdMarkEnum>(values[i]));
        sub->Item(static_cast<std::int32_t>(i % 2 + 1))
            ->SetPowerMode(static_cast<orvdPowerModeEnum>(values[i]));
        SCOPED_TRACE(values[i]);
        const auto marks = [&] {
            Texts kept;
            for (const auto& item : *branchNamed("Main")) {
                kept.push_back(std::to_string(item->Mark()));
            }
            for (const auto& item : *branchNamed("Sub")) {
                kept.push_back(std::to_string(item->PowerMode()));
            }
            kept.push_back(std::to_string(project->Bookmarks()->Count()));
            return kept;
        };
        const Texts before = marks();
        project->Save(file);
        project->Load(file);
        EXPECT_EQ(marks(), before);
        main = branchNamed("Main");
        sub = branchNamed("Sub");
    }
}

// Appended keys that the project has not reached yet must not collide with the next ones it
// hands out.
TEST_F(DesignDBBranchesTest, AfterAnAppendNewBranchesAndItemsTakeKeysPastEveryLoadedOne) {
    Workspace other;
    const auto source = other.ActiveProject();
    source->Devices()->Add("Cable 500", orvdDeviceTypeCable)->SetKeyinCode(3);
    for (int i = 0; i < 6; ++i) {
        source->Branches()->Add()->AddItem("150");
    }
    for (int i = 0; i < 3; ++i) {
        source->Branches()->Remove(source->Branches()->Item(1));
    }
    const std::string file = path("later.dsgn");
    source->Save(file);
    ASSERT_EQ(cell(file, "SELECT min(BranchKey) FROM Branch"), Globals::MakeBranchKey(4));

    project->Load(file, true);
    ASSERT_EQ(project->Branches()->Count(), 5);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(testing::ErrorOf([&] { project->Branches()->Add()->AddItem("150"); }));
    }
    EXPECT_EQ(project->Branches()->Count(), 8);
    EXPECT_EQ(project->BranchItems()->Count(), 5 + 3 + 3);
}

// A branch saved alone names a parent item that is not in its file: whatever item of the
// project has that key now, the branch comes back as a root.
TEST_F(DesignDBBranchesTest, ABranchSavedAloneAppendsAsARootWhoeverHoldsItsParentKeyNow) {
    const std::string file = path("sub.dsgn");
    project->Save(file, sub);
    ASSERT_EQ(cell(file, "SELECT ParentItem FROM Branch"), main->Item(2)->Key());

    project->Load(file, true);
    ASSERT_EQ(project->Branches()->Count(), 3);
    const auto copy = project->Branches()->Item(3);
    EXPECT_EQ(copy->ParentItem(), nullptr);
    EXPECT_EQ(sub->ParentItem(), main->Item(2));
    EXPECT_EQ(main->Item(2)->BranchTo(2), sub);

    // Elsewhere the key belongs to an unrelated cable.
    Workspace other;
    const auto elsewhere = other.ActiveProject();
    elsewhere->Devices()->Add("Cable 500", orvdDeviceTypeCable)->SetKeyinCode(3);
    const auto cables = elsewhere->Branches()->Add();
    for (int i = 0; i < 3; ++i) {
        cables->AddItem("150");
    }
    ASSERT_EQ(cables->Item(2)->Key(), main->Item(2)->Key());
    elsewhere->Load(file, true);
    ASSERT_EQ(elsewhere->Branches()->Count(), 2);
    EXPECT_EQ(elsewhere->Branches()->Item(2)->ParentItem(), nullptr);
}

// A Branch row may name a parent whose leg cannot feed the branch; it loads as a root rather
// than hanging where no walk reaches it.
TEST_F(DesignDBBranchesTest, ABranchWhoseStoredParentCannotFeedItLoadsAsARoot) {
    const std::string file = path("plant.dsgn");
    project->Save(file);
    build(file, "UPDATE BranchItem SET BranchTo02 = '0' WHERE ItemKey = '" + main->Item(2)->Key() +
                    "'; UPDATE Branch SET ParentItem = '" + main->Item(1)->Key() +
                    "' WHERE BranchKey = '" + sub->Key() + "'");
    project->Load(file);
    const auto loadedSub = branchNamed("Sub");
    ASSERT_TRUE(loadedSub);
    EXPECT_EQ(loadedSub->ParentItem(), nullptr);
    EXPECT_EQ(project->RootBranches().Count(), 2);
}

// A Branch row without a key still holds its items: it gets a fresh key, logged, and the next
// save keeps it.
TEST_F(DesignDBBranchesTest, ABranchRowWithAnEmptyKeyKeepsItsItemsUnderAFreshKey) {
    const std::string file = path("plant.dsgn");
    project->Save(file);
    build(file, "PRAGMA foreign_keys = OFF; UPDATE Branch SET BranchKey = '' WHERE BranchKey = '" +
                    sub->Key() + "'; UPDATE BranchItem SET BranchKey = '' WHERE BranchKey = '" +
                    sub->Key() + "'");
    const testing::LogTail log;
    project->Load(file);
    ASSERT_EQ(project->Branches()->Count(), 2);
    const auto loadedSub = branchNamed("Sub");
    ASSERT_TRUE(loadedSub);
    EXPECT_FALSE(loadedSub->Key().empty());
    EXPECT_EQ(codesOf(*loadedSub), (Texts{"200.3", "-4.21"}));
    EXPECT_FALSE(log.NewEntries().empty());

    project->Save(file);
    project->Load(file);
    EXPECT_EQ(project->Branches()->Count(), 2);
    EXPECT_EQ(project->BranchItems()->Count(), 5);
}

// Values that index nothing can still be impossible; they are skipped like the others, and a
// file full of them logs each kind once with its count.
TEST_F(DesignDBBranchesTest, ImpossibleCountsAndPositionsAreLoggedOnceAndSkipped) {
    device("Amp 2", orvdDeviceTypeActive, 13);
    const std::string file = path("bad.dsgn");
    project->Save(file);
    build(file, "UPDATE BranchItem SET DropCount = -5 WHERE ItemKey = '" + sub->Item(2)->Key() +
                    "'; UPDATE BranchItem SET ItemNum = -7 WHERE ItemKey = '" +
                    main->Item(1)->Key() +
                    "'; UPDATE Device SET NumberOfPorts = 0 WHERE DeviceName = 'Tap4';"
                    "UPDATE Device SET NumberOfPorts = 99 WHERE DeviceType = 1");
    const testing::LogTail log;
    project->Load(file);
    EXPECT_EQ(branchNamed("Sub")->Item(2)->DropCount(), 0);
    EXPECT_EQ(codesOf(*branchNamed("Main")), (Texts{"/7.1", "150.3", "*12.1"}));
    EXPECT_EQ(project->Devices()->Item("Tap4")->NumberOfPorts(), 1);
    EXPECT_EQ(project->Devices()->Item("Amp")->NumberOfPorts(), 1);
    Texts entries;
    for (const auto& entry : log.NewEntries()) {
        entries.push_back(entry.source + ": " + entry.description);
    }
    EXPECT_EQ(entries, (Texts{"Brannoc.Device.NumberOfPorts: Invalid property value (3 times)",
                              "Brannoc.Device.CreateFromRSet: Invalid property value (3 times)",
                              "Brannoc.DesignDB.LoadItems: Invalid property value",
                              "Brannoc.BranchItem.LoadFromDB: Invalid property value"}));
}

}  // namespace
}  // namespace brannoc
