// The print commands printed to PDF files as a user without a printer does, the files read back
// with Poppler's tools: what is on paper is what the preview shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <numeric>

#include <brannoc/Brannoc.h>
#include <zemtra/tests/FileSizeLimit.h>

#include "PdfReader.h"
#include "PlantBuilder.h"
#include "SheetFixture.h"
#include "WindowFixture.h"
#include "windows/analysis/OverviewTree.h"
#include "windows/report/QtPrintPreview.h"
#include "windows/report/ReportPreview.h"
#include "windows/sheets/QtBranchWindow.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;
using Kind = kallow::ScriptedPromptService::Kind;

QString q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReportToPdfTest : public WindowFixture {
  protected:
    void SetUp() override {
        if (!PopplerInstalled())
            GTEST_SKIP()
                << "needs pdftotext and pdfimages (poppler-utils, scripts/install-deps.sh)";
        WindowFixture::SetUp();
        project = app().ActiveProject();
        plant::Equip(*project);
        project->SetName("North");
        // Four frequencies shown, as in a common forward and return plan.
        for (std::int16_t f = 0; f < 5; ++f) {
            project->Settings()->SetDisplayFrequency(f, f < 4);
            project->Settings()->SetFrequencyLabel(f, "Ch" + std::to_string(f + 2));
        }
        trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->SetBranchInput(f, plant::dB(f < 3 ? 44 : 30));
        trunk->AddItem("*10.1");
        plant::AddSpans(*trunk, 40, "150.7", 8, 0);
        project->Recalc();
        form = std::make_unique<QtPrintPreview>();
        form->SetAppObject(&app());
        form->Overview().SetIncluded(trunk, true);
        // Portrait A4 at the first-use font, 11 points.
        form->Printer().setPageSize(QPageSize(QPageSize::A4));
        form->Printer().setPageOrientation(QPageLayout::Portrait);
        form->ToolClick(QtPrintPreview::Refresh);
    }
    void TearDown() override {
        form.reset();
        if (PopplerInstalled())
            WindowFixture::TearDown();
    }

    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk;
    std::unique_ptr<QtPrintPreview> form;
};

TEST_F(ReportToPdfTest, PrintedReportHasThePicturesTheColumnsInsideAndHeadingsOnEveryPage) {
    ASSERT_EQ(form->SizeBox().currentText(), "11");
    const auto pdf = folder_ / "North.pdf";
    prompts_->AnswerPrinterPdf(q(pdf));
    form->ToolClick(QtPrintPreview::Print);
    ASSERT_EQ(prompts_->Prompts().size(), 1u) << "only the print dialog, no complaint";
    EXPECT_EQ(prompts_->Prompts()[0].kind, Kind::Printer);

    std::filesystem::copy_file(pdf, picture("report-print").replace_extension(".pdf"),
                               std::filesystem::copy_options::overwrite_existing);
    // The symbols beside the items and the end-of-branch picture, as the preview draws them.
    EXPECT_GT(PdfImageCount(q(pdf)), 0);

    const auto words = PdfWords(q(pdf));
    ASSERT_FALSE(words.empty());
    int firstBranchPage = 0;
    int amps = 0;
    for (const PdfWord& word : words) {
        ASSERT_LE(word.xMax, word.pageWidth) << word.text.toStdString() << " on page " << word.page;
        if (word.text == "Amp" || word.text == "Volt") {
            // Inside the right margin of one inch, with a point for rounding.
            EXPECT_LE(word.xMax, word.pageWidth - 72 + 1) << word.text.toStdString();
            ++amps;
            if (!firstBranchPage)
                firstBranchPage = word.page;
        }
    }
    ASSERT_GT(firstBranchPage, 0) << "the Current column is printed";
    const int pages = form->Preview().PageCount();
    ASSERT_GT(pages, firstBranchPage) << "the branch runs on over more than one page";
    // Every page the branch runs on to carries the frequency headings and "Amp", and every
    // continued one the branch's name above them.
    const QString label = QString::fromStdString(project->Frequencies()->Item(1)->Label());
    ASSERT_EQ(label, "Ch3");
    for (int page = firstBranchPage; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const QString text = PdfText(q(pdf), page);
        EXPECT_TRUE(text.contains("Amp"));
        EXPECT_TRUE(text.contains(label)) << label.toStdString();
        EXPECT_EQ(text.contains("Trunk (continued)"), page > firstBranchPage);
    }
    EXPECT_EQ(amps, 2 * (pages - firstBranchPage + 1));

    // The HTML page shows the same pictures, inside the page.
    const auto html = folder_ / "North.htm";
    prompts_->AnswerFile(q(html));
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    form->ToolClick(QtPrintPreview::SaveAsHtml);
    EXPECT_NE(readFile(html).find("<img src=\"data:image/png;base64,"), std::string::npos);
}

