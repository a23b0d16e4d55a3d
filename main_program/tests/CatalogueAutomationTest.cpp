// The equipment catalogue, CAD symbols, frequencies and design settings as automation clients
// reach them: through the adaptors' meta-objects, the way the bus server and macros call them.
#include <gtest/gtest.h>

#include <QImage>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStringList>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <brannoc/Brannoc.h>

#include "../../design_server/tests/KeptProjectFiles.h"
#include "../../design_server/tests/KilledSave.h"
#include "PlantBuilder.h"
#include "ShellFixture.h"
#include "automation/CatalogueAdaptors.h"
#include "automation/ModelAdaptors.h"
#include "automation/ProjectAdaptor.h"
#include "macros/JsMacroEngine.h"
#include "macros/MacroStore.h"

namespace orvdesk {
namespace {

using automation::Currency;
using brannoc::orvdDeviceTypeEnum;

// The expected numbers are spelled out here instead of being taken from the code under test, so a
// renumbering there fails these tests. They are compared with the number half of what takeError()
// returns.
constexpr std::uint32_t kOverflow = 6;
constexpr std::uint32_t kTypeMismatch = 13;
constexpr std::uint32_t kObjectGone = 91;
constexpr std::uint32_t kInvalidPropertyValue = 380;
constexpr std::uint32_t kFileDoesNotExist = 0x80041C0A;
constexpr std::uint32_t kInvalidUseOfProperty = 0x80041C0C;
constexpr std::uint32_t kBadPropertyValue = 0x80041C0D;
constexpr std::uint32_t kReadingDatabase = 0x80041C16;
constexpr std::uint32_t kLoadProject = 0x80041C17;
constexpr std::uint32_t kNameNumeric = 0x80041C20;
constexpr std::uint32_t kKeyInNotUnique = 0x80041C22;

// A project with a small catalogue: one device of each type, the coupler with two outputs.
class CatalogueAutomationTest : public ::testing::Test {
  protected:
    // The order of the adds fixes the 1-based positions the tests rely on: LE-1 is 1, Feeder 2,
    // SP-2 3, Tap4-11 4 and PS60 5. The spy is made last, both because it needs the project's
    // adaptor and so that these five adds are not among the events it records.
    void SetUp() override {
        project = workspace.ActiveProject();
        auto& devices = *project->Devices();
        devices.Add("LE-1", brannoc::orvdDeviceTypeActive);
        devices.Add("Feeder", brannoc::orvdDeviceTypeCable);
        devices.Add("SP-2", brannoc::orvdDeviceTypeCoupler)->SetNumberOfOutputs(2);
        devices.Add("Tap4-11", brannoc::orvdDeviceTypeTap)->SetNumberOfPorts(4);
        devices.Add("PS60", brannoc::orvdDeviceTypePowerSupply);
        projectAdaptor = WrapProject(set, project);
        events =
            std::make_unique<QSignalSpy>(qobject_cast<Adaptor*>(projectAdaptor), &Adaptor::Event);
    }
    // The error_code overload keeps a failed removal from throwing out of the teardown. A test
    // that never called path() has no folder, which remove_all accepts as nothing to do.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The folder is made on first use, so a test that writes no file leaves none behind. The named
    // file itself is not created: a name nobody has written, such as missing.dsgn, is a file
    // absent from an existing folder.
    std::string path(const std::string& name) {
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }
    // The catalogue is asked of the project anew on each call, so after a Clear() this wraps the
    // collection the project has now. The tests compare adaptors by pointer, which relies on the
    // set giving one adaptor for one model object.
    DevicesAdaptor* devices() {
        return qobject_cast<DevicesAdaptor*>(WrapDevices(set, project->Devices()));
    }
    // The lookup goes by the device's present name, so a test that renames a device must use the
    // new name from then on.
    DeviceAdaptor* device(const char* name) {
        return qobject_cast<DeviceAdaptor*>(
            WrapDevice(set, project->Devices()->Item(std::string_view(name))));
    }
    CadItemsAdaptor* symbols() {
        return qobject_cast<CadItemsAdaptor*>(WrapCadItems(set, project->CadItems()));
    }
    SettingsAdaptor* settings() {
        return qobject_cast<SettingsAdaptor*>(WrapSettings(set, project->Settings()));
    }
    FrequenciesAdaptor* frequencies() {
        return qobject_cast<FrequenciesAdaptor*>(WrapFrequencies(set, project->Frequencies()));
    }
    // The project events since the last call, as "Name(arg, ...)" texts.
    QStringList takeEvents() {
        // Each recorded emission holds the event's name first and the list of its arguments
        // second. An argument that is an object has no text and leaves an empty place, so a change
        // of property 18 reads "DevicePropertyChange(18, )".
        QStringList texts;
        for (const QList<QVariant>& event : *events) {
            QStringList arguments;
            for (const QVariant& argument : event[1].toList())
                arguments << argument.toString();
            texts << event[0].toString() + "(" + arguments.join(", ") + ")";
        }
        // Clearing makes each call cover just what came since the one before. Tests therefore also
        // call this and drop the result, to keep events of their preparation out of the next
        // comparison.
        events->clear();
        return texts;
    }
    // The error the last member left, as number and source; {0, ""} for none.
    static std::pair<std::uint32_t, std::string> takeError() {
        // No error becomes number 0, so a test can check success and failure alike by comparing
        // the first half of the pair, without unwrapping an optional.
        const auto error = Adaptor::TakeError();
        return error ? std::pair{error->Number(), error->Source()}
                     : std::pair{std::uint32_t{0}, std::string()};
    }
    // Writes a property by name, as the bus server and the macro engine do.
    static bool write(QObject* adaptor, const char* name, const QVariant& value) {
        // An unknown name gives index -1 and an invalid property, which is not writable, so the
        // result is false. True means that Qt could hand the value to the setter, not that the
        // model took it: a refusal shows in takeError().
        const QMetaObject* meta = adaptor->metaObject();
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        return property.isWritable() && property.write(adaptor, value);
    }

