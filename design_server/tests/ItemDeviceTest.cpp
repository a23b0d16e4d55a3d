// Where an item gets its device from what a file names: the device of that name, else none, and
// the item keeps the name, code and stored values as read through every open, insert and save.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <catalogue/Device.h>
#include <catalogue/Devices.h>
#include <model/Branch.h>
#include <model/BranchItem.h>
#include <model/Branches.h>
#include <model/Frequencies.h>
#include <model/Globals.h>

#include "DesignFileFixture.h"
#include "EventRecorder.h"

namespace brannoc {
namespace item_device_test {

using automation::Currency;
using BranchPtr = std::shared_ptr<Branch>;
using DevicePtr = std::shared_ptr<Device>;
using Texts = std::vector<std::string>;

Currency dB(double value) {
    return Currency::FromDouble(value);
}

// Values at frequencies 0 to 3, the rest as the last.
void legData(Device& device, std::int32_t leg, std::initializer_list<double> values) {
    std::int16_t f = 0;
    for (const double value : values) {
        device.SetLegData(leg, f++, dB(value));
    }
}

DevicePtr amplifier(Project& project, const std::string& name, std::int16_t code,
                    std::initializer_list<double> gains) {
    auto amp = project.Devices()->Add(name, orvdDeviceTypeActive);
    amp->SetKeyinCode(code);
    for (std::int16_t f = 0; f < 5; ++f) {
        amp->SetMinInputLevel(f, dB(10));
    }
    legData(*amp, 1, gains);
    amp->SetCost(Currency::FromInteger(850));
    return amp;
}

DevicePtr cable(Project& project, const std::string& name, std::int16_t code, double lossPerUnit,
                double cost) {
    auto made = project.Devices()->Add(name, orvdDeviceTypeCable);
    made->SetKeyinCode(code);
    for (std::int16_t f = 0; f < 5; ++f) {
        made->SetThruLoss(f, dB(lossPerUnit));
    }
    made->SetCost(dB(cost));
    return made;
}

DevicePtr tap(Project& project, const std::string& name, std::int16_t code, double thruLoss) {
    auto made = project.Devices()->Add(name, orvdDeviceTypeTap);
    made->SetKeyinCode(code);
    made->SetNumberOfPorts(8);
    made->SetAutoPick(true);
    for (std::int16_t f = 0; f < 5; ++f) {
        made->SetThruLoss(f, dB(thruLoss));
        made->SetPortLoss(f, dB(26));
    }
    made->SetCost(Currency::FromInteger(26));
    project.Devices()->SortTaps();
    return made;
}

const Texts kCodes{"*10.1", "150.7", "-8.826"};

class ItemDeviceTest : public testing::DesignFileFixture {
  protected:
    // A design of another catalogue: its Bridger amplifier, Trunk cable and 8-drop tap, on
    // "Main Street" fed at 38 dB.
    std::string savedPlan() {
        Workspace other;
        const auto plan = other.ActiveProject();
        amplifier(*plan, "Bridger", 10, {46, 38, 18, 18});
        cable(*plan, "Trunk .750", 7, 0.0135, 0.45);
        tap(*plan, "Tap 8-26", 826, 0.9);
        const auto street = plan->Branches()->Add();
        street->SetNameI("Main Street");
        for (std::int16_t f = 0; f < 5; ++f) {
            street->SetBranchInput(f, dB(38));
        }
        for (const auto& code : kCodes) {
            street->AddItem(code);
        }
        const std::string file = path("plan.dsgn");
        plan->Save(file);
        return file;
    }

    // The catalogue the plan is inserted into: an LE-A amplifier and a QR-540 cable of the
    // plan's code 7, with or without taps.
    void equipReceiver(bool withTaps) {
        amplifier(*project, "LE-A", 12, {44.125, 40, 35.5, 33});
        cable(*project, "QR-540", 7, 1.525, 2.5);
        if (withTaps) {
            tap(*project, "T8-20", 820, 1.4);
        }
    }

    BranchPtr branchNamed(const std::string& name) const {
        for (const auto& branch : *project->Branches()) {
            if (branch->Name() == name) {
                return branch;
            }
        }
        return nullptr;
    }

