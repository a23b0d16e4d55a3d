/*
 * Checks the report composer against a small equipped project, and the paged document and its HTML
 * form against tables built by hand. The fixture makes the project with automatic calculation off,
 * so a test that needs computed levels adds its branches, calls Recalc and only then composes. A
 * composer gets its answers from callbacks built out of the ticked captions and marked branches,
 * writes into the fixture's document, and the tests then read that document's tables by position.
 * Text is measured by fixed sizes, so that expected widths, wraps and page breaks can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "ReportTables.h"
#include "report/ReportComposer.h"
#include "report/ReportHtml.h"

namespace orvdesk {
namespace {

using namespace brannoc;
using automation::Currency;

// Every character 100 twips wide (110 bold), every line 240 high.
class FixedMeasure : public ReportMeasure {
  public:
    // The width depends on the number of bytes alone, so a character of several bytes in UTF-8
    // would count more than once. The expected widths in the tests rest on plain ASCII texts.
    double TextWidth(std::string_view text, bool bold) const override {
        return static_cast<double>(text.size()) * (bold ? 110 : 100);
    }
    // The page breaks expected below follow from this height; changing it moves all the slice
    // numbers the tests compare.
    double LineHeight() const override { return 240; }
};

// Paragraphs and page breaks are passed over, so an index into the result counts tables, not
// blocks. The pointers look into the document itself and must not be used once it has been
// composed again.
std::vector<const ReportTable*> tablesOf(const ReportDocument& doc) {
    std::vector<const ReportTable*> tables;
    for (const auto& block : doc.Blocks()) {
        if (const auto* table = std::get_if<ReportTable>(&block))
            tables.push_back(table);
    }
    return tables;
}

// A row's texts, "|" between cells.
class ReportComposerTest : public ::testing::Test {
  protected:
    // With automatic calculation off, adding items does not bring the levels up to date by itself.
    // The "|" in the name is there for the header test, which expects the text before it as the
    // header's first part.
    ReportComposerTest() {
        project = workspace.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        project->SetName("Plant | North");
    }

    // The sets are captured by value because the callbacks run after this method has returned.
    // Without marked branches none is included, which suits the tests that print no branches.
    ReportComposer composer(std::set<std::string> ticked, std::set<const Branch*> marked = {}) {
        ReportChoices choices;
        choices.isChecked = [ticked](std::string_view caption) {
            return ticked.count(std::string(caption)) > 0;
        };
        // A branch is recognised by its address, not by its name, so the test has to pass the same
        // objects the project holds.
        choices.included = [marked](const Branch& branch) { return marked.count(&branch) > 0; };
        // A failure is noted as "source: description" instead of being shown to anybody. The
        // lambda writes to the fixture, so the composer must not outlive it.
        choices.prompt = [this](const automation::Error& error, const std::string& source) {
            failures.push_back(source + ": " + error.Description());
            return 2;
        };
        choices.numberFormat = "#0.0";
        choices.currency = [](Currency amount) { return "$" + amount.ToString(); };
        // A fixed time keeps the composed text independent of the clock.
        choices.now = [] { return "12/12/2026 8:00:00 PM"; };
        return ReportComposer(project, std::move(choices));
    }
    // The composer ends with this method while the tables returned stay valid, since they belong
    // to the fixture's document. A successful update must also leave the composer no longer dirty.
    std::vector<const ReportTable*> compose(std::set<std::string> ticked,
                                            std::set<const Branch*> marked = {}) {
        auto c = composer(std::move(ticked), std::move(marked));
        EXPECT_TRUE(c.UpdateDocument(doc));
        EXPECT_FALSE(c.Dirty());
        return tablesOf(doc);
    }
    // Sets each of the five frequency indexes, 0 to 4, so nothing remains from an earlier call; an
    // empty set hides them all.
    void displayOnly(std::set<std::int16_t> shown) {
        for (std::int16_t f = 0; f < 5; ++f)
            project->Settings()->SetDisplayFrequency(f, shown.count(f) > 0);
    }

    Workspace workspace;
    std::shared_ptr<Project> project;
    FixedMeasure measure;
    ReportDocument doc{measure};
    std::vector<std::string> failures;
};

TEST_F(ReportComposerTest, NothingTickedStillMakesADocumentWithHeaderFooterAndWidths) {
    auto c = composer({});
    ASSERT_TRUE(c.UpdateDocument(doc));
    EXPECT_TRUE(doc.Blocks().empty());
    EXPECT_FALSE(c.Dirty());
    EXPECT_EQ(doc.Header()[0], "Plant ") << "a | in the name splits the header unescaped";
    EXPECT_EQ(doc.FooterPart(0, 12), "Orvane");
    EXPECT_EQ(doc.FooterPart(2, 12), "Page 12");
    // The widths are those of sample texts at 100 twips a character: the seven characters of
    // X555.6X give 700 and the six of X1000' give 600.
    EXPECT_EQ(c.Measured().label, 1600);
    EXPECT_EQ(c.Measured().level, 700) << "X555.6X";
    EXPECT_EQ(c.Measured().length, 600) << "X1000'";
    EXPECT_EQ(c.Level(Currency::FromDouble(-2)), "-2.0");

    // Only the number format is filled in, because formatting a level needs none of the callbacks.
    // 555.5555 is rounded to 556, not cut to 555.
    ReportChoices noDecimals;
    noDecimals.numberFormat = "#0.";
    ReportComposer whole(project, noDecimals);
    EXPECT_EQ(whole.Level(Currency::FromDouble(555.5555)), "556.") << "the point stays";
}

TEST_F(ReportComposerTest, ProjectInformationSkipsBlankTextsAndFillsTotalsFromTheLeft) {
    // Author and comment both hold only blanks but are treated differently: the author's row is
    // left out, while the comment still becomes a paragraph.
    project->SetAuthor("   ");
    project->SetCompany("Orvane Cable");
    project->SetComment("  ");
    auto tables =
        compose({"Project Information", "Author", "Company", "Total Items", "Project Comment"});
    // One table holds the title and the company, the other the totals; the comment is no table and
    // so is not counted.
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0]->Rows(), 2) << "no row for an author of blanks";
    EXPECT_EQ(testing::RowText(*tables[0], 1), "Project Information|");
    EXPECT_EQ(tables[0]->Cell(1, 1).span, 2);
    EXPECT_EQ(testing::RowText(*tables[0], 2), "Company|Orvane Cable");
    // The totals row has three cells. A single ticked total goes into the first, and the two
    // behind it stay empty.
    EXPECT_EQ(testing::RowText(*tables[1], 1),
              "Total Items:  " + std::to_string(project->BranchItems()->Count()) + "||");
    ASSERT_TRUE(std::holds_alternative<ReportParagraph>(doc.Blocks().back()))
        << "a comment of blanks is printed";
}

TEST_F(ReportComposerTest, SettingsFollowTheDisplayedFrequencies) {
    // These are frequency indexes, not frequencies: high 1 and low 0 are printed as "550 / 55" in
    // the last row. Index 0 is named there although it is not among the displayed ones.
    project->Settings()->SetLineEQForwardFreqHigh(1);
    project->Settings()->SetLineEQForwardFreqLow(0);
    const std::set<std::string> ticked{"Settings",          "Frequency",
                                       "In-line Equalizer", "Equalizer Frequencies",
                                       "Start Levels",      "Measure Units"};
    displayOnly({1, 3});
    // The frequency optimized for is printed bold. Index 1 is the first one displayed, so its
    // label is in column 2 and the label of index 3 beside it stays plain.
    project->Frequencies()->SetOptimize(1);
    auto tables = compose(ticked);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(testing::RowText(*tables[0], 1), "Project Settings|");
    const ReportTable& settings = *tables[1];
    // One column for the captions and one for each of the two displayed frequencies. A row with a
    // single value, such as the measure units, stretches it over both frequency columns.
    EXPECT_EQ(settings.Columns(), 3);
    EXPECT_EQ(settings.Rows(), 5);
    EXPECT_EQ(testing::RowText(settings, 1), "Measure Units:|Feet|");
    EXPECT_EQ(settings.Cell(1, 2).span, 2);
    EXPECT_EQ(testing::RowText(settings, 2), "Frequency|550|5");
    EXPECT_TRUE(settings.Cell(2, 2).bold);
    EXPECT_FALSE(settings.Cell(2, 3).bold);
    EXPECT_EQ(settings.Cell(2, 3).align, ReportAlign::Value);
    EXPECT_EQ(testing::RowText(settings, 4), "EQ Device:|none|");
    EXPECT_EQ(testing::RowText(settings, 5), "Auto EQ High/Low|550 / 55|");

    displayOnly({});
    // Composing again replaces the document's blocks, so the tables are fetched anew and the
    // earlier reference to the settings table is not used after this.
    tables = compose(ticked);
    // The second column stays even with no frequency to show, because the rows with a single value
    // need a place for it.
    EXPECT_EQ(tables[1]->Columns(), 2) << "two columns without a displayed frequency";
    EXPECT_EQ(testing::RowText(*tables[1], 2), "Frequency|");
}

TEST_F(ReportComposerTest, EquipmentTablesCountTheirRowsByType) {
    auto& devices = *project->Devices();
    auto three = devices.Add("SP-3", orvdDeviceTypeCoupler);
    three->SetKeyinCode(3);
    three->SetNumberOfOutputs(3);
    auto amp = devices.Item("Line extender");
    // The two values lie on either side of the limit: -90 is printed as "Passive", while -89.9 is
    // printed as a number.
    amp->SetMinInputLevel(0, Currency::FromInteger(-90));
    amp->SetMinInputLevel(1, Currency::FromDouble(-89.9));
    amp->SetPadFwdFormula("6");
    displayOnly({0, 1});
    auto tables = compose({"Equipment", "Couplers", "Actives", "Cables"});
    EXPECT_EQ(testing::RowText(*tables[0], 1), "Equipment|" + std::to_string(devices.Count()) + " total");

    // Looks a table up by its first cell, where a device table has the device's name, so the test
    // does not depend on the order of the devices. Null when no table matches, hence the assertion
    // after each lookup.
    const auto find = [&](const std::string& name) -> const ReportTable* {
        for (const ReportTable* table : tables) {
            if (table->Rows() > 0 && table->Cell(1, 1).text == name)
                return table;
        }
        return nullptr;
    };
    const ReportTable* coupler = find("SP-3");
    ASSERT_TRUE(coupler);
    EXPECT_EQ(coupler->Rows(), 17);
    // Each output of the coupler has its leg row, so with three outputs the last leg is in row 16,
    // just before the empty row that closes the table.
    EXPECT_EQ(coupler->Cell(16, 1).text, "Leg 3");
    EXPECT_EQ(coupler->Cell(17, 1).text, "") << "the closing empty row";

    const ReportTable* extender = find("Line extender");
    ASSERT_TRUE(extender);
    EXPECT_EQ(extender->Rows(), 18) << "one formula row";
    // The row is searched for by its caption; 0 means not found, as rows count from 1.
    int minInput = 0;
    for (int r = 1; r <= extender->Rows(); ++r)
        minInput = extender->Cell(r, 1).text == "Min. Input (fwd)" ? r : minInput;
    ASSERT_GT(minInput, 0);
    EXPECT_EQ(testing::RowText(*extender, minInput), "Min. Input (fwd)|Passive|-89.9");
    EXPECT_EQ(extender->Cell(minInput + 3, 1).text, "Fwd. Pad Formula");

    const ReportTable* cable = find("Feeder 500");
    ASSERT_TRUE(cable);
    EXPECT_EQ(testing::RowText(*cable, 11), "Loss/100 units|0.5|1.5");
    EXPECT_TRUE(failures.size() == 0 ||
                failures.front().find("PrintEquipment") != std::string::npos)
        << "only a device without a CAD symbol fails";
}

// Whatever the page's height, a device's rows begin no page without its name above them: a table
// that would split goes to the next page whole, and one longer than a page goes on under its name.
// A type's heading goes along with its first device rather than end a page alone.
TEST_F(ReportComposerTest, ADevicesRowsNeverBeginAPageWithoutItsName) {
    displayOnly({0, 1});
    project->Devices()->Item("Line extender")->SetComment("Line extender with a comment");
    // Counts the tables carried on to another page. Without the check at the end, the test would
    // also pass if no table had ever been split.
    int continued = 0;
    // Bodies of 10 lines (shorter than a device table) to 54 (US Letter): every split point.
    for (int lines = 10; lines <= 54; ++lines) {
        SCOPED_TRACE(lines);
        ReportPageSetup setup;
        // The bottom margin takes up whatever the wanted body leaves over: for 10 lines the body
        // is 2400 twips high, whatever the page height and top margin are.
        setup.marginBottom = setup.pageHeight - setup.marginTop - lines * 240.0;
        ReportDocument paged(measure, setup);
        ASSERT_TRUE(composer({"Equipment", "Actives", "Couplers", "Taps", "Cables", "Power"})
                        .UpdateDocument(paged));
        // Rows placed so far for each block, by its index. A table split over pages adds up from
        // several slices.
        std::map<std::size_t, int> placed;
        for (std::size_t p = 0; p < paged.Pages().size(); ++p) {
            const auto& slices = paged.Pages()[p].slices;
            for (std::size_t s = 0; s < slices.size(); ++s) {
                const auto& table = std::get<ReportTable>(paged.Blocks()[slices[s].block]);
                // A device table is told by its bold first cell without a background; a type
                // heading has a background and a single row.
                const bool device = table.Cell(1, 1).bold && !table.Cell(1, 1).backColour;
                // A slice from row 1 followed on the same page by another slice of the same block
                // is the repeated name row. It is not counted, or the sum would exceed the table's
                // rows: 17 one-line rows on pages of 10 lines give 10, then the repeated name,
                // then 7.
                const bool repeat = s + 1 < slices.size() &&
                                    slices[s + 1].block == slices[s].block && slices[s].first == 1;
                if (!repeat)
                    placed[slices[s].block] += slices[s].count;
                const bool typeHeading = table.Cell(1, 1).backColour && table.Rows() == 1;
                if (s + 1 == slices.size() && typeHeading &&
                    slices[s].block + 1 < paged.Blocks().size()) {
                    // A heading may end a page when the next table is no device, as with a type
                    // that has none; only a heading parted from its first device is wrong.
                    const auto& next = std::get<ReportTable>(paged.Blocks()[slices[s].block + 1]);
                    EXPECT_FALSE(next.Cell(1, 1).bold && !next.Cell(1, 1).backColour)
                        << "page " << p + 1 << " ends with the heading " << table.Cell(1, 1).text;
                }
                // A slice starting at row 1 brings the name along. Any other slice of a device
                // must directly follow the repeated name row on its page.
                if (!device || slices[s].first == 1)
                    continue;
                ASSERT_GT(s, 0u) << "page " << p + 1 << " begins with row " << slices[s].first
                                 << " of " << table.Cell(1, 1).text;
                EXPECT_EQ(slices[s - 1].block, slices[s].block);
                EXPECT_EQ(slices[s - 1].first, 1);
                EXPECT_EQ(slices[s - 1].count, 1) << "the name row heads the page";
                ++continued;
            }
        }
        for (const auto& [block, rows] : placed)
            EXPECT_EQ(rows, std::get<ReportTable>(paged.Blocks()[block]).Rows())
                << "every row placed once";
    }
    EXPECT_GT(continued, 0) << "tables longer than the page went on under their name";
}

TEST_F(ReportComposerTest, BranchesPrintTheMarkedOnesWithTheirLegsAndClosingRow) {
    auto& devices = *project->Devices();
    auto four = devices.Add("SP-4", orvdDeviceTypeCoupler);
    four->SetKeyinCode(4);
    four->SetNumberOfOutputs(4);
    // Each leg loses 7 at frequency 0, the only one displayed, which gives the open leg a level
    // that can be worked out from the splitter's input.
    for (std::int32_t leg = 1; leg <= 4; ++leg)
        four->SetLegData(leg, 0, Currency::FromInteger(7));
    project->Settings()->SetMeasureUnits(orvdMeasureUnitsMeters);
    displayOnly({0});
    auto main = project->Branches()->Add();
    main->SetName("Main");
    main->SetBranchInput(0, Currency::FromInteger(40));
    main->AddItem("150.5");
    auto splitter = main->AddItem("/4.1");
    auto east = project->Branches()->Add();
    east->SetName("East");
    auto west = project->Branches()->Add();
    west->SetName("West");
    // Legs 2 and 4 lead to branches and leg 3 stays open, so that both forms of a leg row appear.
    // East is not marked for printing, yet its leg still names it.
    splitter->SetBranchTo(2, east);
    splitter->SetBranchTo(4, west);
    project->Recalc();

    auto tables = compose({"Branches", "Start Point", "Index", "Code", "Device Name", "Levels"},
                          {main.get(), west.get()});
    // Main: heading, column headings, cable, splitter, closing row; West: heading and headings.
    ASSERT_EQ(tables.size(), 7u);
    EXPECT_EQ(tables[0]->Rows(), 1) << "a root has no starting point";
    EXPECT_EQ(testing::RowText(*tables[1], 2), "|||40.0");
    // The first 18 characters end with the separator after the device name, so the computed level
    // behind it is not compared.
    EXPECT_EQ(testing::RowText(*tables[2], 1).substr(0, 18), "1|150m|Feeder 500|");
    const ReportTable& legs = *tables[3];
    ASSERT_EQ(legs.Rows(), 4);
    EXPECT_EQ(testing::RowText(legs, 2), "|| - Leg 2|>> East");
    EXPECT_EQ(legs.Cell(3, 3).text, " - Leg 3");
    // An open leg shows the level leaving it in brackets: the splitter's input less the 7 lost in
    // the leg.
    const std::string open =
        "[" + composer({}).Level(splitter->InputLevel(0) - Currency::FromInteger(7)) + "]";
    EXPECT_EQ(legs.Cell(3, 4).text, open);
    EXPECT_EQ(testing::RowText(legs, 4), "|| - Leg 4|>> West");
    EXPECT_EQ(tables[4]->Cell(1, 4).text, composer({}).Level(main->BranchOutput(0)));
    EXPECT_EQ(testing::RowText(*tables[5], 1), "West|");
    // The starting point names the branch fed from, the item's number in it with its device, and
    // the leg. The splitter is Main's second item, and West hangs on its leg 4.
    EXPECT_EQ(testing::RowText(*tables[5], 2), "Starting point|Main, #2(SP-4), Leg #4");
    EXPECT_EQ(tables[5]->Rows(), 3);
    EXPECT_EQ(tables[6]->Rows(), 2) << "no items: headings only, no closing row";
}

TEST_F(ReportComposerTest, AnAmplifyingActivesOpenLegShowsItsOutputLevel) {
    displayOnly({0});
    auto trunk = project->Branches()->Add();
    trunk->SetBranchInput(0, Currency::FromInteger(20));
    auto bridger = trunk->AddItem("*10.1");
    project->Recalc();
    auto tables = compose({"Branches", "Name", "Levels"}, {trunk.get()});
    // The first item comes third, after the branch heading and the column headings.
    const ReportTable& item = *tables[2];
    ASSERT_EQ(item.Rows(), 3);
    // The leg value of an amplifying device is the output level itself and is printed as it
    // stands, unlike a coupler's, which is a loss taken off the input.
    EXPECT_EQ(item.Cell(2, 2).text,
              "[" + composer({}).Level(project->Devices()->Item("Bridger")->LegData(2, 0)) + "]");
}

TEST_F(ReportComposerTest, SeparatePagesBreakOnlyOnceAPageHoldsSomething) {
    std::vector<std::shared_ptr<Branch>> branches;
    std::set<const Branch*> marked;
    for (int i = 0; i < 3; ++i) {
        // The vector keeps the branches alive while the set holds only their addresses.
        branches.push_back(project->Branches()->Add());
        marked.insert(branches.back().get());
    }
    compose({"Branches", "Separate Pages"}, marked);
    // Three branches need two breaks, each between one branch and the next; a break before the
    // first would leave an empty page in front.
    EXPECT_EQ(doc.Pages().size(), 3u);
    EXPECT_EQ(std::count_if(
                  doc.Blocks().begin(), doc.Blocks().end(),
                  [](const ReportBlock& b) { return std::holds_alternative<ReportPageBreak>(b); }),
              2);
}

TEST(ReportDocument, LongTablesRunOntoNewPagesAndWideCellsWrap) {
    FixedMeasure measure;
    ReportDocument doc(measure);
    doc.StartDoc();
    ReportTable& table = doc.StartTable(1, 60);
    // The text has 41 characters and needs 4100 twips, too many for this column, but each half of
    // 20 characters needs only 2000. It therefore wraps into two lines, 480 twips high.
    table.SetWidth(1, 2060);
    table.Cell(1, 1).text = "twenty characters ab twenty characters ab";
    doc.EndTable();
    EXPECT_EQ(doc.RowHeight(std::get<ReportTable>(doc.Blocks()[0]), 1), 480);
    // 12960 twips of body: 54 lines; the first row takes two.
    ASSERT_EQ(doc.Pages().size(), 2u);
    // The first row leaves 52 of the 54 lines, which rows 2 to 53 fill, so the second page starts
    // with row 54.
    EXPECT_EQ(doc.Pages()[0].slices[0].count, 53);
    EXPECT_EQ(doc.Pages()[1].slices[0].first, 54);
    EXPECT_EQ(doc.CurrentPage(), 2);
}

TEST(ReportHtml, EveryTextIsEscaped) {
    FixedMeasure measure;
    ReportDocument doc(measure);
    doc.StartDoc();
    doc.name = "<Plant>";
    ReportTable& table = doc.StartTable(2, 1);
    table.Cell(1, 1).text = "<b>&\"x\"";
    table.Cell(1, 1).span = 2;
    table.Cell(1, 1).bold = true;
    table.Cell(1, 1).backColour = ReportComposer::TitleColour;
    doc.EndTable();
    doc.Paragraph("a < b");
    const std::string html = ReportHtml(doc);
    EXPECT_NE(html.find("<title>&lt;Plant&gt;</title>"), std::string::npos);
    // The outer bold tag comes from the cell's format and stays markup, while the same tag typed
    // in the cell's text comes out escaped. Text must therefore be escaped before the format's
    // tags are put round it.
    EXPECT_NE(html.find("<td colspan=\"2\" "
                        "style=\"background:#C0C0C0;\"><b>&lt;b&gt;&amp;&quot;x&quot;</b></td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<p>a &lt; b</p>"), std::string::npos);
    EXPECT_EQ(html.find("<b>&\""), std::string::npos);
}

// A branch that runs over several pages: each continued page opens with a line naming the branch
// it continues and that branch's column headings, and a branch after it does not carry them on.
TEST_F(ReportComposerTest, AContinuedBranchPageIsHeadedByItsNameAndColumnHeadings) {
    displayOnly({0, 1});
    auto main = project->Branches()->Add();
    main->SetName("Main");
    auto west = project->Branches()->Add();
    west->SetName("West");
    // Each item is a table of at least one line, so 140 items need more than two pages of 54 lines
    // and both branches run over a page end.
    for (int i = 0; i < 70; ++i) {
        main->AddItem("150.5");
        west->AddItem("150.5");
    }
    project->Recalc();
    compose({"Branches", "Name", "Levels", "Voltage", "Current", "Same Page"},
            {main.get(), west.get()});
    ASSERT_GE(doc.Pages().size(), 3u);

    // The column-heading tables, by block: row 1 carries the frequency labels and "Amp".
    std::vector<std::size_t> headings;
    for (std::size_t b = 0; b < doc.Blocks().size(); ++b) {
        const auto* table = std::get_if<ReportTable>(&doc.Blocks()[b]);
        // Name, two levels, voltage and current make five columns, so "Amp" stands in the fifth;
        // checking the column count first keeps the cell access within the table.
        if (table && table->Columns() >= 5 && table->Cell(1, 5).text == "Amp")
            headings.push_back(b);
    }
    ASSERT_EQ(headings.size(), 2u);
    for (std::size_t p = 1; p < doc.Pages().size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const auto& slices = doc.Pages()[p].slices;
        ASSERT_GE(slices.size(), 2u);
        // The heading of the branch whose rows follow it on the page.
        const std::size_t body = slices[1].block;
        // Blocks are numbered in printing order: rows from a block after West's column headings
        // belong to West, earlier ones to Main.
        const std::size_t expected = body > headings[1] ? headings[1] : headings[0];
        EXPECT_EQ(slices[0].block, expected);
        EXPECT_EQ(slices[0].first, 1);
        EXPECT_EQ(slices[0].count, 1);
        EXPECT_EQ(doc.Pages()[p].heading,
                  expected == headings[1] ? "West (continued)" : "Main (continued)");
        // The name line takes the first 240 twips, the column headings the next 240, and the
        // continued rows start at 480.
        const double line = doc.Measure().LineHeight();
        EXPECT_DOUBLE_EQ(slices[0].top, line) << "the column headings below the name";
        EXPECT_DOUBLE_EQ(slices[1].top, line + 240) << "the page's rows start below the heading";
    }
    EXPECT_TRUE(doc.Pages()[0].heading.empty());
}

// A table wider than the page body is narrowed to it, its text with it; one that fits keeps
// its widths. Nothing is cut: the text still fits the narrowed column on one line.
TEST(ReportDocument, ATableWiderThanTheBodyIsNarrowedWithItsText) {
    FixedMeasure measure;
    ReportDocument doc(measure);  // 9360 twips of body
    doc.StartDoc();
    struct Case {
        double first, second;
        double scale;
    } const cases[] = {{4000, 5360, 1}, {9360, 9360, 0.5}, {12000, 6720, 0.5}};
    // The first table fills the 9360 twips exactly and keeps its scale; the other two are 18720
    // wide and are halved. The text needs 3000 twips, or 1500 when halved, and the narrowest
    // second column is still 3360, so it stays on one line of 240 or 120.
    for (const Case& c : cases) {
        ReportTable& table = doc.StartTable(2, 1);
        table.SetWidth(1, c.first);
        table.SetWidth(2, c.second);
        table.Cell(1, 2).text = std::string(30, 'x');
        doc.EndTable();
        const auto& placed = std::get<ReportTable>(doc.Blocks().back());
        EXPECT_DOUBLE_EQ(placed.Scale(), c.scale);
        EXPECT_DOUBLE_EQ(placed.TotalWidth(), std::min(9360.0, c.first + c.second));
        EXPECT_DOUBLE_EQ(placed.Width(1), c.first * c.scale);
        EXPECT_DOUBLE_EQ(doc.RowHeight(placed, 1), 240 * c.scale) << "one line, scaled";
    }
}

// The first rows of a table that keeps them together go to the next page as one when they do
// not fit at the foot of a page; without it the table splits where the page ends.
TEST(ReportDocument, RowsKeptTogetherMoveToTheNextPageAsOne) {
    FixedMeasure measure;
    for (const int keep : {1, 4}) {
        SCOPED_TRACE(keep);
        ReportDocument doc(measure);  // 12960 twips of body: 54 lines
        doc.StartDoc();
        doc.StartTable(1, 52);  // two lines left below it
        doc.EndTable();
        doc.StartTable(2, 10).SetKeepTogether(keep);
        doc.EndTable();
        ASSERT_EQ(doc.Pages().size(), 2u);
        const auto& second = doc.Pages()[1].slices;
        ASSERT_EQ(second.size(), 1u);
        // With 1 the first two rows fill the two lines left, and the next page starts at row 3.
        // With 4 the first four rows do not fit there, so the table starts on the next page with
        // row 1.
        EXPECT_EQ(second[0].first, keep == 1 ? 3 : 1);
    }
}

TEST(ReportHtml, PicturesAreImagesOfTheAddressGivenForTheirName) {
    FixedMeasure measure;
    ReportDocument doc(measure);
    doc.StartDoc();
    ReportTable& table = doc.StartTable(2, 1);
    table.Cell(1, 1).picture = "Tap";
    table.Cell(1, 2).picture = "Unknown";
    doc.EndTable();
    // The page asks this function for the address of each picture name. The name itself becomes
    // the alternative text, which is how the checks below tell the two pictures apart.
    const std::string html = ReportHtml(doc, [](const std::string& name) {
        return name == "Tap" ? std::string("data:image/png;base64,AAAA") : std::string();
    });
    EXPECT_NE(html.find("<img src=\"data:image/png;base64,AAAA\" alt=\"Tap\""), std::string::npos);
    EXPECT_EQ(html.find("alt=\"Unknown\""), std::string::npos) << "no address, no picture";
}

}  // namespace
}  // namespace orvdesk
