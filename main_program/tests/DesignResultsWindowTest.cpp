/*
 * Drives the window that lists a calculation's findings, against a project whose trunk branch
 * holds two items. Findings are put into the project's results by hand, followed by UpdateResults:
 * the status line changes within that call, while the table is refilled once the event loop runs,
 * so events are processed or waited for before the table is read. The tests then look at cells,
 * colours, clipboard text, window geometry and printed output. Where printing asks for a printer,
 * the answer has to be queued before PrintIt is called.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPrinter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <brannoc/Brannoc.h>

#include "PdfReader.h"
#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "shell/StringTable.h"
#include "windows/analysis/DesignResultsWindow.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

class DesignResultsWindowTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        project = app().ActiveProject();
        ASSERT_TRUE(project);
        // With both automatic modes off, the results should hold just what a test adds; the row
        // counts below depend on that.
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        tapA = trunk->AddItem("229");
        tapB = trunk->AddItem("426");
        project->Results()->Reset();
        // The window is a member and so is constructed before SetUp runs; it gets the application
        // object here, ahead of a test's first UpdateResults.
        form.SetAppObject(&app());
    }
    // Reads a cell's display text, with rows and columns counted from 0. An invalid index reads as
    // empty text too, so the row count is asserted before an empty cell is expected.
    QString text(int row, int column) {
        return form.Table().model()->index(row, column).data().toString();
    }

    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk;
    std::shared_ptr<BranchItem> tapA, tapB;
    DesignResultsWindow form;
};

TEST_F(DesignResultsWindowTest, RefillLeavesNothingOfTheEarlierGroupingAndColoursByState) {
    auto& results = *project->Results();
    results.AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.5f);
    results.AddResults(trunk, tapB, orvdStateOverSpec, orvdResultTapHigh, 23.f);
    form.UpdateResults(trunk, 2);
    QApplication::processEvents();
    EXPECT_EQ(form.StatusText(), "Started Trunk, item #2");
    ASSERT_EQ(form.Table().model()->rowCount(), 2);
    EXPECT_EQ(text(1, 3), QString::fromStdString(tapB->Device()->Name()));

    results.Reset();
    // Both findings now belong to tapA, so the second row repeats the branch and device of the
    // first and leaves them blank. Cell (1, 3) held tapB's device name in the fill before, which
    // is what makes a leftover show up.
    results.AddResults(trunk, tapA, orvdStateUnderMarginal, orvdResultTapMarginalLow, 1.f);
    results.AddResults(trunk, tapA, orvdStateUndetermined, orvdResultTapLow, 2.f);
    // A null branch asks for a refill without naming a new start, so the start given before stays
    // on the status line.
    form.UpdateResults(nullptr, 0);
    QApplication::processEvents();
    EXPECT_EQ(form.StatusText(), "Started Trunk, item #2") << "kept without a branch";
    ASSERT_EQ(form.Table().model()->rowCount(), 2);
    EXPECT_EQ(text(0, 0), "Trunk");
    EXPECT_EQ(text(1, 0), "") << "no branch name of the earlier fill";
    EXPECT_EQ(text(1, 3), "") << "no device name of the earlier fill";
    EXPECT_EQ(text(1, 4), "Tap output too low");
    EXPECT_EQ(text(1, 5), "2.00   ");
    const auto* model = form.Table().model();
    // The text colour goes with the state passed as the third argument: row 0 is marginal, row 1
    // undetermined.
    EXPECT_EQ(model->index(0, 4).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0x7F, 0x7F, 0x10));
    EXPECT_EQ(model->index(1, 4).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::black));
    EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0xF0, 0xF0, 0xF0));

    form.CopyToClipboard();
    // The branch and the device are named once for the group, then each finding gets its own line.
    // The level keeps the two decimals and three trailing blanks it has in the table.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromStdString("\r\n\r\nTrunk\r\n" + tapA->Device()->Name() +
                                     "\r\n - Tap output marginally low: 1.00   \r\n"
                                     " - Tap output too low: 2.00   \r\n"));
    form.Clear();
    // Clear takes effect within the call: no events are processed before these checks.
    EXPECT_EQ(form.Table().model()->rowCount(), 0);
    EXPECT_EQ(form.StatusText(), "");
}

// The start line names where the last calculation began only while that item is there: an
// emptied branch or fewer items than the line names leave no "Started ..." of what is gone.
TEST_F(DesignResultsWindowTest, StartLineGoesWithTheItemsItNames) {
    // `removed` items are taken off the end of a branch of two after `started` was announced. With
    // {1, 2} one item is left, fewer than the 2 named, so the line goes; with {1, 1} item 1 is
    // still there and the line stays.
    const struct {
        int removed;
        std::int32_t started;
        const char* shown;
    } cases[] = {
        {0, 2, "Started Trunk, item #2"}, {1, 2, ""}, {1, 1, "Started Trunk, item #1"}, {2, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        // The cases share one branch, so each starts by emptying it. Items are numbered from 1 and
        // the rest move up, so removing item 1 repeatedly takes them all.
        while (trunk->ItemCount() > 0)
            trunk->RemoveItem(1);
        trunk->AddItem("229");
        trunk->AddItem("426");
        form.UpdateResults(trunk, c.started);
        QApplication::processEvents();
        for (int i = 0; i < c.removed; ++i)
            trunk->RemoveItem(trunk->ItemCount());
        // Removing items is followed by a refill with a null branch, which has to check the
        // remembered start against the items that are left.
        form.UpdateResults(nullptr, 0);
        QApplication::processEvents();
        EXPECT_EQ(form.StatusText(), c.shown);
    }
}

TEST_F(DesignResultsWindowTest, BurstOfCalculationsRefillsOnceAndRowsOpenWhatTheyShow) {
    project->Results()->AddResults(trunk, tapB, orvdStateUnderSpec, orvdResultTapLow, 1.f);
    form.UpdateResults(trunk, 1);
    form.UpdateResults(nullptr, 0);
    form.UpdateResults(trunk, 2);
    EXPECT_EQ(form.StatusText(), "Started Trunk, item #2") << "the status line at once";
    // The three calls have only asked for a refill. It runs when events are processed, once for
    // all of them, and the null branch in the middle does not disturb the start given last.
    EXPECT_EQ(form.Refills(), 0);
    QApplication::processEvents();
    EXPECT_EQ(form.Refills(), 1);
    ASSERT_EQ(form.Rows().size(), 1u);
    EXPECT_EQ(form.Rows()[0].item, tapB);
}

TEST_F(DesignResultsWindowTest, SameFindingsAgainKeepTheViewAndLeaveTheProjectItsFindings) {
    auto& results = *project->Results();
    // Stands for one whole calculation: the findings are dropped and added afresh with equal
    // values, apart from tapB's level, which the caller chooses.
    const auto calculate = [&](float levelB) {
        results.Reset();
        results.AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.5f);
        results.AddResults(trunk, tapB, orvdStateOverSpec, orvdResultTapHigh, levelB);
        form.UpdateResults(trunk, 1);
        QApplication::processEvents();
    };
    calculate(23.f);
    QTableView& table = form.Table();
    const QAbstractItemModel& model = *table.model();
    // A model reset clears the current index, so a current cell in row 1 shows later whether the
    // view was kept.
    table.setCurrentIndex(model.index(1, 4));
    EXPECT_EQ(text(0, 0), "Trunk");
    // A raw pointer, so that the test itself holds no share in the finding. It is compared and not
    // dereferenced, since the next calculation resets the results.
    const Result* kept = results.Item(1).get();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // A calculation that finds what the last one did, after the branch was renamed.
    trunk->SetName("Main Trunk");
    // Only row 0 spells out the branch name; row 1 belongs to the same branch and leaves it blank.
    // The new name therefore changes one row, and the refill is counted although the model is not
    // reset.
    calculate(23.f);
    EXPECT_EQ(results.Item(1).get(), kept) << "the list holds no finding of the project";
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(table.currentIndex().row(), 1) << "the current row stays";
    ASSERT_EQ(changes.count(), 1) << "only the row whose text changed is repainted";
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(text(0, 0), "Main Trunk");
    EXPECT_EQ(form.Refills(), 2);

    // One level differs: a new list.
    calculate(24.f);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(table.currentIndex().isValid());
    EXPECT_EQ(text(1, 5), "24.00   ");
    form.CopyToClipboard();
    EXPECT_EQ(
        QApplication::clipboard()->text(),
        QString::fromStdString("\r\n\r\nMain Trunk\r\n" + tapA->Device()->Name() +
                               "\r\n - Tap output too low: 9.50   \r\n" + tapB->Device()->Name() +
                               "\r\n - Tap output too high: 24.00   \r\n"));
}

// In the window's width at 1024 x 768 the message column is narrower than a long finding: its
// row grows so the whole message shows, wrapped; a short one keeps the plain height.
TEST_F(DesignResultsWindowTest, ALongMessageWrapsInANarrowWindow) {
    auto& results = *project->Results();
    results.AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultPowerNoPowerSupply, 0.f);
    results.AddResults(trunk, tapB, orvdStateUnderSpec, orvdResultTapLow, 9.5f);
    // Integer arithmetic: 600 * 1024 / 1000 gives a width of 614.
    form.resize(600 * 1024 / 1000, 190);
    form.show();
    form.UpdateResults(trunk, 1);
    QTableView& table = form.Table();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 2; }));
    QApplication::processEvents();
    const QString message = text(0, 4);
    ASSERT_EQ(message, "A Power Supply could not be found in the current scope.");
    const QFontMetrics metrics(table.font());
    // If the message fitted on one line, the row height below would prove nothing about wrapping.
    ASSERT_LT(table.columnWidth(4), metrics.horizontalAdvance(message)) << "a column to wrap in";
    // The text is measured 8 pixels narrower than the column. Less width can only need as many
    // lines or more, so the height asked for is at least that of text using the full column.
    const QRect needed = metrics.boundingRect(QRect(0, 0, table.columnWidth(4) - 8, 1000),
                                              Qt::TextWordWrap, message);
    // The row may get its height in a later turn of the event loop than its text, so the height is
    // polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return table.rowHeight(0) >= needed.height(); }))
        << table.rowHeight(0) << " for " << needed.height();
    EXPECT_EQ(table.rowHeight(1), table.verticalHeader()->defaultSectionSize());
    EXPECT_TRUE(table.wordWrap());
}

TEST_F(DesignResultsWindowTest, FirstShowingTakesTheDefaultPlaceAndTheNextTheStoredOne) {
    // Declared before both windows, so it is destroyed after them. A parent that went first would
    // delete its children, and `second` lives on the stack.
    QWidget area;
    area.resize(1000, 800);
    auto first = std::make_unique<DesignResultsWindow>(&area);
    first->SetAppObject(&app());
    first->ShowTool();
    // In an area 1000 wide, a window 600 wide stands midway at (1000 - 600) / 2 = 200.
    EXPECT_EQ(first->geometry(), QRect(200, 0, 600, 200));
    // Move takes twips, so the 30 pixels are converted first; the left edge goes from 200 to 230,
    // which the second window must take over.
    first->Move(first->Left() + 30 * ui_.TwipsPerPixelX(), first->Top(), first->Width(),
                first->Height());
    first->Unload();
    EXPECT_FALSE(first->Loaded());
    DesignResultsWindow second(&area);
    second.SetAppObject(&app());
    second.ShowTool();
    EXPECT_EQ(second.geometry(), QRect(230, 0, 600, 200));
}

TEST_F(DesignResultsWindowTest, PrintsHeadingAndRowsToAPdfPrinter) {
    project->Results()->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultPowerMultipleSupplies,
                                   1.f);
    form.UpdateResults(trunk, 1);
    QApplication::processEvents();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const auto file = folder_ / "results.pdf";
    printer.setOutputFileName(QString::fromStdString(file.string()));
    form.PrintTo(printer);
    QFile pdf(QString::fromStdString(file.string()));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes; the size check after it rules out a file with next
    // to nothing in it.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 1000);
    pdf.close();
    // Keeps a copy beside the test pictures. Without overwrite_existing, copy_file would fail on
    // the copy of an earlier run.
    std::filesystem::copy_file(file, picture("frmResults-print").replace_extension(".pdf"),
                               std::filesystem::copy_options::overwrite_existing);
}

// The printout sets each field at its character column whatever the letters before it: a branch
// named with letters beyond ASCII pushes nothing to the right.
TEST_F(DesignResultsWindowTest, PrintedFieldsKeepTheirColumnsAfterLettersBeyondAscii) {
    if (!PopplerInstalled())
        GTEST_SKIP() << "needs pdftotext (poppler-utils, scripts/install-deps.sh)";
    const auto street = project->Branches()->Add();
    // The name has 15 characters but 17 bytes in UTF-8, as ß and ü take two each. Padding counted
    // in bytes would put the next field two columns off.
    street->SetName("Hauptstraße Süd");
    const auto tapC = street->AddItem("229");
    project->Results()->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.5f, 1);
    project->Results()->AddResults(street, tapC, orvdStateUnderSpec, orvdResultTapLow, 9.5f, 1);
    form.UpdateResults(trunk, 1);
    QApplication::processEvents();
    const auto file = folder_ / "columns.pdf";
    prompts_->AnswerPrinterPdf(QString::fromStdString(file.string()));
    form.PrintIt();
    const QStringList lines = PdfText(QString::fromStdString(file.string())).split('\n');
    // Finds a line by its trimmed start but returns it untrimmed, because the leading blanks count
    // for the column positions. When none matches it records a failure and returns an empty
    // string, in which no field is found.
    const auto lineOf = [&](const QString& start) {
        for (const QString& line : lines)
            if (line.trimmed().startsWith(start))
                return line;
        ADD_FAILURE() << "no line of " << start.toStdString() << " in\n"
                      << lines.join('\n').toStdString();
        return QString();
    };
    const QString ascii = lineOf("Trunk");
    const QString beyond = lineOf(QString::fromUtf8("Hauptstraße Süd"));
    const QString message = QString::fromStdString(StringTable::Text(323));
    for (const QString& field : {message, QStringLiteral("9.5")}) {
        SCOPED_TRACE(field.toStdString());
        // A field missing from both lines would give -1 twice and pass the comparison below.
        ASSERT_GE(ascii.indexOf(field), 0) << ascii.toStdString();
        EXPECT_EQ(beyond.indexOf(field), ascii.indexOf(field))
            << ascii.toStdString() << "\n" << beyond.toStdString();
    }
}

// Print in the pop-up asks where to print, so that a PDF can be made with or without a printer;
// a file that cannot be written is named on screen.
TEST_F(DesignResultsWindowTest, PrintOffersThePdfAndSaysWhyItFailed) {
    if (!PopplerInstalled())
        GTEST_SKIP() << "needs pdftotext (poppler-utils, scripts/install-deps.sh)";
    project->Results()->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultPowerMultipleSupplies,
                                   1.f);
    form.UpdateResults(trunk, 1);
    QApplication::processEvents();
    const auto file = folder_ / "results.pdf";
    prompts_->AnswerPrinterPdf(QString::fromStdString(file.string()));
    form.PrintIt();
    ASSERT_EQ(prompts_->Prompts().size(), 1u);
    // This local hides the fixture's text(row, column) for the rest of the test.
    const QString text = PdfText(QString::fromStdString(file.string()));
    EXPECT_TRUE(text.contains("Calculation Results")) << text.toStdString();

    // The folder "gone" is not created, so the file cannot be opened for writing.
    const auto missing = folder_ / "gone" / "results.pdf";
    prompts_->AnswerPrinterPdf(QString::fromStdString(missing.string()));
    form.PrintIt();
    // Prompts add up over both prints: one for the first, then the printer question and the
    // failure message for the second. The message is therefore at index 2, and the count is
    // asserted before it is read.
    ASSERT_EQ(prompts_->Prompts().size(), 3u);
    EXPECT_TRUE(prompts_->Prompts()[2].text.contains(QString::fromStdString(missing.string())))
        << prompts_->Prompts()[2].text.toStdString();
}

}  // namespace
}  // namespace orvdesk::testing