    // "DeviceName|KeyInCode" of each stored item, in branch order.
    static Texts storedItems(const std::string& file) {
        Texts rows;
        for (int n = 1; n <= 3; ++n) {
            rows.push_back(cell(file,
                                "SELECT ifnull(DeviceName, 'NULL') || '|' || "
                                "ifnull(KeyInCode, 'NULL') FROM BranchItem WHERE ItemNum = " +
                                    std::to_string(n)));
        }
        return rows;
    }
};

// The plan inserted into a catalogue that holds other devices under the plan's codes: the file
// names its devices, so no item takes another one. Each keeps what the file stored (name, code,
// cost, losses, lock) through a save and an open, and the branch costs what the file said.
TEST_F(ItemDeviceTest, AnInsertedItemWhoseNamedDeviceIsMissingKeepsWhatTheFileStored) {
    const std::string file = savedPlan();
    const Texts stored = storedItems(file);
    const std::string values =
        "SELECT group_concat(Cost || '/' || ThruLoss00 || '/' || Locked, "
        "' ') FROM BranchItem";
    const std::string storedValues = cell(file, values);
    const Currency storedCost =
        Currency::FromRaw(std::stoll(cell(file, "SELECT sum(Cost) FROM BranchItem")));
    equipReceiver(true);
    project->Load(file, true);
    EXPECT_EQ(project->ItemsWithoutDevice(), 3);
    const std::string joined = path("joined.dsgn");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const auto inserted = branchNamed("Main Street");
        ASSERT_TRUE(inserted);
        for (std::int32_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(inserted->Item(i)->Device(), nullptr) << i;
            EXPECT_EQ(inserted->Item(i)->KeyinCode(), kCodes[static_cast<std::size_t>(i - 1)]);
        }
        EXPECT_EQ(inserted->Item(2)->ThruLoss(0), dB(-2.025));
        project->Save(joined);
        EXPECT_EQ(storedItems(joined), stored);
        EXPECT_EQ(cell(joined, values), storedValues);
        EXPECT_EQ(inserted->Cost(), storedCost);
        project->Load(joined);
        EXPECT_EQ(project->ItemsWithoutDevice(), 3);
    }
}

// The plan with its catalogue deleted from the file: nothing finds a device, and each item keeps
// what the file named through every open and save.
TEST_F(ItemDeviceTest, ItemsOfAFileWithoutItsCatalogueKeepNamesAndCodesThroughEverySave) {
    const std::string file = savedPlan();
    const Texts stored = storedItems(file);
    ASSERT_EQ(stored, (Texts{"Bridger|*10.1", "Trunk .750|150.7", "Tap 8-26|-8.826"}));
    build(file, "PRAGMA foreign_keys = OFF; DELETE FROM Device");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        project->Load(file);
        project->Save(file);
        EXPECT_EQ(storedItems(file), stored);
    }
}

// What the designer is told after each open or insert: how many items it brought that keep a
// device the catalogue lacks; such an item shows what it keeps and has no device.
TEST_F(ItemDeviceTest, EachLoadCountsTheItemsItBroughtWithoutTheirDevice) {
    const std::string file = savedPlan();
    const std::string bare = path("bare.dsgn");
    std::filesystem::copy_file(file, bare);
    build(bare, "PRAGMA foreign_keys = OFF; DELETE FROM Device");

    project->Load(bare);
    EXPECT_EQ(project->ItemsWithoutDevice(), 3);
    const auto kept = branchNamed("Main Street")->Item(3);
    EXPECT_EQ(kept->Device(), nullptr);
    EXPECT_EQ(kept->KeptDeviceName(), "Tap 8-26");
    EXPECT_EQ(kept->DeviceName(), "Tap 8-26");
    EXPECT_EQ(kept->KeyinCode(), "-8.826");
    EXPECT_FALSE(project->Dirty());

    project->Clear();
    equipReceiver(false);
    project->Load(file, true);
    EXPECT_EQ(project->ItemsWithoutDevice(), 3);
    project->Load(file, true);
    EXPECT_EQ(project->ItemsWithoutDevice(), 3);  // this insert's, not the design's six
    project->Load(file);
    EXPECT_EQ(project->ItemsWithoutDevice(), 0);
}

// A kept code shows the decimal mark of the running locale, as every other code does, and is
// written back as the file held it.
TEST_F(ItemDeviceTest, AKeptCodeShowsTheRunningDecimalMarkAndIsWrittenAsRead) {
    const std::string file = savedPlan();
    project->Load(file, true);
    const std::string saved = Globals::DecimalSeparator();
    Globals::SetDecimalSeparator(",");
    const std::string shown = branchNamed("Main Street")->Item(3)->KeyinCode();
    project->Save(path("joined.dsgn"));
    Globals::SetDecimalSeparator(saved);
    EXPECT_EQ(shown, "-8,826");
    EXPECT_EQ(storedItems(path("joined.dsgn"))[2], "Tap 8-26|-8.826");
}

