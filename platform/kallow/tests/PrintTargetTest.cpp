#include <kallow/PrintTarget.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

namespace kallow {
namespace {

// Why a print into a PDF file could not start, as the message box says it.
TEST(PrintTargetTest, AFailedPdfPrintNamesTheFileAndWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        QString file;
        const char* says;
    } const cases[] = {
        {"no file chosen", QString(), "no PDF file was chosen"},
        {"folder missing", dir.filePath("gone/report.pdf"), "its folder does not exist"},
        // A folder where the file should be: no file can be opened there, not even by root.
        {"a folder in the way", dir.path(), "cannot be written: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.file);
        const QString why = PrintFailure(printer);
        EXPECT_TRUE(why.contains(c.says)) << why.toStdString();
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(why.contains(QDir::toNativeSeparators(c.file))) << why.toStdString();
        }
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "asking why leaves no file behind";
}

// Without a printer the paper is the locale's; a PDF file makes no copies of its own.
TEST(PrintTargetTest, APdfPrinterTakesTheLocalesPaperAndCopiesArePaintedByTheProgram) {
    const QLocale before;
    for (const auto& [locale, paper] : {std::pair{QLocale("de_DE"), QPageSize::A4},
                                        std::pair{QLocale("en_US"), QPageSize::Letter}}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A3));
        UseDefaultPaper(printer);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), paper);
    }
    QLocale::setDefault(before);

    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setCopyCount(3);
    EXPECT_EQ(CopiesToPaint(pdf), 3);
}

}  // namespace
}  // namespace kallow