// A print or an HTML page that cannot be written says so, naming the file and why; nothing
// claims a success that did not happen.
TEST_F(ReportToPdfTest, AFileThatCannotBeWrittenIsNamedOnScreen) {
    const auto missing = folder_ / "gone";
    prompts_->AnswerPrinterPdf(q(missing / "North.pdf"));
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    form->ToolClick(QtPrintPreview::Print);
    prompts_->AnswerFile(q(missing / "North.htm"));
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    form->ToolClick(QtPrintPreview::SaveAsHtml);

    const auto& prompts = prompts_->Prompts();
    ASSERT_EQ(prompts.size(), 4u);
    EXPECT_EQ(prompts[1].kind, Kind::Message);
    EXPECT_TRUE(prompts[1].text.contains(q(missing / "North.pdf")));
    EXPECT_TRUE(prompts[1].text.contains("its folder does not exist"))
        << prompts[1].text.toStdString();
    EXPECT_EQ(prompts[3].kind, Kind::Message);
    EXPECT_TRUE(prompts[3].text.contains(q(missing / "North.htm")));
    EXPECT_NE(prompts[3].text, "HTML Generated");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A print over a kept PDF on a disk that fills says why, in the system's words, and the kept file
// stays whole. The file-size limit fails the writes as a full disk does.
TEST_F(ReportToPdfTest, APrintOnAFullDiskSaysWhyAndKeepsTheOldFile) {
    const auto kept = folder_ / "North.pdf";
    std::ofstream(kept, std::ios::binary) << "old";
    prompts_->AnswerPrinterPdf(q(kept));
    prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
    {
        const zemtra::testing::FileSizeLimit full(4096);
        form->ToolClick(QtPrintPreview::Print);
    }

    const auto& prompts = prompts_->Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].kind, Kind::Message);
    EXPECT_EQ(prompts[1].text.toStdString(),
              QStringLiteral("The report was not printed. The PDF file \"%1\" cannot be written "
                             "(%2).")
                  .arg(q(kept), std::strerror(EFBIG))
                  .toStdString());
    EXPECT_TRUE(readFile(kept) == "old") << "the old file is kept whole";
}

class SheetToPdfTest : public SheetFixture {
  protected:
    void SetUp() override {
        if (!PopplerInstalled())
            GTEST_SKIP() << "needs pdftotext (poppler-utils, scripts/install-deps.sh)";
        SheetFixture::SetUp();
    }
    void TearDown() override {
        if (PopplerInstalled())
            SheetFixture::TearDown();
    }
};

