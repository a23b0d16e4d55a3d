#include <kallow/PrintTarget.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <zemtra/WholeFile.h>
#include <zemtra/tests/FileSizeLimit.h>
#include <zemtra/tests/KeptFileCases.h>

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

// A print into a PDF file goes there as every file is written over: the file the user keeps
// stays private, linked and named as it was. A print that does not finish leaves it untouched,
// and the printer names the chosen file again either way.
TEST(PrintTargetTest, APdfPrintKeepsTheChosenFileAsTheUserKeepsIt) {
    const auto print = [](const std::filesystem::path& file, bool finish) {
        const QString chosen = QString::fromStdString(file.string());
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen);
        {
            PdfOutput pdf(printer);
            QPainter painter;
            ASSERT_TRUE(painter.begin(&printer));
            painter.drawText(100, 100, QStringLiteral("page"));
            painter.end();
            if (finish) {
                EXPECT_EQ(pdf.Commit(), QString());
            }
        }
        EXPECT_EQ(printer.outputFileName(), chosen);
    };
    zemtra::testing::ExpectEveryKeptFileKept(
        "report.pdf", [&](const std::filesystem::path& file) { print(file, true); },
        [](const std::string& bytes) { return bytes.rfind("%PDF", 0) == 0; });

    QTemporaryDir dir;
    const std::filesystem::path kept = dir.filePath("kept.pdf").toStdString();
    zemtra::testing::WriteKeptBytes(kept, "old");
    print(kept, false);
    EXPECT_EQ(zemtra::WholeFile::Read(kept).bytes, "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

// A disk that fills while the pages are written: Qt's writer says nothing and ends as if all went
// well. A file-size limit fails the writes as a full disk does, without a disk to fill; the file
// kept stays whole and the message gives the system's reason, as for a disk that can only be read.
TEST(PrintTargetTest, APdfPrintCutShortByAFailedWriteNamesWhyAndKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path kept = dir.filePath("kept.pdf").toStdString();
    zemtra::testing::WriteKeptBytes(kept, "old");
    const QString chosen = QString::fromStdString(kept.string());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chosen);

    bool began = false;
    QString why;
    {
        const zemtra::testing::FileSizeLimit full(4096);
        PdfOutput pdf(printer);
        QPainter painter;
        began = painter.begin(&printer);
        if (began) {
            for (int page = 0; page < 20; ++page) {
                if (page > 0)
                    printer.newPage();
                for (int line = 0; line < 40; ++line)
                    painter.drawText(100, 100 + 20 * line,
                                     QStringLiteral("page %1 line %2").arg(page).arg(line));
            }
            painter.end();
            why = pdf.Commit();
        }
    }

    ASSERT_TRUE(began);
    EXPECT_EQ(why.toStdString(), QStringLiteral("The PDF file \"%1\" cannot be written (%2).")
                                     .arg(QDir::toNativeSeparators(chosen), std::strerror(EFBIG))
                                     .toStdString());
    EXPECT_TRUE(zemtra::WholeFile::Read(kept).bytes == "old") << "the old file is kept whole";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_EQ(printer.outputFileName(), chosen);
}

}  // namespace
}  // namespace kallow
