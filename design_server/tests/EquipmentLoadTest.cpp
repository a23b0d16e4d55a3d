/*
 * Follows device rows from design files into the catalogue, by way of Load, LoadEquipment and
 * AddFromFile. Apart from one round trip through Save, the tests write small SQLite files by hand
 * and stamp them with a version, because the version decides which columns are read and how. They
 * then check the devices that result and, for values that cannot be used, the log. The matching
 * mode passed to LoadEquipment decides whether a row refills a device that is already there or
 * adds a new one.
 */
#include <storage/DesignSchema.h>

#include "DesignFileFixture.h"
#include "EventRecorder.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using Texts = std::vector<std::string>;

// Amounts are given in ten-thousandths, so raw(125000) is 12.5. This keeps the expected values
// exact, with no floating-point rounding.
Currency raw(std::int64_t tenThousandths) {
    return Currency::FromRaw(tenThousandths);
}

class EquipmentLoadTest : public testing::DesignFileFixture {
  protected:
    // Asks the project each time and stores nothing, because clearing the project replaces its
    // catalogue and a kept pointer would show the old one.
    std::shared_ptr<Devices> devices() const { return project->Devices(); }

    // An equipment database of a given version: the current Device table, the columns only
    // the oldest versions wrote, and one row per entry of `rows` ("column = value, ...").
    std::string equipment(const std::string& version, const std::vector<std::string>& rows) {
        // The version is part of the file name, so a test that needs two files at once should give
        // them different versions.
        const std::string file = path("equipment-" + version + ".dsgn");
        // Old files named symbols that no CadItem table holds.
        std::string sql = "PRAGMA foreign_keys = OFF;";
        // Every number starts at 0, so that only the columns a case sets differ.
        std::string zeros;
        // Taking the table from the schema keeps these files in step with the columns the program
        // writes. The other tables are left out, since only Device and the version are set up
        // here.
        for (const auto& table : DesignSchema::Tables(5)) {
            if (table.name == "Device") {
                sql += DesignSchema::CreateTableSql(table) + ";";
                for (const auto& column : table.columns) {
                    // Text columns get no zero and stay NULL unless a row sets them, so loading
                    // such a row also has to cope with NULL texts.
                    if (column.type != DesignSchema::ColumnType::Text) {
                        zeros += (zeros.empty() ? "" : ", ") + column.name + " = 0";
                    }
                }
            }
        }
        sql +=
            "ALTER TABLE Device ADD COLUMN CadSymbol Long;"
            "ALTER TABLE Device ADD COLUMN AutoPick Boolean;"
            "ALTER TABLE Device ADD COLUMN AutoActiveKeyIn Long;"
            "CREATE TABLE Design (DesignVersion Text);"
            "INSERT INTO Design VALUES ('" +
            version + "');";
        for (const auto& row : rows) {
            // The row is inserted bare and then updated, so that a case can be written as plain
            // assignments. The case's own text comes last because SQLite uses the rightmost
            // assignment when a column is named twice: "KeyCode = 2" wins over the "KeyCode = 1"
            // before it.
            sql +=
                "INSERT INTO Device (DeviceName) VALUES (NULL);"
                "UPDATE Device SET " +
                zeros + ", KeyCode = 1, CadSymbol = 0, AutoPick = 0, AutoActiveKeyIn = 0, " + row +
                " WHERE rowid = last_insert_rowid();";
        }
        build(file, sql);
        return file;
    }
};

