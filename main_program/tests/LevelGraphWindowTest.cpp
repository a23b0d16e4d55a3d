/*
 * Tests a graph window that draws the signal levels along one branch, from the collected levels to
 * the chart, the clipboard and the printed page. SetUp prepares the shared state: a project with
 * automatic calculation off, one focused sheet of twelve items and a graph already built for it. A
 * test usually edits the branch, calls Recalc to bring the levels up to date and then RegenGraph
 * to rebuild at once, while the timing tests let the window's own timer do that step. Results are
 * read from the collected levels (Series, PointCount), from the Qt chart's own series and axes,
 * and from counters of rebuilds and redraws.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <QValueAxis>

#include <brannoc/Brannoc.h>
#include <zemtra/ZemtraUtil.h>

#include "KeptItems.h"
#include "PdfReader.h"
#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "shell/Options.h"
#include "windows/analysis/LevelGraphWindow.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

// A shown controller with one open branch sheet of twelve items and the graph window over it.
class LevelGraphWindowTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        app().SetVisible(true);
        QApplication::processEvents();
        app().BranchWindows().CloseAllBranches();
        project = app().ActiveProject();
        // With both automatic modes off, the tests decide when levels change by calling Recalc
        // themselves, which the redraw and rebuild counts depend on.
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
        // Six passes of two items make twelve, six of them taps; the test of kept items counts on
        // that number.
        for (int i = 0; i < 6; ++i) {
            trunk->AddItem("90.5");
            trunk->AddItem("-4");
        }
        trunk->Recalc();
        app().BranchWindows().SetVisible(trunk, true);
        // The focus makes this sheet's branch the active one, which the assertion below confirms
        // before the graph is built from it.
        app().BranchWindows().Item(trunk)->SetFocus();
        QApplication::processEvents();
        ASSERT_EQ(app().ActiveBranch(), trunk);
        // The interval is in milliseconds. The waits in the timing tests are chosen around 200, so
        // they have to be adjusted together with it.
        app().Options().SetGraphInterval(200);
        app().AppWindows().Item(orvdAppWindowGraph).SetVisible(true);
        // The fatal assertion after the cast keeps a test body from running with a null graph, as
        // googletest skips the body when SetUp fails fatally.
        graph = dynamic_cast<LevelGraphWindow*>(app().MainForm()->GraphForm());
        ASSERT_NE(graph, nullptr);
        // Shown since the program started: it is built for the sheet now opened.
        graph->RegenGraph();
        QApplication::processEvents();
    }
    // Counts line series only, so it gives 0 while the chart is made of area series, even though
    // series() is not empty then.
    int lineCount() const {
        int n = 0;
        for (auto* s : graph->Chart().series())
            n += s->type() == QAbstractSeries::SeriesTypeLine;
        return n;
    }

    std::shared_ptr<Project> project;
    // Shared ownership keeps the branch object usable here after its sheet is closed or the
    // project has removed it.
    std::shared_ptr<Branch> trunk;
    LevelGraphWindow* graph = nullptr;
};

TEST_F(LevelGraphWindowTest, ShowsOneLinePerDisplayedFrequencyAndNamesTheBranch) {
    // Five frequencies less numbers 1 and 3 leave 0, 2 and 4, hence three series.
    project->Settings()->SetDisplayFrequency(1, false);
    project->Settings()->SetDisplayFrequency(3, false);
    graph->UpdateFrequencies();
    graph->RegenGraph();
    EXPECT_EQ(graph->windowTitle(), "Level Graph - [Trunk]");
    EXPECT_EQ(graph->Placed()->windowTitle(), "Level Graph - [Trunk]");
    ASSERT_EQ(graph->Chart().series().size(), 3);
    // The chart holds frequency 0 as its last series, as the name check below shows, whereas
    // Series() has it at the front. The other tests rely on this too.
    const auto* first = dynamic_cast<QLineSeries*>(graph->Chart().series().back());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), QString::fromStdString(project->Settings()->FrequencyLabel(0)));
    ASSERT_EQ(first->count(), trunk->ItemCount());
    // Chart points count from 0 and items from 1: point 0 stands at x = 1 and carries the level of
    // item 1.
    for (int r = 0; r < trunk->ItemCount(); ++r) {
        EXPECT_EQ(first->at(r).x(), r + 1);
        EXPECT_EQ(first->at(r).y(), zemtra::ZemtraUtil::ToInteger(trunk->Item(r + 1)->ThruLevel(0)))
            << "whole numbers only, point " << r + 1;
    }

    // Closing the last sheet empties the graph and keeps the caption of the branch shown last.
    app().BranchWindows().CloseAllBranches();
    graph->RegenGraph();
    EXPECT_EQ(graph->PointCount(), 0);
    EXPECT_EQ(graph->windowTitle(), "Level Graph - [Trunk]");
    // Entries may remain in Series() after the sheet has closed, but none may still hold points.
    for (const auto& s : graph->Series())
        EXPECT_TRUE(s.points.empty());
}

// A renamed branch is named at once in the caption and the printed header, also when its sheet
// has closed and the graph still shows it.
TEST_F(LevelGraphWindowTest, TheCaptionFollowsARenameOfTheBranchItNames) {
    trunk->SetName("Feeder 7");
    // No event loop turn and no rebuild come between the rename and this check, so the caption has
    // to change within SetName itself.
    EXPECT_EQ(graph->windowTitle(), "Level Graph - [Feeder 7]");
    EXPECT_EQ(graph->Placed()->windowTitle(), "Level Graph - [Feeder 7]");
    graph->Placed()->resize(600, 240);
    QApplication::processEvents();
    graph->Placed()->grab().save(QString::fromStdString(picture("frmGraph-renamed").string()));

    // Another branch's rename leaves the caption alone.
    auto other = project->Branches()->Add();
    other->SetName("Spur");
    EXPECT_EQ(graph->windowTitle(), "Level Graph - [Feeder 7]");

    app().BranchWindows().CloseAllBranches();
    graph->RegenGraph();
    trunk->SetName("Feeder 8");
    EXPECT_EQ(graph->windowTitle(), "Level Graph - [Feeder 8]");
    // The printed page is headed by the caption.
    if (PopplerInstalled()) {
        // The text of the page can only be read back where Poppler is installed; elsewhere this
        // part is passed over.
        const auto pdf = folder_ / "renamed.pdf";
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        graph->PrintTo(printer);
        EXPECT_TRUE(PdfText(QString::fromStdString(pdf.string())).contains("[Feeder 8]"));
    }
}

// The item axis shows the items there are: after Clear All Items, a deleted branch and a new
// project none is numbered, and a single item is numbered 1 (a chart given a range of no width
// keeps drawing the numbers it had).
TEST_F(LevelGraphWindowTest, TheItemAxisNumbersOnlyTheItemsThereAre) {
    app().Options().SetWarnDeleteBranch(false);
    // Looks the axis up afresh on each call, because the chart can replace its axes and a kept
    // pointer could then dangle.
    const auto axis = [&] {
        const auto axes = graph->Chart().axes(Qt::Horizontal);
        return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
    };
    ASSERT_NE(axis(), nullptr);
    // The opacity of the labels tells whether the axis shows numbers: alpha 0 means none are
    // visible.
    EXPECT_GT(axis()->labelsColor().alpha(), 0);
    EXPECT_EQ(axis()->max(), trunk->ItemCount());
    // The graph follows after its interval.
    const auto emptied = [&] {
        // qWaitFor keeps the event loop running, so the graph's timer can fire; 3000 ms leaves
        // ample room for an interval of 200 ms.
        return QTest::qWaitFor(
            [&] { return graph->PointCount() == 0 && axis()->labelsColor().alpha() == 0; }, 3000);
    };
    const auto numbersNone = [&](const char* after) {
        // Adds the name of the step to a failure message, since the same checks run after three
        // different actions.
        SCOPED_TRACE(after);
        EXPECT_EQ(graph->PointCount(), 0);
        EXPECT_EQ(axis()->labelsColor().alpha(), 0);
        EXPECT_LT(axis()->min(), axis()->max());
    };

    app().ClearItemsFromBranch(trunk);
    EXPECT_TRUE(emptied());
    numbersNone("Clear All Items");
    graph->Picture().save(QString::fromStdString(picture("frmGraph-cleared").string()));

    trunk->AddItem("90.5");
    trunk->Recalc();
    graph->RegenGraph();
    EXPECT_GT(axis()->labelsColor().alpha(), 0);
    // A lone item would give a range from 1 to 1, which has no width, so the axis has to reach
    // beyond 1 on both sides.
    EXPECT_LT(axis()->min(), 1);
    EXPECT_GT(axis()->max(), 1);

    project->Branches()->Remove(trunk);
    // Unlike clearing the items, removing the branch must empty the graph without waiting for the
    // interval: one turn of the event loop is all it gets.
    QApplication::processEvents();
    numbersNone("Delete Branch");

    trunk = project->Branches()->Add();
    trunk->AddItem("90.5");
    trunk->AddItem("90.5");
    app().BranchWindows().SetVisible(trunk, true);
    graph->RegenGraph();
    EXPECT_EQ(axis()->max(), trunk->ItemCount());
    // The project and trunk members still refer to the old project from here on; only the graph is
    // examined afterwards.
    app().NewProject("");
    EXPECT_TRUE(emptied());
    numbersNone("New");
}

// Each request has to restart the timer. The five are 60 ms apart and the loop lasts about 300 ms,
// so a timer left running from the first request would fire at 200 ms and fail the first check.
// After the last request only 60 ms have passed by then.
TEST_F(LevelGraphWindowTest, FiveQuickRequestsRebuildOnceOneIntervalAfterTheLast) {
    const int before = graph->Rebuilds();
    QElapsedTimer clock;
    for (int i = 0; i < 5; ++i) {
        graph->UpdateGraph();
        // Restarted on each pass, so that in the end it measures from the last request.
        clock.start();
        QTest::qWait(60);
    }
    EXPECT_EQ(graph->Rebuilds(), before) << "nothing while the edits go on";
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph->Rebuilds() > before; }, 30000));
    // Ten milliseconds less than the interval, to allow for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 190) << "one interval after the last request";
    // Longer than one interval, so a second rebuild still pending would show up in the count.
    QTest::qWait(300);
    EXPECT_EQ(graph->Rebuilds(), before + 1);
    EXPECT_FALSE(graph->Timer().isActive());
}

// An item kept without its device has no level: the line has no point there and runs on from
// the item before it to the item after it.
TEST_F(LevelGraphWindowTest, AKeptItemHasNoPointAndTheLineRunsPastIt) {
    ReadBackWithout(*project, orvdDeviceTypeTap);
    // The branch is found again by name in the project as read back, rather than taking trunk to
    // be the object it now holds.
    BranchPtr branch;
    for (const auto& b : *project->Branches())
        if (b->Name() == "Trunk")
            branch = b;
    ASSERT_NE(branch, nullptr);
    std::vector<int> levelled;  // the items with a device, by position
    for (std::int32_t r = 1; r <= branch->ItemCount(); ++r)
        if (branch->Item(r)->Device())
            levelled.push_back(r);
    ASSERT_EQ(branch->ItemCount() - static_cast<int>(levelled.size()), 6) << "the six taps";
    app().BranchWindows().SetVisible(branch, true);
    app().BranchWindows().Item(branch)->SetFocus();
    QApplication::processEvents();
    graph->RegenGraph();
    // PointCount includes the items without a level, so it stays at twelve while the line below
    // has only six points.
    ASSERT_EQ(graph->PointCount(), branch->ItemCount());
    const auto* first = dynamic_cast<QLineSeries*>(graph->Chart().series().back());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->count(), static_cast<int>(levelled.size()));
    for (int p = 0; p < first->count(); ++p) {
        // x is the item's position, not the point's index: were items 1, 3 and 5 the first with
        // devices, point 1 would stand at x = 3.
        const int r = levelled[static_cast<std::size_t>(p)];
        EXPECT_EQ(first->at(p).x(), r);
        EXPECT_EQ(first->at(p).y(), zemtra::ZemtraUtil::ToInteger(branch->Item(r)->ThruLevel(0)));
    }
}

TEST_F(LevelGraphWindowTest, RebuildDrawsAgainOnlyWhenTheBranchsLevelsChanged) {
    // A copy, not a reference, so the old levels survive the rebuild they are compared with
    // further down.
    const auto before = graph->Series();
    const int redraws = graph->Redraws();
    trunk->Recalc();
    graph->RegenGraph();
    EXPECT_EQ(graph->Redraws(), redraws) << "the same levels are not handed to the chart again";

    // Raises the input of frequency 0 from 38 to 44, so the levels at the front of Series() must
    // differ after the next Recalc.
    trunk->SetBranchInput(0, plant::dB(44));
    trunk->Recalc();
    graph->RegenGraph();
    EXPECT_EQ(graph->Redraws(), redraws + 1);
    ASSERT_FALSE(graph->Series().empty());
    const auto& points = graph->Series().front().points;
    EXPECT_NE(points, before.front().points);
    const auto* first = dynamic_cast<QLineSeries*>(graph->Chart().series().back());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->count(), static_cast<int>(points.size()));
    for (int r = 0; r < first->count(); ++r)
        EXPECT_EQ(first->at(r).y(), points[static_cast<std::size_t>(r)]) << "point " << r + 1;
}

TEST_F(LevelGraphWindowTest, LongBranchIsDrawnAsTheEnvelopeOfItsLevels) {
    // A branch far longer than the chart is wide.
    for (int i = 0; i < 2500; ++i) {
        // 2500 passes of two items on top of the twelve from SetUp give 5012 items, about five
        // times the most points the line may have.
        trunk->AddItem("90.5");
        trunk->AddItem("-4");
    }
    trunk->Recalc();
    graph->RegenGraph();
    ASSERT_EQ(graph->PointCount(), trunk->ItemCount());
    const auto* first = dynamic_cast<QLineSeries*>(graph->Chart().series().back());
    ASSERT_NE(first, nullptr);
    EXPECT_LE(first->count(), 1024) << "no more points than a screen has pixels across";
    // The lower bound catches a line thinned out too far, which would still satisfy the upper one.
    EXPECT_GE(first->count(), 512);
    const auto& points = graph->Series().front().points;
    // The extremes are taken from all the collected levels. Thinning that merely skipped items
    // could miss them, so the drawn line must reach both.
    const auto [low, high] = std::minmax_element(points.begin(), points.end());
    double drawnLow = first->at(0).y(), drawnHigh = drawnLow, lastX = 0;
    for (int r = 0; r < first->count(); ++r) {
        const QPointF at = first->at(r);
        // lastX starts at 0, below the first possible item, and the strict comparison also rules
        // out two points at the same item.
        EXPECT_GT(at.x(), lastX) << "points stay in item order";
        lastX = at.x();
        // These bounds are fatal because x then serves as an index: x = 1 reads points[0] and x =
        // 5012 reads points[5011].
        ASSERT_GE(at.x(), 1);
        ASSERT_LE(at.x(), trunk->ItemCount());
        EXPECT_EQ(at.y(), points[static_cast<std::size_t>(at.x()) - 1]) << "each is a real item";
        drawnLow = std::min(drawnLow, at.y());
        drawnHigh = std::max(drawnHigh, at.y());
    }
    EXPECT_EQ(drawnLow, *low);
    EXPECT_EQ(drawnHigh, *high);
}

TEST_F(LevelGraphWindowTest, PreferencesSwitchTheChartAtOnceWithoutARebuild) {
    const int before = graph->Rebuilds();
    // The checks follow each option directly, with no wait, so the chart must have switched by the
    // time the setter returns.
    app().Options().SetGraph3D(true);
    EXPECT_EQ(graph->ChartType(), 2);
    EXPECT_EQ(lineCount(), 0);
    ASSERT_EQ(graph->Chart().series().size(), 5);
    EXPECT_EQ(graph->Chart().series().front()->type(), QAbstractSeries::SeriesTypeArea);
    graph->Placed()->resize(700, 300);
    QApplication::processEvents();  // the chart's old axes go at the next turn of the loop
    graph->Picture().save(QString::fromStdString(picture("frmGraph-3d").string()));
    app().Options().SetGraph3D(false);
    EXPECT_EQ(lineCount(), 5);
    app().Options().SetGraphLegend(false);
    EXPECT_FALSE(graph->Chart().legend()->isVisible());
    app().Options().SetGraphLegend(true);
    EXPECT_TRUE(graph->Chart().legend()->isVisible());
    EXPECT_EQ(graph->Rebuilds(), before);
    graph->Picture().save(QString::fromStdString(picture("frmGraph-2d").string()));
}

TEST_F(LevelGraphWindowTest, CopyPutsThePictureOnTheClipboardAndPrintingLeavesTheClipboardAlone) {
    graph->Placed()->resize(600, 240);
    QApplication::processEvents();
    graph->CopyToClipboard();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), graph->Picture().size());

    // The clipboard takes ownership of this object in setMimeData, so it is not deleted here. It
    // carries both text and an image, so that losing either one would be noticed.
    auto* kept = new QMimeData;
    kept->setText("kept text");
    kept->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(kept);
    prompts_->AnswerPrinter(false);  // the printer set-up cancelled
    graph->PrintGraph();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept text");

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((folder_ / "graph.pdf").string()));
    graph->PrintTo(printer);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept text");
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
    // A size limit only tells a page with content from an almost empty file; what it says is
    // checked below, where Poppler is available.
    EXPECT_GT(std::filesystem::file_size(folder_ / "graph.pdf"), 1000u);

    // Through its command into the PDF file chosen in the print dialog, read back.
    if (PopplerInstalled()) {
        const auto chosen = folder_ / "chosen.pdf";
        prompts_->AnswerPrinterPdf(QString::fromStdString(chosen.string()));
        graph->PrintGraph();
        const QString text = PdfText(QString::fromStdString(chosen.string()));
        EXPECT_TRUE(text.contains(graph->windowTitle())) << text.toStdString();
    }

    // The page as it is printed, at A4 portrait proportions: the wide graph fills the width and
    // sits in the middle.
    QImage page(595, 842, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and its pixels are read.
        QPainter painter(&page);
        graph->PaintPage(painter, QRectF(0, 0, 595, 842));
    }
    page.save(QString::fromStdString(picture("frmGraph-print").string()));
    // Scans one row of pixels and stops at the first that is not pure white.
    auto inked = [&](int y) {
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                return true;
        return false;
    };
    // At the window's 600 by 240 proportions, a graph 595 wide is about 238 high and covers
    // roughly rows 302 to 540 of 842. Rows 200 and 700 lie clear of it and row 421 is the middle.
    EXPECT_FALSE(inked(200)) << "empty above the centred graph";
    EXPECT_TRUE(inked(421));
    EXPECT_FALSE(inked(700)) << "empty below it";
}

}  // namespace
}  // namespace orvdesk::testing