// Once the catalogue has the device (equipment applied from another project), a kept item takes
// it by its name, else by its code, and is announced and calculated as a new device is; one
// that still finds none keeps what it kept.
TEST_F(ItemDeviceTest, AKeptItemTakesItsDeviceOnceTheCatalogueHasIt) {
    const std::string file = savedPlan();
    equipReceiver(false);
    const struct {
        const char* added;  // the tap the catalogue gains; "" none
        std::int16_t code;
        const char* device;
    } cases[] = {{"Tap 8-26", 900, "Tap 8-26"}, {"Other 8", 826, "Other 8"}, {"", 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        project->Load(file, true);
        const auto item = project->Branches()->Item(project->Branches()->Count())->Item(3);
        ASSERT_EQ(item->Device(), nullptr);
        if (*c.added) {
            tap(*project, c.added, c.code, 1.1);
        }
        testing::EventRecorder recorder(project);
        item->TakeDeviceAgain();
        const Texts events = recorder.Texts();
        if (!*c.added) {
            EXPECT_EQ(item->Device(), nullptr);
            EXPECT_EQ(item->KeyinCode(), "-8.826");
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_NE(item->Device(), nullptr);
        EXPECT_EQ(item->Device()->Name(), c.device);
        EXPECT_EQ(item->KeptDeviceName(), "");
        EXPECT_EQ(item->ThruLoss(0), dB(-1.1));
        EXPECT_EQ(item->Locked(), true);  // as the file held it
        EXPECT_NE(std::find(events.begin(), events.end(), "ItemChange(branch,3)"), events.end());
        project->Devices()->Remove(c.added);
    }
}

// Loading equipment, as a script does, gives a kept item the device the loaded catalogue brings,
// as the designer's Apply Equipment does.
TEST_F(ItemDeviceTest, LoadingEquipmentGivesAKeptItemItsDevice) {
    const std::string file = savedPlan();
    equipReceiver(false);
    project->Load(file, true);
    const auto item = project->Branches()->Item(project->Branches()->Count())->Item(3);
    ASSERT_EQ(item->Device(), nullptr);
    project->LoadEquipment(file, orvdLoadEquipmentNoMatch);
    ASSERT_NE(item->Device(), nullptr);
    EXPECT_EQ(item->Device()->Name(), "Tap 8-26");
    EXPECT_EQ(item->KeptDeviceName(), "");
}

// A copy of a kept item keeps the same, and so does the copy's save.
TEST_F(ItemDeviceTest, ACopyOfAKeptItemKeepsWhatItKept) {
    const std::string file = savedPlan();
    equipReceiver(false);
    project->Load(file, true);
    const auto original = branchNamed("Main Street");
    const auto copy = original->Clone(false);
    EXPECT_EQ(copy->Item(3)->Device(), nullptr);
    EXPECT_EQ(copy->Item(3)->KeptDeviceName(), "Tap 8-26");
    EXPECT_EQ(copy->Item(3)->KeyinCode(), "-8.826");
    // Priced as the original: a kept item has no device to price it by.
    for (std::int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(copy->Item(i)->Cost(), original->Item(i)->Cost()) << i;
        EXPECT_EQ(copy->Item(i)->ThruLoss(0), original->Item(i)->ThruLoss(0)) << i;
    }
    EXPECT_EQ(copy->Cost(), original->Cost());
    EXPECT_NE(copy->Cost(), Currency());
}

// What a paste, a script or another program's file gives as a device name and key-in code goes
// through the readers' one rule: a name is the device meant, a code above 0 names one, a length
// or drop count alone takes the type's default or the tap family.
TEST_F(ItemDeviceTest, AnItemAddedAsASourceNamesItFollowsTheReadersRule) {
    equipReceiver(true);
    const auto branch = project->Branches()->Add();
    const struct {
        const char* name;
        const char* code;
        const char* device;  // "": kept without a device
    } cases[] = {
        {"Bridger", "*12.1", ""},  // LE-A has that code, yet the source meant another device
        {"LE-A", "*10.1", "LE-A"}, {"", "*12", "LE-A"}, {"", "*10", ""},
        {"", "150", "QR-540"},     {"", "150.9", ""},   {"", "-8", "T8-20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.code);
        const auto item = branch->AddNamedItem(c.name, c.code);
        EXPECT_EQ(item->Device() ? item->Device()->Name() : "", c.device);
        EXPECT_EQ(item->KeepsMissingDevice(), !*c.device);
        if (!*c.device) {
            EXPECT_EQ(item->KeyinCode(), c.code);
            EXPECT_EQ(item->DeviceName(), c.name);
        }
    }
}

// The plan's equipment holding "Trunk .750" as a tap of code 750: the cable row that names it is
// no tap. It stays a kept cable, with its code, length and the loss its file stored, whether the
// design is opened with that equipment or the equipment is loaded by a script or applied.
TEST_F(ItemDeviceTest, AnItemTakesOnlyADeviceOfItsOwnType) {
    const std::string file = savedPlan();
    const std::string swapped = path("typeswap.dsgn");
    std::filesystem::copy_file(file, swapped);
    build(swapped,
          "UPDATE Device SET DeviceType = 4, KeyCode = 750 WHERE DeviceName = 'Trunk .750'");
    const std::string gone = path("trunkgone.dsgn");
    std::filesystem::copy_file(file, gone);
    build(gone, "PRAGMA foreign_keys = OFF; DELETE FROM Device WHERE DeviceName = 'Trunk .750'");
    const struct {
        const char* how;
        std::function<void()> read;
    } cases[] = {
        {"open", [&] { project->Load(swapped); }},
        {"load equipment",
         [&] {
             project->Load(gone);
             project->LoadEquipment(swapped, orvdLoadEquipmentNoMatch);
         }},
        // Matched by name, the catalogue's cable itself becomes the tap.
        {"load equipment by name",
         [&] {
             project->Load(file);
             project->LoadEquipment(swapped, orvdLoadEquipmentMatchNames);
         }},
        {"apply equipment by name",
         [&] {
             project->Load(file);
             project->ApplyEquipment(swapped, orvdLoadEquipmentMatchNames);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.read();
        const auto trunk = branchNamed("Main Street")->Item(2);
        EXPECT_EQ(trunk->Device(), nullptr);
        EXPECT_TRUE(trunk->KeepsMissingDevice());
        EXPECT_EQ(trunk->KeptDeviceType(), orvdDeviceTypeCable);
        EXPECT_EQ(trunk->KeyinCode(), "150.7");
        EXPECT_EQ(trunk->CableLength(), 150);
        EXPECT_EQ(trunk->ThruLoss(0), dB(-2.025));
        EXPECT_EQ(project->ItemsWithoutDevice(), 1);
        project->Save(path("saved.dsgn"));
        EXPECT_EQ(storedItems(path("saved.dsgn"))[1], "Trunk .750|150.7");
    }
}

// A row that names neither a device nor a code is kept as the rows that name a missing device
// are: counted, priced as stored, and written back as read.
TEST_F(ItemDeviceTest, ARowThatNamesNothingIsKeptAndCounted) {
    const std::string file = savedPlan();
    build(file, "UPDATE BranchItem SET DeviceName = NULL, KeyInCode = NULL WHERE ItemNum = 3");
    const std::string storedCost = cell(file, "SELECT Cost FROM BranchItem WHERE ItemNum = 3");
    project->Load(file);
    EXPECT_EQ(project->ItemsWithoutDevice(), 1);
    const auto tap = branchNamed("Main Street")->Item(3);
    EXPECT_TRUE(tap->KeepsMissingDevice());
    EXPECT_EQ(tap->KeyinCode(), "");
    EXPECT_EQ(tap->DeviceName(), "");
    EXPECT_EQ(tap->DropCount(), 8);
    project->Save(path("saved.dsgn"));
    EXPECT_EQ(cell(path("saved.dsgn"), "SELECT Cost FROM BranchItem WHERE ItemNum = 3"),
              storedCost);
    project->Load(path("saved.dsgn"));
    EXPECT_EQ(project->ItemsWithoutDevice(), 1);
}

// A copy of a kept item added as a paste adds it: kept again, it holds the original's price,
// lock, drops and values, and its branch gains that price; once the catalogue has the device,
// the copy takes it with its own drops.
TEST_F(ItemDeviceTest, AKeptItemAddedWithWhatItKeptIsTheSameItem) {
    const std::string file = savedPlan();
    build(file, "UPDATE BranchItem SET Locked = 0 WHERE ItemNum = 3");
    equipReceiver(false);
    project->Load(file, true);
    const auto street = branchNamed("Main Street");
    for (std::int32_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const auto original = street->Item(i);
        ASSERT_TRUE(original->KeepsMissingDevice());
        const Currency before = street->Cost();
        const auto values = original->Kept();
        const auto copy =
            street->AddNamedItem(original->KeptDeviceName(), original->KeptKeyinCode(), 0, &values);
        EXPECT_TRUE(copy->KeepsMissingDevice());
        EXPECT_EQ(copy->Cost(), original->Cost());
        EXPECT_NE(copy->Cost(), Currency());
        EXPECT_EQ(copy->Locked(), original->Locked());
        EXPECT_EQ(copy->DropCount(), original->DropCount());
        EXPECT_EQ(copy->CableLength(), original->CableLength());
        EXPECT_EQ(copy->ThruLoss(0), original->ThruLoss(0));
        EXPECT_EQ(copy->KeptDeviceType(), original->KeptDeviceType());
        EXPECT_EQ(street->Cost(), before + original->Cost());
    }
    EXPECT_FALSE(street->Item(6)->Locked());
    tap(*project, "Tap 8-26", 826, 0.9);
    street->Item(6)->TakeDeviceAgain();
    EXPECT_EQ(street->Item(6)->KeyinCode(), "-8.826");
}

}  // namespace item_device_test
}  // namespace brannoc
