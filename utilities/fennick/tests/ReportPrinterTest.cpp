/*
 * Prints small documents to a PDF file in a temporary folder and judges the result by the number
 * of pages in it. It covers the breaks a document asks for, the breaks that come when lines run
 * out of room, and the error raised for a file that cannot be created.
 */
#include <windows/ReportPrinter.h>

#include <automation/Error.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace fennick {
namespace {

class ReportPrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(pdf());
    }
    QString pdf() const { return folder_.path() + "/report.pdf"; }
    // Counts page objects in the raw PDF text. The [^s] keeps "/Type /Pages", the page tree's
    // node, out of the count.
    int pages() const {
        QFile file(pdf());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return static_cast<int>(
            QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
    }
    static ReportDocument lines(int count) {
        ReportDocument document;
        for (int i = 0; i < count; ++i) {
            // The two flags run on different periods, so the first four lines already show their
            // four combinations.
            document.AddLine().spans.push_back({25, "12.00", i % 2 == 0, i % 3 == 0});
        }
        return document;
    }

    QTemporaryDir folder_;
    QPrinter printer_;
};

TEST_F(ReportPrinterTest, StartsTheDocumentsPagesAndMoreWhereLinesRunOut) {
    ReportDocument document = lines(3);
    document.NewPage();
    document.AddLine().spans.push_back({1, "SYSTEM TOTALS", true, true});
    ReportPrinter::Print(document, printer_);
    EXPECT_EQ(pages(), 2);

    // Prints over the same file. At about 50 lines a page, 300 lines need some 6 pages; the bound
    // of 4 leaves room for other fonts and margins.
    ReportPrinter::Print(lines(300), printer_);
    EXPECT_GE(pages(), 4) << "about 50 lines of 12 points fit a page";
}

TEST_F(ReportPrinterTest, APrinterThatCannotBeOpenedRaises482) {
    // The folder "missing" is never created, so the file cannot be opened for writing.
    printer_.setOutputFileName(folder_.path() + "/missing/report.pdf");
    try {
        ReportPrinter::Print(lines(1), printer_);
        ADD_FAILURE();
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Number(), 482u);
    }
}

}  // namespace
}  // namespace fennick