// Print Sheet asks where to print, as every print command does, and the PDF holds the sheet;
// copies asked for in the dialog are all in the file.
TEST_F(SheetToPdfTest, PrintSheetOffersThePdfAndWritesEveryCopy) {
    auto trunk = branch("Printed", {"*10.1", "150.7", "-4", "150.7", "-8"});
    QtBranchWindow& w = open(trunk);
    const auto pdf = folder_ / "sheet.pdf";
    prompts_->AnswerPrinterPdf(q(pdf));
    const std::size_t before = prompts_->Prompts().size();  // the start's own dialogs
    w.PrintSheet();
    ASSERT_EQ(prompts_->Prompts().size(), before + 1) << "the print dialog and nothing else";
    EXPECT_EQ(prompts_->Prompts().back().kind, Kind::Printer);
    const QString text = PdfText(q(pdf));
    EXPECT_EQ(text.count("Printed"), 1) << text.toStdString();

    QPrinter twice(QPrinter::HighResolution);
    twice.setOutputFormat(QPrinter::PdfFormat);
    twice.setOutputFileName(q(folder_ / "twice.pdf"));
    twice.setCopyCount(2);
    w.PrintSheetTo(twice);
    EXPECT_EQ(PdfText(q(folder_ / "twice.pdf")).count("Printed"), 2);
}

// Print Sheet lays the sheet out as it is on screen and fits it to the paper: the grid spans
// the page's width, each row is at least as tall as its text, and a long branch goes on over
// as many pages as its rows need, each headed by the branch's name and the column titles.
TEST_F(SheetToPdfTest, PrintSheetFitsTheSheetToThePageWidthWithReadableRowsOnEveryPage) {
    std::vector<std::string> codes{"*10.1"};
    for (int i = 0; i < 80; ++i)
        codes.push_back(i % 2 ? "-4" : "150.7");
    auto trunk = branch("Printed", codes);
    QtBranchWindow& w = open(trunk);
    w.Form()->resize(700, 360);
    w.Form()->Form_Resize();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const auto pdf = folder_ / "long.pdf";
    printer.setOutputFileName(q(pdf));
    w.PrintSheetTo(printer);
    QString pictures = q(picture("print-sheet"));
    pictures.chop(4);  // pdftoppm numbers the pages after the name
    Poppler("pdftoppm", {"-png", "-r", "60", q(pdf), pictures});

    const auto words = PdfWords(q(pdf));
    ASSERT_FALSE(words.empty());
    const int pages = words.back().page;
    EXPECT_GE(pages, 2) << "82 rows do not fit one page at this size";
    std::vector<int> numbers;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        std::vector<PdfWord> on;
        for (const auto& word : words)
            if (word.page == page)
                on.push_back(word);
        ASSERT_FALSE(on.empty());
        const double width = on.front().pageWidth;
        const auto find = [&](const QString& text) {
            return std::find_if(on.begin(), on.end(),
                                [&](const PdfWord& word) { return word.text == text; });
        };
        ASSERT_NE(find("Printed"), on.end()) << "the branch's name heads the page";
        ASSERT_NE(find("Name"), on.end());
        const auto code = find("Code");
        ASSERT_NE(code, on.end());
        // The grid: everything below the titles.
        double left = width, right = 0;
        std::vector<PdfWord> rowNumbers;
        for (const auto& word : on) {
            if (word.yMin <= code->yMax)
                continue;
            left = std::min(left, word.xMin);
            right = std::max(right, word.xMax);
            bool isNumber = false;
            word.text.toInt(&isNumber);
            if (isNumber && word.xMax < 0.1 * width)
                rowNumbers.push_back(word);
        }
        EXPECT_GE(right - left, 0.8 * width)
            << "the grid spans " << (right - left) << " of " << width << " points";
        ASSERT_GE(rowNumbers.size(), 2u);
        std::sort(rowNumbers.begin(), rowNumbers.end(),
                  [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; });
        for (std::size_t i = 0; i < rowNumbers.size(); ++i) {
            numbers.push_back(rowNumbers[i].text.toInt());
            if (i == 0)
                continue;
            const double height = rowNumbers[i].yMax - rowNumbers[i].yMin;
            const double step = rowNumbers[i].yMin - rowNumbers[i - 1].yMin;
            EXPECT_GE(step, height)
                << "row " << rowNumbers[i].text.toStdString() << " is lower than its text";
            EXPECT_GT(height, 4) << "text of at least a few points";
        }
    }
    // Every row once, the key-in row last, in order over the pages.
    std::vector<int> expected(codes.size() + 1);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected);
}