TEST_F(EquipmentLoadTest, DevicesComeBackWithEveryStoredValue) {
    auto amp = devices()->Add("Amp", orvdDeviceTypeActive);
    amp->SetCost(raw(125000));
    amp->SetLaborAerial(raw(1234567));  // 123.4567: Currency columns keep every digit
    amp->SetComment("bridger");
    amp->SetPadFwdFormula("IN-OUT");
    amp->SetLegData(8, 4, raw(-35000));
    amp->SetNumberOfOutputs(3);
    auto tap = devices()->Add("Tap-8", orvdDeviceTypeTap);
    tap->SetNumberOfPorts(8);
    tap->SetAutoPick(true);
    tap->SetThruLoss(0, raw(15000));
    auto cable = devices()->Add("QR540", orvdDeviceTypeCable);
    cable->SetCableType(orvdCableTypeUnderground);
    const std::string file = path("plan.dsgn");
    project->Save(file);

    // The project is emptied so that every value checked below can only come from the file.
    project->Clear();
    testing::EventRecorder recorder(project);
    project->Load(file);

    ASSERT_EQ(devices()->Count(), 3);
    // The old pointers still refer to the devices from before the clear, so they are fetched
    // again; otherwise the test would compare the old objects with themselves.
    amp = devices()->Item("Amp");
    EXPECT_EQ(amp->Cost(), raw(125000));
    EXPECT_EQ(amp->LaborAerial(), raw(1234567));
    EXPECT_EQ(amp->Comment(), "bridger");
    EXPECT_EQ(amp->PadFwdFormula(), "IN-OUT");
    EXPECT_EQ(amp->LegData(8, 4), raw(-35000));
    EXPECT_EQ(amp->NumberOfOutputs(), 3);
    EXPECT_EQ(amp->KeyinCode(), 1);
    EXPECT_EQ(amp->CadItem()->Name(), "LE");
    tap = devices()->Item("Tap-8");
    EXPECT_EQ(tap->NumberOfPorts(), 8);
    EXPECT_TRUE(tap->AutoPick());
    // Loading sorts the taps into their families, which adding a tap alone does not do.
    EXPECT_EQ(devices()->TapFamily(8)->Item(1), tap);
    EXPECT_EQ(devices()->Item("QR540")->CableType(), orvdCableTypeUnderground);
    // A load is quiet about each device and announces the catalogue once.
    const Texts events = recorder.Texts();
    EXPECT_EQ(std::count(events.begin(), events.end(), "DevicesLoad"), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const auto& e) { return e.rfind("DevicePropertyChange", 0) == 0; }),
              0);
}

TEST_F(EquipmentLoadTest, OldCablesTakeTheirKindFromTheSymbolColumn) {
    // In a file of this version the symbol name 'Underground' tells the kind of cable. It sets the
    // cable type, and the device gets the usual cable symbol in its place. Any other name, such as
    // 'Feeder-Red', leaves the cable aerial.
    const std::string file = equipment(
        "2.4 beta 7", {"DeviceName = 'Under', DeviceType = 2, CadItemName = 'Underground'",
                       "DeviceName = 'Red', DeviceType = 2, KeyCode = 2, "
                       "CadItemName = 'Feeder-Red'"});
    project->LoadEquipment(file, orvdLoadEquipmentNoMatch);
    EXPECT_EQ(devices()->Item("Under")->CableType(), orvdCableTypeUnderground);
    EXPECT_EQ(devices()->Item("Under")->CadItem()->Name(), "Feeder-Blue");
    EXPECT_EQ(devices()->Item("Red")->CableType(), orvdCableTypeAerial);
}

TEST_F(EquipmentLoadTest, SymbolsOfOldFilesAndUnknownSymbols) {
    // 'LE' is a known symbol, yet the device ends up with none: at this version the name column is
    // not used. One version later it is, as the second half shows.
    const std::string oldest =
        equipment("2.4 beta 1", {"DeviceName = 'Amp', DeviceType = 1, CadItemName = 'LE'"});
    project->LoadEquipment(oldest, orvdLoadEquipmentNoMatch);
    EXPECT_EQ(devices()->Item("Amp")->CadItem(), nullptr);

    testing::LogTail log;
    const std::string newer =
        equipment("2.4 beta 2", {"DeviceName = 'Amp2', DeviceType = 1, CadItemName = 'No such'"});
    project->LoadEquipment(newer, orvdLoadEquipmentNoMatch);
    // An unknown name does not cost the device its symbol: it gets one that suits its type, and
    // the failed lookup is logged.
    const auto symbol = devices()->Item("Amp2")->CadItem();
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(symbol->UseWithType(orvdDeviceTypeActive));
    // Among the Null columns of the hand-made row, the one failed lookup of the symbol.
    const auto entries = log.NewEntries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const auto& entry) { return entry.number == 5; }),
              1);
}

