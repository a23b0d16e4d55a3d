/*
 * Drives the diagram window inside the test process and checks its menu bands, saved layout, zoom,
 * background picture, row layout and printing against a small plant. The fixture builds the plant
 * first and then the window, and each test calls ShowTool before it works with the bands or the
 * diagram. Commands go in by number through ActBarClick, through a menu entry's trigger, or
 * straight to Diagram(); results are read back from Diagram() and from the check marks. File and
 * print dialogs take the answer given to prompts_, so a test sets that answer before it runs the
 * command.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>

#include <brannoc/Brannoc.h>

#include "PdfReader.h"
#include "ThreeLevelPlant.h"
#include "WindowFixture.h"
#include "windows/analysis/DiagramWindow.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

// The three-level plant, its trunk closed by a tap.
class DiagramWindowTest : public WindowFixture, protected ThreeLevelPlant {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Only the path is set here; the folder is not created, which the first test relies on.
        user = folder_ / "user" / "Orvane";
        ::setenv("ORVANE_CONFIG_DIR", user.c_str(), 1);
        project = app().ActiveProject();
        buildPlant({"-8"});
        form = std::make_unique<DiagramWindow>();
        form->resize(700, 400);
        form->SetAppObject(&app());
    }
    void TearDown() override {
        // The window was given a pointer to the application, so it goes first, while the
        // application and the settings folder variable are still in place.
        form.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }

    // Separators become "-", so one comparison covers the texts, their order and the grouping.
    std::vector<std::string> entries(QMenu* menu) {
        std::vector<std::string> out;
        for (QAction* action : menu->actions())
            out.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return out;
    }
    // Returns every checked entry rather than the first, so that a leftover second mark or no mark
    // at all fails the comparison.
    std::vector<std::string> checkedZooms() {
        std::vector<std::string> out;
        for (QAction* action : form->Band("ZoomBand")->actions())
            if (action->isChecked())
                out.push_back(action->text().toStdString());
        return out;
    }
    std::filesystem::path layout() const { return user / "Diagram.tbr"; }

    std::filesystem::path user;
    std::unique_ptr<DiagramWindow> form;
};

TEST_F(DiagramWindowTest, FirstShowingBuildsTheMenuAndClosingWritesTheLayoutInANewFolder) {
    ASSERT_FALSE(std::filesystem::exists(user));
    form->ShowTool();
    EXPECT_EQ(form->windowTitle(), "Diagram");
    ASSERT_EQ(form->Bar().actions().size(), 1);
    EXPECT_EQ(form->Bar().actions().front()->text(), "Diagram");
    EXPECT_EQ(
        entries(form->Band("MainBand")),
        (std::vector<std::string>{"Grid", "Snap to Grid", "Zoom", "-", "Background Picture...", "-",
                                  "Copy to Diagram", "-", "Print Preview", "Print"}));
    EXPECT_EQ(entries(form->Band("ZoomBand")),
              (std::vector<std::string>{"500%", "400%", "300%", "200%", "100%", "75%", "50%", "25%",
                                        "10%", "Fit to Window"}));
    EXPECT_EQ(form->Diagram().Zoom(), 100);
    EXPECT_EQ(checkedZooms(), std::vector<std::string>{"100%"});
    EXPECT_TRUE(log().empty()) << "a missing layout file is not worth a word";

    // Closing has to create the missing folder as well as the file in it: nothing in the test
    // makes either.
    form->close();
    EXPECT_TRUE(std::filesystem::is_regular_file(layout()));
    EXPECT_FALSE(app().AppWindows().Item(orvdAppWindowDiagram).Visible());

    // The file is read back at the next showing; a foreign one leaves the bands as built.
    DiagramWindow again;
    EXPECT_TRUE(again.RestoreLayout(layout()));
    {
        // The inner block ends the stream, so the junk is on disk before RestoreLayout reads the
        // file.
        std::ofstream junk(layout(), std::ios::binary | std::ios::trunc);
        junk << "not ours";
    }
    EXPECT_FALSE(again.RestoreLayout(layout()));
    // Seven entries and three separators, the same ten as in the list above.
    EXPECT_EQ(entries(again.Band("MainBand")).size(), 10u);
}

TEST_F(DiagramWindowTest, MadeToFloatItComesBackDockedWhenShownAgain) {
    form->ShowTool();
    form->SetFloating(true);
    ASSERT_TRUE(form->Floating());
    // Floating is set back by the unload and new showing together; the test does not tell which of
    // the two does it.
    form->Unload();
    form->ShowTool();
    EXPECT_FALSE(form->Floating());
    EXPECT_NE(form->windowType(), Qt::Tool);
}

TEST_F(DiagramWindowTest, ZoomToolsMoveTheOnlyCheckMark) {
    form->ShowTool();
    // In these cases the id less 100 is the entry's place in the zoom band counted from 0: 106 is
    // place 6, "50%". Fit to Window reads back as zoom 0. Each case differs from the zoom before
    // it, starting from 100, so the mark has to move every time.
    struct Case {
        int id;
        int zoom;
        const char* checked;
    } cases[] = {{109, 0, "Fit to Window"},
                 {106, 50, "50%"},
                 {100, 500, "500%"},
                 {108, 10, "10%"},
                 {104, 100, "100%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checked);
        form->ActBarClick(c.id);
        EXPECT_EQ(form->Diagram().Zoom(), c.zoom);
        EXPECT_EQ(checkedZooms(), std::vector<std::string>{c.checked});
    }
    // Through the menu entry as the designer chooses it.
    form->Tool("ZoomBand", "p25")->trigger();
    EXPECT_EQ(form->Diagram().Zoom(), 25);
    EXPECT_EQ(checkedZooms(), std::vector<std::string>{"25%"});
}

TEST_F(DiagramWindowTest, MainBandChecksMatchTheControlWheneverItOpens) {
    form->ShowTool();
    QMenu* band = form->Band("MainBand");
    form->Tool("MainBand", "Grid")->trigger();
    // Preview and snap are changed on the control itself, past the menu, so the marks can only be
    // right if they are read from the control as the band opens.
    form->Diagram().SetPreview(true);
    form->Diagram().SetSnap(false);
    form->Tool("MainBand", "Snap")->setChecked(true);  // left stale on purpose
    // A right click on the diagram opens the band at the pointer.
    form->RightClick(10.4f, 20.6f);
    // RightClick has to return with the band still open; a menu that ran its own loop would hold
    // the test here.
    ASSERT_TRUE(band->isVisible());
    EXPECT_TRUE(form->Tool("MainBand", "Grid")->isChecked());
    EXPECT_FALSE(form->Tool("MainBand", "Snap")->isChecked());
    EXPECT_TRUE(form->Tool("MainBand", "Preview")->isChecked());
    band->close();

    // Preview was on and snap off: the two commands together turn preview off and snap on, and
    // leave the grid as it was.
    form->ActBarClick(7);
    form->ActBarClick(1);
    // The signal alone has to refresh the marks, without the menu coming up on screen.
    emit band->aboutToShow();
    EXPECT_TRUE(form->Diagram().Grid());
    EXPECT_TRUE(form->Tool("MainBand", "Snap")->isChecked());
    EXPECT_FALSE(form->Tool("MainBand", "Preview")->isChecked());
}

TEST_F(DiagramWindowTest, BackgroundPictureLoadsAJpegAndACancelledOrUnreadableOneChangesNothing) {
    form->ShowTool();
    const auto jpeg = folder_ / "back.jpg";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(jpeg.string()), "JPG"));

    // The odd size of 64 by 48 identifies this picture in the checks after the cancelled and the
    // failed choice.
    prompts_->AnswerFile(QString::fromStdString(jpeg.string()));
    form->ActBarClick(3);
    EXPECT_EQ(form->Diagram().BackgroundPicture().size(), QSize(64, 48));

    prompts_->AnswerCancel();
    form->ActBarClick(3);
    EXPECT_EQ(form->Diagram().BackgroundPicture().size(), QSize(64, 48));

    // Unlike the cancelled choice, this one does name a file, so the loading itself fails and must
    // leave the earlier picture in place.
    const auto metafile = folder_ / "plan.wmf";
    {
        std::ofstream out(metafile, std::ios::binary);
        out << "\xD7\xCD\xC6\x9A not readable here";
    }
    prompts_->AnswerFile(QString::fromStdString(metafile.string()));
    form->ActBarClick(3);
    EXPECT_EQ(form->Diagram().BackgroundPicture().size(), QSize(64, 48));
}

TEST_F(DiagramWindowTest, SubBranchesHangBelowTheirItemAndFollowChanges) {
    form->ShowTool();
    auto& diagram = form->Diagram();
    const QPointF t = diagram.RowPlace(*trunk);
    const QPointF f = diagram.RowPlace(*feeder);
    const QPointF s = diagram.RowPlace(*street);
    // One cell right of the feeding item, each on a row of its own further down.
    EXPECT_EQ(f.x(), t.x() + 3 * DiagramView::kCell);
    // The offsets add up along the chain: street stands 3 + 2 = 5 cells right of trunk.
    EXPECT_EQ(s.x(), f.x() + 2 * DiagramView::kCell);
    EXPECT_LT(t.y(), f.y());
    EXPECT_LT(f.y(), s.y());
    EXPECT_LT(s.y(), diagram.RowPlace(*spare).y());

    const auto rowsBefore = diagram.Rows().size();
    auto side = add("Side");
    spare->AddItem("/8.1")->SetBranchTo(2, side);
    // No events are processed after the change, so Rows and RowPlace must already answer for the
    // new branch when asked.
    EXPECT_EQ(diagram.Rows().size(), rowsBefore + 1);
    EXPECT_GT(diagram.RowPlace(*side).y(), diagram.RowPlace(*spare).y());
}

// Changes made while the diagram is hidden cost no layout; it catches up once when it shows.
TEST_F(DiagramWindowTest, AHiddenDiagramLaysOutOnlyWhenItShowsAgain) {
    form->ShowTool();
    // Lets any pending layout finish, so that the count below is of a settled scene.
    QApplication::processEvents();
    auto& diagram = form->Diagram();
    const auto shown = diagram.scene()->items().size();
    form->hide();
    spare->AddItem("/8.1")->SetBranchTo(2, add("Side"));
    // Gives a postponed layout its chance to run; without this the count could stay the same
    // merely because no event had been handled.
    QApplication::processEvents();
    EXPECT_EQ(diagram.scene()->items().size(), shown) << "laid out while hidden";
    form->show();
    QApplication::processEvents();
    EXPECT_GT(diagram.scene()->items().size(), shown) << "not laid out when shown again";
}

TEST_F(DiagramWindowTest, DraggedRowsSnapToTheGridSurviveChangesAndCopyToDiagramDropsThem) {
    form->ShowTool();
    auto& diagram = form->Diagram();
    const QPointF laidOut = diagram.RowPlace(*spare);
    diagram.SetSnap(true);
    diagram.DragRow(*spare, QPointF(333, 207));
    // The nearest multiple of 20 each way: 333 / 20 = 16.65 goes up to 17, which is 340, and 207 /
    // 20 = 10.35 goes down to 10, which is 200.
    EXPECT_EQ(diagram.RowPlace(*spare), QPointF(340, 200));
    // A change to another branch, which must not put the dragged row back.
    trunk->AddItem("150.7");
    EXPECT_EQ(diagram.RowPlace(*spare), QPointF(340, 200));
    form->ActBarClick(5);
    EXPECT_EQ(diagram.RowPlace(*spare), laidOut);
}

TEST_F(DiagramWindowTest, PrintsThePagesThePreviewOutlines) {
    form->ShowTool();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const auto pdf = folder_ / "diagram.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form->Diagram().PrintTo(printer);
    // A rough check that something was written; what is on the page is looked at below, and only
    // where Poppler is installed.
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

    // Through its command into the PDF file chosen in the print dialog, read back.
    if (!PopplerInstalled())
        return;
    const auto chosen = folder_ / "chosen.pdf";
    prompts_->AnswerPrinterPdf(QString::fromStdString(chosen.string()));
    form->Diagram().PrintDiagram();
    const QString text = PdfText(QString::fromStdString(chosen.string()));
    EXPECT_FALSE(text.trimmed().isEmpty()) << "the diagram's names are on the page";
}

TEST_F(DiagramWindowTest, PictureOfAThreeLevelPlant) {
    form->ShowTool();
    form->Diagram().SetGrid(true);
    form->Diagram().SetPreview(true);
    QApplication::processEvents();
    ASSERT_TRUE(form->grab().save(QString::fromStdString(picture("frmDiagram").string())));
    // No two rows overlap.
    const auto rows = form->Diagram().RowRects();
    // Stops the test on a wrong count, since the loops below would pass on an empty list. Four
    // rows make six pairs, each compared once.
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t a = 0; a < rows.size(); ++a)
        for (std::size_t b = a + 1; b < rows.size(); ++b)
            EXPECT_FALSE(rows[a].intersects(rows[b])) << a << " " << b;
}

}  // namespace
}  // namespace orvdesk::testing