// Print Sheet keeps the sheet inside the paper, on A4 and Letter, for a long and a wide sheet:
// every word lies at least 9 points (more where the page's margins are wider) inside every
// edge of its page, and the grid stands in the middle between the side margins.
TEST_F(SheetToPdfTest, PrintSheetKeepsEveryWordInsideThePaperOnA4AndLetter) {
    struct Case {
        const char* what;
        QPageSize::PageSizeId paper;
        bool wide;          // every frequency, the voltage and the current shown
        double margin = 0;  // chosen in the page set-up, points
    };
    const Case cases[] = {
        {"A4, long", QPageSize::A4, false},
        {"A4, wide", QPageSize::A4, true},
        {"Letter, long", QPageSize::Letter, false},
        {"Letter, wide", QPageSize::Letter, true},
        {"A4, long, one-inch margins chosen", QPageSize::A4, false, 72},
    };
    std::vector<std::string> longCodes{"*10.1"};
    for (int i = 0; i < 80; ++i)
        longCodes.push_back(i % 2 ? "-4" : "150.7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheets().CloseAllBranches();
        for (std::int16_t f = 0; f < 5; ++f)
            project->Settings()->SetDisplayFrequency(f, c.wide || f < 4);
        project->Settings()->SetDisplayPowering(c.wide);
        auto trunk = branch(c.wide ? "Wide" : "Long",
                            c.wide ? std::vector<std::string>{"*10.1", "150.7", "-8"} : longCodes);
        QtBranchWindow& w = open(trunk);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(c.paper));
        if (c.margin > 0)
            printer.setPageMargins(QMarginsF(c.margin, c.margin, c.margin, c.margin),
                                   QPageLayout::Point);
        const auto pdf = folder_ / (std::string(c.what).substr(0, 8) + ".pdf");
        printer.setOutputFileName(q(pdf));
        w.PrintSheetTo(printer);
        if (&c == &cases[1]) {
            QString pictures = q(picture("print-sheet-wide"));
            pictures.chop(4);
            Poppler("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", q(pdf), pictures});
        }

        const auto words = PdfWords(q(pdf));
        ASSERT_FALSE(words.empty());
        const QSizeF paper = QPageSize(c.paper).size(QPageSize::Point);
        const double least = std::max(9.0, c.margin);
        double left = paper.width(), right = 0, lowest = 0;
        for (const PdfWord& word : words) {
            EXPECT_NEAR(word.pageWidth, paper.width(), 1);
            EXPECT_NEAR(word.pageHeight, paper.height(), 1);
            EXPECT_GE(word.xMin, least) << word.text.toStdString() << " on page " << word.page;
            EXPECT_GE(word.yMin, least) << word.text.toStdString() << " on page " << word.page;
            EXPECT_LE(word.xMax, word.pageWidth - least)
                << word.text.toStdString() << " on page " << word.page;
            EXPECT_LE(word.yMax, word.pageHeight - least)
                << word.text.toStdString() << " on page " << word.page;
            left = std::min(left, word.xMin);
            right = std::max(right, word.xMax);
            lowest = std::max(lowest, word.yMax);
        }
        // The branch's name starts at the grid's left edge, the last column's numbers end at its
        // right edge, two pixels of the sheet in from it.
        EXPECT_NEAR(left, paper.width() - right, 4)
            << "the grid runs from " << left << " to " << right << " of " << paper.width();
        EXPECT_GE(right - left, 0.9 * (paper.width() - 2 * least))
            << "the grid spans the width between the margins";
        if (!c.wide) {
            EXPECT_GT(lowest, 0.8 * paper.height()) << "a full page goes down to its margin";
        }
    }
}

}  // namespace
}  // namespace orvdesk::testing
