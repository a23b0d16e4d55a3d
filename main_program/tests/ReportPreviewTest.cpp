/*
 * Composes a report from a small built project and checks it in three places: painted on an image
 * and printed to PDF, shown in the preview widget, and opened as short reports by the report
 * module. The fixture composes the document before each test body, and the painter and the preview
 * work on that one document and font. The module tests hand over the project itself instead and
 * find the window among the application's top-level widgets. The last test changes process-wide
 * state, the default locale and the prompt service, and resets both as its final steps.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <kallow/PrintTarget.h>
#include <kallow/ScriptedPromptService.h>

#include <brannoc/Brannoc.h>

#include "PdfReader.h"
#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "report/ReportComposer.h"
#include "windows/report/QtReportModule.h"
#include "windows/report/ReportPreview.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

// The report of a small plant, every option ticked and every branch marked.
class ReportPreviewTest : public ::testing::Test {
  protected:
    ReportPreviewTest() {
        project = workspace.ActiveProject();
        plant::Equip(*project);
        project->SetName("North <plant>");
        plant::Build(*project, 300);
        project->Recalc();
        ReportChoices choices;
        // Separate Pages is the one caption answered as not ticked.
        choices.isChecked = [](std::string_view caption) { return caption != "Separate Pages"; };
        choices.included = [](const Branch&) { return true; };
        choices.prompt = [](const automation::Error&, const std::string&) { return 2; };
        // A fixed clock keeps the composed text the same from run to run.
        choices.now = [] { return "12/12/2026 20:00:00"; };
        ReportComposer composer(project, choices);
        EXPECT_TRUE(composer.UpdateDocument(document));
    }

    Workspace workspace;
    std::shared_ptr<Project> project;
    // The order of these three members matters: the measure is built from the font and the
    // document from the measure.
    QFont font{"Arial", 11};
    QtReportMeasure measure{font};
    ReportDocument document{measure};
};

TEST_F(ReportPreviewTest, PagesDrawAndPrintToPdf) {
    ASSERT_GT(document.Pages().size(), 3u);
    ReportPainter painter(document, font);
    QImage page(1224, 1584, QImage::Format_RGB32);  // 144 dots per inch
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and read.
        QPainter on(&page);
        // At 144 dots per inch a scale of 0.1 makes an inch 1440 painter units, so the 8.5 inch
        // page is 12240 units wide.
        on.scale(0.1, 0.1);
        painter.PaintPage(on, 0);
    }
    page.save(QString::fromStdString(WindowFixture::picture("report-page1").string()));
    int dark = 0;
    // Every second pixel each way gives 612 x 792 = 484704 samples, so 2000 dark ones are about
    // 0.4 percent of the page.
    for (int y = 0; y < page.height(); y += 2) {
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 2000) << "the page carries text";

    // The process id keeps test processes running side by side from writing the same file.
    const QString pdf = QString::fromStdString(
        (std::filesystem::temp_directory_path() / ("report-" + std::to_string(::getpid()) + ".pdf"))
            .string());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_EQ(painter.Print(printer), QString());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The character after /Page is part of each pattern, so the /Pages tree node is not counted as
    // a page.
    EXPECT_EQ(
        bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
        static_cast<int>(document.Pages().size()));
    QFile::remove(pdf);
}

TEST_F(ReportPreviewTest, ZoomModesAndThePagesInView) {
    ReportPreview preview;
    preview.resize(800, 600);
    preview.show();
    // The preview gets a pointer to the fixture's document, which outlives this local widget.
    preview.SetDocument(&document, font);
    EXPECT_EQ(preview.PageCount(), static_cast<int>(document.Pages().size()));
    EXPECT_EQ(preview.Mode(), ReportPreview::PageWidth);
    EXPECT_EQ(preview.PreviewPage(), 1);

    // 1000 is held to the upper limit, while 50 lies within the range and is taken as it is.
    preview.SetZoom(1000);
    EXPECT_EQ(preview.Zoom(), ReportPreview::MaxZoom);
    preview.SetZoom(50);
    EXPECT_DOUBLE_EQ(preview.Zoom(), 50);
    int reported = 0;
    preview.onPreviewPageChanged = [&](int page) { reported = page; };
    preview.SetPreviewPage(3);
    EXPECT_EQ(preview.PreviewPage(), 3);
    EXPECT_EQ(reported, 3);

    preview.SetMode(ReportPreview::TwoPages);
    EXPECT_EQ(preview.PagesShown(), 2);
    // Pages 3 and 4 share a view, so asking for 4 reports 3.
    preview.SetPreviewPage(4);
    EXPECT_EQ(preview.PreviewPage(), 3) << "pairs start on odd pages";
    preview.grab().save(QString::fromStdString(WindowFixture::picture("report-preview").string()));
}

TEST_F(ReportPreviewTest, TheReportModuleShowsEachShortReportInOneWindow) {
    auto module = NewQtReportModule();
    module->SetProject(project);
    module->ShowReport(2);
    QWidget* window = nullptr;
    // Visibility is checked as well as the name, because a closed window can stay in this list
    // until it is deleted.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "frmShortReport" && top->isVisible())
            window = top;
    }
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Materials");
    module->ShowReport(8);
    EXPECT_EQ(window->windowTitle(), "Connectors") << "the same window, the next report";
    window->grab().save(QString::fromStdString(WindowFixture::picture("report-module").string()));
    EXPECT_THROW(module->ShowReport(9), automation::Error);
    module->Close();
    // Reading the pointer here needs Close to leave the window object alive, only hidden.
    EXPECT_FALSE(window->isVisible());
}

// Without a printer a short report is laid out and printed on the paper of the locale: A4 in
// Germany, Letter in the United States; nothing runs past the right margin.
TEST_F(ReportPreviewTest, ShortReportsTakeTheLocalesPaperWithoutAPrinter) {
    if (kallow::PrinterInstalled())
        GTEST_SKIP() << "a printer is set up here: its paper counts";
    if (!PopplerInstalled())
        GTEST_SKIP() << "needs pdftotext (poppler-utils, scripts/install-deps.sh)";
    // Copies the default locale before the loop replaces it, so that it can be put back.
    const QLocale before;
    QTemporaryDir folder;
    struct Case {
        // A4 is 210 mm / 25.4 x 72 = 595.3 points wide, Letter 8.5 x 72 = 612.
        const char* locale;
        double width;  // points
    } const cases[] = {{"de_DE", 595.3}, {"en_US", 612}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(c.locale));
        auto service = std::make_unique<kallow::ScriptedPromptService>();
        // The reference is taken before the pointer is moved away, and is good for as long as the
        // installed service lives.
        kallow::ScriptedPromptService& prompts = *service;
        kallow::PromptService::Install(std::move(service));
        auto module = NewQtReportModule();
        module->SetProject(project);
        module->ShowReport(2);
        QWidget* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "frmShortReport" && top->isVisible())
                window = top;
        }
        ASSERT_TRUE(window);
        const QString pdf = folder.filePath(QString(c.locale) + ".pdf");
        // The answer has to be in place before the trigger, which prints within the call.
        prompts.AnswerPrinterPdf(pdf);
        window->findChild<QAction*>("Print")->trigger();
        const auto words = PdfWords(pdf);
        ASSERT_FALSE(words.empty());
        EXPECT_NEAR(words.front().pageWidth, c.width, 0.5);
        // The right margin is 72 points, one inch, with one point of tolerance: on Letter a word
        // may end at 541 at most.
        for (const PdfWord& word : words)
            EXPECT_LE(word.xMax, word.pageWidth - 72 + 1) << word.text.toStdString();
    }
    QLocale::setDefault(before);
    kallow::PromptService::Install(nullptr);
}

}  // namespace
}  // namespace orvdesk::testing