    // The process id keeps test programs running side by side out of each other's files. Tests
    // within one process share the path, and TearDown empties it between them.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("orvdesk-catalogue-" + std::to_string(::getpid()));
    // Members are destroyed in reverse order: the spy first, then the adaptor set, then the
    // project and last the workspace. Moving the set above the project would let the wrapped
    // objects' last owner here go before their adaptors.
    brannoc::Workspace workspace;
    std::shared_ptr<brannoc::Project> project;
    AdaptorSet set;
    QObject* projectAdaptor = nullptr;
    std::unique_ptr<QSignalSpy> events;
};

// Each row is written through the adaptor and then checked three ways: in the model, by reading
// the property back, and by the events. The rows depend on their order, since the first renames
// LE-1 and the following ones look it up as LE-1A.
TEST_F(CatalogueAutomationTest, DevicePropertiesAreWritableAndReachTheModelWithTheirEvent) {
    auto& devices = *project->Devices();
    // Row 1 of the leg data is the thru loss, here at frequency 0. SelfTermTap is checked through
    // it because its effect on the model is a number there, not a flag of the same name.
    const auto leg1 = [&](const char* name) {
        return devices.Item(std::string_view(name))->LegData(1, 0).ToDouble();
    };
    // The model is read through a function so that the lookup happens after the write. Event ids
    // are separated by blanks, in the order they must arrive: "30 28" stands for two events, and a
    // null text for none.
    struct Case {
        const char* device;
        const char* property;
        QVariant value;
        std::function<QVariant()> model;
        const char* event;  // the DevicePropertyChange ids, or nothing
    };
    const auto model = [&](const char* name) { return devices.Item(std::string_view(name)); };
    const Case cases[] = {
        {"LE-1", "Name", "LE-1A", [&] { return qs(devices.Item(1)->Name()); }, "18"},
        {"LE-1A", "KeyinCode", 12, [&] { return int(model("LE-1A")->KeyinCode()); }, "7"},
        {"LE-1A", "Comment", "bridger", [&] { return qs(model("LE-1A")->Comment()); }, "5"},
        {"LE-1A", "InToolbox", true, [&] { return model("LE-1A")->InToolbox(); }, "31"},
        {"LE-1A", "Cost", 850.25, [&] { return model("LE-1A")->Cost().ToDouble(); }, "6"},
        {"LE-1A", "EQFwdFormula", "L*2", [&] { return qs(model("LE-1A")->EQFwdFormula()); },
         nullptr},
        {"SP-2", "NumberOfOutputs", 3, [&] { return int(model("SP-2")->NumberOfOutputs()); }, "19"},
        {"Tap4-11", "NumberOfPorts", 8, [&] { return int(model("Tap4-11")->NumberOfPorts()); },
         nullptr},
        {"Tap4-11", "SelfTermTap", true, [&] { return leg1("Tap4-11"); }, "30 28"},
        {"Feeder", "CableType", 3, [&] { return int(model("Feeder")->CableType()); }, "10 3"},
        {"Feeder", "AutoActiveKeyIn", 12, [&] { return model("Feeder")->AutoActiveKeyIn(); }, "1"},
        {"PS60", "PSVoltageOut", 60.5, [&] { return model("PS60")->PSVoltageOut().ToDouble(); },
         "27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        DeviceAdaptor* adaptor = device(c.device);
        // Dropping what is pending ties the events compared below to this row's write alone.
        takeEvents();
        ASSERT_TRUE(write(adaptor, c.property, c.value));
        ASSERT_EQ(takeError().first, 0u);
        // SelfTermTap True is told as a thru loss of 99 at the optimize frequency.
        const QVariant expected = QString(c.property) == "SelfTermTap" ? QVariant(99.0) : c.value;
        EXPECT_EQ(c.model(), expected);
        EXPECT_EQ(adaptor->property(c.property), c.value);
        QStringList expectedEvents;
        // A null event text makes an empty QString, and skipping empty parts then yields no ids at
        // all, so such a row demands that no event is sent. Without that flag the split would give
        // one empty id and a false expectation.
        for (const QString& id : QString(c.event).split(' ', Qt::SkipEmptyParts))
            expectedEvents << "DevicePropertyChange(" + id + ", )";
        QStringList seen = takeEvents();
        // The device argument is an adaptor, which prints as nothing.
        EXPECT_EQ(seen, expectedEvents);
    }
}

// The named setters are views of the same leg table, with the frequency as its second index: port
// loss is row 2, thru loss row 1 and minimum input level row 0. SetThruLoss(2, 0.75) must
// therefore be found at LegData(1, 2).
TEST_F(CatalogueAutomationTest, IndexedDeviceMembersTakeTheirArgumentsAndValueLast) {
    DeviceAdaptor* tap = device("Tap4-11");
    tap->SetPortLoss(2, 11.5);
    tap->SetThruLoss(2, 0.75);
    tap->SetMinInputLevel(2, 14);
    tap->SetLegData(5, 2, 1);
    ASSERT_EQ(takeError().first, 0u);
    const auto model = project->Devices()->Item(std::string_view("Tap4-11"));
    EXPECT_EQ(model->LegData(2, 2), Currency::FromDouble(11.5));
    EXPECT_EQ(model->LegData(1, 2), Currency::FromDouble(0.75));
    EXPECT_EQ(model->LegData(0, 2), Currency::FromInteger(14));
    EXPECT_EQ(tap->PortLoss(2), 11.5);
    EXPECT_EQ(tap->LegData(5, 2), 1.0);
}

// The source tells the two kinds of refusal apart in this table. Values that do not fit or
// convert, such as a number too large or an object of a wrong class, are reported under Orvdesk,
// and values that break a rule of the device under Brannoc.
TEST_F(CatalogueAutomationTest, RefusedDeviceAssignmentsStoreNothingAndSayWhy) {
    struct Case {
        const char* device;
        const char* property;
        QVariant value;
        std::pair<std::uint32_t, std::string> error;
    };
    // Two wrong values for CadItem that must fail differently: a frequency is no symbol at all and
    // gives a type mismatch, while the tap's symbol has the right class but is refused as a value
    // for an active device.
    QObject* otherClass = WrapFrequency(set, project->Frequencies()->Item(0));
    QObject* tapSymbol = symbols()->Item("Tap2");
    const Case cases[] = {
        {"LE-1", "KeyinCode", 0, {kBadPropertyValue, "Brannoc.Device.KeyInCode.Let)"}},
        // A 32-bit value must not wrap round to key-in code 1.
        {"LE-1", "KeyinCode", 65537, {kOverflow, "Orvdesk.Device.KeyinCode"}},
        {"LE-1", "Name", "123", {kNameNumeric, "Brannoc.Name"}},
        {"LE-1", "NumberOfOutputs", 9, {kBadPropertyValue, "Brannoc.Device.NumberOfOutputs"}},
        {"Tap4-11",
         "NumberOfOutputs",
         2,
         {kInvalidUseOfProperty, "Brannoc.Device.NumberOfOutputs"}},
        {"Feeder", "PSVoltageIn", 1.0, {kInvalidUseOfProperty, "Brannoc.Device.PSVoltageIn.Let"}},
        {"LE-1",
         "CadItem",
         QVariant::fromValue(tapSymbol),
         {kBadPropertyValue, "Brannoc.Device.CadItem.Set"}},
        {"LE-1",
         "CadItem",
         QVariant::fromValue(otherClass),
         {kTypeMismatch, "Orvdesk.Device.CadItem"}},
        {"LE-1", "Tag", QVariantMap{{"a", 1}}, {kTypeMismatch, "Orvdesk.Device.Tag"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + c.value.toString().toStdString());
        DeviceAdaptor* adaptor = device(c.device);
        const QVariant before = adaptor->property(c.property);
        takeEvents();
        // The result of the write is ignored, because the refusal is told by the error. That error
        // is taken before the property is read back, since the read is a member call of its own
        // and takeError() reports on the last one.
        write(adaptor, c.property, c.value);
        EXPECT_EQ(takeError(), c.error);
        EXPECT_EQ(adaptor->property(c.property), before);
        EXPECT_EQ(takeEvents(), QStringList());
    }
    // Both devices are active ones, and a key-in code may not be held twice within a type, so
    // giving LE-2 the code LE-1 already has is refused.
    device("LE-1")->SetKeyinCode(2);
    devices()->Add("LE-2", brannoc::orvdDeviceTypeActive);
    device("LE-2")->SetKeyinCode(2);
    EXPECT_EQ(takeError().first, kKeyInNotUnique);
}

// Plain values come back equal, while an object must come back as the very same pointer, not as a
// copy or a text. Assigning an invalid variant empties the tag again and counts as no error.
TEST_F(CatalogueAutomationTest, TagKeepsValuesAndClientObjectsByReference) {
    DeviceAdaptor* amp = device("LE-1");
    for (const QVariant& value : {QVariant("pole 7"), QVariant(42.5), QVariant(true)}) {
        amp->SetTag(value);
        EXPECT_EQ(amp->Tag(), value);
    }
    QObject* other = WrapDevice(set, project->Devices()->Item(2));
    amp->SetTag(QVariant::fromValue(other));
    EXPECT_EQ(amp->Tag().value<QObject*>(), other);
    amp->SetTag(QVariant());
    EXPECT_FALSE(amp->Tag().isValid());
    EXPECT_EQ(takeError().first, 0u);
}

TEST_F(CatalogueAutomationTest, DevicesAddsRepositionsAndRemovesInCatalogueOrder) {
    DevicesAdaptor* catalogue = devices();
    // The catalogue is enumerated afresh at each call, so the list shows the order as it stands
    // then.
    const auto names = [&] {
        QStringList list;
        for (QObject* d : catalogue->NewEnum())
            list << qobject_cast<DeviceAdaptor*>(d)->Name();
        return list;
    };
    // The third argument places the new device before SP-2, the left-out fourth would place it
    // after one, and the fifth is the device to copy. The two outputs checked below come from that
    // copy, as Add itself is given no count.
    auto* copy = qobject_cast<DeviceAdaptor*>(
        catalogue->Add("SP-3", brannoc::orvdDeviceTypeCoupler, "SP-2", {}, device("SP-2")));
    ASSERT_EQ(takeError().first, 0u);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->NumberOfOutputs(), 2);
    EXPECT_EQ(takeEvents().last(), "DeviceAdd()");
    EXPECT_EQ(names(), (QStringList{"LE-1", "Feeder", "SP-3", "SP-2", "Tap4-11", "PS60"}));
    // Position, name in another letter case, and type with key-in code must all lead to the same
    // adaptor, so a client can compare objects however it found them.
    EXPECT_EQ(catalogue->Item(3), copy);
    EXPECT_EQ(catalogue->Item("sp-3"), copy);
    EXPECT_EQ(catalogue->ItemType(3, copy->KeyinCode()), copy);
    EXPECT_EQ(catalogue->TypeCount(3), 2);
    EXPECT_EQ(catalogue->FreeKeyIn(3), 3);
    EXPECT_EQ(catalogue->MakeNameUnique("SP-3"), "SP-3 [1]");

    // With no device to stand before and PS60 to stand after, SP-3 moves from third place to the
    // end.
    catalogue->Reposition("SP-3", {}, "PS60");
    EXPECT_EQ(names(), (QStringList{"LE-1", "Feeder", "SP-2", "Tap4-11", "PS60", "SP-3"}));
    EXPECT_EQ(takeEvents(), QStringList{"DevicesReposition(3)"});

    catalogue->SetDefaultDevice(3, copy);
    EXPECT_EQ(catalogue->DefaultDevice(3), copy);
    EXPECT_EQ(takeEvents(), QStringList{"DeviceDefaultChange(3)"});
    // SP-3 is the default coupler when it is removed, so the default has to pass to the coupler
    // that remains, SP-2, instead of pointing at a device outside the catalogue.
    catalogue->Remove("SP-3");
    EXPECT_EQ(takeError().first, 0u);
    EXPECT_EQ(catalogue->DefaultDevice(3), device("SP-2"));
    EXPECT_EQ(catalogue->Count(), 5);
    // Nothing holds the removed device any more.
    copy->Name();
    EXPECT_EQ(takeError(), std::pair(kObjectGone, std::string("Orvdesk.Device")));

    // Naming both a device to stand before and one to stand after is refused, and the unchanged
    // count shows that nothing was added.
    catalogue->Add("LE-2", 1, "LE-1", "PS60");
    EXPECT_EQ(takeError(),
              std::pair(std::uint32_t{0x80041C0B}, std::string("Brannoc.Devices.Add")));
    EXPECT_EQ(catalogue->Count(), 5);
}

// Three refusals are told apart: a device of another type is an invalid use of the property, while
// no device and a device already removed from the catalogue are bad values.
TEST_F(CatalogueAutomationTest, DefaultDeviceRefusesADeviceOfAnotherTypeOrOutsideTheCatalogue) {
    DevicesAdaptor* catalogue = devices();
    catalogue->SetDefaultDevice(3, device("LE-1"));
    EXPECT_EQ(takeError(),
              std::pair(kInvalidUseOfProperty, std::string("Brannoc.Devices.DefaultDevice")));
    catalogue->SetDefaultDevice(3, nullptr);
    EXPECT_EQ(takeError().first, kBadPropertyValue);

    // The settings keep their line equalizer after the catalogue lets it go; it must not come
    // back as the catalogue's default.
    catalogue->Add("EQ-9", brannoc::orvdDeviceTypeCoupler);
    // The settings find their line equalizer by key-in code, so the device needs code 9 before
    // that code is set. From then on the settings hold it, which keeps the adaptor answering after
    // the removal, unlike a removed device that nothing holds.
    device("EQ-9")->SetKeyinCode(9);
    settings()->SetLineEQKeyinCode(9);
    QObject* removed = settings()->LineEQDevice();
    ASSERT_NE(removed, nullptr);
    catalogue->Remove("EQ-9");
    ASSERT_EQ(takeError().first, 0u);
    takeEvents();
    catalogue->SetDefaultDevice(3, removed);
    EXPECT_EQ(takeError(),
              std::pair(kBadPropertyValue, std::string("Brannoc.Devices.DefaultDevice")));
    EXPECT_EQ(catalogue->DefaultDevice(3), device("SP-2"));
    EXPECT_EQ(takeEvents(), QStringList());
}

// Each entry of the listing is a pair of device name and symbol name, in catalogue order counted
// from 0, so entry 3 is the fourth device. Listing leaves the open project's catalogue as it was.
TEST_F(CatalogueAutomationTest, ListDevicesAndAddFromFileReadAnotherDesignFile) {
    const std::string file = path("equipment.dsgn");
    project->Save(file);
    const QVariantList listing = devices()->ListDevices(qs(file));
    ASSERT_EQ(takeError().first, 0u);
    ASSERT_EQ(listing.size(), 5);
    EXPECT_EQ(listing[0].toStringList(), (QStringList{"LE-1", "LE"}));
    EXPECT_EQ(listing[3].toStringList(), (QStringList{"Tap4-11", "Tap2"}));
    EXPECT_EQ(devices()->Count(), 5);

    // The project already has an SP-2, so the one from the file is added at the end under a
    // changed name. The suffix here has no blank before the bracket, unlike the one MakeNameUnique
    // gives.
    devices()->AddFromFile(qs(file), "SP-2");
    ASSERT_EQ(takeError().first, 0u);
    EXPECT_EQ(qobject_cast<DeviceAdaptor*>(devices()->Item(6))->Name(), "SP-2[1]");
    EXPECT_EQ(qobject_cast<DeviceAdaptor*>(devices()->Item(6))->DeviceType(), 3);

    devices()->AddFromFile(qs(file), "sp-2");
    EXPECT_EQ(takeError(), std::pair(kReadingDatabase, std::string("Brannoc.Devices.AddFromFile")));
    devices()->ListDevices(qs(path("missing.dsgn")));
    EXPECT_EQ(takeError(),
              std::pair(kFileDoesNotExist, std::string("Brannoc.Devices.ListDevices")));
    EXPECT_EQ(devices()->Count(), 6);
}

// Another program's write into a design file cut short, whose journal the program plays before a
// script's call reads the file, the file as it lay kept beside it: the call that reads it hears
// what became of the file as its failure, never as a bare success, and the next call reads it.
TEST_F(CatalogueAutomationTest, ACallReadingADesignFileHearsOfTheJournalPlayedBeforeIt) {
    const std::string file = path("plant.dsgn");
    const std::string journal = file + "-journal";
    // The design is made in a workspace of its own, which leaves the fixture's project alone and
    // is closed before the file is damaged. The bytes are kept so that every case can start from
    // the same whole file.
    std::string saved;
    {
        brannoc::Workspace making;
        const auto made = making.ActiveProject();
        plant::Equip(*made);
        plant::Build(*made, 2'000);
        made->Save(file);
        saved = brannoc::testing::bytesOf(file);
    }
    // This listing is read while the file is still whole. It supplies the name of a device known
    // to be in the file, which the AddFromFile case needs.
    const QVariantList listed = devices()->ListDevices(qs(file));
    ASSERT_FALSE(listed.isEmpty());
    const QString inFile = listed[0].toStringList()[0];
    auto* load = qobject_cast<ProjectAdaptor*>(projectAdaptor);
    const struct {
        const char* source;
        std::uint32_t number;
        const char* unread;
        std::function<void()> call;
    } cases[] = {
        {"Orvdesk.Project.Load", kLoadProject,
         "The design was not loaded; load it again to read it as it now lies.",
         [&] { load->Load(qs(file), false); }},
        {"Orvdesk.Project.LoadSettings", kReadingDatabase,
         "No settings were loaded from it; load them again to read them as it now lies.",
         [&] { load->LoadSettings(qs(file)); }},
        {"Orvdesk.Project.LoadEquipment", kReadingDatabase,
         "No equipment was loaded from it; load it again to read it as it now lies.",
         [&] { load->LoadEquipment(qs(file), brannoc::orvdLoadEquipmentNoMatch); }},
        {"Brannoc.Devices.ListDevices", kReadingDatabase,
         "No device was listed from it; list them again to read it as it now lies.",
         [&] { devices()->ListDevices(qs(file)); }},
        {"Brannoc.Devices.AddFromFile", kReadingDatabase,
         "No device was added from it; add it again to read it as it now lies.",
         [&] { devices()->AddFromFile(qs(file), inFile); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The case before has had its journal played into the file, so the whole file is put back
        // first. Then a write is killed midway, and the assertion below makes sure that it really
        // left a journal to play.
        brannoc::testing::copyOver(file, saved);
        brannoc::testing::KillSqliteWriteOf(file, "UPDATE BranchItem SET ItemName = 'half saved'");
        ASSERT_TRUE(std::filesystem::exists(journal));
        // The bytes are taken before the call, since the call changes the file. The copy kept
        // beside it must match them exactly.
        const std::string asItLay = brannoc::testing::bytesOf(file);
        c.call();
        const auto error = Adaptor::TakeError();
        ASSERT_TRUE(error) << "a bare success";
        EXPECT_EQ(error->Number(), c.number);
        EXPECT_EQ(error->Source(), c.source);
        const std::string opening =
            "The design file " + file + " was damaged, and beside it lay the journal " + journal;
        // A search from position 0 that finds the text at 0 means the description starts with it.
        // The middle, between opening and closing, is left unchecked.
        EXPECT_EQ(error->Description().rfind(opening, 0), 0u) << error->Description();
        const std::string closing =
            "The file as it lay is kept as " + file + ".damaged. " + c.unread;
        // The smaller of the two lengths keeps the start of the substring from wrapping below zero
        // when the description is shorter than the closing text. The check then fails with both
        // texts shown instead of throwing.
        EXPECT_EQ(
            error->Description().substr(error->Description().size() -
                                        std::min(error->Description().size(), closing.size())),
            closing);
        EXPECT_TRUE(brannoc::testing::bytesOf(file + ".damaged") == asItLay);
        c.call();
        EXPECT_EQ(takeError().first, 0u) << "the call made again does not read the file";
        // The next case expects its own kept copy under this same name, so this one has to go
        // first.
        std::filesystem::remove(file + ".damaged");
    }
}

// A script's load of equipment gives the items that name devices the design lacked those
// devices; where the equipment lacks them too, the call says so rather than a bare success.
TEST_F(CatalogueAutomationTest, LoadingEquipmentTellsOfTheItemsItStillLacks) {
    using brannoc::testing::KeptEquipmentText;
    // Two equipment files that differ in one point: the first leaves out devices the project's
    // items name, and the second has them. Loading them in turn covers both outcomes with the same
    // project.
    std::ofstream(path("equip.spe")) << KeptEquipmentText({});
    std::ofstream(path("equip6.spe")) << KeptEquipmentText({.withMissing = true});
    std::ofstream(path("kept.des")) << brannoc::testing::kKeptProject;
    auto* load = qobject_cast<ProjectAdaptor*>(projectAdaptor);
    project->Load(path("kept.des"));
    // The branch is fetched once and kept, as an equipment load gives devices to the items already
    // there. The checks after both loads look at the same items.
    const auto main = project->Branches()->Item(1);

    load->LoadEquipment(qs(path("equip.spe")), brannoc::orvdLoadEquipmentNoMatch);
    // The error here does not mean that the load failed: its text says that the equipment is
    // loaded and counts the items still without a device. Item 2 is one of them, and gets AMP77
    // from the second file.
    const auto error = Adaptor::TakeError();
    ASSERT_TRUE(error) << "a bare success";
    EXPECT_EQ(error->Number(), kReadingDatabase);
    EXPECT_EQ(error->Source(), "Orvdesk.Project.LoadEquipment");
    EXPECT_EQ(error->Description(),
              "The equipment is loaded. 2 items of kept.des name devices that the design's "
              "equipment lacks. They keep their key-in codes and device names, which a save writes "
              "back, and the calculation passes over them until the equipment has those devices.");
    EXPECT_EQ(main->Item(2)->Device(), nullptr);

    load->LoadEquipment(qs(path("equip6.spe")), brannoc::orvdLoadEquipmentNoMatch);
    EXPECT_EQ(takeError().first, 0u);
    ASSERT_NE(main->Item(2)->Device(), nullptr);
    EXPECT_EQ(main->Item(2)->Device()->Name(), "AMP77");
    EXPECT_TRUE(main->Item(4)->Locked());
}

// The catalogue starts with 74 native symbols counted from 1. The steps build on each other: a
// changed symbol is reset, an own symbol is added as number 75 and removed, and at the end
// everything is put back.
TEST_F(CatalogueAutomationTest, CadSymbolsAreListedAddedResetAndDrawnAsPng) {
    CadItemsAdaptor* catalogue = symbols();
    EXPECT_EQ(catalogue->Count(), 74);
    const QList<QObject*> all = catalogue->NewEnum();
    ASSERT_EQ(all.size(), 74);
    EXPECT_EQ(all.first(), catalogue->Item(1));
    EXPECT_EQ(catalogue->Item("le"), catalogue->DefaultItem(1));
    EXPECT_EQ(catalogue->DefaultItem(5), nullptr);
    EXPECT_EQ(catalogue->Project(), projectAdaptor);

    auto* le = qobject_cast<CadItemAdaptor*>(catalogue->Item("LE"));
    ASSERT_NE(le, nullptr);
    const std::pair<QByteArray, int> pictures[] = {{le->Icon(), 16}, {le->Picture(), 12}};
    for (const auto& [png, size] : pictures) {
        // The escape ends after 89 because P is no hexadecimal digit, so the text compared is that
        // one byte followed by PNG.
        EXPECT_TRUE(png.startsWith("\x89PNG"));
        const QImage image = QImage::fromData(png, "PNG");
        EXPECT_EQ(image.size(), QSize(size, size));
    }

    le->SetToSend("X1");
    le->SetUseWithType(3, true);
    EXPECT_TRUE(write(le, "Name", "Line extender"));
    // The symbol is still found under "LE" after its name was changed, so the key for lookups is
    // not the name. Reset relies on the same key further down.
    EXPECT_EQ(project->CadItems()->Item(std::string_view("LE"))->Name(), "Line extender");
    EXPECT_TRUE(project->CadItems()
                    ->Item(std::string_view("LE"))
                    ->UseWithType(brannoc::orvdDeviceTypeCoupler));
    // Reset puts a new symbol in place of the changed one and appends it, so LE moves from place 7
    // to 74. ResetAll at the end brings it back to 7.
    catalogue->Reset("LE");
    auto* fresh = qobject_cast<CadItemAdaptor*>(catalogue->Item("LE"));
    EXPECT_EQ(fresh->ToSend(), "D1");
    EXPECT_FALSE(fresh->UseWithType(3));
    EXPECT_EQ(catalogue->Item(74), fresh);
    // The old symbol lives on in the device that draws with it.
    EXPECT_EQ(device("LE-1")->CadItem(), le);
    EXPECT_EQ(le->ToSend(), "X1");

    auto* mine = qobject_cast<CadItemAdaptor*>(catalogue->Add("Pole"));
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->Native());
    EXPECT_EQ(mine->Symbol(), 0);
    mine->Icon();
    EXPECT_NE(takeError().first, 0u);
    // Keys that differ only in letter case count as the same, so "pole" is refused beside "Pole"
    // and the own symbol stays the one at 75.
    catalogue->Add("pole");
    EXPECT_EQ(takeError().first, 457u);
    catalogue->Remove(75);
    EXPECT_EQ(takeError().first, 0u);
    mine->Name();
    EXPECT_EQ(takeError(), std::pair(kObjectGone, std::string("Orvdesk.CadItem")));
    catalogue->Remove(QVariant::fromValue(catalogue));
    EXPECT_EQ(takeError(), std::pair(kTypeMismatch, std::string("Orvdesk.CadItems.Remove")));

    catalogue->ResetAll();
    EXPECT_EQ(catalogue->Count(), 74);
    EXPECT_EQ(qobject_cast<CadItemAdaptor*>(catalogue->Item(7))->Name(), "LE");
}

// Frequencies are counted from 0, unlike devices and symbols, and the project starts with five.
// Reverse excludes forward, and a frequency that is not calculated is not displayed either, so two
// writes lead to three events and four displayed frequencies.
TEST_F(CatalogueAutomationTest, FrequencyMembersKeepTheirCouplingsAndLimits) {
    FrequenciesAdaptor* list = frequencies();
    auto* third = qobject_cast<FrequencyAdaptor*>(list->Item(2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(list->NewEnum().at(2), third);
    EXPECT_EQ(third->Project(), projectAdaptor);
    takeEvents();
    third->SetReverse(true);
    third->SetCalculate(false);
    EXPECT_FALSE(third->Forward());
    EXPECT_FALSE(third->Display());
    EXPECT_EQ(list->Displayed(), 4);
    EXPECT_EQ(takeEvents(),
              (QStringList{"SettingChange(6)", "SettingChange(20)", "SettingChange(2)"}));

    // With five frequencies the last index is 4, so 5 is refused and the old choice stays.
    // Removing the frequency chosen at 4 moves the choice to 3, the new last one, and sends the
    // event a second time.
    list->SetOptimize(5);
    EXPECT_EQ(takeError().first, kInvalidPropertyValue);
    EXPECT_EQ(list->Optimize(), 0);
    list->SetOptimize(4);
    list->Remove(4);
    EXPECT_EQ(takeError().first, 0u);
    EXPECT_EQ(list->Optimize(), 3);
    EXPECT_EQ(takeEvents(), (QStringList{"SettingChange(11)", "SettingChange(11)"}));

    auto* added = qobject_cast<FrequencyAdaptor*>(list->Add(860, "860", false));
    ASSERT_EQ(takeError().first, 0u);
    EXPECT_EQ(list->Item(4), added);
    EXPECT_TRUE(added->Reverse());
    EXPECT_TRUE(added->Calculate());
    list->Add(1000);
    EXPECT_NE(takeError().first, 0u);
    EXPECT_EQ(list->Count(), 5);
    // The four removals leave one frequency. Removing that one is refused, so the list never
    // becomes empty.
    for (int i = 0; i < 4; ++i)
        list->Remove(0);
    list->Remove(0);
    EXPECT_EQ(takeError().first, kInvalidPropertyValue);
    EXPECT_EQ(list->Count(), 1);
}

// Each indexed setting is a second way to a property of the frequency object, apart from the tap
// level, which is read back from the settings. The five writes send four events.
TEST_F(CatalogueAutomationTest, IndexedSettingsAreWritableThroughTheFrequencies) {
    SettingsAdaptor* s = settings();
    takeEvents();
    s->SetFrequency(2, 550);
    s->SetFrequencyForward(2, false);
    s->SetFrequencyLabel(2, "550 MHz");
    s->SetDesignWithFrequency(2, false);
    s->SetTapMinLevel(2, 13.5);
    ASSERT_EQ(takeError().first, 0u);
    const auto frequency = project->Frequencies()->Item(2);
    EXPECT_EQ(frequency->MHz(), 550);
    EXPECT_FALSE(frequency->Forward());
    EXPECT_EQ(frequency->Label(), "550 MHz");
    EXPECT_FALSE(frequency->Design());
    EXPECT_EQ(project->Settings()->TapMinLevel(2), Currency::FromDouble(13.5));
    EXPECT_EQ(takeEvents(), (QStringList{"SettingChange(6)", "SettingChange(5)", "SettingChange(1)",
                                         "SettingChange(17)"}));

    // A 32-bit index must not wrap round onto frequency 0, nor a port count onto another.
    s->SetFrequencyLabel(65536, "wrapped");
    EXPECT_EQ(takeError(), std::pair(kOverflow, std::string("Orvdesk.Settings.FrequencyLabel")));
    EXPECT_EQ(project->Frequencies()->Item(0)->Label(), "");
    // 65544 is 65536 + 8, so cut to 16 bits it would pass for 8 ports. 129 does fit and gets as
    // far as the model, which refuses it as a bad value, and after both the entry still reads 5.
    s->SetTapSelect(5, 65544);
    EXPECT_EQ(takeError(), std::pair(kOverflow, std::string("Orvdesk.Settings.TapSelect")));
    s->SetTapSelect(5, 129);
    EXPECT_EQ(takeError(), std::pair(kBadPropertyValue, std::string("Brannoc.Settings.TapSelect")));
    EXPECT_EQ(s->TapSelect(5), 5);

    device("SP-2")->SetKeyinCode(40);
    s->SetPowerInserterKeyinCode(40);
    EXPECT_EQ(s->PowerInserterDevice(), device("SP-2"));
    EXPECT_EQ(s->Project(), projectAdaptor);
    EXPECT_EQ(takeError().first, 0u);
}

TEST_F(CatalogueAutomationTest, ObjectsOfAClearedProjectAnswerThatTheyAreGone) {
    // The adaptors are collected before the project is cleared. Calling the helpers afterwards
    // would wrap the new objects, which answer normally, as the last two checks show.
    QObject* old[] = {
        devices(),     device("LE-1"),        symbols(), symbols()->Item(1), settings(),
        frequencies(), frequencies()->Item(0)};
    project->Clear();
    for (QObject* adaptor : old) {
        SCOPED_TRACE(adaptor->metaObject()->className());
        // The offset skips properties inherited from base classes, such as QObject's objectName,
        // which could be read without touching the model and would leave no error.
        const QMetaObject* meta = adaptor->metaObject();
        // The first member of each: a readable property.
        meta->property(meta->propertyOffset()).read(adaptor);
        EXPECT_EQ(takeError().first, kObjectGone);
    }
    EXPECT_EQ(devices()->Count(), 0);
    EXPECT_EQ(takeError().first, 0u);
}

// A macro reaches the same members as a bus client: writable properties, indexed setters, methods
// with optional arguments left out, the listing of another file as arrays and pictures as bytes.
class CatalogueMacroTest : public doubles::ShellFixture {
  protected:
    // The variable is set before the test body calls Start(), so the program started there finds
    // its configuration in the test's folder. It is removed again afterwards, because the
    // environment outlasts the test within the process.
    void SetUp() override { setenv("ORVANE_CONFIG_DIR", folder.c_str(), 1); }
    void TearDown() override { unsetenv("ORVANE_CONFIG_DIR"); }
};

TEST_F(CatalogueMacroTest, AMacroWritesTheCatalogueAndReadsListingsAndPictures) {
    Start();
    const auto project = app->ActiveProject();
    project->Devices()->Add("LE-1", brannoc::orvdDeviceTypeActive);
    project->Save(Path("equipment.dsgn"));
    // The count is taken after the save and before the macro adds its device, so it equals the
    // number of devices in the file. The macro's listing must give this number and not one more.
    const long before = project->Devices()->Count();
    MacroSet macros;
    macros.functions = {{"Equip", R"(function Equip(file) {
        const devices = Application.Workspace.ActiveProject.Devices;
        const amp = devices.Add("Macro amp", 1);
        amp.Name = "Macro amp 2";
        amp.KeyinCode = 4321;
        amp.SetLegData(1, 0, 2.5);
        const listing = devices.ListDevices(file);
        const icon = amp.CadItem.Icon;
        return [amp.Name, amp.KeyinCode, amp.LegData(1, 0), amp.CadItem.Name,
                listing.length, listing[0].length, icon.byteLength > 8].join("|");
    })"}};
    WriteMacroSet(Path("set.mdb"), macros);
    JsMacroEngine engine;
    engine.Load(Path("set.mdb"));
    engine.SetLanguage(MacroEngine::JScript);
    engine.AddObject("Application", *app, true);
    // The joined text shows in one comparison what the script saw: the new name and code, the leg
    // value, the symbol's name, the listing's length, two entries per row, and a picture of more
    // than 8 bytes.
    EXPECT_EQ(engine.Run(0, "Equip", {Path("equipment.dsgn")}),
              "Macro amp 2|4321|2.5|LE|" + std::to_string(before) + "|2|true")
        << engine.errMessage();
    // The macro's answers come through the adaptors, so the model is asked directly as well, to
    // show that the writes arrived there.
    const auto amp = project->Devices()->Item(std::string_view("Macro amp 2"));
    EXPECT_EQ(amp->KeyinCode(), 4321);
    EXPECT_EQ(amp->LegData(1, 0), Currency::FromDouble(2.5));
}

}  // namespace
}  // namespace orvdesk
