#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>
#include <storage/SqliteDatabase.h>

#include "PlantBuilder.h"
#include "ReportTables.h"
#include "report/ReportComposer.h"
#include "report/ShortReports.h"

namespace orvdesk {
namespace {

using namespace brannoc;

// A design read back with items whose device was found neither by name nor by key-in code: the
// bridger in the middle of the trunk and the tap that ends it. Such items stay in their branch
// without a device, and every report of the design must still be made.
class ItemWithoutDeviceReportTest : public ::testing::Test {
  protected:
    ItemWithoutDeviceReportTest() {
        project = workspace.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        for (std::int16_t f = 1; f < 5; ++f)
            project->Settings()->SetDisplayFrequency(f, false);
        const auto trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        trunk->SetBranchInput(0, automation::Currency::FromInteger(40));
        for (const char* code : {"150.7", "*12", "90.5", "-4"})
            trunk->AddItem(code);
        project->Recalc();

        const auto file = std::filesystem::temp_directory_path() /
                          ("orvdesk-lost-devices-" + std::to_string(::getpid()) + ".dsgn");
        project->Save(file.string());
        {
            sqlite::Database db(file, sqlite::Database::Mode::ReadWrite);
            db.Execute(
                "PRAGMA foreign_keys = OFF; UPDATE BranchItem SET DeviceName = 'Gone', "
                "KeyInCode = '?' WHERE ItemNum IN (2, 4)");
        }
        project->Load(file.string());
        std::filesystem::remove(file);
        lost = project->Branches()->Item(1);
    }

    Workspace workspace;
    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> lost;
    testing::LengthMeasure measure;
    ReportDocument doc{measure};
};

TEST_F(ItemWithoutDeviceReportTest, TheProjectReportListsTheItemWithItsValuesAndNoDevice) {
    ASSERT_EQ(lost->ItemCount(), 4);
    ASSERT_EQ(lost->Item(2)->Device(), nullptr);
    ASSERT_EQ(lost->Item(4)->Device(), nullptr);
    std::vector<std::string> failures;
    ReportChoices choices;
    choices.isChecked = [](std::string_view) { return true; };
    choices.included = [](const Branch&) { return true; };
    choices.prompt = [&](const automation::Error& error, const std::string& source) {
        failures.push_back(source + ": " + error.Description());
        return 2;
    };
    choices.numberFormat = "#0.0";
    ReportComposer composer(project, std::move(choices));
    ASSERT_TRUE(composer.UpdateDocument(doc));
    EXPECT_EQ(failures, std::vector<std::string>{});

    // Each item has a table of its own whose first row starts with its index; with every
    // column ticked the device's name is in the fifth, then the level, voltage and current. An
    // item without its device shows the name it keeps and no number the calculation did not
    // give it.
    std::vector<std::string> deviceNames;
    std::vector<std::string> figures;
    for (const auto& block : doc.Blocks()) {
        const auto* table = std::get_if<ReportTable>(&block);
        if (table && table->Columns() >= 8 &&
            table->Cell(1, 1).text == std::to_string(deviceNames.size() + 1)) {
            deviceNames.push_back(table->Cell(1, 5).text);
            figures.push_back(table->Cell(1, 6).text + "|" + table->Cell(1, 7).text + "|" +
                              table->Cell(1, 8).text);
        }
    }
    EXPECT_EQ(deviceNames, (std::vector<std::string>{"Trunk 750", "Gone", "Feeder 500", "Gone"}));
    ASSERT_EQ(figures.size(), 4u);
    EXPECT_EQ(figures[1], "||");
    EXPECT_EQ(figures[3], "||");
    EXPECT_NE(figures[2].substr(0, figures[2].find('|')), "") << "the others keep their levels";
}

TEST_F(ItemWithoutDeviceReportTest, EveryShortReportCountsTheItemAndMaterialsListItsKeptName) {
    ShortReports::Format format;
    for (int report = 1; report <= ShortReports::Count; ++report) {
        SCOPED_TRACE(ShortReports::Title(report));
        ReportDocument made{measure};
        ShortReports::Compose(report, *project, format, made);
        const auto& table = std::get<ReportTable>(made.Blocks().front());
        EXPECT_EQ(table.Cell(1, 1).text, ShortReports::Title(report));
        if (report == 1) {
            EXPECT_EQ(testing::RowText(table, 3), "Trunk|4|240|" + lost->Cost().ToString());
        } else if (report == 2) {
            // Priced as the summary prices them: at the costs their file stored.
            ASSERT_EQ(table.Rows(), 5);
            EXPECT_EQ(testing::RowText(table, 5),
                      "Gone|||2||" + (lost->Item(2)->Cost() + lost->Item(4)->Cost()).ToString());
            ASSERT_NE(lost->Item(2)->Cost(), automation::Currency());
        } else if (report == 4 || report == 5) {
            EXPECT_EQ(table.Rows(), 2) << "the lost bridger and tap are neither active nor tap";
        }
    }
}

// The same trunk read back without its cables' devices: each span is still so many feet of
// cable, which the summary's Cable column and the materials' quantity count, as they count a
// cable with its device.
TEST_F(ItemWithoutDeviceReportTest, AKeptCableCountsItsFeet) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("orvdesk-kept-cables-" + std::to_string(::getpid()) + ".dsgn");
    project->Save(file.string());
    {
        sqlite::Database db(file, sqlite::Database::Mode::ReadWrite);
        db.Execute("PRAGMA foreign_keys = OFF; DELETE FROM Device WHERE DeviceType = 2");
    }
    project->Load(file.string());
    std::filesystem::remove(file);
    const auto trunk = project->Branches()->Item(1);
    ASSERT_TRUE(trunk->Item(1)->KeepsMissingDevice());
    ASSERT_TRUE(trunk->Item(3)->KeepsMissingDevice());

    ShortReports::Format format;
    ReportDocument summary{measure};
    ShortReports::Compose(1, *project, format, summary);
    EXPECT_EQ(testing::RowText(std::get<ReportTable>(summary.Blocks().front()), 3),
              "Trunk|4|240|" + trunk->Cost().ToString());

    ReportDocument materials{measure};
    ShortReports::Compose(2, *project, format, materials);
    const auto& table = std::get<ReportTable>(materials.Blocks().front());
    std::vector<std::string> cables;
    for (int row = 3; row <= table.Rows(); ++row) {
        const std::string text = testing::RowText(table, row);
        if (text.find("|Cable|") != std::string::npos)
            cables.push_back(text);
    }
    const auto foot = automation::Currency::FromDouble(0.45).ToString();
    EXPECT_EQ(cables, (std::vector<std::string>{
                          "Trunk 750||Cable|150|" + foot + "|" + trunk->Item(1)->Cost().ToString(),
                          "Feeder 500||Cable|90|" + foot + "|" + trunk->Item(3)->Cost().ToString(),
                      }));
}

}  // namespace
}  // namespace orvdesk