// A device saved without a symbol (a converted older text project) has a Null symbol name: it
// reads as an empty name, takes the first symbol of its type and logs nothing about the symbol.
TEST_F(EquipmentLoadTest, ANullSymbolNameIsAnEmptyNameAndNoFailure) {
    // NULL stands here without quotes, so the column holds a real Null and not the text "NULL".
    const std::string file =
        equipment("2.4 beta 2", {"DeviceName = 'Bare', DeviceType = 1, CadItemName = NULL"});
    testing::LogTail log;
    project->LoadEquipment(file, orvdLoadEquipmentNoMatch);
    const auto symbol = devices()->Item("Bare")->CadItem();
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(symbol->UseWithType(orvdDeviceTypeActive));
    // The row's other Null columns may log entries of their own, so the test looks for the column
    // name in the texts and does not expect an empty log.
    for (const auto& entry : log.NewEntries()) {
        EXPECT_EQ(entry.description.find("CadItemName"), std::string::npos) << entry.description;
    }
}

TEST_F(EquipmentLoadTest, VersionGatesOfTheDeviceRows) {
    // The digits of a column name give the leg and then the index: DeviceData0804 is read back as
    // LegData(8, 4). The substr below uses the part from DeviceData0600 on, as the row sets
    // DeviceData0500 to 0 itself.
    const std::string legs =
        "DeviceData0000 = 1, DeviceData0500 = 5, DeviceData0600 = 6, DeviceData0804 = 8";
    struct Case {
        const char* version;
        std::int32_t type;
        std::int16_t ports;
        bool highLegs;
        bool autoPickColumn;
        bool wattage;
        bool costs;
    };
    // The versions lie on both sides of the changes. The AutoPick column counts up to beta 5,
    // Wattage from beta 5 on, the legs above 5 from 2.05.0000 on. NumberOfPorts is 16 in every
    // file but is believed only from 2.05.0200 on; before that, type 4 by itself means two ports.
    const Case cases[] = {
        {"2.4 beta 3", 4, 2, false, true, false, false},
        {"2.4 beta 5", 4, 2, false, true, true, false},
        {"2.4 beta 6", 4, 2, false, false, true, false},
        {"2.04.0012", 4, 2, false, false, true, true},
        {"2.04.9999", 4, 2, false, false, true, true},
        {"2.05.0000", 4, 2, true, false, true, true},
        {"2.05.0199", 4, 2, true, false, true, true},
        {"2.05.0200", 4, 16, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Without this the next 'Tap' would meet the one from the previous version and be filed
        // under another name.
        project->Clear();
        const std::string file = equipment(
            c.version, {"DeviceName = 'Tap', DeviceType = 4, NumberOfPorts = 16, AutoPick = 1, "
                        "DeviceData0500 = 0, Wattage = 12, LaborUG = 3, " +
                        legs.substr(legs.find("DeviceData0600"))});
        project->LoadEquipment(file, orvdLoadEquipmentNoMatch);
        const auto tap = devices()->Item("Tap");
        EXPECT_EQ(tap->DeviceType(), c.type);
        EXPECT_EQ(tap->NumberOfPorts(), c.ports);
        EXPECT_EQ(tap->LegData(6, 0), c.highLegs ? raw(60000) : Currency());
        EXPECT_EQ(tap->LegData(8, 4), c.highLegs ? raw(80000) : Currency());
        // From the threshold on the flag comes with the leg data alone, which holds 0 here.
        EXPECT_EQ(tap->AutoPick(), c.autoPickColumn);
        EXPECT_EQ(tap->Wattage(), c.wattage ? raw(120000) : Currency());
        // LaborUG holds ten-thousandths in the file, so 3 is read as 0.0003, while the Wattage
        // column holds whole units and 12 is read as 12.
        EXPECT_EQ(tap->LaborUG(), c.costs ? raw(3) : Currency());
    }
}

TEST_F(EquipmentLoadTest, OldTapTypesBecomeTapsOfTheirPortCounts) {
    // Before the port column was used, the port count was part of the type: 5 meant four ports and
    // 6 meant eight. Both must end up as type 4, the tap type, or they would land in the wrong
    // type slot.
    const std::string file =
        equipment("2.05.0199", {"DeviceName = 'T4', DeviceType = 5",
                                "DeviceName = 'T8', "
                                "DeviceType = 6, KeyCode = 2",
                                "DeviceName = 'Amp', DeviceType = 1, NumberOfOutputs = 4, "
                                "DeviceData0300 = 1"});
    project->LoadEquipment(file, orvdLoadEquipmentNoMatch);
    EXPECT_EQ(devices()->Item("T4")->DeviceType(), orvdDeviceTypeTap);
    EXPECT_EQ(devices()->Item("T4")->NumberOfPorts(), 4);
    EXPECT_EQ(devices()->Item("T8")->NumberOfPorts(), 8);
    EXPECT_EQ(devices()->TypeCount(orvdDeviceTypeTap), 2);
    EXPECT_EQ(devices()->Item("T8")->KeyinCode(), 2);
    EXPECT_EQ(devices()->Item("Amp")->NumberOfOutputs(), 4);

    project->Clear();
    // The row is the same amplifier as above with NumberOfOutputs = 4, but at this version that
    // column is passed over. The one leg value set is DeviceData0300, so the count comes out as 3.
    project->LoadEquipment(equipment("2.04.0099", {"DeviceName = 'Amp', DeviceType = 1, "
                                                   "NumberOfOutputs = 4, DeviceData0300 = 1"}),
                           orvdLoadEquipmentNoMatch);
    // Before the column was kept the output count came from the leg data.
    EXPECT_EQ(devices()->Item("Amp")->NumberOfOutputs(), 3);
}

TEST_F(EquipmentLoadTest, TheThreeMatchingModes) {
    auto amp = devices()->Add("Amp", orvdDeviceTypeActive);
    auto tap = devices()->Add("Tap-7", orvdDeviceTypeTap);
    tap->SetKeyinCode(7);
    // Each row clashes with the catalogue in its own way: 'AMP' by name only, 'Other tap' by the
    // code 7 of Tap-7, and 'Fresh' by the code 1 of Amp.
    const std::string file =
        equipment("2.05.0207", {"DeviceName = 'AMP', DeviceType = 1, KeyCode = 5, Cost = 9",
                                "DeviceName = 'Other tap', DeviceType = 4, KeyCode = 7, Cost = 4",
                                "DeviceName = 'Fresh', DeviceType = 1, KeyCode = 1, Cost = 1"});

    // 'AMP' finds Amp without regard to case and passes on its cost, but the device keeps its own
    // name and code 1, not 5. The other two names are new, so the count goes from 2 to 4.
    project->LoadEquipment(file, orvdLoadEquipmentMatchNames);
    EXPECT_EQ(devices()->Count(), 4);
    EXPECT_EQ(amp->Name(), "Amp");
    EXPECT_EQ(amp->KeyinCode(), 1);
    EXPECT_EQ(amp->Cost(), raw(90000));
    // A taken code becomes the type's smallest free one.
    EXPECT_EQ(devices()->Item("Fresh")->KeyinCode(), 2);

    // Now type and code decide. Code 7 refills Tap-7 and code 1 refills Amp, while no active
    // device has code 5, so 'AMP' is added. Its name is taken, and the load appends "[1]" without
    // the space that MakeNameUnique puts in. The count is 5.
    project->LoadEquipment(file, orvdLoadEquipmentMatchKeyIns);
    EXPECT_EQ(tap->Name(), "Tap-7");
    EXPECT_EQ(tap->Cost(), raw(40000));
    EXPECT_EQ(devices()->Item("AMP[1]")->KeyinCode(), 5);

    // Without matching, all three rows are added under new names, which brings the count from 5 to
    // 8.
    project->LoadEquipment(file, orvdLoadEquipmentNoMatch);
    EXPECT_EQ(devices()->Item("Other tap[1]")->DeviceType(), orvdDeviceTypeTap);
    EXPECT_EQ(devices()->Count(), 8);
}

TEST_F(EquipmentLoadTest, ARefillOfAnotherTypeMovesTheDeviceToThatType) {
    auto device = devices()->Add("Box", orvdDeviceTypeActive);
    devices()->Add("Split", orvdDeviceTypeCoupler);
    // The device is also the chosen default of its old type. Once it has moved, that choice must
    // be dropped, and as no active device is left the default is null.
    devices()->SetDefaultDevice(orvdDeviceTypeActive, device);
    project->LoadEquipment(
        equipment("2.05.0207", {"DeviceName = 'Box', DeviceType = 3, KeyCode = 1"}),
        orvdLoadEquipmentMatchNames);
    EXPECT_EQ(device->DeviceType(), orvdDeviceTypeCoupler);
    EXPECT_EQ(devices()->TypeCount(orvdDeviceTypeActive), 0);
    EXPECT_EQ(devices()->DefaultDevice(orvdDeviceTypeActive), nullptr);
    EXPECT_EQ(devices()->TypeCount(orvdDeviceTypeCoupler), 2);
    // The row asks for code 1, but Split already has it among the couplers, so the moved device
    // takes 2. Codes have to be settled against the new type, not the old one.
    EXPECT_EQ(device->KeyinCode(), 2);
    EXPECT_EQ(devices()->ItemType(orvdDeviceTypeCoupler, 2), device);
}

// Values that index the catalogue's fixed tables never reach them.
TEST_F(EquipmentLoadTest, RowsOutsideTheCataloguesBoundsAreLoggedAndSkipped) {
    // A type of 9 has no slot, so no device comes of that row. The other two rows have a usable
    // type: their devices are filed, and only the output count of 40 and the port count of 500 are
    // turned down, which leaves 1.
    const std::string file = equipment(
        "2.05.0207", {"DeviceName = 'Alien', DeviceType = 9",
                      "DeviceName = 'Wide', DeviceType = 3, NumberOfOutputs = 40, KeyCode = 2",
                      "DeviceName = 'Huge', DeviceType = 4, NumberOfPorts = 500, KeyCode = 3"});
    testing::LogTail log;
    project->LoadEquipment(file, orvdLoadEquipmentNoMatch);
    EXPECT_FALSE(devices()->NameCollection().Exists("Alien"));
    EXPECT_EQ(devices()->Item("Wide")->NumberOfOutputs(), 1);
    EXPECT_EQ(devices()->Item("Huge")->NumberOfPorts(), 1);
    // At least one entry for each row is required, not exactly three, since the Null columns of
    // such rows may be logged as well.
    EXPECT_GE(log.NewEntries().size(), 3u);
}

TEST_F(EquipmentLoadTest, AddFromFileTakesOneDeviceByItsExactName) {
    const std::string file =
        equipment("2.05.0207", {"DeviceName = 'Amp', DeviceType = 1, KeyCode = 4",
                                "DeviceName = 'Amp''; DROP TABLE Device; --', DeviceType = 1"});
    devices()->AddFromFile(file, "Amp");
    EXPECT_EQ(devices()->Item("Amp")->KeyinCode(), 4);
    // The file is searched by exact spelling, so 'AMP' is not found although the catalogue itself
    // ignores case.
    expectError([&] { devices()->AddFromFile(file, "AMP"); }, 0x80041C16,
                "Brannoc.Devices.AddFromFile");
    // The name is matched as plain text, quote and SQL words included. In the row above the quote
    // is doubled, which is how SQL writes a single one inside a string.
    devices()->AddFromFile(file, "Amp'; DROP TABLE Device; --");
    EXPECT_EQ(devices()->Count(), 2);
    expectError([&] { devices()->AddFromFile(path("none.dsgn"), "Amp"); }, 0x80041C0A,
                "Brannoc.Devices.AddFromFile");
}

TEST_F(EquipmentLoadTest, AFileWithoutADeviceTableIsRefused) {
    const std::string file = path("empty.dsgn");
    // The file is a proper database with a table in it, so opening it works and the refusal comes
    // from the missing Device table.
    build(file, "CREATE TABLE Other (x)");
    devices()->Add("Amp", orvdDeviceTypeActive);
    expectError([&] { project->LoadEquipment(file, orvdLoadEquipmentNoMatch); }, 0x80041C16,
                "Brannoc.Project.LoadEquipment");
    // The device added beforehand is still the only one: a refused file must not clear or change
    // the catalogue.
    EXPECT_EQ(devices()->Count(), 1);
}

}  // namespace
}  // namespace brannoc
