/*
 * Builds one branch of four items in a fresh project, composes the short reports from it and
 * compares the resulting table text with the model. Each table starts with a title row that spans
 * its columns; the rows checked by exact text are joined with "|" by RowText. The fixture
 * recalculates once all items are in, so the tests read settled figures.
 */
#include <gtest/gtest.h>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "ReportTables.h"
#include "report/ShortReports.h"

namespace orvdesk {
namespace {

using namespace brannoc;

class ShortReportsTest : public ::testing::Test {
  protected:
    ShortReportsTest() {
        project = workspace.ActiveProject();
        project->SetAutoPower(false);
        plant::Equip(*project);
        // Turns off frequencies 1 to 4, which leaves report 4 a single level column after its
        // three fixed ones.
        for (std::int16_t f = 1; f < 5; ++f)
            project->Settings()->SetDisplayFrequency(f, false);
        trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        trunk->SetBranchInput(0, automation::Currency::FromInteger(40));
        trunk->AddItem("150.7");
        trunk->AddItem("-4");
        trunk->AddItem("90.5");
        trunk->AddItem("*12");
        project->Recalc();
    }
    // Reads the front block, so it relies on Compose replacing what the previous call left in doc.
    // Finish with the returned reference before composing again.
    const ReportTable& compose(int report) {
        ShortReports::Compose(report, *project, format, doc);
        return std::get<ReportTable>(doc.Blocks().front());
    }

    Workspace workspace;
    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk;
    ShortReports::Format format;
    // Must stay above doc, which is constructed from it.
    testing::LengthMeasure measure;
    ReportDocument doc{measure};
};

TEST_F(ShortReportsTest, EachReportIsOneTitledTableFromTheModel) {
    for (int report = 1; report <= ShortReports::Count; ++report) {
        const ReportTable& table = compose(report);
        EXPECT_EQ(table.Cell(1, 1).text, ShortReports::Title(report));
        EXPECT_EQ(table.Cell(1, 1).span, table.Columns());
        EXPECT_GE(table.Rows(), 2) << ShortReports::Title(report);
    }
    // The 240 is 150 + 90, the whole parts of the items 150.7 and 90.5. The cost comes from the
    // branch, so the test does not depend on prices.
    EXPECT_EQ(testing::RowText(compose(1), 3), "Trunk|4|240|" + trunk->Cost().ToString());
    EXPECT_EQ(testing::RowText(compose(2), 2), "Device|Stock Code|Type|Quantity|Unit Cost|Cost");
    const ReportTable& actives = compose(4);
    ASSERT_EQ(actives.Rows(), 3);
    EXPECT_EQ(testing::RowText(actives, 3), "Trunk|4|Line extender|" + actives.Cell(3, 4).text);
    EXPECT_FALSE(actives.Cell(3, 4).text.empty());
    EXPECT_EQ(actives.Columns(), 4) << "one level column per displayed frequency";
    EXPECT_EQ(testing::RowText(compose(8), 3), "Trunk 750|1|2");
    EXPECT_EQ(testing::RowText(compose(8), 5), "Total||4");
    EXPECT_THROW(compose(9), automation::Error);
}

}  // namespace
}  // namespace orvdesk
